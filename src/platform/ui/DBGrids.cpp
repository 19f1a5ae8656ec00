/*
 * Shows a dataset's records as rows of cells and turns clicks and keys into moves and edits of
 * that dataset. At most one cell is being edited: its text sits in edit_text_ while editing_ is
 * set, and belongs to the current record and the selected column. UpdateCell() writes it to the
 * field and has to run before the row or column changes, because the grid's Link discards the text
 * when the dataset scrolls. The columns come from declared_ when it has entries, otherwise from
 * defaults_, which is rebuilt from the fields. Selected rows are kept as bookmark ids, not row
 * numbers.
 */
#include "platform/ui/DBGrids.h"

#include <algorithm>

#include "platform/core/Exceptions.h"
#include "platform/core/Text.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"

namespace ui {

// Passes the data source's notices on to the grid. The grid owns its link, so the reference stays
// valid for the link's whole life.
class DBGrid::Link : public data::DataLink {
 public:
  explicit Link(DBGrid& g) : grid_(g) {}
  // The unwritten cell text is dropped, and the default columns are made again from the fields the
  // dataset now has.
  void ActiveChanged(data::DataSource&) override {
    grid_.editing_ = false;
    grid_.edit_text_.clear();
    grid_.RebuildDefaultColumns();
  }
  // A change of a single field leaves the editor open with its text.
  void DataChanged(data::DataSource&, data::Field* field) override {
    if (field == nullptr) {  // the whole record changed (post, cancel, another row): the editor closes
      grid_.editing_ = false;
      grid_.edit_text_.clear();
    }
  }
  void Scrolled(data::DataSource&) override {
    grid_.editing_ = false;
    grid_.edit_text_.clear();
  }
  void UpdateData(data::DataSource&) override { grid_.UpdateCell(); }
  void SourceDestroyed(data::DataSource& ds) override { ForgetSource(&ds); }

