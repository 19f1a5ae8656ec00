/*
 * Lays a report out as pages of positioned items, measured in points, and sends the result to the
 * screen, a printer or a PDF file. A report is a tree: sections hold bands and groups, bands hold
 * components, and a sub-report is both a component and a section, so searching and printing
 * recurse through it. Generate runs a ReportEngine, which walks the rows of each section, lays
 * every printed band out in slices and places each slice at a cursor moving down the page. Layout
 * works relative to the slice's top; only Emit knows the page, so page breaks and page numbers are
 * settled there. The engine's cursor and page flags are shared by all nested sections, and an
 * event handler may change bands and components just before they are laid out.
 */
#include "platform/print/Report.h"

#include <algorithm>
#include <limits>

#include "platform/core/Env.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "platform/print/Printers.h"
#include "platform/print/ReportText.h"
#include "platform/ui/Interaction.h"

namespace print {

// A point is 1/72 inch, so an A4 width of 210 mm becomes 210 * 72 / 25.4, about 595.3 points.
// Pixels count as 96 to the inch.
double PointsPerUnit(ReportUnits units) {
  switch (units) {
    case ReportUnits::Millimeters: return 72.0 / 25.4;
    case ReportUnits::Inches: return 72.0;
    case ReportUnits::Pixels: return 72.0 / 96.0;
    case ReportUnits::Points: return 1.0;
  }
  return 1.0;
}

// ---- components, bands, sections ---------------------------------------

void Component::SetBounds(double left, double top, double width, double height) {
  Left = left;
  Top = top;
  Width = width;
  Height = height;
}

void Image::LoadFromFile(const std::string& path) { Picture = ReportPicture::FromFile(path); }

void Image::LoadFromBytes(const std::string& bytes) { Picture = ReportPicture::FromBytes(bytes); }

Band::Band(BandType type, ReportSection& section, Group* group) : type_(type), section_(&section), group_(group) {}

// Matches by address, not by name; a component that belongs to another band leaves this one
// unchanged.
void Band::Remove(Component& c) {
  auto it = std::find_if(components_.begin(), components_.end(), [&](const auto& p) { return p.get() == &c; });
  if (it != components_.end()) components_.erase(it);
}

// Returns the first match in the order the components are held, or null. It does not look inside
// sub-reports; FindIn does that.
Component* Band::FindComponent(const std::string& name) const {
  for (const auto& c : components_)
    if (core::SameText(c->Name, name)) return c.get();
  return nullptr;
}

// The search starts from 0, so an empty band gives 0 and so does one whose components all end left
// of the band's edge.
double Band::RightmostEdge() const {
  double right = 0;
  for (const auto& c : components_) right = std::max(right, c->Right());
  return right;
}

// Both bands receive this group's address while it is being built, so a Group must stay where it
// was created. AddGroup keeps each one behind its own pointer, and the list can grow without
// moving them.
Group::Group(ReportSection& section, std::string dataField, bool newPage)
    : DataField(std::move(dataField)),
      NewPage(newPage),
      header_(BandType::GroupHeader, section, this),
      footer_(BandType::GroupFooter, section, this) {}

ReportSection::ReportSection() = default;
ReportSection::~ReportSection() = default;

// Creates the band on first request and returns the same one afterwards, so a section has at most
// one band of each type made here. Use FindBand to ask without creating.
Band& ReportSection::GetBand(BandType type) {
  if (type == BandType::GroupHeader || type == BandType::GroupFooter)
    throw EReportError("As bandas de grupo pertencem ao grupo (AddGroup)");
  if (Band* b = FindBand(type)) return *b;
  bands_.push_back(std::make_unique<Band>(type, *this));
  return *bands_.back();
}

Band* ReportSection::FindBand(BandType type) const {
  for (const auto& b : bands_)
    if (b->Type() == type) return b.get();
  return nullptr;
}

// Groups nest in the order they are added: the first is the outermost, and a change in its value
// also closes those added later.
Group& ReportSection::AddGroup(const std::string& dataField, bool newPage) {
  groups_.push_back(std::make_unique<Group>(*this, dataField, newPage));
  return *groups_.back();
}

// Stores only the pointer, so the caller must keep data alive for as long as the section may
// print. An adapter left by SetDataSet is dropped.
void ReportSection::SetData(ReportData* data) {
  owned_data_.reset();
  data_ = data;
}

// The section owns the adapter but not the data set behind it, which must outlive the section's
// use of it.
void ReportSection::SetDataSet(data::DataSet& dataSet) {
  owned_data_ = std::make_unique<DataSetReportData>(dataSet);
  data_ = owned_data_.get();
}

// Lists the bands in printing order, footers mirroring headers. With groups A and B the middle
// reads: header A, header B, detail, footer B, footer A.
std::vector<Band*> ReportSection::AllBands() const {
  std::vector<Band*> out;
  for (BandType t : {BandType::Title, BandType::PageHeader, BandType::ColumnHeader})
    if (Band* b = FindBand(t)) out.push_back(b);
  for (const auto& g : groups_) out.push_back(&g->Header());
  if (Band* b = FindBand(BandType::Detail)) out.push_back(b);
  for (auto it = groups_.rbegin(); it != groups_.rend(); ++it) out.push_back(&(*it)->Footer());
  for (BandType t : {BandType::Summary, BandType::PageFooter})
    if (Band* b = FindBand(t)) out.push_back(b);
  return out;
}

// ---- report --------------------------------------------------------------

Report::Report(std::string name, ReportUnits units) : Name(std::move(name)), units_(units) { SetPaper(PaperSize::A4); }

Report::~Report() = default;

// Sizes are kept in the report's own units: A4 in inches gives a width of 210 / 25.4, about 8.27.
// They describe the upright sheet; PageWidth and PageHeight swap them for landscape. Custom
// returns early and leaves the current sizes alone.
void Report::SetPaper(PaperSize paper) {
  Paper = paper;
  double wmm = 0, hmm = 0;
  switch (paper) {
    case PaperSize::A4: wmm = 210; hmm = 297; break;
    case PaperSize::Letter: wmm = 215.9; hmm = 279.4; break;
    case PaperSize::Legal: wmm = 215.9; hmm = 355.6; break;
    case PaperSize::Custom: return;
  }
  const double perMm = PointsPerUnit(ReportUnits::Millimeters) / PointsPerUnit(units_);
  PaperWidth = wmm * perMm;
  PaperHeight = hmm * perMm;
}

double Report::PageWidth() const { return PageOrientation == Orientation::Portrait ? PaperWidth : PaperHeight; }
double Report::PageHeight() const { return PageOrientation == Orientation::Portrait ? PaperHeight : PaperWidth; }
double Report::PrintableWidth() const { return PageWidth() - PageMargins.Left - PageMargins.Right; }

namespace {
// Searches depth first: a band's own components, then the sub-reports inside that band, then the
// next band. With duplicate names the first in that order wins.
Component* FindIn(const ReportSection& section, const std::string& name) {
  for (Band* b : section.AllBands()) {
    if (Component* c = b->FindComponent(name)) return c;
    for (const auto& c : b->Components())
      if (c->Kind() == ComponentKind::SubReport)
        if (Component* found = FindIn(static_cast<const SubReport&>(*c), name)) return found;
  }
  return nullptr;
}

// Tells Run whether any text needs the total number of pages, which is unknown until a whole pass
// has ended. Hidden bands and components count too, since a handler may show a component during
// the pass.
bool UsesPageCount(const ReportSection& section) {
  for (Band* b : section.AllBands()) {
    for (const auto& c : b->Components()) {
      if (c->Kind() == ComponentKind::SystemData) {
        auto kind = static_cast<const SystemData&>(*c).DataKind;
        if (kind == SystemDataKind::PageCount || kind == SystemDataKind::PageNofM) return true;
      } else if (c->Kind() == ComponentKind::SubReport && UsesPageCount(static_cast<const SubReport&>(*c))) {
        return true;
      }
    }
  }
  return false;
}
}  // namespace

Component* Report::FindComponent(const std::string& name) const { return FindIn(*this, name); }

// ---- generation ----------------------------------------------------------

class ReportEngine {
 public:
  // The clock is read once, so dates and times agree on every page and in both passes.
  explicit ReportEngine(Report& report)
      : r_(report), k_(PointsPerUnit(report.Units())), now_(core::CurrentEnv().Now()) {}

