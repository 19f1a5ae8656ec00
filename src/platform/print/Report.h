// Report: a designed report. A page (size, orientation, margins, in the
// report's unit) and bands (title, page header, column header, group headers
// and footers on a field, detail, summary, page footer) holding components
// placed by position and size: labels, data texts, memos that grow, images,
// shapes (lines, rectangles), check boxes, system values (print date and
// time, page number, page count) and sub-reports with their own rows.
//
// Generate() walks the rows and lays the bands out on pages (ReportDocument);
// Print() sends them to the report's device: the screen (the Interaction's
// preview), a printer (through the printers layer, after the print dialog) or
// a PDF file. When a page count is printed the report runs in two passes, and
// every handler runs in both.
//
// Before-print handlers of the report, bands and components may show, hide,
// move and resize components, change texts and pictures; a band's handler may
// also decline to print the band; handlers do not add or remove components
// while the report runs. Geometry is always in the report's unit,
// relative to the band's top-left corner. A report, its bands and components
// are used from one thread; handlers run on it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/print/ReportData.h"
#include "platform/print/ReportPages.h"
#include "platform/print/ReportPicture.h"
#include "platform/print/ReportTypes.h"

namespace data {
class DataSet;
}

namespace print {

class Band;
class Group;
class Report;
class ReportSection;

enum class BandType { Title, PageHeader, ColumnHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter };

enum class ComponentKind { Label, DBText, Memo, Image, Shape, CheckBox, SystemData, SubReport };

//! A printable placed on a band. Public fields are its properties; a handler
//! may change any of them before the component prints.
class Component {
 public:
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  ComponentKind Kind() const { return kind_; }
  Band& Parent() const { return *band_; }
  //! Left + Width.
  double Right() const { return Left + Width; }
  void SetBounds(double left, double top, double width, double height);

  std::string Name;
  double Left = 0, Top = 0, Width = 0, Height = 0;  //!< report units, from the band's top-left corner
  bool Visible = true;
  int Tag = 0;
  ReportFont Font;
  TextAlignment Alignment = TextAlignment::Left;
  bool Transparent = true;      //!< false: the box is filled with Color
  ReportColor Color = kWhite;
  //! Runs before each print of the component, after its band's handlers.
  std::function<void(Component&)> OnBeforePrint;

 protected:
  Component(ComponentKind kind, Band& band) : kind_(kind), band_(&band) {}

 private:
  ComponentKind kind_;
  Band* band_;
  friend class Band;
};

//! A fixed text.
class Label : public Component {
 public:
  explicit Label(Band& band) : Component(ComponentKind::Label, band) {}
  std::string Caption;
  bool WordWrap = false;   //!< breaks lines at the box's width
  bool AlignToBand = false;  //!< Alignment applies to the band's width instead of the box
};

//! A field of the section's rows (or of Data when set).
class DBText : public Component {
 public:
  explicit DBText(Band& band) : Component(ComponentKind::DBText, band) {}
  std::string DataField;
  ReportData* Data = nullptr;  //!< nullptr: the rows of the band's section
  std::string DisplayFormat;   //!< FormatFloat / FormatDateTime mask; "" uses the field's display text
  bool WordWrap = false;
  bool AlignToBand = false;
};

//! Lines of text (its own Lines, or a field when DataField is set), always
//! word-wrapped. With Stretch it grows to show every line; its band grows
//! with it and the components below it move down.
class Memo : public Component {
 public:
  explicit Memo(Band& band) : Component(ComponentKind::Memo, band) {}
  std::string Lines;  //!< lines separated by "\n" (or "\r\n")
  std::string DataField;
  ReportData* Data = nullptr;
  bool Stretch = true;
};

enum class PictureMode {
  Normal,        //!< natural size (96 pixels per inch) at the top-left corner, clipped to the box
  Stretch,       //!< fills the box
  Center,        //!< natural size centred in the box, clipped to it
  Proportional,  //!< as large as fits in the box keeping its proportions, centred
};

//! A picture from a file, bytes, or a blob field (PNG, JPEG, BMP or GIF, told apart by content).
class Image : public Component {
 public:
  explicit Image(Band& band) : Component(ComponentKind::Image, band) {}
  //! Throws EReportError when the file cannot be read or decoded; the picture is then unchanged.
  void LoadFromFile(const std::string& path);
  //! Throws EReportError when the bytes cannot be decoded; the picture is then unchanged.
  void LoadFromBytes(const std::string& bytes);
  void Clear() { Picture.reset(); }

