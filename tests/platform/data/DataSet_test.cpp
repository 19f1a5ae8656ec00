// Dataset behaviour on an in-memory table: states, events, navigation,
// search, bookmarks, filtering, calculated fields and data sources.
#include "platform/data/DataSet.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/core/Exceptions.h"
#include "platform/data/DataSource.h"
#include "platform/data/MemTable.h"

namespace data {
namespace {

// Gives the tests a table of three rows, Alcatra, Picanha and Maminha with codes 1 to 3, open in
// browse state on the first. Tests rely on these values, on their order and on the starting
// position.
class DataSetTest : public testing::Test {
 protected:
  void SetUp() override {
    t.Name = "T";
    t.AddFieldDef("CODIGO", ftInteger);
    t.AddFieldDef("NOME", ftString, 10);
    t.AddFieldDef("VALOR", ftFloat);
    t.CreateDataSet();
    // Only the first row names std::tuple; the list takes its element type from it and the other
    // rows convert to that.
    for (auto [c, n, v] : {std::tuple{1, "Alcatra", 10.5}, {2, "Picanha", 20.0}, {3, "Maminha", 30.25}}) {
      t.Append();
      t.FieldByName("CODIGO").SetAsInteger(c);
      t.FieldByName("NOME").SetAsString(n);
      t.FieldByName("VALOR").SetAsFloat(v);
      t.Post();
    }
    // Appending leaves the cursor on the last row, so it is moved back for the tests.
    t.First();
  }

  std::vector<std::string> log;
  // Hooks the insert, edit, post, cancel, delete and scroll events, so that log holds their names
  // in the order they fire. It is called after SetUp has filled the table, which keeps those
  // events out of the log.
  void Trace(DataSet& ds) {
    auto add = [this](const char* name) { return [this, name](DataSet&) { log.push_back(name); }; };
    ds.BeforeInsert = add("BeforeInsert");
    ds.OnNewRecord = add("OnNewRecord");
    ds.AfterInsert = add("AfterInsert");
    ds.BeforeEdit = add("BeforeEdit");
    ds.AfterEdit = add("AfterEdit");
    ds.BeforePost = add("BeforePost");
    ds.AfterPost = add("AfterPost");
    ds.BeforeCancel = add("BeforeCancel");
    ds.AfterCancel = add("AfterCancel");
    ds.BeforeDelete = add("BeforeDelete");
    ds.AfterDelete = add("AfterDelete");
    ds.BeforeScroll = add("BeforeScroll");
    ds.AfterScroll = add("AfterScroll");
  }