  // The first pass prints with a page count of 0. When the total is needed, the second pass builds
  // a new document using the count of the first, so event handlers run twice and should give the
  // same layout both times.
  std::shared_ptr<ReportDocument> Run() {
    const bool twoPasses =
        r_.Passes == PassSetting::TwoPass || (r_.Passes == PassSetting::Auto && UsesPageCount(r_));
    r_.page_count_ = 0;
    RunPass(1);
    if (twoPasses) {
      r_.page_count_ = doc_->PageCount();
      RunPass(2);
    }
    r_.page_number_ = 0;
    r_.pass_ = 0;
    return doc_;
  }

 private:
  // An item waiting for its place on a page; system values get their text there.
  struct Pending {
    // Its x is already a page position, while its y values are relative to the slice until Emit
    // adds the cursor.
    PageItem item;
    // Null for an ordinary item. When set, the item's text and width are still open, because the
    // slice may yet move to another page and change the page number.
    const SystemData* sys = nullptr;
    // The box in which Emit aligns a system value once its width is known.
    double boxX = 0, boxWidth = 0;
  };
  // A slice of a band as laid out: what it draws, relative to its top.
  struct Unit {
    std::vector<Pending> items;
    double height = 0;
  };

  // The report's OnBeforePrint runs before the first page exists, so changes it makes to paper,
  // margins or bands already apply to page one.
  void RunPass(int pass) {
    r_.pass_ = pass;
    doc_ = std::make_shared<ReportDocument>(r_.Title.empty() ? r_.Name : r_.Title);
    page_ = nullptr;
    page_no_ = 0;
    if (r_.OnBeforePrint) r_.OnBeforePrint(r_);
    StartPage();
    PrintSection(r_, r_.PageMargins.Left * k_, true);
    FinishPage();
  }

