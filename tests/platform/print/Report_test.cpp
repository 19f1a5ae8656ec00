// Designed reports: bands, groups, growing memos, sub-reports, handlers,
// page N of M through two passes, and the screen, printer and PDF devices.
#include "platform/print/Report.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/core/Env.h"
#include "platform/data/MemTable.h"
#include "platform/print/Printers.h"
#include "platform/print/ReportColumnar.h"
#include "platform/print/ReportText.h"
#include "support/ScriptedInteraction.h"

namespace fs = std::filesystem;

namespace print {
namespace {

// ---- fixtures ---------------------------------------------------------------

// Rows of a memory table: the first row names the columns (a trailing "#"
// makes a float column), the others hold the values.
std::unique_ptr<data::MemTable> Table(const std::vector<std::vector<std::string>>& rows) {
  auto t = std::make_unique<data::MemTable>();
  // Runs parallel to the columns: numeric[c] decides below whether cell c is stored as a float or
  // as a string.
  std::vector<bool> numeric;
  // The name is taken by value because the "#" is cut off it; the caller's header row stays as it
  // was. A column name must not be empty, since back() needs a last character.
  for (std::string name : rows[0]) {
    const bool num = name.back() == '#';
    if (num) name.pop_back();
    numeric.push_back(num);
    t->AddFieldDef(name, num ? data::ftFloat : data::ftString, 60);
  }
  // The columns must be defined before this call, which creates the table from them; rows can be
  // appended from here on.
  t->CreateDataSet();
  for (size_t r = 1; r < rows.size(); ++r) {
    t->Append();
    // A row may be shorter than the header, which leaves its last fields unset, but not longer:
    // numeric and Fields() are indexed without a check.
    for (size_t c = 0; c < rows[r].size(); ++c) {
      // std::stod throws on a cell that holds no number, so a bad value in a "#" column ends the
      // test with an exception. It expects a decimal point, as in "1234.5", whatever separators
      // the report prints later.
      if (numeric[c]) t->Fields()[int(c)].SetAsFloat(std::stod(rows[r][c]));
      else t->Fields()[int(c)].SetAsString(rows[r][c]);
    }
    t->Post();
  }
  // Rewinds after the appends, so the caller gets the table standing on its first data row.
  t->First();
  return t;
}

// A fixed clock and the printer settings; everything else from the real Env.
class TestEnv : public core::EnvWrapper {
 public:
  TestEnv() : core::EnvWrapper(core::Env::Default()) {}
  // The whole part counts days and the fraction is the time of day, so .5 is noon. A fixed value
  // lets a test compare a printed date and time exactly.
  core::TDateTime Now() override { return 45000.5; }  // 15/03/2023 12:00
  std::optional<std::string> GetEnv(const std::string& name) override {
    // vars wins over the real environment and is looked up on each call, so a test can still set a
    // variable after the fixture has been built.
    auto it = vars.find(name);
    if (it != vars.end()) return it->second;
    return EnvWrapper::GetEnv(name);
  }
  std::map<std::string, std::string> vars;
};

class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep the folders of tests running in parallel apart.
    // Removing the folder first clears what an interrupted run with the same id may have left.
    dir_ = fs::path(::testing::TempDir()) /
           ("report_test_" + std::to_string(::getpid()) + "_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string WriteLogo() {
    // The 40 x 20 size matters: its 2:1 proportion is what the logo check of the grouped report
    // measures.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 20);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0.8, 0.1, 0.1);
    cairo_paint(cr);
    cairo_destroy(cr);
    std::string path = (dir_ / "logo.png").string();
    cairo_surface_write_to_png(s, path.c_str());
    cairo_surface_destroy(s);
    return path;
  }

  // Runs the pdftotext tool and returns what it prints. "-" sends the text to standard output,
  // -layout keeps texts of one line side by side, and 2>&1 mixes error messages in, so that a
  // failed conversion shows up in the assertion message that prints this text.
  static std::string PdfText(const std::string& path) {
    std::string out;
    FILE* p = popen(("pdftotext -layout '" + path + "' - 2>&1").c_str(), "r");
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
  }

  // pdftotext ends a page with a form feed, so that is the separator. What remains after the last
  // one may be a piece of blanks and newlines, which is dropped: "a\fb\f\n" gives "a" and "b". A
  // last page without any text is dropped the same way, so the result counts pages with text at
  // the end.
  static std::vector<std::string> SplitPages(const std::string& text) {
    std::vector<std::string> pages;
    std::stringstream ss(text);
    std::string page;
    while (std::getline(ss, page, '\f')) pages.push_back(page);
    if (!pages.empty() && pages.back().find_first_not_of(" \n") == std::string::npos) pages.pop_back();
    return pages;
  }