  MemTable t;
};

// Insert and Delete change the current record, so scroll events fire inside their own before and
// after pair. Post, Edit and Cancel stay on the record and fire none.
TEST_F(DataSetTest, EventOrderOfInsertPostAndDelete) {
  Trace(t);
  t.Insert();
  EXPECT_EQ(log, (std::vector<std::string>{"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"}));
  log.clear();
  t.FieldByName("CODIGO").SetAsInteger(9);
  t.Post();
  EXPECT_EQ(log, (std::vector<std::string>{"BeforePost", "AfterPost"}));
  log.clear();
  t.Delete();
  EXPECT_EQ(log, (std::vector<std::string>{"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}));
  log.clear();
  t.Edit();
  t.Cancel();
  EXPECT_EQ(log, (std::vector<std::string>{"BeforeEdit", "AfterEdit", "BeforeCancel", "AfterCancel"}));
}

// A handler that raises vetoes the operation. The dataset must then be usable as before, with no
// half-made record and no typed value lost.
TEST_F(DataSetTest, ExceptionInBeforeEventsLeavesStateAsItWas) {
  t.Edit();
  t.FieldByName("NOME").SetAsString("Novo");
  t.BeforePost = [](DataSet&) { throw core::Exception("Atenção! Por favor verifique!"); };
  EXPECT_THROW(t.Post(), core::Exception);
  EXPECT_EQ(t.State(), dsEdit);
  EXPECT_EQ(t.FieldByName("NOME").AsString(), "Novo");
  // The failed Post kept the edit open, so the same Post succeeds once the handler is gone.
  t.BeforePost = nullptr;
  t.Post();
  EXPECT_EQ(t.FieldByName("NOME").AsString(), "Novo");

  t.BeforeInsert = [](DataSet&) { throw core::EAbort(); };
  EXPECT_THROW(t.Append(), core::EAbort);
  EXPECT_EQ(t.State(), dsBrowse);
  EXPECT_EQ(t.RecordCount(), 3);

  // OnNewRecord runs after the insert has begun, so a raise here has to undo it: back to browse
  // state, three records, and the record that was current before.
  t.OnNewRecord = [](DataSet&) { throw core::EAbort(); };
  // The handler set above still raises and would stop Append before OnNewRecord is reached.
  t.BeforeInsert = nullptr;
  EXPECT_THROW(t.Append(), core::EAbort);
  EXPECT_EQ(t.State(), dsBrowse);
  EXPECT_EQ(t.RecordCount(), 3);
  EXPECT_EQ(t.FieldByName("CODIGO").AsInteger(), 1);

  t.BeforeDelete = [](DataSet&) { throw core::EAbort(); };
  EXPECT_THROW(t.Delete(), core::EAbort);
  EXPECT_EQ(t.RecordCount(), 3);
}

// The size of 10 counts characters, not bytes: "Açougue çõ" is kept whole although it takes 13
// bytes in UTF-8. A trailing space inside the limit stays.
TEST_F(DataSetTest, StringSizeTruncatesByCharacters) {
  t.Edit();
  t.FieldByName("NOME").SetAsString("91 a 96 e 97 a 102");
  EXPECT_EQ(t.FieldByName("NOME").AsString(), "91 a 96 e ");
  t.FieldByName("NOME").SetAsString("Açougue çõé ão");
  EXPECT_EQ(t.FieldByName("NOME").AsString(), "Açougue çõ");
  t.Cancel();
}

TEST_F(DataSetTest, FieldErrors) {
  try {
    t.FieldByName("NAO_EXISTE");
    // Without this, a lookup that does not raise would pass the test unnoticed.
    FAIL();
  } catch (const core::EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "T: Field 'NAO_EXISTE' not found");
  }
  // Field names ignore case, and both ways of access give the same object.
  EXPECT_EQ(&t.FieldByName("nome"), &t.Fields()[1]);
  EXPECT_THROW(t.FieldByName("NOME").SetAsString("x"), core::EDatabaseError);  // browse state
  t.Edit();
  EXPECT_THROW(t.FieldByName("VALOR").SetAsString("abc"), core::EConvertError);
  // The failed conversion left the earlier value in place.
  EXPECT_DOUBLE_EQ(t.FieldByName("VALOR").AsFloat(), 10.5);
  // Empty text clears a numeric field to null instead of raising, while OldValue still gives the
  // value from before the edit.
  t.FieldByName("VALOR").SetAsString("");
  EXPECT_TRUE(t.FieldByName("VALOR").IsNull());
  EXPECT_DOUBLE_EQ(t.FieldByName("VALOR").OldValue().AsFloat(), 10.5);
  t.Cancel();

  MemTable dup;
  dup.AddFieldDef("A");
  EXPECT_THROW(dup.AddFieldDef("a"), core::EDatabaseError);
}

// VALOR is empty too but not required, so the message names NOME. The record stays in insert state
// and can still be completed.
TEST_F(DataSetTest, RequiredFieldStopsPost) {
  t.FieldByName("NOME").SetRequired(true);
  t.Append();
  t.FieldByName("CODIGO").SetAsInteger(4);
  try {
    t.Post();
    FAIL();
  } catch (const core::EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "T: Field 'NOME' must have a value");
  }
  EXPECT_EQ(t.State(), dsInsert);
}

TEST_F(DataSetTest, NavigationEofBofRecNo) {
  EXPECT_TRUE(t.Bof());
  // Eof becomes true only when Next finds no further row, not on reaching the last one. That is
  // why the loop below sees all three records and RecNo ends at 3.
  EXPECT_FALSE(t.Eof());
  std::vector<int> seen;
  while (!t.Eof()) {
    seen.push_back(t.FieldByName("CODIGO").AsInteger());
    t.Next();
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(t.RecNo(), 3);
  t.Prior();
  EXPECT_EQ(t.RecNo(), 2);
  EXPECT_FALSE(t.Eof());
  t.Last();
  // Last sets Eof at once, without a further Next.
  EXPECT_TRUE(t.Eof());
  t.SetRecNo(1);
  t.Prior();
  EXPECT_TRUE(t.Bof());

  // Insert goes before the current record, Append at the end.
  t.SetRecNo(2);
  // Picanha is at position 2, so the new record takes that position and Picanha moves to 3.
  t.Insert();
  t.FieldByName("CODIGO").SetAsInteger(15);
  t.Post();
  EXPECT_EQ(t.RecNo(), 2);
  t.First();
  t.Next();
  EXPECT_EQ(t.FieldByName("CODIGO").AsInteger(), 15);
  EXPECT_EQ(t.RecordCount(), 4);

  // Moving away from a changed record posts it.
  t.Edit();
  t.FieldByName("NOME").SetAsString("Fraldinha");
  t.Next();
  EXPECT_EQ(t.State(), dsBrowse);
  // The cursor has moved on, so the posted value is read by key.
  EXPECT_EQ(t.Lookup("CODIGO", 15, "NOME").AsString(), "Fraldinha");

  MemTable empty;
  empty.AddFieldDef("A");
  empty.CreateDataSet();
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_TRUE(empty.Eof() && empty.Bof());
  EXPECT_THROW(empty.Delete(), core::EDatabaseError);
  empty.Edit();  // on an empty dataset Edit inserts
  EXPECT_EQ(empty.State(), dsInsert);
  EXPECT_FALSE(empty.IsEmpty());  // the record being inserted counts
  EXPECT_EQ(empty.RecordCount(), 0);
}

TEST_F(DataSetTest, MovingAwayFromAnUnchangedInsertLandsOnTheChosenRecord) {
  // The pending insert is cancelled by the move, which shifts the positions.
  t.Last();
  const Bookmark last = t.GetBookmark();
  t.SetRecNo(2);
  t.Insert();
  // While the insert is pending, Maminha is shown fourth. The move drops the untouched insert and
  // Maminha is third again, so the target must be found as a record and not by its position from
  // before the cancel.
  t.GotoBookmark(last);
  EXPECT_EQ(t.State(), dsBrowse);
  EXPECT_EQ(t.RecNo(), 3);
  EXPECT_EQ(t.FieldByName("CODIGO").AsInteger(), 3);

  t.SetRecNo(2);
  t.Insert();
  t.SetRecNo(4);  // the row shown fourth, below the new one
  EXPECT_EQ(t.RecNo(), 3);
  EXPECT_EQ(t.FieldByName("CODIGO").AsInteger(), 3);
  t.Edit();  // there is a current record to edit
  t.Cancel();
}

TEST_F(DataSetTest, NoScrollEventsWhenAlreadyAtTheEnd) {
  int scrolls = 0;
  t.AfterScroll = [&](DataSet&) { ++scrolls; };
  // Pairs a jump to one end with the step that would go beyond it, both as member pointers.
  struct Case {
    void (DataSet::*go)();
    void (DataSet::*move)();
  };
  for (auto [go, move] : {Case{&DataSet::Last, &DataSet::Next}, Case{&DataSet::First, &DataSet::Prior}}) {
    (t.*go)();
    // The jump itself may scroll; only the step after it is measured.
    scrolls = 0;
    (t.*move)();
    EXPECT_EQ(scrolls, 0);
  }
  EXPECT_EQ(t.MoveBy(-5), 0);
  // From row 1 of 3 only two steps are possible. MoveBy returns the distance covered, and the
  // whole move fires one scroll event.
  EXPECT_EQ(t.MoveBy(5), 2);
  EXPECT_EQ(scrolls, 1);
}

TEST_F(DataSetTest, FractionsBecomeIntegersTiesToEven) {
  // As the variant converts: an Integer field stores, and a Float field reads, 2.5 as 2.
  t.Edit();
  t.FieldByName("VALOR").SetAsFloat(2.5);
  t.FieldByName("CODIGO").SetAsFloat(2.5);
  // The Float field still holds 2.5 and rounds only when read as an integer; the Integer field
  // rounds when the value is stored.
  EXPECT_EQ(t.FieldByName("VALOR").AsInteger(), 2);
  EXPECT_EQ(t.FieldByName("CODIGO").AsInteger(), 2);
  t.FieldByName("CODIGO").SetAsString("3,5");
  EXPECT_EQ(t.FieldByName("CODIGO").AsInteger(), 4);
  t.Cancel();
}

TEST_F(DataSetTest, LocateAndLookup) {
  EXPECT_TRUE(t.Locate("NOME", "picanha", loCaseInsensitive));
  EXPECT_EQ(t.RecNo(), 2);
  // Without the option the letter case must match, and a failed search leaves the cursor alone.
  EXPECT_FALSE(t.Locate("NOME", "picanha"));
  EXPECT_EQ(t.RecNo(), 2);  // stays put
  // Options combine: "MAM" matches the start of "Maminha" in any case.
  EXPECT_TRUE(t.Locate("NOME", "MAM", loCaseInsensitive | loPartialKey));
  EXPECT_EQ(t.FieldByName("CODIGO").AsInteger(), 3);
  // Several fields are separated by semicolons and take one value each, in the same order. The
  // text "1" matches the integer 1.
  EXPECT_TRUE(t.Locate("CODIGO;NOME", {core::Variant("1"), core::Variant("Alcatra")}));
  EXPECT_EQ(t.RecNo(), 1);
  EXPECT_DOUBLE_EQ(t.Lookup("CODIGO", 3, "VALOR").AsFloat(), 30.25);
  EXPECT_TRUE(t.Lookup("CODIGO", 99, "VALOR").IsNull());
  EXPECT_EQ(t.RecNo(), 1);  // Lookup does not move
}

TEST_F(DataSetTest, BookmarksAndRowAccessForGrids) {
  t.SetRecNo(2);
  Bookmark b = t.GetBookmark();
  t.First();
  EXPECT_TRUE(t.BookmarkValid(b));
  t.GotoBookmark(b);
  EXPECT_EQ(t.FieldByName("CODIGO").AsInteger(), 2);
  t.Delete();
  // A bookmark belongs to its record, so it dies with the record even though another row now has
  // that position.
  EXPECT_FALSE(t.BookmarkValid(b));
  EXPECT_THROW(t.GotoBookmark(b), core::EDatabaseError);

  t.First();
  t.Edit();
  t.FieldByName("VALOR").SetAsFloat(1234.5);
  Field& valor = t.FieldByName("VALOR");
  valor.SetDisplayFormat("###,###,##0.00");
  // Rows count from 1. After the delete the table holds Alcatra and Maminha, so row 3 below is
  // past the end and reads as null instead of raising.
  EXPECT_EQ(t.DisplayTextAt(1, valor), "1.234,50");  // the pending edit shows
  EXPECT_EQ(t.DisplayTextAt(2, valor), "30,25");
  EXPECT_TRUE(t.ValueAt(3, valor).IsNull());
  // Reading other rows for display must not move the cursor or end the edit.
  EXPECT_EQ(t.RecNo(), 1);
  t.Cancel();
}

TEST_F(DataSetTest, FilterByPredicate) {
  t.OnFilterRecord = [](DataSet& ds) { return ds.FieldByName("VALOR").AsFloat() > 15; };
  // Values 20 and 30.25 pass the limit of 15. The current row fails it, so the cursor lands on
  // code 2.
  t.SetFiltered(true);
  EXPECT_EQ(t.RecordCount(), 2);
  EXPECT_EQ(t.FieldByName("CODIGO").AsInteger(), 2);
  t.Edit();
  t.FieldByName("VALOR").SetAsFloat(1);
  t.Post();  // no longer passes: leaves the view
  EXPECT_EQ(t.RecordCount(), 1);
  // The filter only hides records: the row changed to 1 is back in the count.
  t.SetFiltered(false);
  EXPECT_EQ(t.RecordCount(), 3);
}

TEST(DataSetCalc, CalculatedFieldsFollowTheRecord) {
  MemTable t;
  t.AddFieldDef("QTD", ftInteger);
  t.AddFieldDef("PRECO", ftFloat);
  t.AddCalcField("TOTAL", ftFloat);
  // Runs with the edited record current, so TOTAL is 3 * 2.5 = 7.5 even before Post.
  t.OnCalcFields = [](DataSet& ds) {
    ds.FieldByName("TOTAL").SetAsFloat(ds.FieldByName("QTD").AsFloat() * ds.FieldByName("PRECO").AsFloat());
  };
  t.CreateDataSet();
  t.Append();
  t.FieldByName("QTD").SetAsInteger(3);
  t.FieldByName("PRECO").SetAsFloat(2.5);
  EXPECT_DOUBLE_EQ(t.FieldByName("TOTAL").AsFloat(), 7.5);
  t.Post();
  EXPECT_DOUBLE_EQ(t.FieldByName("TOTAL").AsFloat(), 7.5);
  EXPECT_TRUE(t.FieldByName("TOTAL").Calculated());
  // The calculated field counts along with the two stored ones.
  EXPECT_EQ(t.FieldCount(), 3);
}

TEST_F(DataSetTest, CachedChangesCancelAndCommitWithoutADatabase) {
  // From here posts and deletes are kept as pending changes that can still be undone. One row is
  // edited, one deleted and one added, so the count stays 3 - 1 + 1 = 3.
  t.SetCachedUpdates(true);
  t.Edit();
  t.FieldByName("NOME").SetAsString("Mudado");
  t.Post();
  t.Next();
  t.Delete();
  t.Append();
  t.FieldByName("CODIGO").SetAsInteger(4);
  t.Post();
  EXPECT_TRUE(t.UpdatesPending());
  EXPECT_EQ(t.RecordCount(), 3);
  t.Last();
  // Undoes the edit, the delete and the insert together, which the checks below confirm row by
  // row.
  t.CancelUpdates();
  EXPECT_FALSE(t.UpdatesPending());
  EXPECT_EQ(t.RecordCount(), 3);
  EXPECT_EQ(t.RecNo(), 1);  // the inserted current row went: back on the first
  EXPECT_TRUE(t.Bof());
  // Nothing is pending now, so the second CancelUpdates must leave the cursor on the third row.
  t.Last();
  t.CancelUpdates();
  EXPECT_EQ(t.RecNo(), 3);  // a surviving current row stays current
  EXPECT_FALSE(t.Bof());
  t.First();
  EXPECT_EQ(t.FieldByName("NOME").AsString(), "Alcatra");
  t.Next();
  EXPECT_EQ(t.FieldByName("NOME").AsString(), "Picanha");
  EXPECT_FALSE(t.Locate("CODIGO", 4));

  t.Edit();
  t.FieldByName("NOME").SetAsString("Outro");
  t.Post();
  EXPECT_EQ(t.GetUpdateStatus(), UpdateStatus::Modified);
  // The posted values become the new baseline: the row counts as unmodified and OldValue returns
  // "Outro".
  t.CommitUpdates();
  EXPECT_EQ(t.GetUpdateStatus(), UpdateStatus::Unmodified);
  EXPECT_EQ(t.FieldByName("NOME").OldValue().AsString(), "Outro");
}

// Stands in for a data-aware control. It writes down the notifications it gets from a data source
// and can hand over unsaved input when asked.
class Recorder : public DataLink {
 public:
  std::vector<std::string> events;
  void ActiveChanged(DataSource&) override { events.push_back("active"); }
  void StateChanged(DataSource& ds) override { events.push_back("state " + std::to_string(ds.GetDataSet()->State())); }
  // A null field means the whole record changed, logged as "*".
  void DataChanged(DataSource&, Field* f) override { events.push_back("data " + (f ? f->FieldName() : std::string("*"))); }
  void Scrolled(DataSource&) override { events.push_back("scroll"); }
  void UpdateData(DataSource& ds) override {
    events.push_back("update");
    // Written once and then cleared, so a later request does not overwrite the field again.
    if (pending) {
      ds.GetDataSet()->FieldByName("NOME").SetAsString(*pending);
      pending.reset();
    }
  }
  std::optional<std::string> pending;
};

TEST_F(DataSetTest, DataSourceTellsLinksAndHonoursDisableControls) {
  DataSource ds(&t);
  Recorder r;
  ds.AddLink(&r);
  ds.Edit();  // AutoEdit
  EXPECT_EQ(t.State(), dsEdit);
  t.FieldByName("NOME").SetAsString("X");
  r.pending = "Digitado";  // a control with unsaved input writes it on post
  t.Post();
  EXPECT_EQ(t.FieldByName("NOME").AsString(), "Digitado");
  // Edit gives "state 2" and "data *", and setting "X" gives the first "data NOME". Post first
  // asks the links for their input, hence "update" and the second "data NOME", and only then
  // returns to browse with "state 1" and "data *".
  EXPECT_EQ(r.events, (std::vector<std::string>{"state 2", "data *", "data NOME", "update", "data NOME", "state 1",
                                                "data *"}));
  r.events.clear();
  t.DisableControls();
  t.Next();
  t.Next();
  EXPECT_TRUE(r.events.empty());
  t.EnableControls();
  // Two moves made while controls were disabled arrive as a single refresh.
  EXPECT_EQ(r.events, (std::vector<std::string>{"state 1", "data *"}));
  r.events.clear();
  t.Close();
  EXPECT_EQ(r.events, (std::vector<std::string>{"active"}));
  // The recorder is declared after the data source and so destroyed first; it must be unlinked
  // before that.
  ds.RemoveLink(&r);
}

}  // namespace
}  // namespace data