  // -- pages --
  void StartPage() {
    page_ = &doc_->AddPage(r_.PageWidth() * k_, r_.PageHeight() * k_);
    r_.page_number_ = ++page_no_;
    cursor_ = r_.PageMargins.Top * k_;
    body_started_ = false;
    rows_on_page_ = false;
    Band* footer = r_.FindBand(BandType::PageFooter);
    // Room for the footer is reserved only while it is visible. On upright A4 in millimetres, with
    // a bottom margin of 10 and a footer of 15, the body ends at 272 mm, about 771 points.
    body_bottom_ = (r_.PageHeight() - r_.PageMargins.Bottom) * k_ -
                   (footer && footer->Visible ? footer->Height * k_ : 0);
    const double left = r_.PageMargins.Left * k_;
    // Besides preventing page breaks, this flag keeps headers from setting body_started_ and
    // rows_on_page_. A page holding only its header still counts as empty, so a tall first slice
    // cannot set off one new page after another.
    in_frame_ = true;
    if (Band* header = r_.FindBand(BandType::PageHeader)) PrintBand(*header, left);
    // The first page prints its column header after the title.
    if (page_no_ > 1)
      if (Band* columns = r_.FindBand(BandType::ColumnHeader)) PrintBand(*columns, left);
    in_frame_ = false;
  }

  // Jumps to the footer's fixed place, however far the body got. The place comes from the footer's
  // declared height, so a footer that grows extends into the bottom margin.
  void FinishPage() {
    if (Band* footer = r_.FindBand(BandType::PageFooter)) {
      cursor_ = (r_.PageHeight() - r_.PageMargins.Bottom - footer->Height) * k_;
      in_frame_ = true;
      PrintBand(*footer, r_.PageMargins.Left * k_);
      in_frame_ = false;
    }
  }

  // The order matters: the footer must still see the old page and its number, which StartPage
  // replaces.
  void NewPage() {
    FinishPage();
    StartPage();
  }

  // -- sections and rows --
  void PrintSection(ReportSection& section, double x, bool main) {
    if (main && section.Data()) section.Data()->Open();
    if (Band* title = section.FindBand(BandType::Title)) PrintBand(*title, x);
    if (Band* columns = section.FindBand(BandType::ColumnHeader)) PrintBand(*columns, x);
    PrintRows(section, x);
    if (Band* summary = section.FindBand(BandType::Summary)) PrintBand(*summary, x);
  }

  // Group values are compared as text, so two values with the same text belong to the same group.
  std::string GroupKey(ReportData& data, const Group& g) { return data.Value(g.DataField).AsString(); }

  // A change of group value that starts a group with the new-page option
  // starts one new page before the first header it prints: the headers of
  // that change (outer and inner) go together at the top of the new page.
  void BreakBeforeHeaders(ReportSection& section, int from) {
    // When from equals the group count no header is due and nothing breaks. The test of
    // rows_on_page_ lets the first group follow the title on page one instead of leaving that page
    // with a title alone.
    bool newPage = false;
    for (int g = from; g < section.GroupCount(); ++g) newPage = newPage || section.Groups(g).NewPage;
    if (newPage && rows_on_page_ && !in_frame_) NewPage();
  }

