/*
 * Turns the bytes of a PNG, JPEG, BMP or GIF picture into one common layout, opaque or
 * premultiplied ARGB words with rows from top to bottom. FromFile loads a file and passes it to
 * FromBytes, which picks a decoder by signature. The decoders check the claimed dimensions before
 * they allocate pixels, and report bad data by throwing EReportError through Damaged. Since that
 * throws, whatever a C library holds must be released first, by hand or by a guard object.
 */
#include "platform/print/ReportPicture.h"

#include <cairo.h>
#include <gif_lib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace print {

namespace {

uint32_t Argb(unsigned a, unsigned r, unsigned g, unsigned b) {
  // Premultiplied, as cairo's ARGB32 wants.
  if (a != 255) {
    // Integer division rounds down: a channel of 200 with alpha 128 becomes 100. Opaque pixels
    // skip this, as their channels stay as they are.
    r = r * a / 255;
    g = g * a / 255;
    b = b * a / 255;
  }
  return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}

// Does not return, so callers free their library handles before calling it and need no return
// after it.
[[noreturn]] void Damaged(const char* format, const std::string& why = "") {
  throw EReportError(std::string("Imagem ") + format + " inválida" + (why.empty() ? "" : ": " + why));
}

// A few bytes of header can claim a picture of gigabytes; such a picture is
// refused before anything that size is allocated. 16 million pixels (64 MB
// decoded) is more than a page at 300 dpi: no logo or photo of a printed
// report comes near it, and decoding what a damaged header claims stays quick.
constexpr long long kMaxSide = 30000;
// This is 16,777,216 pixels, so a picture of 4096 by 4096 just passes.
constexpr long long kMaxPixels = 16LL * 1024 * 1024;

// Tests upper limits only; zero and negative sizes are left to the callers. The sides are tested
// before the product, so the multiplication sees at most 30000 times 30000 and cannot overflow.
void CheckSize(const char* format, long long width, long long height) {
  if (width > kMaxSide || height > kMaxSide || width * height > kMaxPixels)
    Damaged(format, "dimensões grandes demais");
}

// ---- PNG (cairo) ----
struct ReadCursor {
  // The bytes are borrowed and must outlive the cursor. pos stays at or below bytes.size(), which
  // keeps the subtraction in the read callbacks from wrapping around.
  std::string_view bytes;
  size_t pos = 0;
};

// Delivers the whole length or nothing: cairo has no way to learn of a short read, so one is
// reported as an error.
cairo_status_t ReadPngChunk(void* closure, unsigned char* data, unsigned int length) {
  auto* cur = static_cast<ReadCursor*>(closure);
  if (cur->bytes.size() - cur->pos < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, cur->bytes.data() + cur->pos, length);
  cur->pos += length;
  return CAIRO_STATUS_SUCCESS;
}

// Most significant byte first: 00 00 01 2C gives 300. There is no bounds check, so the caller must
// make sure that four bytes are there. The casts to uint8_t keep bytes above 127 from being
// sign-extended.
uint32_t Be32(std::string_view b, size_t at) {
  return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 | uint32_t(uint8_t(b[at + 2])) << 8 |
         uint32_t(uint8_t(b[at + 3]));
}

std::shared_ptr<const ReportPicture> DecodePng(std::string_view bytes) {
  // The header chunk comes first: width and height at bytes 16 to 23.
  if (bytes.size() < 24) Damaged("PNG");
  // Reads the size straight from the bytes, because cairo would allocate the surface before its
  // size could be asked for.
  CheckSize("PNG", Be32(bytes, 16), Be32(bytes, 20));
  ReadCursor cur{bytes};
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(ReadPngChunk, &cur);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    Damaged("PNG");
  }
  // Whatever cairo chose (RGB24, A8 ...), paint it onto ARGB32 to get one layout.
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  // The pixels start as zero, fully transparent, so painting over them leaves exactly the source's
  // color and alpha.
  std::vector<uint32_t> pixels(size_t(w) * h);
  // This surface draws directly into the vector's memory. It is flushed and destroyed before the
  // vector is moved into the picture, so no surface still refers to the buffer.
  cairo_surface_t* out = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                                             CAIRO_FORMAT_ARGB32, w, h, w * 4);
  cairo_t* cr = cairo_create(out);
  cairo_set_source_surface(cr, s, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(out);
  cairo_surface_destroy(out);
  cairo_surface_destroy(s);
  return std::make_shared<ReportPicture>(w, h, PictureFormat::Png, std::move(pixels));
}