 private:
  DBGrid& grid_;
};

// The column's own setting wins, then the field's. With neither a setting nor a field the text is
// left-aligned.
ui::Alignment DBGridColumn::EffectiveAlignment() const {
  if (Alignment) return *Alignment;
  const data::Field* f = Field();
  if (f == nullptr) return ui::Alignment::LeftJustify;
  switch (f->Alignment()) {
    case data::FieldAlignment::Right: return ui::Alignment::RightJustify;
    case data::FieldAlignment::Center: return ui::Alignment::Center;
    default: return ui::Alignment::LeftJustify;
  }
}

data::Field* DBGridColumn::Field() const {
  data::DataSet* ds = grid_.DataSet();
  if (ds == nullptr || !ds->Active() || FieldName.empty()) return nullptr;
  return ds->FindField(FieldName);
}

// Searches only the columns in force, so a default column gives -1 as soon as a declared one
// exists.
int DBGridColumn::Index() const {
  for (int i = 0; i < grid_.ColumnCount(); ++i)
    if (grid_.Columns(i) == this) return i;
  return -1;
}

DBGrid::DBGrid(Component* owner) : Control(owner), link_(std::make_unique<Link>(*this)) { SetColor(clWindow); }

// The body runs before the members are destroyed, so the link is detached while it still exists.
DBGrid::~DBGrid() { DetachLink(source_, link_.get()); }

void DBGrid::SetDataSource(data::DataSource* ds) {
  if (ds == source_) return;
  DetachLink(source_, link_.get());
  source_ = ds;
  // When the source goes, only the default columns go with it; declared columns stay and show
  // empty cells.
  AttachLink(ds, link_.get(), [this] {
    source_ = nullptr;
    defaults_.clear();
  });
  RebuildDefaultColumns();
}

// Destroys the earlier default columns, so pointers to them must not be kept across an open, a
// close or a change of source. Fields hidden at this moment get no column.
void DBGrid::RebuildDefaultColumns() {
  defaults_.clear();
  data::DataSet* ds = DataSet();
  if (ds == nullptr || !ds->Active()) return;
  for (int i = 0; i < ds->FieldCount(); ++i) {
    data::Field& f = ds->Fields()[i];
    if (!f.Visible()) continue;
    auto c = std::make_unique<DBGridColumn>(*this);
    c->FieldName = f.FieldName();
    c->Title.Caption = f.DisplayLabel();
    defaults_.push_back(std::move(c));
  }
}

// The first declared column puts all default ones out of force. The grid owns the result; the
// pointer survives further additions, since the vector holds pointers, and ends with
// ClearColumns().
DBGridColumn* DBGrid::AddColumn(const std::string& fieldName, const std::string& caption, int width) {
  auto c = std::make_unique<DBGridColumn>(*this);
  c->FieldName = fieldName;
  c->Title.Caption = caption.empty() ? fieldName : caption;
  c->Width = width;
  declared_.push_back(std::move(c));
  return declared_.back().get();
}

std::vector<DBGridColumn*> DBGrid::InForce() const {
  std::vector<DBGridColumn*> out;
  for (auto& c : declared_.empty() ? defaults_ : declared_) out.push_back(c.get());
  return out;
}

int DBGrid::ColumnCount() const { return static_cast<int>((declared_.empty() ? defaults_ : declared_).size()); }

DBGridColumn* DBGrid::Columns(int i) const {
  auto& list = declared_.empty() ? defaults_ : declared_;
  if (i < 0 || i >= static_cast<int>(list.size()))
    throw core::Exception("List index out of bounds (" + std::to_string(i) + ")");
  return list[static_cast<size_t>(i)].get();
}

DBGridColumn* DBGrid::ColumnByFieldName(const std::string& fieldName) const {
  for (DBGridColumn* c : InForce())
    if (core::SameText(c->FieldName, fieldName)) return c;
  return nullptr;
}

// With no declared columns left, the default ones are in force again.
void DBGrid::ClearColumns() {
  declared_.clear();
  selected_index_ = 0;
}

void DBGrid::SetSelectedIndex(int i) {
  int n = ColumnCount();
  if (n == 0) return;
  // With 5 columns, 7 becomes 4 and -1 becomes 0. A step past either edge thus ends on the column
  // already selected and returns below without events.
  i = std::clamp(i, 0, n - 1);
  if (i == selected_index_) return;
  // Must precede the new index, since UpdateCell finds its field through selected_index_. If the
  // field rejects the text, the exception leaves the selection and the editor as they were.
  UpdateCell();
  if (OnColExit) OnColExit(this);
  selected_index_ = i;
  editing_ = false;
  edit_text_.clear();
  if (OnColEnter) OnColEnter(this);
}

// The index can lie beyond the end after the columns were rebuilt with fewer entries; the result
// is then nullptr.
DBGridColumn* DBGrid::SelectedColumn() const {
  return selected_index_ >= 0 && selected_index_ < ColumnCount() ? Columns(selected_index_) : nullptr;
}

data::Field* DBGrid::SelectedField() const {
  DBGridColumn* c = SelectedColumn();
  return c != nullptr ? c->Field() : nullptr;
}

int DBGrid::RowCount() const {
  data::DataSet* ds = DataSet();
  return ds != nullptr && ds->Active() ? ds->RecordCount() : 0;
}

int DBGrid::Row() const {
  data::DataSet* ds = DataSet();
  return ds != nullptr && ds->Active() ? ds->RecNo() : 0;
}

std::string DBGrid::CellText(int recNo, int column) const {
  DBGridColumn* c = Columns(column);
  // The open editor's text covers the field's value in just this one cell; all others show the
  // stored display text.
  if (editing_ && column == selected_index_ && recNo == Row()) return edit_text_;
  data::Field* f = c->Field();
  return f != nullptr ? DataSet()->DisplayTextAt(recNo, *f) : std::string();
}

CellStyle DBGrid::CellStyleAt(int recNo, int column) const {
  DBGridColumn* c = Columns(column);
  CellStyle style{c->Color, c->Font};
  // With RowSelect each cell of the current record counts as selected, otherwise only the one in
  // the selected column.
  bool selected = recNo == Row() && (Options.RowSelect || column == selected_index_);
  if (selected) {
    style.Color = clHighlight;
    style.Font.Color = clHighlightText;
  }
  // Called last, so the handler can override even the highlight colors.
  if (OnDrawColumnCell) OnDrawColumnCell(const_cast<DBGrid&>(*this), recNo, *c, selected, style);
  return style;
}

void DBGrid::ClickTitle(int column) {
  DBGridColumn* c = Columns(column);
  if (OnTitleClick) OnTitleClick(*c);
}

// The order matters: pending text is written while its record is still current, and the row moves
// before the selection changes, because the selection acts on the current record.
void DBGrid::ClickCell(int recNo, int column, ShiftState shift) {
  if (CanFocus() && !Focused()) SetFocus();
  data::DataSet* ds = DataSet();
  if (ds != nullptr && ds->Active() && recNo != ds->RecNo()) {
    UpdateCell();
    ds->SetRecNo(recNo);
  }
  if (Options.MultiSelect && ds != nullptr && ds->Active() && !ds->IsEmpty()) {
    // With rows 2 and 5 selected, Ctrl+click on 5 leaves only 2, while a plain click on 3 leaves
    // only 3.
    if (shift.Ctrl) {
      selected_rows_.SetCurrentRowSelected(!selected_rows_.CurrentRowSelected());
    } else {
      selected_rows_.Clear();
      selected_rows_.SetCurrentRowSelected(true);
    }
  }
  SetSelectedIndex(column);
  if (OnCellClick) OnCellClick(*Columns(column));
}

void DBGrid::DblClickCell(int recNo, int column) {
  ClickCell(recNo, column);
  DblClick();
}

// The grid, the column, the field and the dataset must all allow the change. A field that is found
// implies an open dataset, so DataSet() needs no null test.
bool DBGrid::CanEditCell() const {
  DBGridColumn* c = SelectedColumn();
  data::Field* f = c != nullptr ? c->Field() : nullptr;
  return Options.Editing && !ReadOnly() && c != nullptr && !c->ReadOnly && f != nullptr && !f->ReadOnly() &&
         f->Kind() == data::FieldKind::Data && DataSet()->CanModify();
}

void DBGrid::UpdateCell() {
  if (!editing_) return;
  data::Field* f = SelectedField();
  // If this throws, editing_ and the text are kept, so the person can correct the entry. With no
  // field the text is dropped.
  if (f != nullptr) f->SetAsString(edit_text_);
  editing_ = false;
  edit_text_.clear();
}

bool DBGrid::WantsKey(Word key) const {
  return key == VK_UP || key == VK_DOWN || key == VK_LEFT || key == VK_RIGHT || (key == VK_TAB && Options.Tabs);
}

// Returns whether the key was used. Up and Down write the cell before moving, as the scroll would
// discard its text; the column keys leave both the write and the limits to SetSelectedIndex.
bool DBGrid::DefaultKeyDown(Word key, ShiftState shift) {
  data::DataSet* ds = DataSet();
  if (ds == nullptr || !ds->Active()) return false;
  switch (key) {
    case VK_DOWN: UpdateCell(); ds->Next(); return true;
    case VK_UP: UpdateCell(); ds->Prior(); return true;
    case VK_LEFT: SetSelectedIndex(selected_index_ - 1); return true;
    case VK_RIGHT: SetSelectedIndex(selected_index_ + 1); return true;
    case VK_HOME: SetSelectedIndex(0); return true;
    case VK_END: SetSelectedIndex(ColumnCount() - 1); return true;
    case VK_TAB:
      if (!Options.Tabs) return false;
      SetSelectedIndex(selected_index_ + (shift.Shift ? -1 : 1));
      return true;
    case VK_INSERT:
      if (!Options.Editing || ReadOnly() || !ds->CanModify()) return false;
      UpdateCell();
      ds->Insert();
      return true;
    case VK_DELETE:
      if (!shift.Ctrl || !Options.Editing || ReadOnly() || !ds->CanModify() || ds->IsEmpty()) return false;
      // Declining the question still returns true: the key has been dealt with.
      if (Options.ConfirmDelete && MessageDlg("Delete record?", MsgType::Confirmation, mbOKCancel) != mrOk) return true;
      // Closes the editor without writing, so an UpdateData notice during the delete finds nothing
      // to store.
      editing_ = false;
      ds->Delete();
      return true;
    default: return false;
  }
}

bool DBGrid::DefaultKeyPress(char32_t ch) {
  data::DataSet* ds = DataSet();
  if (ds == nullptr || !ds->Active()) return false;
  if (ch == U'\r') {
    if (!editing_) return false;
    UpdateCell();
    return true;
  }
  // Escape works in two steps: the first press drops the cell's text and leaves the dataset in
  // edit, the next one cancels the record's changes.
  if (ch == 27) {
    if (editing_) {
      editing_ = false;
      edit_text_.clear();
      return true;
    }
    if (ds->State() == data::dsEdit || ds->State() == data::dsInsert) {
      ds->Cancel();
      return true;
    }
    return false;
  }
  // Backspace (8) goes on to the editor; other control characters are not used here.
  if (ch != 8 && ch < 32) return false;
  // In a cell that cannot be edited the character is swallowed.
  if (!CanEditCell()) return true;
  if (!editing_) {
    if (source_ == nullptr) return true;
    source_->Edit();
    // The source may decline to start an edit, so the editor opens only once the dataset really is
    // in edit or insert.
    if (ds->State() != data::dsEdit && ds->State() != data::dsInsert) return true;
    editing_ = true;
    edit_text_.clear();  // typing replaces the cell, as a selected cell does
  }
  if (ch == 8) {
    // Works on code points, not bytes: "aé" is three bytes in UTF-8 and becomes "a", not a cut
    // sequence. Backspace as the first key opens an empty editor, so the cell is then written as
    // empty text.
    std::u32string cps = core::ToCodePoints(edit_text_);
    if (!cps.empty()) cps.pop_back();
    edit_text_ = core::FromCodePoints(cps);
  } else {
    edit_text_ += core::FromCodePoint(ch);
  }
  return true;
}

void DBGrid::DoExit() {
  // If the field rejects the text, the exception skips Control::DoExit and the editor stays open.
  UpdateCell();
  Control::DoExit();
}

}  // namespace ui