  void PrintRows(ReportSection& section, double x) {
    Band* detail = section.FindBand(BandType::Detail);
    const int groups = section.GroupCount();
    ReportData* data = section.Data();
    if (!data) {  // no rows: the detail prints once
      BreakBeforeHeaders(section, 0);
      for (int g = 0; g < groups; ++g) PrintBand(section.Groups(g).Header(), x);
      if (detail) PrintBand(*detail, x);
      for (int g = groups - 1; g >= 0; --g) PrintBand(section.Groups(g).Footer(), x);
      return;
    }
    // Data without rows prints no detail and no group bands, unlike a section with no data source
    // at all.
    if (data->IsEmpty() || data->Eof()) return;
    // Columns take effect only in a section without groups; with groups the rows print one below
    // the other.
    if (section.Columns > 1 && groups == 0) return PrintColumns(section, *data, detail, x);
    // keys holds the value under which each group's header last printed. from is the outermost
    // group whose header is due: 0 for the first row, and the group count when no value changed.
    std::vector<std::string> keys(groups);
    int from = 0;
    for (;;) {
      BreakBeforeHeaders(section, from);
      for (int g = from; g < groups; ++g) {
        keys[g] = GroupKey(*data, section.Groups(g));
        PrintBand(section.Groups(g).Header(), x);
      }
      if (detail) PrintBand(*detail, x);
      data->Next();
      if (data->Eof()) {
        for (int g = groups - 1; g >= 0; --g) PrintBand(section.Groups(g).Footer(), x);
        return;
      }
      // Finds the outermost group that changed; all groups inside it end too, even if their own
      // value is the same. Going from (North, 1) to (South, 1) gives changed = 0, so both footers
      // print, inner first, and then both headers.
      int changed = groups;
      for (int g = 0; g < groups; ++g) {
        if (GroupKey(*data, section.Groups(g)) != keys[g]) {
          changed = g;
          break;
        }
      }
      if (changed < groups) {
        // Footers print with the group's last row current.
        data->Prior();
        for (int g = groups - 1; g >= changed; --g) PrintBand(section.Groups(g).Footer(), x);
        // Returns to the row that starts the new group, which the headers and keys of the next
        // turn must read.
        data->Next();
      }
      from = changed;
    }
  }

  // Rows side by side: the first column of a row of columns may break the
  // page; the others start where it started and never break.
  void PrintColumns(ReportSection& section, ReportData& data, Band* detail, double x) {
    const int n = section.Columns;
    // Shares the width from x to the right margin equally: 180 mm in three columns puts them 60 mm
    // apart. The detail band is not narrowed, so its components must fit within one share.
    const double width = ((r_.PageMargins.Left + r_.PrintableWidth()) * k_ - x) / n;
    for (int col = 0; !data.Eof(); data.Next()) {
      if (detail) {
        if (col == 0) {
          row_top_ = -1;
          PrintBand(*detail, x);
          if (row_top_ < 0) row_top_ = cursor_;
          row_bottom_ = cursor_;
        } else if (row_top_ >= 0) {
          cursor_ = row_top_;
          no_break_ = true;
          PrintBand(*detail, x + col * width);
          no_break_ = false;
          row_bottom_ = std::max(row_bottom_, cursor_);
        }
        cursor_ = row_bottom_;
      }
      col = (col + 1) % n;
    }
  }

  // The handler runs before the data is looked up, so it can still choose or prepare the source
  // for the parent's current row.
  void PrintSubReport(SubReport& sub, double x) {
    if (sub.OnBeforeOpen) sub.OnBeforeOpen(sub);
    if (ReportData* data = sub.Data()) {
      if (sub.ReopenPerRow) data->Reopen(); else data->Open();
    }
    PrintSection(sub, x, false);
  }

  // -- bands --
  void PrintBand(Band& band, double x) {
    if (!band.Visible) return;
    bool print = true;
    if (band.OnBeforePrint) band.OnBeforePrint(band, print);
    if (!print) return;
    if (band.OnBeforeGenerate) band.OnBeforeGenerate(band);

    std::vector<Component*> others;
    std::vector<SubReport*> subs;
    for (const auto& c : band.Components()) {
      // Here the handler runs before the visibility test, so it can show or hide its component for
      // this printing.
      if (c->OnBeforePrint) c->OnBeforePrint(*c);
      if (!c->Visible) continue;
      if (c->Kind() == ComponentKind::SubReport) subs.push_back(static_cast<SubReport*>(c.get()));
      else others.push_back(c.get());
    }
    // The slices below go from top to bottom and need the sub-reports in that order, whatever
    // order they were added in.
    std::stable_sort(subs.begin(), subs.end(), [](auto* a, auto* b) { return a->Top < b->Top; });

    // The band prints in slices: what lies above each sub-report, the
    // sub-report's own bands, and at last what lies below the last one.
    std::vector<bool> taken(others.size(), false);
    double sliceTop = 0;
    for (size_t i = 0; i <= subs.size(); ++i) {
      const double sliceEnd = i < subs.size() ? subs[i]->Top : band.Height;
      const double bound =
          i < subs.size() ? subs[i]->Top + subs[i]->Height : std::numeric_limits<double>::infinity();
      std::vector<Component*> slice;
      for (size_t j = 0; j < others.size(); ++j) {
        // A component goes to the first slice whose sub-report ends below the component's top.
        // With a sub-report at top 20 and height 10, a label at 25 prints with the slice above it,
        // while one at 35 prints in the last slice, 5 below that slice's top.
        if (!taken[j] && others[j]->Top < bound) {
          taken[j] = true;
          slice.push_back(others[j]);
        }
      }
      // Overlapping sub-reports would give a negative height, hence the floor of 0.
      Unit unit = Layout(band, slice, sliceTop, std::max(0.0, sliceEnd - sliceTop), x);
      // An empty slice is skipped, since Emit would otherwise mark the page's body as started.
      if (unit.height > 0 || !unit.items.empty()) Emit(unit);
      if (i < subs.size()) {
        // The sub-report starts where the slice above it ended and takes as much room as its bands
        // need. Its declared Height only decides which components lie beside or below it.
        PrintSubReport(*subs[i], x + subs[i]->Left * k_);
        sliceTop = subs[i]->Top + subs[i]->Height;
      }
    }
    if (!in_frame_ && (band.Type() == BandType::Detail || band.Type() == BandType::GroupHeader ||
                       band.Type() == BandType::GroupFooter))
      rows_on_page_ = true;
  }