  fs::path dir_;
  testsupport::ScriptedInteraction interaction_;
  TestEnv env_;
  // Declared after env_ because it refers to it: members are built in this order and destroyed in
  // reverse, so the override is gone before the environment it points to.
  core::ScopedEnv scoped_env_{env_};
};

// Bands and components are measured in millimetres, page items in points of 1/72 inch. Pt(10) is
// 10 * 72 / 25.4, about 28.35.
double Pt(double mm) { return mm * 72 / 25.4; }

// Fetches the single item a component left on the page. A wrong count is reported without stopping
// the test, because ASSERT cannot be used in a function that returns a value. The reference points
// into the page, so the document must stay alive while it is used.
const PageItem& Only(const ReportPage& page, const std::string& component) {
  auto items = page.ItemsOf(component);
  EXPECT_EQ(items.size(), 1u) << component;
  // Static, so that a reference to it remains valid after the return; callers then compare against
  // a blank item instead of reading past an empty list.
  static PageItem none;
  return items.empty() ? none : *items[0];
}

// The report's (or sub-report's) band of that type, height millimetres high.
template <class R>
Band& SizedBand(R& report, BandType type, double height) {
  Band& band = report.GetBand(type);
  band.Height = height;
  return band;
}

// A label showing caption at (left, top, width, height) of its band, in millimetres.
Label& AddLabel(Band& band, const std::string& name, const std::string& caption, double left, double top,
                double width, double height) {
  Label& label = band.Add<Label>(name);
  label.Caption = caption;
  label.SetBounds(left, top, width, height);
  return label;
}

// A text of the data set's field at (left, top, width, height) of its band, in millimetres.
DBText& AddField(Band& band, const std::string& name, const std::string& field, double left, double top,
                 double width, double height) {
  DBText& text = band.Add<DBText>(name);
  text.DataField = field;
  text.SetBounds(left, top, width, height);
  return text;
}

// A band of 5 mm holding prefix and the field's value: "<prefix> <value>" as page text.
void PrefixedField(Band& band, const std::string& field, const std::string& prefix) {
  band.Height = 5;
  // Both components are nameless because the tests using this helper compare page text and do not
  // look items up by name. They share the same top, the label starting at 0 mm and the value at 30
  // mm, which puts them on one text line in that order.
  AddLabel(band, {}, prefix, 0, 0, 20, 5);
  AddField(band, {}, field, 30, 0, 20, 5);
}

// ---- the grouped report rendered to PDF ----------------------------------------

TEST_F(ReportTest, TwoGroupsWithLogoAndPageNofMRenderToTwoPdfPages) {
  auto rows = Table({{"GRUPO", "ITEM", "VALOR#"},
                     {"Carnes", "Picanha", "10.5"},
                     {"Carnes", "Alcatra", "1234.5"},
                     {"Frutas", "Banana", "3"}});
  Report r("Teste");
  r.Title = "Relatório de teste";
  // On A4 paper, 210 mm wide, these margins leave bands of 190 mm that end 200 mm from the left
  // edge of the page.
  r.PageMargins = {10, 10, 10, 10};
  r.SetDataSet(*rows);

  Band& header = SizedBand(r, BandType::PageHeader, 15);
  Image& logo = header.Add<Image>("Logo");
  // The box is 40 x 12 mm, a proportion of 3.33, while the picture's is 2. A logo stretched to the
  // box would therefore fail the check on width / height further down.
  logo.SetBounds(0, 0, 40, 12);
  logo.Mode = PictureMode::Proportional;
  logo.LoadFromFile(WriteLogo());
  Label& title = AddLabel(header, "Titulo", "Relatório de teste", 100, 2, 90, 8);
  title.Alignment = TextAlignment::Right;
  title.AlignToBand = true;

  // The new page per group is what makes two pages of three short rows: "Frutas" may not appear on
  // the page of "Carnes".
  Group& group = r.AddGroup("GRUPO", /*newPage=*/true);
  group.Header().Height = 8;
  AddLabel(group.Header(), "LGrupo", "Grupo:", 0, 0, 20, 6);
  AddField(group.Header(), "TGrupo", "GRUPO", 22, 0, 60, 6);
  group.Footer().Height = 6;
  // ITEM is a field of the detail rows, so in the footer it reveals which row is current when the
  // group closes. For "Carnes" it must be "Alcatra", not "Banana", the row that caused the change
  // of group.
  AddField(group.Footer(), "UltimoItem", "ITEM", 0, 0, 60, 5);

  Band& detail = SizedBand(r, BandType::Detail, 6);
  AddField(detail, "TItem", "ITEM", 5, 0, 60, 5);
  DBText& value = AddField(detail, "TValor", "VALOR", 70, 0, 40, 5);
  // The pattern is written with "," for thousands and "." for decimals, but the output uses the
  // Brazilian signs: 1234.5 prints as "1.234,50" and 3 as "3,00".
  value.DisplayFormat = "#,##0.00";
  value.Alignment = TextAlignment::Right;

  Band& footer = SizedBand(r, BandType::PageFooter, 8);
  SystemData& pages = footer.Add<SystemData>("Paginas");
  pages.DataKind = SystemDataKind::PageNofM;
  pages.SetBounds(150, 1, 40, 5);
  pages.Alignment = TextAlignment::Right;

  r.Device = DeviceType::PdfFile;
  r.OutputFileName = (dir_ / "grupos.pdf").string();
  ASSERT_TRUE(r.Print());

  // Reads the text back from the written file, so fonts, accents and page breaks are checked as a
  // PDF reader sees them, apart from the page model checked afterwards.
  auto pdf = SplitPages(PdfText(r.OutputFileName));
  ASSERT_EQ(pdf.size(), 2u) << PdfText(r.OutputFileName);
  for (const char* t : {"Relatório de teste", "Grupo:", "Carnes", "Picanha", "10,50", "Alcatra", "1.234,50", "1 de 2"})
    EXPECT_NE(pdf[0].find(t), std::string::npos) << t << "\n" << pdf[0];
  EXPECT_EQ(pdf[0].find("Frutas"), std::string::npos);
  for (const char* t : {"Relatório de teste", "Frutas", "Banana", "3,00", "2 de 2"})
    EXPECT_NE(pdf[1].find(t), std::string::npos) << t << "\n" << pdf[1];

  // The page model says the same, with the logo on both pages and each group's
  // footer showing the group's last row.
  auto doc = r.LastDocument();
  ASSERT_EQ(doc->PageCount(), 2);
  for (int p = 0; p < 2; ++p) {
    const PageItem& pic = Only(doc->Page(p), "Logo");
    EXPECT_EQ(pic.kind, PageItem::Kind::Picture);
    EXPECT_NEAR(pic.width / pic.height, 2.0, 1e-6);  // kept in proportion
  }
  // at(0) throws when the item is missing, which fails the test cleanly; [0] on an empty vector
  // would be undefined behaviour.
  EXPECT_EQ(doc->Page(0).ItemsOf("UltimoItem").at(0)->text, "Alcatra");
  EXPECT_EQ(doc->Page(1).ItemsOf("UltimoItem").at(0)->text, "Banana");
  // Right-aligned texts end at the right edge of their box / band.
  const PageItem& v = *doc->Page(0).ItemsOf("TValor").at(0);
  // Left margin 10, box left 70 and box width 40 put the right edge at 120 mm. The sum x + width
  // is compared because x alone depends on the width of the text.
  EXPECT_NEAR(v.x + v.width, Pt(10 + 70 + 40), 0.01);
  const PageItem& t = Only(doc->Page(0), "Titulo");
  // The box ends at 100 + 90 = 190 mm of the band, which with the 10 mm margin is 200 mm, also the
  // right edge of the band.
  EXPECT_NEAR(t.x + t.width, Pt(200), 0.01);
}

// ---- growing memos ----------------------------------------------------------------

TEST_F(ReportTest, MemoOfFiveLinesGrowsItsBandAndMovesWhatIsBelow) {
  for (bool stretch : {true, false}) {
    // Without a data set the detail band prints once. No margins are set either, so positions on
    // the page equal positions counted from the top of the first band.
    Report r;
    Band& detail = SizedBand(r, BandType::Detail, 12);
    Memo& memo = detail.Add<Memo>("Memo");
    memo.Lines = "um\ndois\ntrês\nquatro\ncinco";
    memo.Stretch = stretch;
    memo.SetBounds(0, 0, 80, 5);
    AddLabel(detail, "Abaixo", "abaixo", 0, 7, 40, 5);
    AddLabel(detail, "Lado", "ao lado", 100, 2, 40, 5);
    Band& summary = SizedBand(r, BandType::Summary, 5);
    AddLabel(summary, "Depois", "depois", 0, 0, 40, 5);

    auto doc = r.Generate();
    const ReportPage& page = doc->Page(0);
    const double lh = TextMeasurer().Metrics(memo.Font).lineHeight;
    // The memo needs five line heights and already has 5 mm, so the difference is what everything
    // below moves by. If a line were 14 points high, that would be 70 - 14.17, about 55.8 points.
    // Without Stretch the memo keeps its box and nothing moves.
    const double growth = stretch ? 5 * lh - Pt(5) : 0;
    // Each printed line becomes an item of its own. The fixed 5 mm box has room for one line, so
    // the other four are cut.
    EXPECT_EQ(page.ItemsOf("Memo").size(), stretch ? 5u : 1u) << "stretch " << stretch;
    // "Abaixo" starts at 7 mm, under the memo's designed bottom at 5 mm, and is pushed down.
    // "Lado" starts at 2 mm, above that bottom, and stays.
    EXPECT_NEAR(Only(page, "Abaixo").y, Pt(7) + growth, 0.01);
    EXPECT_NEAR(Only(page, "Lado").y, Pt(2), 0.01);  // beside the memo, not below it
    EXPECT_NEAR(Only(page, "Depois").y, Pt(12) + growth, 0.01);
  }
}

// ---- pages, handlers, sub-reports -------------------------------------------------

TEST_F(ReportTest, RowsFlowOverPagesWithHeadersFootersAndNoRowLost) {
  std::vector<std::vector<std::string>> rows{{"N"}};
  // 120 rows are enough for three pages. Margins, header, column header and footer leave 297 - 20
  // - 10 - 6 - 6 = 255 mm, or 51 rows of 5 mm; the title takes 6 mm more on the first page,
  // leaving 49. That gives 49, 51 and 20 rows.
  for (int i = 1; i <= 120; ++i) rows.push_back({"linha " + std::to_string(i)});
  auto table = Table(rows);
  Report r;
  r.PageMargins = {10, 10, 10, 10};
  r.SetDataSet(*table);
  Band& header = SizedBand(r, BandType::PageHeader, 10);
  AddLabel(header, "Cab", "Cabeçalho", 0, 0, 50, 5);
  Band& columns = SizedBand(r, BandType::ColumnHeader, 6);
  AddLabel(columns, "Col", "Coluna N", 0, 0, 50, 5);
  Band& title = SizedBand(r, BandType::Title, 6);
  AddLabel(title, "Tit", "Título só na primeira", 0, 0, 80, 5);
  Band& detail = SizedBand(r, BandType::Detail, 5);
  AddField(detail, "N", "N", 0, 0, 50, 5);
  Band& footer = SizedBand(r, BandType::PageFooter, 6);
  SystemData& page = footer.Add<SystemData>("Pag");
  page.DataKind = SystemDataKind::PageNofM;
  page.Text = "Página ";
  page.SetBounds(0, 0, 50, 5);

  auto doc = r.Generate();
  ASSERT_GE(doc->PageCount(), 3);
  // Counts on across the pages, so a row lost, repeated or out of order at a page break makes the
  // next comparison fail. It must end one past the last row.
  int next = 1;
  for (int p = 0; p < doc->PageCount(); ++p) {
    const ReportPage& pg = doc->Page(p);
    const std::string text = pg.Text();
    // rfind with position 0 can match only at the start, so the page header has to be the first
    // text of the page.
    EXPECT_EQ(text.rfind("Cabeçalho\n", 0), 0u) << text;
    // Both sides are booleans, so one line checks that the title is there on the first page and
    // absent from the others.
    EXPECT_EQ(text.find("Título só na primeira") != std::string::npos, p == 0);
    EXPECT_NE(text.find("Coluna N"), std::string::npos);
    EXPECT_NE(text.find("Página " + std::to_string(p + 1) + " de " + std::to_string(doc->PageCount())),
              std::string::npos);
    for (const PageItem* item : pg.ItemsOf("N")) {
      EXPECT_EQ(item->text, "linha " + std::to_string(next++));
      EXPECT_LE(item->y + item->height, Pt(297 - 10 - 6) + 0.01);  // above the footer
    }
  }
  EXPECT_EQ(next, 121);
}

TEST_F(ReportTest, NestedGroupsCloseInnerBeforeOuterWithTheirLastRow) {
  // The last two rows both have B = "y" while A goes from 1 to 2. The inner group must close and
  // open again there although its own value did not change.
  auto table = Table({{"A", "B", "N"}, {"1", "x", "r1"}, {"1", "x", "r2"}, {"1", "y", "r3"}, {"2", "y", "r4"}});
  Report r;
  r.SetDataSet(*table);
  // The order of the AddGroup calls sets the nesting: the first group encloses the second.
  Group& outer = r.AddGroup("A");
  Group& inner = r.AddGroup("B");
  PrefixedField(outer.Header(), "A", "+A");
  PrefixedField(inner.Header(), "B", "+B");
  PrefixedField(r.GetBand(BandType::Detail), "N", "row");
  PrefixedField(inner.Footer(), "N", "-B");
  PrefixedField(outer.Footer(), "N", "-A");
  EXPECT_EQ(r.Generate()->PageText(0),
            "+A 1\n+B x\nrow r1\nrow r2\n-B r2\n+B y\nrow r3\n-B r3\n-A r3\n"
            "+A 2\n+B y\nrow r4\n-B r4\n-A r4\n");
}

TEST_F(ReportTest, GroupChangeStartsOneNewPageWithAllItsHeaders) {
  struct Case {
    bool outerNewPage, innerNewPage;
    std::vector<std::string> pages;
  };
  // Row r3 changes both groups. With two page requests there must still be one break, with no
  // empty page between. When only the inner group asks for a page, the header "+A 2" has to move
  // to it as well instead of staying behind on the page before. In the last case B changes at r2
  // without a break, so both rows share the first page.
  const Case cases[] = {
      {true, true, {"+A 1\n+B x\nrow r1\n", "+B y\nrow r2\n", "+A 2\n+B y\nrow r3\n"}},
      {false, true, {"+A 1\n+B x\nrow r1\n", "+B y\nrow r2\n", "+A 2\n+B y\nrow r3\n"}},
      {true, false, {"+A 1\n+B x\nrow r1\n+B y\nrow r2\n", "+A 2\n+B y\nrow r3\n"}},
  };
  for (const Case& c : cases) {
    // Built anew for each case, because a run moves the table's cursor through its rows.
    auto table = Table({{"A", "B", "N"}, {"1", "x", "r1"}, {"1", "y", "r2"}, {"2", "y", "r3"}});
    Report r;
    r.SetDataSet(*table);
    PrefixedField(r.AddGroup("A", c.outerNewPage).Header(), "A", "+A");
    PrefixedField(r.AddGroup("B", c.innerNewPage).Header(), "B", "+B");
    PrefixedField(r.GetBand(BandType::Detail), "N", "row");
    auto doc = r.Generate();
    std::vector<std::string> pages;
    for (int i = 0; i < doc->PageCount(); ++i) pages.push_back(doc->PageText(i));
    EXPECT_EQ(pages, c.pages) << c.outerNewPage << c.innerNewPage;
  }
}

TEST_F(ReportTest, HandlersSkipBandsAndShowHideMoveResizeComponents) {
  auto table = Table({{"ITEM", "VALOR#"}, {"a", "1"}, {"b", "-1"}, {"c", "2"}});
  Report r;
  r.SetDataSet(*table);
  Band& detail = SizedBand(r, BandType::Detail, 5);
  AddField(detail, "Item", "ITEM", 0, 0, 30, 5);
  Label& mark = AddLabel(detail, "Marca", "destaque", 40, 0, 30, 5);
  int reportStarts = 0;
  r.OnBeforePrint = [&](Report&) { ++reportStarts; };
  // The handler reads the row the report is standing on, through a reference to the table. Row "b"
  // has -1, so its band is refused and takes no space in the text.
  detail.OnBeforePrint = [&](Band&, bool& print) { print = table->FieldByName("VALOR").AsFloat() >= 0; };
  std::string generated;
  detail.OnBeforeGenerate = [&](Band&) { generated += table->FieldByName("ITEM").AsString(); };
  // Each call sets all three properties for both outcomes, so no row depends on what the handler
  // left on the component for an earlier one. Only "c", with 2, is above 1; "a" has exactly 1 and
  // prints without the label.
  mark.OnBeforePrint = [&](Component& c) {
    const bool big = table->FieldByName("VALOR").AsFloat() > 1;
    c.Visible = big;
    c.Left = big ? 100 : 40;
    c.Width = big ? 50 : 30;
  };

  auto doc = r.Generate();
  EXPECT_EQ(doc->PageText(0), "a\nc destaque\n");
  EXPECT_NEAR(Only(doc->Page(0), "Marca").x, Pt(100), 0.01);
  EXPECT_EQ(generated, "ac");  // only the bands that print are generated
  EXPECT_EQ(reportStarts, 1);    // one pass: no page count printed
}

TEST_F(ReportTest, SubReportOpensPerParentRowAndPushesTheRestOfTheBandDown) {
  // Order 3 has no items on purpose: its sub-report still prints the column header and the parent
  // band goes on after it.
  auto orders = Table({{"PEDIDO"}, {"1"}, {"2"}, {"3"}});
  auto items = Table({{"PEDIDO", "ITEM"}, {"1", "arroz"}, {"1", "feijão"}, {"2", "sal"}});
  Report r;
  r.SetDataSet(*orders);
  Band& detail = SizedBand(r, BandType::Detail, 20);
  AddField(detail, "Pedido", "PEDIDO", 0, 0, 30, 5);
  SubReport& sub = detail.Add<SubReport>("Itens");
  // The designed box runs from 6 to 14 mm. For order 1 the header and two rows of 5 mm each reach
  // 21 mm, past the label designed at 15 mm, so the label has to be pushed down to come after the
  // items.
  sub.SetBounds(10, 6, 100, 8);
  sub.SetDataSet(*items);
  sub.ReopenPerRow = false;
  std::vector<std::string> opened;
  sub.OnBeforeOpen = [&](SubReport&) {
    const std::string wanted = orders->FieldByName("PEDIDO").AsString();
    opened.push_back(wanted);
    // The wanted order is captured by value because the filter stays in the table after this
    // handler returns; a reference to the local string would dangle.
    items->OnFilterRecord = [wanted](data::DataSet& ds) { return ds.FieldByName("PEDIDO").AsString() == wanted; };
    items->SetFiltered(true);
    // From the second order on the table is already filtered, so switching the filter on again
    // changes nothing and this call makes the new condition count.
    items->Refilter();
  };
  Band& subTitle = SizedBand(sub, BandType::ColumnHeader, 5);
  AddLabel(subTitle, "CabItem", "Item", 0, 0, 30, 5);
  Band& subDetail = SizedBand(sub, BandType::Detail, 5);
  AddField(subDetail, "NomeItem", "ITEM", 0, 0, 50, 5);
  AddLabel(detail, "Fim", "fim do pedido", 0, 15, 40, 5);

  auto doc = r.Generate();
  EXPECT_EQ(opened, (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(doc->PageText(0),
            "1\nItem\narroz\nfeijão\nfim do pedido\n"
            "2\nItem\nsal\nfim do pedido\n"
            "3\nItem\nfim do pedido\n");
  // Sub-report rows are indented by the sub-report's left.
  EXPECT_NEAR(doc->Page(0).ItemsOf("NomeItem").at(0)->x, Pt(10), 0.01);
}

TEST_F(ReportTest, CheckBoxesAndSystemDatesFollowTheirFieldsAndTheClock) {
  auto table = Table({{"FLAG"}, {"1"}, {"0"}});
  Report r;
  r.SetDataSet(*table);
  Band& detail = SizedBand(r, BandType::Detail, 5);
  CheckBox& box = detail.Add<CheckBox>("Box");
  box.DataField = "FLAG";
  box.SetBounds(0, 0, 4, 4);
  Band& summary = SizedBand(r, BandType::Summary, 5);
  SystemData& date = summary.Add<SystemData>("Data");
  date.DataKind = SystemDataKind::DateTime;
  date.Text = "Emissão: ";
  // "nn" stands for minutes, since "mm" is the month in this kind of format.
  date.DisplayFormat = "dd/mm/yyyy hh:nn";
  date.SetBounds(0, 0, 80, 5);
  // Has no DataField, so its own Checked value is printed, unlike "Box", which follows the "1" or
  // "0" of the row.
  CheckBox& fixed = summary.Add<CheckBox>("Fixo");
  fixed.Checked = true;
  fixed.SetBounds(100, 0, 4, 4);

  auto doc = r.Generate();
  auto boxes = doc->Page(0).ItemsOf("Box");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_TRUE(boxes[0]->checked);
  EXPECT_FALSE(boxes[1]->checked);
  EXPECT_EQ(Only(doc->Page(0), "Data").text, "Emissão: 15/03/2023 12:00");
  EXPECT_TRUE(Only(doc->Page(0), "Fixo").checked);
}

TEST_F(ReportTest, BlobPicturesPrintPerRowAndAnUnreadableOneIsLeftOut) {
  std::ifstream in(WriteLogo(), std::ios::binary);
  // The extra parentheses keep this from being parsed as the declaration of a function.
  const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  data::MemTable photos;
  photos.AddFieldDef("NOME", data::ftString, 20);
  photos.AddFieldDef("ARQUIVO", data::FieldType::Blob);
  photos.CreateDataSet();
  for (const auto& [name, bytes] : {std::pair<std::string, std::string>{"boa", png}, {"ruim", "isto não é imagem"},
                                    {"vazia", ""}, {"outra", png}}) {
    photos.Append();
    photos.FieldByName("NOME").SetAsString(name);
    // The row "vazia" keeps its blob unset, which covers the missing picture next to "ruim", whose
    // bytes are no picture at all.
    if (!bytes.empty()) photos.FieldByName("ARQUIVO").SetValue(core::Variant::FromBlob(bytes));
    photos.Post();
  }
  Report r;
  r.SetDataSet(photos);
  Band& detail = SizedBand(r, BandType::Detail, 12);
  Image& photo = detail.Add<Image>("Foto");
  photo.DataField = "ARQUIVO";
  photo.Mode = PictureMode::Stretch;
  photo.SetBounds(0, 0, 30, 10);
  AddField(detail, "Nome", "NOME", 40, 0, 30, 5);

  auto doc = r.Generate();
  EXPECT_EQ(doc->PageText(0), "boa\nruim\nvazia\noutra\n");
  auto pictures = doc->Page(0).ItemsOf("Foto");
  // Two of four rows yield a picture, but all four names print: a bad blob costs its own picture
  // and neither the band nor the run. "outra" is the fourth row, after three bands of 12 mm, hence
  // its top at 36 mm.
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_NEAR(pictures[0]->y, 0, 0.01);
  EXPECT_NEAR(pictures[1]->y, Pt(36), 0.01);
  EXPECT_NEAR(pictures[1]->width, Pt(30), 0.01);
}

TEST_F(ReportTest, MissingFieldFailsTheRunWithItsName) {
  auto table = Table({{"A"}, {"x"}});
  Report r;
  r.SetDataSet(*table);
  Band& detail = SizedBand(r, BandType::Detail, 5);
  detail.Add<DBText>("T").DataField = "NAO_EXISTE";
  // Caught by hand because the message must name the field, which EXPECT_THROW would not look at.
  // Without the FAIL a run that raised nothing would pass.
  try {
    r.Generate();
    FAIL() << "no error";
  } catch (const EReportError& e) {
    EXPECT_NE(std::string(e.what()).find("NAO_EXISTE"), std::string::npos);
  }
}

// ---- devices -----------------------------------------------------------------

TEST_F(ReportTest, ScreenDeviceHandsThePagesToThePreview) {
  Report r;
  r.Title = "Prévia";
  Band& detail = SizedBand(r, BandType::Detail, 5);
  AddLabel(detail, "L", "olá", 0, 0, 30, 5);
  r.Device = DeviceType::Screen;
  ASSERT_TRUE(r.Print());
  ASSERT_EQ(interaction_.Previews().size(), 1u);
  EXPECT_EQ(interaction_.Previews()[0].title, "Prévia");
  EXPECT_EQ(interaction_.Previews()[0].pages, (std::vector<std::string>{"olá\n"}));
}

TEST_F(ReportTest, PrinterDeviceAsksTheDialogAndSpoolsAPdfJob) {
  // A printer is a subfolder of the spool folder, so these two calls add the printers "Laser" and
  // "Zebra".
  fs::create_directories(dir_ / "spool" / "Laser");
  fs::create_directories(dir_ / "spool" / "Zebra");
  env_.vars["PATCHES_PRINTER_SPOOL"] = (dir_ / "spool").string();
  Report r;
  r.Title = "Lista";
  Band& detail = SizedBand(r, BandType::Detail, 5);
  AddLabel(detail, "L", "impresso", 0, 0, 30, 5);
  r.Device = DeviceType::Printer;

  // The scripted answer has to be set before Print, which asks for the printer while it runs. A
  // cancelled dialog is reported as false, not as an error, and must leave no job behind.
  interaction_.Printer(std::nullopt);  // the person cancels the print dialog
  EXPECT_FALSE(r.Print());
  EXPECT_TRUE(fs::is_empty(dir_ / "spool" / "Laser"));
  EXPECT_TRUE(fs::is_empty(dir_ / "spool" / "Zebra"));
  ASSERT_EQ(interaction_.PrinterSetups().size(), 1u);
  EXPECT_EQ(interaction_.PrinterSetups()[0].printers, (std::vector<std::string>{"Laser", "Zebra"}));
  // No printer was chosen before and no default is set, so the first name in the list is the
  // current one.
  EXPECT_EQ(interaction_.PrinterSetups()[0].printer, "Laser");  // the current printer is offered

  interaction_.Printer("Zebra");
  EXPECT_TRUE(r.Print());
  EXPECT_TRUE(fs::is_empty(dir_ / "spool" / "Laser"));
  std::vector<fs::path> jobs;
  // The job lands at "Zebra", the answer of the dialog, although "Laser" was offered. Its content
  // is then read back as a PDF to show that the pages were spooled and not just a file with that
  // extension.
  for (auto& e : fs::directory_iterator(dir_ / "spool" / "Zebra")) jobs.push_back(e.path());
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].extension(), ".pdf");
  EXPECT_NE(PdfText(jobs[0].string()).find("impresso"), std::string::npos);
}

TEST_F(ReportTest, PdfDeviceWithoutAFileOrWithAnUnwritableOneFails) {
  Report r;
  r.GetBand(BandType::Detail).Height = 5;
  r.Device = DeviceType::PdfFile;
  // OutputFileName is still empty here.
  EXPECT_THROW(r.Print(), EReportError);
  // The folders "nao" and "existe" were not created; Print must report that it cannot write there
  // instead of making them.
  r.OutputFileName = (dir_ / "nao" / "existe" / "x.pdf").string();
  EXPECT_THROW(r.Print(), EReportError);
}

// ---- reports built at run time ---------------------------------------------------

TEST_F(ReportTest, ColumnarReportTurnsToLandscapeAndLeavesOutWhatStillDoesNotFit) {
  auto table = Table({{"CODIGO", "NOME", "OBS"}, {"1", "Alfa", "x"}, {"2", "Beta", "y"}});
  // The adapter refers to the table, and the builder gets a pointer to the adapter, so both are
  // declared before the report and outlive it.
  DataSetReportData rows(*table);
  // 718 pixels fit a portrait A4 page; 1064 a landscape one.
  std::vector<ReportColumn> columns{{"Código", "CODIGO", 100, TextAlignment::Right, std::nullopt},
                                    {"Nome", "NOME", 700, TextAlignment::Left, std::nullopt},
                                    {"Observação", "OBS", 400, TextAlignment::Left, std::nullopt}};
  ColumnarOptions options;
  options.title = "Listagem Produtos";
  // The first column takes pixels 1 to 101 and the second, after a gap of 10, 111 to 811. That is
  // beyond 718, so the page turns. The third would run from 821 to 1221, beyond 1064 as well, and
  // is left out.
  auto report = BuildColumnarReport(&rows, columns, options);
  EXPECT_EQ(report->PageOrientation, Orientation::Landscape);
  auto doc = report->Generate();
  ASSERT_EQ(doc->PageCount(), 1);
  const std::string text = doc->PageText(0);
  EXPECT_NE(text.find("Listagem Produtos"), std::string::npos) << text;
  EXPECT_NE(text.find("Código Nome"), std::string::npos) << text;
  EXPECT_NE(text.find("1 Alfa"), std::string::npos) << text;
  EXPECT_NE(text.find("2 Beta"), std::string::npos) << text;
  EXPECT_EQ(text.find("Observação"), std::string::npos) << text;
  EXPECT_NE(text.find("Página: 1 de 1"), std::string::npos) << text;
  EXPECT_GT(doc->Page(0).Width(), doc->Page(0).Height());

  // Placement: captions 10 pixels apart from 1 pixel, the data under its caption.
  Band& header = report->GetBand(BandType::ColumnHeader);
  Band& detail = report->GetBand(BandType::Detail);
  ASSERT_EQ(header.Components().size(), 2u);
  EXPECT_DOUBLE_EQ(header.Components()[0]->Left, 1);
  EXPECT_DOUBLE_EQ(header.Components()[1]->Left, 111);
  EXPECT_DOUBLE_EQ(detail.Components()[1]->Left, 111);
}

TEST_F(ReportTest, DetailInColumnsPrintsRowsSideBySideAndBreaksPagesPerRowOfColumns) {
  std::vector<std::vector<std::string>> rows{{"N"}};
  for (int i = 1; i <= 25; ++i) rows.push_back({"item " + std::to_string(i)});
  auto table = Table(rows);
  Report r;
  r.PageMargins = {10, 10, 10, 10};  // 190 mm wide, 277 mm high
  // The outer report has no data set, so this band prints once and merely holds the sub-report,
  // whose designed height of 1 mm has to grow over more than a page.
  Band& detail = SizedBand(r, BandType::Detail, 100);
  SubReport& sub = detail.Add<SubReport>("Sub");
  sub.SetBounds(0, 0, 190, 1);
  sub.SetDataSet(*table);
  // Two columns share the 190 mm, so each is 95 mm wide.
  sub.Columns = 2;
  sub.ReopenPerRow = false;
  Band& cell = SizedBand(sub, BandType::Detail, 20);
  AddField(cell, "N", "N", 5, 0, 80, 5);
  // Rows of unequal height: every third cell is taller; the next row goes below the taller one.
  cell.OnBeforePrint = [&](Band& b, bool&) { b.Height = table->RecNo() % 3 == 0 ? 30 : 20; };

  auto doc = r.Generate();
  // Holds pointers into the pages of doc, collected page by page in print order, so that items[i]
  // is expected to be row i + 1 of the table.
  std::vector<const PageItem*> items;
  for (int p = 0; p < doc->PageCount(); ++p)
    for (const PageItem* i : doc->Page(p).ItemsOf("N")) items.push_back(i);
  ASSERT_EQ(items.size(), 25u);  // no row lost
  EXPECT_EQ(doc->Page(0).Text().rfind("item 1 item 2\nitem 3 item 4\n", 0), 0u) << doc->Page(0).Text();
  for (size_t i = 0; i < items.size(); ++i) {
    // Margin 10 and field left 5 give 15 mm in the first column; one column width more gives 110
    // mm in the second. Even indexes belong to the first column, odd ones to the second.
    EXPECT_NEAR(items[i]->x, Pt(10 + 5 + (i % 2) * 95), 0.01) << i;
    if (i % 2 == 1) {
      EXPECT_DOUBLE_EQ(items[i]->y, items[i - 1]->y) << i;  // same row, same page
    }
  }
  // Row 2 (items 3 and 4) starts below item 3's taller cell.
  EXPECT_NEAR(items[4]->y - items[2]->y, Pt(30), 0.01);
  // The 25 items make 13 rows of columns. Eight of them contain a multiple of 3 and are 30 mm
  // high, the other five 20 mm: 340 mm in all, more than the 277 mm of one page.
  EXPECT_GE(doc->PageCount(), 2);
  // The report has no page footer, so rows may reach down to the bottom margin, at 297 - 10 = 287
  // mm.
  for (int p = 0; p < doc->PageCount(); ++p)
    for (const PageItem* i : doc->Page(p).ItemsOf("N")) EXPECT_LE(i->y + i->height, Pt(287) + 0.01);
}

}  // namespace
}  // namespace print