namespace ui {

// --- DBGridBookmarks -----------------------------------------------------------------------

std::vector<data::Bookmark> DBGridBookmarks::InOrder() const {
  // Walks the records instead of the ids, which gives row order and leaves out ids whose record is
  // no longer there. With the ids 7 and 3 over records 3, 9, 7 the result is 3, 7.
  std::vector<data::Bookmark> out;
  data::DataSet* ds = grid_.DataSet();
  if (ids_.empty() || ds == nullptr || !ds->Active()) return out;
  for (int r = 1, n = ds->RecordCount(); r <= n; ++r) {
    const data::Bookmark b = ds->BookmarkAt(r);
    if (ids_.count(b.id) != 0) out.push_back(b);
  }
  return out;
}

// Counts the selected records still present, which can be fewer than the ids held. Each call walks
// the whole dataset.
int DBGridBookmarks::Count() const { return static_cast<int>(InOrder().size()); }

data::Bookmark DBGridBookmarks::Items(int i) const {
  // The list is built anew on every call; to visit all selected rows, call InOrder() once and loop
  // over its result.
  const auto all = InOrder();
  if (i < 0 || i >= static_cast<int>(all.size()))
    throw core::Exception("List index out of bounds (" + std::to_string(i) + ")");
  return all[static_cast<size_t>(i)];
}

bool DBGridBookmarks::CurrentRowSelected() const {
  data::DataSet* ds = grid_.DataSet();
  if (ds == nullptr || !ds->Active() || ds->IsEmpty()) return false;
  return ids_.count(ds->GetBookmark().id) != 0;
}

void DBGridBookmarks::SetCurrentRowSelected(bool on) {
  data::DataSet* ds = grid_.DataSet();
  if (ds == nullptr || !ds->Active() || ds->IsEmpty()) return;
  // The id belongs to the record and not to its position, so the selection stays with the record
  // when row numbers shift.
  const uint64_t id = ds->GetBookmark().id;
  if (on) ids_.insert(id);
  else ids_.erase(id);
}

}  // namespace ui