  // A component's own source comes first, then that of the section holding its band. A component
  // inside a sub-report therefore reads the sub-report's rows, not the parent's.
  ReportData* DataOf(const Component& c, ReportData* own) {
    ReportData* data = own ? own : c.Parent().Section().Data();
    if (!data) throw EReportError("O componente " + c.Name + " não tem dados para imprimir");
    return data;
  }

  std::string TextOf(Component& c) {
    switch (c.Kind()) {
      case ComponentKind::Label: return static_cast<Label&>(c).Caption;
      case ComponentKind::DBText: {
        auto& t = static_cast<DBText&>(c);
        return DataOf(c, t.Data)->Text(t.DataField, t.DisplayFormat);
      }
      case ComponentKind::Memo: {
        auto& m = static_cast<Memo&>(c);
        return m.DataField.empty() ? m.Lines : DataOf(c, m.Data)->Text(m.DataField, "");
      }
      default: return {};
    }
  }

  bool Wraps(const Component& c) {
    switch (c.Kind()) {
      case ComponentKind::Label: return static_cast<const Label&>(c).WordWrap;
      case ComponentKind::DBText: return static_cast<const DBText&>(c).WordWrap;
      case ComponentKind::Memo: return true;
      default: return false;
    }
  }

  bool AlignsToBand(const Component& c) {
    switch (c.Kind()) {
      case ComponentKind::Label: return static_cast<const Label&>(c).AlignToBand;
      case ComponentKind::DBText: return static_cast<const DBText&>(c).AlignToBand;
      case ComponentKind::SystemData: return static_cast<const SystemData&>(c).AlignToBand;
      default: return false;
    }
  }

  // Points a stretching memo needs beyond its height.
  double Growth(Component& c) {
    if (c.Kind() != ComponentKind::Memo || !static_cast<Memo&>(c).Stretch) return 0;
    // Uses the same font, width and wrapping as Draw, so the room made here matches the lines
    // drawn later. Five lines of 12 points in a box of 36 need 24 more; a short text does not
    // shrink the box.
    const auto lines = measurer_.Lines(c.Font, TextOf(c), c.Width * k_, true);
    const double need = lines.size() * measurer_.Metrics(c.Font).lineHeight;
    return std::max(0.0, need - c.Height * k_);
  }

