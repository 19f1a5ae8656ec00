// The PDF device: draws a generated document's pages with cairo.
#include <cairo-pdf.h>
#include <cairo.h>

#include "platform/print/ReportPages.h"
#include "platform/print/ReportText.h"

namespace print {

namespace {

// Takes the color as 0xRRGGBB and scales each channel to cairo's 0 to 1 range: 0xFF8000 becomes
// 1.0, 0.502, 0.
void SetColor(cairo_t* cr, ReportColor c) {
  cairo_set_source_rgb(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0);
}

void DrawText(cairo_t* cr, const PageItem& item) {
  SelectReportFont(cr, item.font);
  SetColor(cr, item.font.color);
  // cairo places text by its baseline, not by the top of its box, so item.y plays no part here.
  cairo_move_to(cr, item.x, item.baseline);
  cairo_show_text(cr, item.text.c_str());
  if (item.font.underline) {
    cairo_text_extents_t ext;
    cairo_text_extents(cr, item.text.c_str(), &ext);
    // The underline scales with the font: at size 16 it is 1 point thick and 2 points below the
    // baseline. Small fonts keep a thickness of at least half a point.
    cairo_set_line_width(cr, std::max(0.5, item.font.size / 16));
    cairo_move_to(cr, item.x, item.baseline + item.font.size / 8);
    cairo_rel_line_to(cr, ext.x_advance, 0);
    cairo_stroke(cr);
  }
}

void DrawPicture(cairo_t* cr, const PageItem& item) {
  const ReportPicture& pic = *item.picture;
  // A zero size would divide by zero in the scale below, or give a matrix that cairo cannot
  // invert, which puts the context into a lasting error state and stops the drawing of later
  // items.
  if (pic.Width() <= 0 || pic.Height() <= 0 || item.width <= 0 || item.height <= 0) return;
  // The surface borrows the picture's pixels instead of copying them. The const_cast is there
  // because cairo's signature wants a mutable pointer; the surface serves purely as a paint
  // source. A row of 32-bit pixels needs no padding, so the stride is width times 4.
  cairo_surface_t* s = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(pic.Pixels().data())), CAIRO_FORMAT_ARGB32,
      pic.Width(), pic.Height(), pic.Width() * 4);
  cairo_save(cr);
  // The clip box is in page coordinates, so it has to be set before the translate and scale change
  // the coordinate system.
  cairo_rectangle(cr, item.clipX, item.clipY, item.clipWidth, item.clipHeight);
  cairo_clip(cr);
  cairo_translate(cr, item.x, item.y);
  // Maps pixels to points: a picture 200 pixels wide in an item 100 points wide is scaled by 0.5.
  cairo_scale(cr, item.width / pic.Width(), item.height / pic.Height());
  cairo_set_source_surface(cr, s, 0, 0);
  cairo_paint(cr);
  // Drops the clip and the scale, which would otherwise apply to the items drawn next.
  cairo_restore(cr);
  cairo_surface_destroy(s);
}

void DrawItem(cairo_t* cr, const PageItem& item) {
  switch (item.kind) {
    case PageItem::Kind::Text:
      DrawText(cr, item);
      break;
    case PageItem::Kind::Line:
      SetColor(cr, item.penColor);
      cairo_set_line_width(cr, item.penWidth);
      cairo_move_to(cr, item.x, item.y);
      cairo_line_to(cr, item.x + item.width, item.y + item.height);
      cairo_stroke(cr);
      break;
    case PageItem::Kind::Rectangle:
      cairo_rectangle(cr, item.x, item.y, item.width, item.height);
      if (item.filled) {
        SetColor(cr, item.fillColor);
        // The fill comes before the stroke so that the border is not half covered by it.
        // cairo_fill clears the path, so the preserving form is needed when a stroke follows.
        if (item.stroked) cairo_fill_preserve(cr); else cairo_fill(cr);
      }
      if (item.stroked) {
        SetColor(cr, item.penColor);
        cairo_set_line_width(cr, item.penWidth);
        cairo_stroke(cr);
      }
      // A rectangle neither filled nor stroked leaves its path behind; without this it would
      // become part of the next path drawn.
      cairo_new_path(cr);
      break;
    case PageItem::Kind::CheckBox:
      SetColor(cr, item.penColor);
      cairo_set_line_width(cr, item.penWidth);
      cairo_rectangle(cr, item.x, item.y, item.width, item.height);
      cairo_stroke(cr);
      if (item.checked) {
        // The cross keeps a margin of a fifth of the width on all sides: a box 10 points wide has
        // its strokes start 2 points in.
        const double m = item.width * 0.2;
        cairo_move_to(cr, item.x + m, item.y + m);
        cairo_line_to(cr, item.x + item.width - m, item.y + item.height - m);
        cairo_move_to(cr, item.x + item.width - m, item.y + m);
        cairo_line_to(cr, item.x + m, item.y + item.height - m);
        cairo_stroke(cr);
      }
      break;
    case PageItem::Kind::Picture:
      if (item.picture) DrawPicture(cr, item);
      break;
  }
}