  std::shared_ptr<const ReportPicture> Picture;
  std::string DataField;  //!< a blob field: when set, the picture of each row (an undecodable or empty blob prints nothing)
  ReportData* Data = nullptr;
  PictureMode Mode = PictureMode::Normal;
};

enum class ShapeType {
  Rectangle,
  HorizontalLine,  //!< across the box at its vertical middle
  VerticalLine,    //!< down the box at its horizontal middle
  TopLine,         //!< along the box's top edge
  BottomLine,      //!< along the box's bottom edge
};

class Shape : public Component {
 public:
  explicit Shape(Band& band) : Component(ComponentKind::Shape, band) {}
  ShapeType Type = ShapeType::Rectangle;
  double PenWidth = 1;  //!< points
  ReportColor PenColor = kBlack;
  bool Filled = false;  //!< a rectangle filled with Color
};

//! A box ticked when its field's text equals CheckedValue; without a field, when Checked is set.
class CheckBox : public Component {
 public:
  explicit CheckBox(Band& band) : Component(ComponentKind::CheckBox, band) {}
  std::string DataField;
  ReportData* Data = nullptr;
  std::string CheckedValue = "1";
  bool Checked = false;
};

enum class SystemDataKind {
  Date,        //!< print date (DisplayFormat default: the short date format)
  Time,        //!< print time (default "hh:nn:ss")
  DateTime,    //!< print date and time (default "dd/mm/yyyy hh:nn:ss")
  PageNumber,  //!< page number
  PageCount,   //!< pages of the report
  PageNofM,    //!< DisplayFormat with "{page}" and "{count}" (default "{page} de {count}")
};

//! A value of the printing itself; Text comes before it ("Página: " ...).
class SystemData : public Component {
 public:
  explicit SystemData(Band& band) : Component(ComponentKind::SystemData, band) {}
  SystemDataKind DataKind = SystemDataKind::Date;
  std::string Text;
  std::string DisplayFormat;
  bool AlignToBand = false;
};

//! The bands, groups and rows of a report or of a sub-report.
class ReportSection {
 public:
  ReportSection();
  virtual ~ReportSection();
  ReportSection(const ReportSection&) = delete;
  ReportSection& operator=(const ReportSection&) = delete;

  //! The band of a type other than group header and footer, created on first use.
  Band& GetBand(BandType type);
  //! The band of that type, or nullptr when the section has none.
  Band* FindBand(BandType type) const;
  //! A group on a field, inside the groups added before it.
  Group& AddGroup(const std::string& dataField, bool newPage = false);
  int GroupCount() const { return static_cast<int>(groups_.size()); }
  Group& Groups(int i) const { return *groups_.at(i); }

  //! The rows the detail band prints once per row; nullptr prints it once.
  ReportData* Data() const { return data_; }
  void SetData(ReportData* data);
  //! Reads the rows of dataSet (not owned).
  void SetDataSet(data::DataSet& dataSet);

  //! Every band of the section in printing order (group headers and footers included).
  std::vector<Band*> AllBands() const;

  //! Detail rows side by side: with n columns the detail band of rows 1..n
  //! prints across the section's width (each column a 1/n part, the band's
  //! components placed from the column's left edge), the next n rows below
  //! the tallest of them. A row that does not fit starts a new page with its
  //! first column. Used without groups; sub-reports in such a band print in
  //! their column too. 1 (the default) prints one row under the other.
  int Columns = 1;

 private:
  std::vector<std::unique_ptr<Band>> bands_;
  std::vector<std::unique_ptr<Group>> groups_;
  std::unique_ptr<ReportData> owned_data_;
  ReportData* data_ = nullptr;
};

//! A section printed inside a band at the sub-report's place, once per print of
//! that band: OnBeforeOpen runs, the rows are reopened (ReopenPerRow), then the
//! section's title, column header, groups, details and summary print, page
//! breaks included; the components below the sub-report follow it.
class SubReport : public Component, public ReportSection {
 public:
  explicit SubReport(Band& band) : Component(ComponentKind::SubReport, band) {}
  bool ReopenPerRow = true;
  std::function<void(SubReport&)> OnBeforeOpen;
};

class Band {
 public:
  Band(BandType type, ReportSection& section, Group* group = nullptr);
  Band(const Band&) = delete;
  Band& operator=(const Band&) = delete;

  BandType Type() const { return type_; }
  ReportSection& Section() const { return *section_; }
  //! The group of a group header or footer, else nullptr.
  Group* GetGroup() const { return group_; }