  Unit Layout(Band& band, const std::vector<Component*>& comps, double sliceTop, double sliceHeight, double x) {
    struct Entry {
      Component* c;
      double top, height, grow, shift = 0;
    };
    std::vector<Entry> entries;
    for (Component* c : comps) entries.push_back({c, (c->Top - sliceTop) * k_, c->Height * k_, Growth(*c)});
    // Sorting by top means that whatever pushes a component down has its own shift settled first.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.top < b.top; });
    // A component moves down by the growth of everything that ends above it.
    double oldBottom = 0, newBottom = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
      Entry& e = entries[i];
      for (size_t j = 0; j < i; ++j) {
        const Entry& above = entries[j];
        // Shifts add up along a chain: if a memo grows by 24, the label below it moves 24, and so
        // does whatever lies below the label. Components beside the memo stay put. The small
        // tolerance absorbs rounding from unit conversion.
        if (above.top + above.height <= e.top + 0.001) e.shift = std::max(e.shift, above.shift + above.grow);
      }
      oldBottom = std::max(oldBottom, e.top + e.height);
      newBottom = std::max(newBottom, e.top + e.shift + e.height + e.grow);
    }
    Unit unit;
    // The slice grows only by as much as its lowest edge moves. A memo growing from 30 to 40
    // beside a box that ends at 50 adds nothing; if the lowest edge goes from 44 to 56, a slice of
    // 60 becomes 72.
    unit.height = sliceHeight * k_ + std::max(0.0, newBottom - oldBottom);
    const double bandWidth = (r_.PageMargins.Left + r_.PrintableWidth()) * k_ - x;
    // The background goes in ahead of the components and covers the grown height, from x to the
    // right margin.
    if (!band.Transparent && unit.height > 0) {
      PageItem bg;
      bg.kind = PageItem::Kind::Rectangle;
      bg.x = x;
      bg.width = bandWidth;
      bg.height = unit.height;
      bg.stroked = false;
      bg.filled = true;
      bg.fillColor = band.Color;
      bg.component = band.Name;
      unit.items.push_back({bg});
    }
    for (const Entry& e : entries) Draw(*e.c, x + e.c->Left * k_, e.top + e.shift, e.c->Width * k_,
                                        e.height + e.grow, x, bandWidth, unit);
    return unit;
  }

  void DrawLines(Component& c, const std::vector<std::string>& lines, double x, double y, double w, double h,
                 double bandX, double bandWidth, Unit& unit) {
    const FontMetrics fm = measurer_.Metrics(c.Font);
    const bool toBand = AlignsToBand(c);
    const double boxX = toBand ? bandX : x, boxWidth = toBand ? bandWidth : w;
    for (size_t i = 0; i < lines.size(); ++i) {
      const double ly = y + i * fm.lineHeight;
      // The first line is drawn even in a box too low for it; later ones must fit whole. With
      // lines of 12 points, a box of 30 shows two. The tolerance keeps the last line of a
      // stretched memo, whose box is exactly as high as its lines.
      if (i > 0 && ly + fm.lineHeight > y + h + 0.01) break;  // clipped by the box
      PageItem item;
      item.kind = PageItem::Kind::Text;
      item.component = c.Name;
      item.text = lines[i];
      item.font = c.Font;
      item.width = measurer_.Width(c.Font, lines[i]);
      item.height = fm.lineHeight;
      item.x = AlignedX(c.Alignment, boxX, boxWidth, item.width);
      item.y = ly;
      item.baseline = ly + fm.ascent;
      unit.items.push_back({item});
    }
  }

  // Text wider than its box spills to the left when right-aligned and to both sides when centred:
  // 120 points in a box of 100 start at -20 or at -10 from the box's left edge.
  static double AlignedX(TextAlignment a, double boxX, double boxWidth, double textWidth) {
    switch (a) {
      case TextAlignment::Right: return boxX + boxWidth - textWidth;
      case TextAlignment::Center: return boxX + (boxWidth - textWidth) / 2;
      case TextAlignment::Left: break;
    }
    return boxX;
  }

  void Draw(Component& c, double x, double y, double w, double h, double bandX, double bandWidth, Unit& unit) {
    // Shapes are left out because DrawShape uses their colour as the fill of a rectangle.
    if (!c.Transparent && c.Kind() != ComponentKind::Shape) {
      PageItem bg;
      bg.kind = PageItem::Kind::Rectangle;
      bg.component = c.Name;
      bg.x = x, bg.y = y, bg.width = w, bg.height = h;
      bg.stroked = false;
      bg.filled = true;
      bg.fillColor = c.Color;
      unit.items.push_back({bg});
    }
    switch (c.Kind()) {
      case ComponentKind::Label:
      case ComponentKind::DBText:
      case ComponentKind::Memo:
        DrawLines(c, measurer_.Lines(c.Font, TextOf(c), w, Wraps(c)), x, y, w, h, bandX, bandWidth, unit);
        break;
      case ComponentKind::Image: DrawImage(static_cast<Image&>(c), x, y, w, h, unit); break;
      case ComponentKind::Shape: DrawShape(static_cast<Shape&>(c), x, y, w, h, unit); break;
      case ComponentKind::CheckBox: {
        auto& box = static_cast<CheckBox&>(c);
        const bool checked = box.DataField.empty()
                                 ? box.Checked
                                 : DataOf(c, box.Data)->Value(box.DataField).AsString() == box.CheckedValue;
        // The mark is a square on the shorter side, at the left of its box and centred vertically:
        // a box 20 wide and 12 high gives a square of 12.
        const double side = std::min(w, h);
        PageItem item;
        item.kind = PageItem::Kind::CheckBox;
        item.component = c.Name;
        item.x = x, item.y = y + (h - side) / 2, item.width = side, item.height = side;
        item.penWidth = 0.5;
        item.checked = checked;
        unit.items.push_back({item});
        break;
      }
      case ComponentKind::SystemData: {
        const FontMetrics fm = measurer_.Metrics(c.Font);
        PageItem item;
        item.kind = PageItem::Kind::Text;
        item.component = c.Name;
        item.font = c.Font;
        item.y = y;
        item.height = fm.lineHeight;
        item.baseline = y + fm.ascent;
        const bool toBand = AlignsToBand(c);
        // Text, width and x stay unset here; Emit fills them in from the attached component and
        // box.
        unit.items.push_back({item, &static_cast<SystemData&>(c), toBand ? bandX : x, toBand ? bandWidth : w});
        break;
      }
      case ComponentKind::SubReport: break;  // printed by PrintBand
    }
  }