// Draws the pages in order and finishes the surface, which writes out the rest of the PDF. Callers
// read the surface status after this, so that errors from that last writing are seen too, and they
// still have to destroy the surface.
void DrawDocument(cairo_surface_t* surface, const ReportDocument& doc) {
  cairo_t* cr = cairo_create(surface);
  for (int i = 0; i < doc.PageCount(); ++i) {
    const ReportPage& page = doc.Page(i);
    // The size has to be set before anything is drawn on the page; pages of one document may
    // differ in size.
    cairo_pdf_surface_set_size(surface, page.Width(), page.Height());
    for (const PageItem& item : page.Items()) DrawItem(cr, item);
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  cairo_surface_finish(surface);
}

// The size given here is a starting value that DrawDocument replaces page by page; the fixed
// numbers serve a document without pages. cairo reports a failure through the surface's status,
// not through a null pointer, so the caller must check it.
cairo_surface_t* NewPdf(const ReportDocument& doc, const char* path) {
  double w = 595.28, h = 841.89;
  if (doc.PageCount() > 0) {
    w = doc.Page(0).Width();
    h = doc.Page(0).Height();
  }
  cairo_surface_t* s = cairo_pdf_surface_create(path, w, h);
  cairo_pdf_surface_set_metadata(s, CAIRO_PDF_METADATA_TITLE, doc.Title().c_str());
  return s;
}

// cairo calls this with successive pieces of the PDF; closure is the std::string that collects
// them.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

void ReportDocument::SaveToPdf(const std::string& path) const {
  if (path.empty()) throw EReportError("Nome do arquivo PDF não informado");
  cairo_surface_t* s = NewPdf(*this, path.c_str());
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) DrawDocument(s, *this);
  // The status is read before the surface is destroyed. It covers both a file that could not be
  // created, where drawing was skipped, and a failure while drawing or finishing.
  cairo_status_t status = cairo_surface_status(s);
  cairo_surface_destroy(s);
  if (status != CAIRO_STATUS_SUCCESS)
    throw EReportError("Não foi possível gravar o arquivo " + path + ": " + cairo_status_to_string(status));
}

std::string ReportDocument::ToPdf() const {
  std::string bytes;
  double w = PageCount() > 0 ? Page(0).Width() : 595.28, h = PageCount() > 0 ? Page(0).Height() : 841.89;
  // The surface writes into bytes through the pointer, so bytes must outlive it. DrawDocument
  // finishes the surface, so the string is complete before it is returned.
  cairo_surface_t* s = cairo_pdf_surface_create_for_stream(AppendBytes, &bytes, w, h);
  cairo_pdf_surface_set_metadata(s, CAIRO_PDF_METADATA_TITLE, Title().c_str());
  DrawDocument(s, *this);
  cairo_status_t status = cairo_surface_status(s);
  cairo_surface_destroy(s);
  if (status != CAIRO_STATUS_SUCCESS) throw EReportError(std::string("Falha ao gerar o PDF: ") + cairo_status_to_string(status));
  return bytes;
}

}  // namespace print