// ---- JPEG (libjpeg) ----
struct JpegError {
  // Must stay the first member: libjpeg knows just the address of mgr, and JpegFail casts it back
  // to the whole JpegError.
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's default handler, which ends the process. The message is formatted first,
// while cinfo is still intact, and then control jumps back to the setjmp in DecodeJpeg.
void JpegFail(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

// Keeps libjpeg's warnings and trace messages off stderr; decoding goes on after a warning.
void JpegSilence(j_common_ptr, int) {}

std::shared_ptr<const ReportPicture> DecodeJpeg(std::string_view bytes) {
  jpeg_decompress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegFail;
  err.mgr.emit_message = JpegSilence;
  err.message[0] = 0;
  // longjmp must not skip a destructor: everything with one lives on the heap.
  struct State {
    std::vector<uint32_t> pixels;
    std::vector<unsigned char> row;
  };
  auto* st = new State();
  // Set before the first libjpeg call that can fail. After a jump, st still holds its value
  // because it is not changed after this point, and the message lies in err, so it outlives the
  // cleanup.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    delete st;
    Damaged("JPEG", err.message);
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  jpeg_read_header(&cinfo, TRUE);
  // Repeats the test of CheckSize inline, because cinfo and st must be released before the
  // exception leaves.
  if (cinfo.image_width > kMaxSide || cinfo.image_height > kMaxSide ||
      (long long)cinfo.image_width * cinfo.image_height > kMaxPixels) {
    jpeg_destroy_decompress(&cinfo);
    delete st;
    Damaged("JPEG", "dimensões grandes demais");
  }
  // Makes libjpeg deliver three bytes per pixel, also for a grayscale file; the x * 3 indexing
  // below depends on it.
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  const int w = cinfo.output_width, h = cinfo.output_height;
  st->pixels.resize(size_t(w) * h);
  st->row.resize(size_t(w) * cinfo.output_components);
  while (cinfo.output_scanline < cinfo.output_height) {
    // Taken before the read, because jpeg_read_scanlines advances output_scanline.
    const size_t y = cinfo.output_scanline;
    unsigned char* rp = st->row.data();
    jpeg_read_scanlines(&cinfo, &rp, 1);
    for (int x = 0; x < w; ++x)
      st->pixels[y * w + x] = Argb(255, st->row[x * 3], st->row[x * 3 + 1], st->row[x * 3 + 2]);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  // The pixels are moved out before st is deleted, so the picture owns them without a copy.
  auto picture = std::make_shared<ReportPicture>(w, h, PictureFormat::Jpeg, std::move(st->pixels));
  delete st;
  return picture;
}

// ---- BMP (uncompressed 1/4/8/24/32 bits, and BI_BITFIELDS 32 bits) ----
uint32_t Le32(std::string_view b, size_t at) {
  // Each read checks its own range, so a file cut off inside the header ends in an exception. The
  // least significant byte comes first: 2C 01 00 00 gives 300.
  if (at + 4 > b.size()) Damaged("BMP", "arquivo truncado");
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
         uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t Le16(std::string_view b, size_t at) {
  if (at + 2 > b.size()) Damaged("BMP", "arquivo truncado");
  return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

// Reads the 14-byte file header and the info header behind it, then the palette if there is one,
// then the rows. Sizes, compression and depth are checked before the row arithmetic relies on
// them.
std::shared_ptr<const ReportPicture> DecodeBmp(std::string_view b) {
  const uint32_t dataOffset = Le32(b, 10);
  const uint32_t headerSize = Le32(b, 14);
  long long w, h;  // wide enough to negate the most negative height
  uint16_t bits;
  uint32_t compression = 0, colorsUsed = 0;
  // The short header stores width and height in 16 bits and has no compression or color count, so
  // those two keep their zero defaults.
  if (headerSize == 12) {  // OS/2 core header
    w = Le16(b, 18);
    h = int16_t(Le16(b, 20));
    bits = Le16(b, 24);
  } else {
    w = int32_t(Le32(b, 18));
    h = int32_t(Le32(b, 22));
    bits = Le16(b, 28);
    compression = Le32(b, 30);
    colorsUsed = Le32(b, 46);
  }
  // A negative height marks rows stored from top to bottom; otherwise the bottom row comes first.
  const bool topDown = h < 0;
  if (topDown) h = -h;
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) Damaged("BMP", "dimensões inválidas");
  CheckSize("BMP", w, h);
  if (compression != 0 && !(compression == 3 && bits == 32)) Damaged("BMP", "compressão não suportada");
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) Damaged("BMP", "profundidade não suportada");

  std::vector<uint32_t> palette;
  if (bits <= 8) {
    // Palette entries take three bytes after the short header and four after the others, where the
    // fourth is ignored.
    const size_t entry = headerSize == 12 ? 3 : 4;
    // A color count of zero means the full palette for the depth, such as 16 entries for 4 bits.
    // The loop stops at 256, however many the header claims.
    const size_t count = colorsUsed ? colorsUsed : (1u << bits);
    const size_t at = 14 + headerSize;
    for (size_t i = 0; i < count && i < 256; ++i) {
      size_t p = at + i * entry;
      if (p + 3 > b.size()) Damaged("BMP", "paleta truncada");
      palette.push_back(Argb(255, uint8_t(b[p + 2]), uint8_t(b[p + 1]), uint8_t(b[p])));
    }
  }
  // Rows are padded to a multiple of four bytes: 10 pixels of 24 bits take 30 bytes, and the
  // stride is 32.
  const size_t stride = ((size_t(w) * bits + 31) / 32) * 4;
  // Checks all rows at once, so the loops below can read src without tests of their own.
  if (dataOffset + stride * h > b.size()) Damaged("BMP", "arquivo truncado");
  std::vector<uint32_t> pixels(size_t(w) * h);
  for (long long row = 0; row < h; ++row) {
    const unsigned char* src = reinterpret_cast<const unsigned char*>(b.data()) + dataOffset + stride * row;
    // In a bottom-up file with 3 rows, stored row 0 goes to picture row 2.
    const long long y = topDown ? row : h - 1 - row;
    uint32_t* dst = &pixels[size_t(y) * w];
    for (int x = 0; x < w; ++x) {
      switch (bits) {
        case 32: dst[x] = Argb(255, src[x * 4 + 2], src[x * 4 + 1], src[x * 4]); break;
        case 24: dst[x] = Argb(255, src[x * 3 + 2], src[x * 3 + 1], src[x * 3]); break;
        default: {
          const int perByte = 8 / bits;
          const unsigned byte = src[x / perByte];
          // The leftmost pixel sits in the highest bits. With 4 bits, pixel 2 is the high half of
          // byte 1 (shift 4) and pixel 3 its low half (shift 0).
          const int shift = (perByte - 1 - x % perByte) * bits;
          const unsigned index = (byte >> shift) & ((1u << bits) - 1);
          // A file may define fewer colors than its depth allows; an index past the palette prints
          // black.
          dst[x] = index < palette.size() ? palette[index] : Argb(255, 0, 0, 0);
        }
      }
    }
  }
  return std::make_shared<ReportPicture>(int(w), int(h), PictureFormat::Bmp, std::move(pixels));
}

// ---- GIF (giflib, first frame) ----
int ReadGifChunk(GifFileType* gif, GifByteType* data, int length) {
  auto* cur = static_cast<ReadCursor*>(gif->UserData);
  // At the end of the data this returns fewer bytes than asked for, down to 0, which giflib takes
  // as a read failure.
  size_t n = std::min<size_t>(length, cur->bytes.size() - cur->pos);
  std::memcpy(data, cur->bytes.data() + cur->pos, n);
  cur->pos += n;
  return int(n);
}

const char* GifWhy(int error) {
  const char* why = GifErrorString(error);
  // GifErrorString returns null for a code it does not know, and a std::string must not be built
  // from null.
  return why ? why : "";
}

// Only the first frame is shown. It is read record by record, not slurped:
// the screen and the frame are both held to the size limit before anything
// is allocated for them, and the frame is decoded one line at a time.
std::shared_ptr<const ReportPicture> DecodeGif(std::string_view bytes) {
  ReadCursor cur{bytes};
  int error = 0;
  GifFileType* gif = DGifOpen(&cur, ReadGifChunk, &error);
  if (!gif) Damaged("GIF", GifWhy(error));
  // Closes the handle on every way out, including the exceptions from Damaged. It is declared
  // after cur, so it is destroyed while the cursor giflib reads from still exists.
  struct Closer {
    GifFileType* gif;
    ~Closer() { int e = 0; DGifCloseFile(gif, &e); }
  } closer{gif};
  auto fail = [&]() { Damaged("GIF", GifWhy(gif->Error)); };
  const int w = gif->SWidth, h = gif->SHeight;
  if (w <= 0 || h <= 0) Damaged("GIF", "dimensões inválidas");
  CheckSize("GIF", w, h);
  // Color indices run from 0 to 255, so -1 matches none: without a transparent color, no pixel is
  // skipped for transparency.
  int transparent = -1;
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) fail();
    if (type == TERMINATE_RECORD_TYPE) Damaged("GIF", "nenhum quadro");
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* ext = nullptr;
      if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR) fail();
      GraphicsControlBlock gcb;
      // The first byte of an extension block is its length, and the data follows. A graphics
      // control block comes ahead of the image it belongs to, so its transparent color is kept for
      // the frame read later.
      if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4 && DGifExtensionToGCB(ext[0], ext + 1, &gcb) == GIF_OK)
        transparent = gcb.TransparentColor;
      // The remaining blocks must be read to the end, or the next record would be looked for in
      // the middle of this extension.
      while (ext)
        if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR) fail();
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(gif) == GIF_ERROR) fail();
    const GifImageDesc& d = gif->Image;
    if (d.Width <= 0 || d.Height <= 0) Damaged("GIF", "dimensões inválidas");
    CheckSize("GIF", d.Width, d.Height);
    // The frame's own color table goes before the screen's. With neither, the pixels stay
    // transparent.
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    std::vector<uint32_t> pixels(size_t(w) * h, 0);  // uncovered area stays transparent
    std::vector<GifPixelType> line(size_t(d.Width));
    // Interlaced frames come in four passes of rows.
    static const int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    const int passes = d.Interlace ? 4 : 1;
    // The decoder delivers interlaced rows in pass order: for a height of 10 these are 0 and 8,
    // then 4, then 2 and 6, then 1, 3, 5, 7 and 9.
    for (int pass = 0; pass < passes; ++pass) {
      for (int y = d.Interlace ? kStart[pass] : 0; y < d.Height; y += d.Interlace ? kStep[pass] : 1) {
        // Read even when the row falls outside the screen, since the decoder gives the rows in
        // sequence and skipping one would shift the rest.
        if (DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR) fail();
        const long long py = (long long)d.Top + y;
        if (py < 0 || py >= h) continue;
        for (int x = 0; x < d.Width; ++x) {
          // A frame may lie partly outside the screen, so its offset is added and the result
          // tested before pixels is indexed.
          const long long px = (long long)d.Left + x;
          if (px < 0 || px >= w) continue;
          const int index = line[size_t(x)];
          if (index == transparent || !map || index >= map->ColorCount) continue;
          const GifColorType& c = map->Colors[index];
          pixels[size_t(py) * w + size_t(px)] = Argb(255, c.Red, c.Green, c.Blue);
        }
      }
    }
    // Returning here ends the loop at the first frame. The picture has the size of the screen, not
    // of the frame.
    return std::make_shared<ReportPicture>(w, h, PictureFormat::Gif, std::move(pixels));
  }
}

}  // namespace