  void DrawImage(Image& image, double x, double y, double w, double h, Unit& unit) {
    std::shared_ptr<const ReportPicture> picture = image.Picture;
    if (!image.DataField.empty()) {
      // A bound image does not fall back to its fixed picture, so a row with an empty or
      // unreadable field shows no picture.
      picture.reset();
      core::Variant v = DataOf(image, image.Data)->Value(image.DataField);
      // A row whose picture cannot be read prints without it; the report goes on.
      if (!v.IsClear()) {
        try {
          picture = ReportPicture::FromBytes(v.AsBytes());
        } catch (const EReportError&) {
        }
      }
    }
    // Also protects the division by the natural size in the proportional mode.
    if (!picture || picture->Width() <= 0 || picture->Height() <= 0) return;
    const double nw = picture->Width() * 0.75, nh = picture->Height() * 0.75;  // 96 pixels per inch
    PageItem item;
    item.kind = PageItem::Kind::Picture;
    item.component = image.Name;
    item.picture = picture;
    // The box is recorded as the clip area, since in the Normal and Center modes the picture may
    // be larger than it.
    item.clipX = x, item.clipY = y, item.clipWidth = w, item.clipHeight = h;
    switch (image.Mode) {
      case PictureMode::Normal: item.x = x, item.y = y, item.width = nw, item.height = nh; break;
      case PictureMode::Stretch: item.x = x, item.y = y, item.width = w, item.height = h; break;
      case PictureMode::Center:
        item.x = x + (w - nw) / 2, item.y = y + (h - nh) / 2, item.width = nw, item.height = nh;
        break;
      case PictureMode::Proportional: {
        // The smaller ratio makes both sides fit. A picture of 150 by 75 points in a box of 100 by
        // 100 is scaled by 2/3 to 100 by 50 and placed 25 points down. Small pictures are enlarged
        // the same way.
        const double s = std::min(w / nw, h / nh);
        item.width = nw * s, item.height = nh * s;
        item.x = x + (w - item.width) / 2, item.y = y + (h - item.height) / 2;
        break;
      }
    }
    unit.items.push_back({item});
  }

  void DrawShape(Shape& s, double x, double y, double w, double h, Unit& unit) {
    PageItem item;
    item.component = s.Name;
    item.penWidth = s.PenWidth;
    item.penColor = s.PenColor;
    // Every shape except the rectangle is a line, for which only its length along one axis is set.
    item.kind = PageItem::Kind::Line;
    switch (s.Type) {
      case ShapeType::Rectangle:
        item.kind = PageItem::Kind::Rectangle;
        item.x = x, item.y = y, item.width = w, item.height = h;
        item.filled = s.Filled;
        item.fillColor = s.Color;
        break;
      case ShapeType::HorizontalLine: item.x = x, item.y = y + h / 2, item.width = w; break;
      case ShapeType::VerticalLine: item.x = x + w / 2, item.y = y, item.height = h; break;
      case ShapeType::TopLine: item.x = x, item.y = y, item.width = w; break;
      case ShapeType::BottomLine: item.x = x, item.y = y + h, item.width = w; break;
    }
    unit.items.push_back({item});
  }