  //! A new component of type T named name, owned by the band.
  template <class T>
  T& Add(std::string name = {}) {
    auto owned = std::make_unique<T>(*this);
    T& c = *owned;
    c.Name = std::move(name);
    components_.push_back(std::move(owned));
    return c;
  }
  //! Removes and frees c; a component of another band is left alone.
  void Remove(Component& c);
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
  //! Component named name (case-insensitive), or nullptr.
  Component* FindComponent(const std::string& name) const;
  //! The right edge of the rightmost component, 0 when there is none.
  double RightmostEdge() const;

  std::string Name;
  double Height = 0;
  bool Visible = true;
  bool Transparent = true;  //!< false: the band's width is filled with Color
  ReportColor Color = kWhite;
  //! Before each print of the band; set print to false to skip it this time.
  std::function<void(Band&, bool& print)> OnBeforePrint;
  //! Before the band's components are laid out for this print (after OnBeforePrint).
  std::function<void(Band&)> OnBeforeGenerate;

 private:
  BandType type_;
  ReportSection* section_;
  Group* group_;
  std::vector<std::unique_ptr<Component>> components_;
};

//! A group of rows with the same value of a field: its header prints before
//! the first row of each value, its footer after the last (with that row current).
class Group {
 public:
  Group(ReportSection& section, std::string dataField, bool newPage);
  std::string DataField;
  //! Each group after the first starts on a new page; the headers of the outer
  //! groups that change with it go onto that page too.
  bool NewPage = false;
  Band& Header() { return header_; }
  Band& Footer() { return footer_; }

 private:
  Band header_;
  Band footer_;
};

enum class PaperSize { A4, Letter, Legal, Custom };
enum class Orientation { Portrait, Landscape };
enum class DeviceType { Screen, Printer, PdfFile };
enum class PassSetting { Auto, OnePass, TwoPass };

struct Margins {
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
};

class Report : public ReportSection {
 public:
  explicit Report(std::string name = {}, ReportUnits units = ReportUnits::Millimeters);
  ~Report() override;

  std::string Name;
  std::string Title;  //!< the document's name in the preview, the print queue and the PDF

  // --- page -------------------------------------------------------------
  //! The unit of every size and position of the report, fixed at construction.
  ReportUnits Units() const { return units_; }
  //! A standard paper in the current unit (portrait size); Custom leaves the size.
  void SetPaper(PaperSize paper);
  PaperSize Paper = PaperSize::A4;
  double PaperWidth = 0, PaperHeight = 0;  //!< portrait size in the report's unit
  Orientation PageOrientation = Orientation::Portrait;
  Margins PageMargins;
  //! Page width and height as printed (landscape swaps them).
  double PageWidth() const;
  double PageHeight() const;
  //! Width between the margins: the width of every band.
  double PrintableWidth() const;

  // --- device -----------------------------------------------------------
  DeviceType Device = DeviceType::Screen;
  std::string OutputFileName;   //!< the PDF device's file
  bool ShowPrintDialog = true;  //!< the printer device asks the print dialog first
  bool AllowPrintToFile = false;
  std::string PrinterName;      //!< "" prints on the current printer
  int Copies = 1;
  PassSetting Passes = PassSetting::Auto;  //!< Auto: two passes when a page count is printed

  //! Before each pass, when nothing has printed yet.
  std::function<void(Report&)> OnBeforePrint;

  //! Component named name (case-insensitive) in any band, sub-reports included; nullptr when none.
  Component* FindComponent(const std::string& name) const;

  // --- running ----------------------------------------------------------
  //! Lays the report out on pages. Errors of the rows, of a handler or of a
  //! missing field propagate; nothing is kept then.
  std::shared_ptr<ReportDocument> Generate();
  //! Generates and sends the pages to the device. Returns false when the person
  //! cancelled the print dialog (nothing printed). Throws EReportError when the
  //! PDF file cannot be written, EPrinterError when the printer fails.
  bool Print();
  //! Generates and writes a PDF file, whatever the device.
  void PrintToPdf(const std::string& fileName);
  //! The pages of the last Generate or Print; nullptr before.
  std::shared_ptr<ReportDocument> LastDocument() const { return last_; }

  //! During a run: the page being filled (1-based), the pass (1 or 2) and the
  //! page count (known in the second pass, else 0).
  int PageNumber() const { return page_number_; }
  int Pass() const { return pass_; }
  int PageCount() const { return page_count_; }

 private:
  friend class ReportEngine;
  ReportUnits units_;
  std::shared_ptr<ReportDocument> last_;
  int page_number_ = 0;
  int pass_ = 0;
  int page_count_ = 0;
};

}  // namespace print