// The pixel count is not checked against width times height. Whoever builds a picture must pass
// that many, as the decoders here do, because the drawing code takes its row length from the
// width.
ReportPicture::ReportPicture(int width, int height, PictureFormat format, std::vector<uint32_t> pixels)
    : width_(width), height_(height), format_(format), pixels_(std::move(pixels)) {}

PictureFormat ReportPicture::DetectFormat(std::string_view b) {
  if (b.size() >= 8 && b.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) return PictureFormat::Png;
  if (b.size() >= 3 && uint8_t(b[0]) == 0xFF && uint8_t(b[1]) == 0xD8 && uint8_t(b[2]) == 0xFF)
    return PictureFormat::Jpeg;
  // 26 bytes are enough for all the fields that DecodeBmp reads from the short header.
  if (b.size() >= 26 && b.substr(0, 2) == "BM") return PictureFormat::Bmp;
  if (b.size() >= 6 && (b.substr(0, 6) == "GIF87a" || b.substr(0, 6) == "GIF89a")) return PictureFormat::Gif;
  return PictureFormat::Unknown;
}

// The view is needed just during the call; the picture returned has its own pixels.
std::shared_ptr<const ReportPicture> ReportPicture::FromBytes(std::string_view bytes) {
  switch (DetectFormat(bytes)) {
    case PictureFormat::Png: return DecodePng(bytes);
    case PictureFormat::Jpeg: return DecodeJpeg(bytes);
    case PictureFormat::Bmp: return DecodeBmp(bytes);
    case PictureFormat::Gif: return DecodeGif(bytes);
    case PictureFormat::Unknown: break;
  }
  throw EReportError("Formato de imagem desconhecido");
}

std::shared_ptr<const ReportPicture> ReportPicture::FromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw EReportError("Não foi possível abrir a imagem " + path);
  std::ostringstream buf;
  buf << in.rdbuf();
  // The temporary string lives until FromBytes returns, long enough for the view into it. An empty
  // file ends as an unknown format.
  return FromBytes(buf.str());
}

}  // namespace print