  // Must run once the item's page is settled, because it reads the current page number. With no
  // format, page 3 of 12 gives "3 de 12". The count is 0 in a first pass, and stays so in the
  // output when no second pass follows.
  std::string SystemText(const SystemData& s) {
    const std::string& fmt = s.DisplayFormat;
    std::string value;
    switch (s.DataKind) {
      case SystemDataKind::Date:
        value = core::FormatDateTime(fmt.empty() ? core::DefaultFormatSettings().ShortDateFormat : fmt, now_);
        break;
      case SystemDataKind::Time: value = core::FormatDateTime(fmt.empty() ? "hh:nn:ss" : fmt, now_); break;
      case SystemDataKind::DateTime:
        value = core::FormatDateTime(fmt.empty() ? "dd/mm/yyyy hh:nn:ss" : fmt, now_);
        break;
      case SystemDataKind::PageNumber: value = std::to_string(page_no_); break;
      case SystemDataKind::PageCount: value = std::to_string(r_.page_count_); break;
      case SystemDataKind::PageNofM:
        value = core::StringReplace(fmt.empty() ? "{page} de {count}" : fmt, "{page}", std::to_string(page_no_));
        value = core::StringReplace(value, "{count}", std::to_string(r_.page_count_));
        break;
    }
    return s.Text + value;
  }

  // Places a laid-out slice at the cursor, on a new page when it does not fit.
  void Emit(Unit& unit) {
    // A slice moves to the next page whole and is not split. If nothing of the body is on the page
    // yet it prints there anyway, because a slice taller than the page would fit no better on the
    // next one.
    if (!in_frame_ && !no_break_ && body_started_ && unit.height > 0 && cursor_ + unit.height > body_bottom_ + 0.01)
      NewPage();
    if (row_top_ < 0) row_top_ = cursor_;
    for (Pending& p : unit.items) {
      PageItem& item = p.item;
      // Positions are fixed only after a possible page break, which resets the cursor.
      item.y += cursor_;
      item.baseline += cursor_;
      item.clipY += cursor_;
      if (p.sys) {
        item.text = SystemText(*p.sys);
        item.width = measurer_.Width(item.font, item.text);
        item.x = AlignedX(p.sys->Alignment, p.boxX, p.boxWidth, item.width);
      }
      page_->Add(std::move(item));
    }
    cursor_ += unit.height;
    if (!in_frame_) body_started_ = true;
  }

  Report& r_;
  const double k_;  // points per report unit
  const core::TDateTime now_;
  TextMeasurer measurer_;
  std::shared_ptr<ReportDocument> doc_;
  ReportPage* page_ = nullptr;
  // Restarts with each pass and is copied to the report's page number whenever a page starts.
  int page_no_ = 0;
  double cursor_ = 0;        // points from the page's top
  double body_bottom_ = 0;   // where the page footer begins
  bool in_frame_ = false;    // printing a page header or footer: no page breaks
  bool body_started_ = false;  // something below the page header is on the page
  bool rows_on_page_ = false;  // a group or detail band is on the page
  // Rows side by side (PrintColumns): where the row's first column began
  // (-1 until its first slice is placed) and the lowest bottom of its columns.
  double row_top_ = 0;
  double row_bottom_ = 0;
  bool no_break_ = false;  // a later column of a row: stays on the row's page
};

// The report keeps a share of the finished document along with the caller. If generation throws,
// the previous one stays in place.
std::shared_ptr<ReportDocument> Report::Generate() {
  ReportEngine engine(*this);
  auto doc = engine.Run();
  last_ = doc;
  return doc;
}

// Returns false when the user cancels the printer dialog; failures in generating or sending arrive
// as exceptions.
bool Report::Print() {
  switch (Device) {
    case DeviceType::Screen: {
      auto doc = Generate();
      ui::CurrentInteraction().Preview(*doc);
      return true;
    }
    case DeviceType::Printer: {
      std::string printer = PrinterName;
      int copies = Copies;
      // The dialog comes before generation, so cancelling costs no layout work. Its answers go
      // into local variables and do not change the report's own printer or copies.
      if (ShowPrintDialog) {
        ui::PrinterSetupRequest request;
        request.printers = PrinterList();
        request.printer = printer.empty() ? CurrentPrinter() : printer;
        request.copies = copies;
        if (!ui::CurrentInteraction().PrinterSetup(request)) return false;
        printer = request.printer;
        copies = request.copies;
      }
      auto doc = Generate();
      PrintJob job;
      job.title = doc->Title();
      job.data = doc->ToPdf();
      job.copies = copies;
      job.format = "application/pdf";
      // An empty printer name, or one that is not installed, ends up at the current printer, as
      // ResolvePrinter describes.
      SendJob(printer, job);
      return true;
    }
    case DeviceType::PdfFile:
      if (OutputFileName.empty()) throw EReportError("Nome do arquivo PDF não informado");
      PrintToPdf(OutputFileName);
      return true;
  }
  return false;
}

void Report::PrintToPdf(const std::string& fileName) {
  // Checked here as well for direct callers, before any handler runs or any data is opened.
  if (fileName.empty()) throw EReportError("Nome do arquivo PDF não informado");
  Generate()->SaveToPdf(fileName);
}

}  // namespace print
