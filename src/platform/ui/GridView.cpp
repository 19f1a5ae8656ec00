/*
 * Presents a dataset as grid rows and columns, and turns clicks, keys and edits into dataset moves
 * and field changes. Display rows count from 0 and records from 1. Order() rebuilds the mapping
 * between them, with filters and sorting applied, only when it is asked for and dirty_ is set or
 * the record count has changed; grid mode maps rows to records directly. The focused row is
 * derived from the dataset's current record, and the Link reacts when that record moves. The
 * selection holds bookmark ids, so it does not depend on row numbers.
 */
#include "platform/ui/GridView.h"

#include <algorithm>

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "platform/ui/DBCtrls.h"

namespace ui {

// Receives the data source's notifications for the view. It only marks the order stale and never
// rebuilds it itself; the next question about rows does that, so a burst of changes costs one
// rebuild.
class GridView::Link : public data::DataLink {
 public:
  explicit Link(GridView& v) : view_(v) {}
  void ActiveChanged(data::DataSource&) override {
    // Marked stale before Follow runs, because Follow asks for the focused row and would otherwise
    // get it from the old order.
    view_.dirty_ = true;
    view_.selected_.clear();
    Follow();
  }
  //! The display order changes with the records or with a sort key's value;
  //! other fields leave it as it is.
  void DataChanged(data::DataSource&, data::Field* field) override {
    // A null field means the change is not limited to one field. An order that is already stale
    // needs no closer look.
    if (field == nullptr || view_.dirty_) {
      view_.dirty_ = true;
      return;
    }
    for (GridColumn* c : view_.columns_)
      if ((c->sort_ != SortOrder::soNone || !c->filter_.empty()) && c->Field() == field) {
        view_.dirty_ = true;
        return;
      }
  }
  void Scrolled(data::DataSource&) override { Follow(); }
  void SourceDestroyed(data::DataSource& ds) override { ForgetSource(&ds); }
  //! The focused row follows the dataset; unless a Ctrl click is adding to
  //! the selection, the selection becomes the focused row.
  void Follow() {
    int row = view_.FocusedRow();
    if (!view_.keep_selection_) {
      view_.selected_.clear();
      // With row -1, when there is no current record or a filter hides it, the selection stays
      // empty.
      if (row >= 0) view_.selected_.insert(view_.DataSet()->BookmarkAt(view_.RecNoOfRow(row)).id);
    }
    if (row != view_.last_focused_) {
      int previous = view_.last_focused_;
      // Stored before the handler runs, so a handler that moves the focus again gets the right
      // previous row in the nested call.
      view_.last_focused_ = row;
      if (view_.OnFocusedRecordChanged && !view_.Destroying()) view_.OnFocusedRecordChanged(view_, previous, row);
    }
  }

 private:
  GridView& view_;
};

// --- GridColumn ---------------------------------------------------------------------

GridColumn::GridColumn(Component* owner) : Component(owner) {}

GridColumn::~GridColumn() {
  // Leaves the view's list first, so the view keeps no pointer to a destroyed column.
  if (view_ != nullptr) view_->RemoveColumn(this);
}

int GridColumn::Index() const {
  if (view_ == nullptr) return -1;
  auto& c = view_->columns_;
  return static_cast<int>(std::find(c.begin(), c.end(), this) - c.begin());
}

void GridColumn::SetIndex(int i) {
  if (view_ == nullptr) return;
  auto& c = view_->columns_;
  c.erase(std::find(c.begin(), c.end(), this));
  // Clamped against the list without this column. With three columns two remain, so SetIndex(9)
  // becomes 2 and puts the column last.
  i = std::clamp(i, 0, static_cast<int>(c.size()));
  c.insert(c.begin() + i, this);
}

// Looks the field up by name on each call instead of keeping a pointer, so closing or reopening
// the dataset leaves nothing stale behind. A column without a view, an open dataset or a field
// name has no field.
data::Field* GridColumn::Field() const {
  data::DataSet* ds = view_ != nullptr ? view_->DataSet() : nullptr;
  if (ds == nullptr || !ds->Active() || FieldName.empty()) return nullptr;
  return ds->FindField(FieldName);
}

void GridColumn::SetSortOrder(SortOrder o) {
  sort_ = o;
  if (view_ != nullptr) {
    // The counter records in which sequence the sorts were set, and Order() takes the earliest as
    // the main key. Sorting A and then B orders by A with ties broken by B; setting A once more
    // makes B the main key.
    sort_index_ = ++view_->sort_counter_;
    view_->dirty_ = true;
  }
}

// --- GridView ---------------------------------------------------------------------------

GridView::GridView(Component* owner) : Control(owner), link_(std::make_unique<Link>(*this)) { SetColor(clWindow); }

GridView::~GridView() {
  DetachLink(source_, link_.get());
  // Columns may belong to the view's owner and outlive the view. Clearing view_ keeps their
  // destructors from calling back into it.
  for (GridColumn* c : columns_) c->view_ = nullptr;
  columns_.clear();
}

void GridView::SetDataSource(data::DataSource* ds) {
  if (ds == source_) return;
  DetachLink(source_, link_.get());
  source_ = ds;
  AttachLink(ds, link_.get(), [this] {
    source_ = nullptr;
    dirty_ = true;
  });
  dirty_ = true;
  selected_.clear();
  // Forgets the old row, so Follow reports the new source's focused row even when it has the same
  // number.
  last_focused_ = -1;
  link_->Follow();
}

GridColumn* GridView::CreateColumn(const std::string& name) {
  auto* c = new GridColumn(Owner() != nullptr ? Owner() : this);
  c->SetName(name);
  AddColumn(c);
  return c;
}

void GridView::AddColumn(GridColumn* c) {
  if (c == nullptr || c->view_ == this) return;
  // A column belongs to one view at a time, so it leaves the other view's list before joining this
  // one.
  if (c->view_ != nullptr) c->view_->RemoveColumn(c);
  c->view_ = this;
  columns_.push_back(c);
}

void GridView::RemoveColumn(GridColumn* c) {
  auto it = std::find(columns_.begin(), columns_.end(), c);
  if (it == columns_.end()) return;
  columns_.erase(it);
  c->view_ = nullptr;
  // The column may have carried a filter or a sort key, so the rows have to be worked out again.
  dirty_ = true;
}

GridColumn* GridView::Columns(int i) const {
  if (i < 0 || i >= ColumnCount()) throw core::Exception("List index out of bounds (" + std::to_string(i) + ")");
  return columns_[static_cast<size_t>(i)];
}

GridColumn* GridView::ColumnByFieldName(const std::string& fieldName) const {
  for (GridColumn* c : columns_)
    if (core::SameText(c->FieldName, fieldName)) return c;
  return nullptr;
}

void GridView::ClearColumns() {
  // Works on a copy, because freeing a column removes it from columns_ through its destructor and
  // would upset a loop over the list itself.
  std::vector<GridColumn*> all = columns_;
  for (GridColumn* c : all) c->Free();
  columns_.clear();
  dirty_ = true;
}

// Adds a column for each field of the open dataset, invisible fields included, which get an
// invisible column. Columns already present stay, so a second call adds a second set.
void GridView::CreateAllColumns() {
  data::DataSet* ds = DataSet();
  if (ds == nullptr || !ds->Active()) return;
  for (int i = 0; i < ds->FieldCount(); ++i) {
    data::Field& f = ds->Fields()[i];
    GridColumn* c = CreateColumn();
    c->FieldName = f.FieldName();
    c->Caption = f.DisplayLabel();
    c->Visible = f.Visible();
  }
}

// Without bands, the columns keep their list order and ColIndex plays no part. With bands, the
// result goes band by band, sorted by ColIndex inside each, and equal indexes keep the list order.
// A column in a hidden band, or with a BandIndex that matches no band, is left out.
std::vector<GridColumn*> GridView::VisibleColumns() const {
  std::vector<GridColumn*> out;
  if (Bands.empty()) {
    for (GridColumn* c : columns_)
      if (c->Visible) out.push_back(c);
    return out;
  }
  for (int b = 0; b < static_cast<int>(Bands.size()); ++b) {
    if (!Bands[static_cast<size_t>(b)].Visible) continue;
    std::vector<GridColumn*> band;
    for (GridColumn* c : columns_)
      if (c->Visible && c->BandIndex == b) band.push_back(c);
    std::stable_sort(band.begin(), band.end(), [](GridColumn* a, GridColumn* c) { return a->ColIndex < c->ColIndex; });
    out.insert(out.end(), band.begin(), band.end());
  }
  return out;
}

void GridView::EndUpdate() {
  // Only the call that brings the count back to zero marks the order stale; a surplus call does
  // nothing.
  if (update_count_ > 0 && --update_count_ == 0) dirty_ = true;
}

// --- rows --------------------------------------------------------------------------------

namespace {

//! The records a view shows (before its filters): every record of the dataset, the one being added included.
int RecordsOf(const data::DataSet* ds) {
  // The record being added is counted on top of RecordCount(), so 3 records plus an insert give 4.
  // A missing or closed dataset has 0.
  return ds != nullptr && ds->Active() ? ds->RecordCount() + (ds->State() == data::dsInsert ? 1 : 0) : 0;
}

}  // namespace

const std::vector<int>& GridView::Order() const {
  data::DataSet* ds = DataSet();
  // The record being added is a row of its own, typed into like any other.
  int n = RecordsOf(ds);
  // Comparing the count as well catches records that came or went without dirty_ being set.
  if (!dirty_ && records_ == n) return order_;
  dirty_ = true;  // until the order and its index are whole again
  records_ = n;
  order_.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) order_[static_cast<size_t>(i)] = i + 1;
  // A row is shown when it meets the filter of every filtered column; the
  // record being added stays shown until it is posted.
  const int adding = ds != nullptr && ds->State() == data::dsInsert ? n : 0;
  for (GridColumn* c : columns_) {
    data::Field* f = c->Field();
    if (c->filter_.empty() || f == nullptr) continue;
    // Each column removes rows from what the previous ones left, so a row must pass the filters of
    // all columns.
    std::erase_if(order_, [&](int r) {
      return r != adding && !c->Passes(ds->ValueAt(r, *f), *f);
    });
  }
  std::vector<GridColumn*> keys;
  for (GridColumn* c : columns_)
    if (c->sort_ != SortOrder::soNone && c->Field() != nullptr) keys.push_back(c);
  std::stable_sort(keys.begin(), keys.end(), [](GridColumn* a, GridColumn* b) { return a->sort_index_ < b->sort_index_; });
  if (!keys.empty()) {
    // Reads each key value once before sorting, since the sort compares the same records many
    // times. The slots are indexed by record number minus 1, and those of filtered-out records
    // stay unused.
    std::vector<std::vector<core::Variant>> values(keys.size());
    for (size_t k = 0; k < keys.size(); ++k) {
      values[k].resize(static_cast<size_t>(n));
      for (int r : order_) values[k][static_cast<size_t>(r - 1)] = ds->ValueAt(r, *keys[k]->Field());
    }
    // The first key that differs decides. The sort is stable, so rows equal in all keys stay in
    // record order.
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
      for (size_t k = 0; k < keys.size(); ++k) {
        int c = core::Variant::Compare(values[k][static_cast<size_t>(a - 1)], values[k][static_cast<size_t>(b - 1)]);
        if (c != 0) return keys[k]->sort_ == SortOrder::soAscending ? c < 0 : c > 0;
      }
      return false;
    });
  }
  // The reverse mapping, indexed by record number. Slot 0 is unused and a filtered-out record
  // keeps -1: with n = 3 and order_ {3, 1}, it becomes {-1, 1, -1, 0}.
  row_of_.assign(static_cast<size_t>(n) + 1, -1);
  for (int r = 0; r < static_cast<int>(order_.size()); ++r) row_of_[static_cast<size_t>(order_[static_cast<size_t>(r)])] = r;
  dirty_ = false;
  return order_;
}

// In grid mode a display row is its record: nothing is read ahead of what is shown.
int GridView::RowCount() const { return grid_mode_ ? RecordsOf(DataSet()) : static_cast<int>(Order().size()); }

// Returns 0 for a row outside the view, which the callers take as no record.
int GridView::RecNoOfRow(int row) const {
  if (grid_mode_) return row >= 0 && row < RecordsOf(DataSet()) ? row + 1 : 0;
  const auto& o = Order();
  return row >= 0 && row < static_cast<int>(o.size()) ? o[static_cast<size_t>(row)] : 0;
}

// Returns -1 for a record that is out of range or filtered out. Order() is called for its side
// effect, as it brings row_of_ up to date.
int GridView::RowOfRecNo(int recNo) const {
  if (grid_mode_) return recNo >= 1 && recNo <= RecordsOf(DataSet()) ? recNo - 1 : -1;
  (void)Order();
  return recNo >= 1 && recNo < static_cast<int>(row_of_.size()) ? row_of_[static_cast<size_t>(recNo)] : -1;
}

core::Variant GridView::Value(int row, const GridColumn& column) const {
  data::Field* f = column.Field();
  int recNo = RecNoOfRow(row);
  if (f == nullptr || recNo == 0) return core::Variant::Null();
  return DataSet()->ValueAt(recNo, *f);
}

// Also reads fields that have no column in the view.
core::Variant GridView::Value(int row, const std::string& fieldName) const {
  data::DataSet* ds = DataSet();
  int recNo = RecNoOfRow(row);
  if (ds == nullptr || recNo == 0) return core::Variant::Null();
  return ds->ValueAt(recNo, ds->FieldByName(fieldName));
}

std::string GridView::DisplayText(int row, const GridColumn& column) const {
  data::Field* f = column.Field();
  int recNo = RecNoOfRow(row);
  if (f == nullptr || recNo == 0) return {};
  return DataSet()->DisplayTextAt(recNo, *f);
}

void GridView::ForEachRow(const std::function<void(int row)>& f) const {
  // The count is taken once, so rows that the callback adds are not visited.
  int n = RowCount();
  for (int r = 0; r < n; ++r) f(r);
}

// --- focus and selection -----------------------------------------------------------------

int GridView::FocusedRow() const {
  data::DataSet* ds = DataSet();
  if (ds == nullptr || !ds->Active() || ds->RecNo() == 0) return -1;
  // Also -1 when a filter hides the current record.
  return RowOfRecNo(ds->RecNo());
}

// Moves the dataset and leaves the rest to the Link, which updates the selection and raises the
// focus event. A record that is already current is not set again, so editing a cell in the row
// being edited causes no move.
void GridView::SetFocusedRow(int row) {
  int recNo = RecNoOfRow(row);
  if (recNo == 0) return;
  data::DataSet* ds = DataSet();
  if (ds->RecNo() != recNo) ds->SetRecNo(recNo);
}

bool GridView::RowSelected(int row) const {
  int recNo = RecNoOfRow(row);
  return recNo != 0 && selected_.count(DataSet()->BookmarkAt(recNo).id) > 0;
}

// Counts shown rows only. The id of a selected record that a filter hides stays in selected_, but
// is not counted until the row shows again.
int GridView::SelectedRowCount() const { return static_cast<int>(SelectedRows().size()); }

std::vector<int> GridView::SelectedRows() const {
  std::vector<int> out;
  for (int r = 0; r < RowCount(); ++r)
    if (RowSelected(r)) out.push_back(r);
  return out;
}

// Changes the selection without moving the focused row. Without MultiSelect, add is ignored and
// the row replaces the selection.
void GridView::SelectRow(int row, bool add) {
  int recNo = RecNoOfRow(row);
  if (recNo == 0) return;
  if (!MultiSelect || !add) selected_.clear();
  selected_.insert(DataSet()->BookmarkAt(recNo).id);
  if (OnSelectionChanged) OnSelectionChanged(this);
}

void GridView::UnselectRow(int row) {
  int recNo = RecNoOfRow(row);
  if (recNo == 0) return;
  selected_.erase(DataSet()->BookmarkAt(recNo).id);
  if (OnSelectionChanged) OnSelectionChanged(this);
}

void GridView::ClearSelection() {
  selected_.clear();
  if (OnSelectionChanged) OnSelectionChanged(this);
}

void GridView::SelectAll() {
  if (!MultiSelect) return;
  for (int r = 0; r < RowCount(); ++r) selected_.insert(DataSet()->BookmarkAt(RecNoOfRow(r)).id);
  if (OnSelectionChanged) OnSelectionChanged(this);
}

// Makes this column the only sort key, while SetSortOrder keeps the others. A null column removes
// all sorting.
void GridView::SortBy(GridColumn* column, SortOrder order) {
  for (GridColumn* c : columns_) c->sort_ = SortOrder::soNone;
  if (column != nullptr) {
    column->sort_ = order;
    column->sort_index_ = ++sort_counter_;
  }
  dirty_ = true;
}

// --- grid mode and filters -------------------------------------------------------------------

namespace {

//! LIKE of the grid's filter: '%' any text, '_' one character, compared in upper case.
bool Like(const std::u32string& s, size_t i, const std::u32string& p, size_t j) {
  while (j < p.size()) {
    if (p[j] == U'%') {
      while (j < p.size() && p[j] == U'%') ++j;
      // A trailing '%' accepts whatever text is left, even none.
      if (j == p.size()) return true;
      // Tries the rest of the pattern at each remaining position, the end of the text included,
      // since '%' may stand for nothing. "ABC" against "%C" fails at A and B and matches at C.
      for (size_t k = i; k <= s.size(); ++k)
        if (Like(s, k, p, j)) return true;
      return false;
    }
    if (i == s.size() || (p[j] != U'_' && p[j] != s[i])) return false;
    ++i;
    ++j;
  }
  // The pattern is used up, so the text must be too: "AB" does not match "A".
  return i == s.size();
}

}  // namespace

bool GridColumn::Passes(const core::Variant& value, const data::Field& field) const {
  auto meets = [&](const FilterCondition& c) {
    switch (c.Operator) {
      case FilterOperator::foBlanks: return value.IsClear();
      case FilterOperator::foNonBlanks: return !value.IsClear();
      case FilterOperator::foLike:
      case FilterOperator::foNotLike: {
        // Compares the field's formatted text, not its raw value, so the pattern has to fit the
        // formatted form.
        const bool like = !value.IsClear() && Like(core::ToCodePoints(core::AnsiUpperCase(field.FormatValue(value))), 0,
                                                   core::ToCodePoints(core::AnsiUpperCase(c.Value.AsString())), 0);
        // A blank value meets neither LIKE nor NOT LIKE.
        return c.Operator == FilterOperator::foLike ? like : !like && !value.IsClear();
      }
      default: break;
    }
    // A blank value meets no comparison, as in the criteria of a database.
    if (value.IsClear() || c.Value.IsClear()) return false;
    const int r = core::Variant::Compare(value, c.Value);
    switch (c.Operator) {
      case FilterOperator::foEqual: return r == 0;
      case FilterOperator::foNotEqual: return r != 0;
      case FilterOperator::foLess: return r < 0;
      case FilterOperator::foLessEqual: return r <= 0;
      case FilterOperator::foGreater: return r > 0;
      default: return r >= 0;
    }
  };
  // Stops at the first condition that settles the answer: a failed one when all must hold, a met
  // one when any will do. For value 2 with conditions 1 or 2, the first leaves it open and the
  // second returns true. If nothing settles it, all held or none did, and filter_all_ is the
  // answer.
  for (const FilterCondition& c : filter_)
    if (meets(c) != filter_all_) return !filter_all_;
  return filter_all_;
}

void GridView::SetGridMode(bool on) {
  if (on == grid_mode_) return;
  grid_mode_ = on;
  dirty_ = true;
  // Filters apply again outside grid mode and may hide the current record.
  if (!on) FocusShownRow();
}

// Moves to the first shown row when the current record is filtered out. It acts only while
// browsing, so a record being edited or added is not left.
void GridView::FocusShownRow() {
  data::DataSet* ds = DataSet();
  if (ds == nullptr || !ds->Active() || RowCount() == 0) return;
  if (FocusedRow() < 0 && ds->State() == data::dsBrowse) SetFocusedRow(0);
}

// Gives the distinct non-blank values of a column in ascending order. It reads all records, not
// just the shown ones, so active filters do not shorten the list; the record being added is not
// included.
std::vector<core::Variant> GridView::FilterValues(const GridColumn& column) const {
  std::vector<core::Variant> out;
  data::DataSet* ds = DataSet();
  data::Field* f = column.Field();
  if (grid_mode_ || f == nullptr) return out;
  const int n = ds->RecordCount();
  for (int r = 1; r <= n; ++r) {
    core::Variant v = ds->ValueAt(r, *f);
    if (!v.IsClear()) out.push_back(std::move(v));
  }
  auto less = [](const core::Variant& a, const core::Variant& b) { return core::Variant::Compare(a, b) < 0; };
  std::stable_sort(out.begin(), out.end(), less);
  // unique() drops only neighbouring duplicates, so it depends on the sort above: 3, 1, 3 becomes
  // 1, 3, 3 and then 1, 3.
  out.erase(std::unique(out.begin(), out.end(),
                        [](const core::Variant& a, const core::Variant& b) { return core::Variant::Compare(a, b) == 0; }),
            out.end());
  return out;
}

// Refused in grid mode, for a column with Filtering off and for a column of another view. An empty
// condition list removes the column's filter.
bool GridView::SetFilter(GridColumn& column, std::vector<FilterCondition> conditions, bool matchAll) {
  if (grid_mode_ || !column.Filtering || column.view_ != this) return false;
  column.filter_ = std::move(conditions);
  column.filter_all_ = matchAll;
  dirty_ = true;
  FocusShownRow();
  return true;
}

// Shows the records equal to any one of the values. An empty list removes the filter, and a null
// among the values matches nothing, because Passes leaves blanks to foBlanks.
bool GridView::FilterBy(GridColumn& column, const std::vector<core::Variant>& values) {
  std::vector<FilterCondition> conditions;
  for (const core::Variant& v : values) conditions.push_back({.Operator = FilterOperator::foEqual, .Value = v});
  return SetFilter(column, std::move(conditions), false);
}

bool GridView::FilterBy(GridColumn& column, const std::vector<FilterCondition>& conditions, bool matchAll) {
  return SetFilter(column, conditions, matchAll);
}

void GridView::ClearFilter(GridColumn& column) {
  column.filter_.clear();
  dirty_ = true;
}

void GridView::ClearFilters() {
  for (GridColumn* c : columns_) c->filter_.clear();
  dirty_ = true;
}

bool GridView::Filtered() const {
  return std::any_of(columns_.begin(), columns_.end(), [](const GridColumn* c) { return !c->filter_.empty(); });
}

// --- footer --------------------------------------------------------------------------------

core::Variant GridView::FooterValue(const GridColumn& column) const {
  if (column.FooterKind == SummaryKind::skNone) return core::Variant::Null();
  int n = RowCount();
  // Counts the shown rows, blank cells included; the other kinds skip blanks.
  if (column.FooterKind == SummaryKind::skCount) return core::Variant(n);
  double sum = 0;
  int count = 0;
  core::Variant best = core::Variant::Null();
  for (int r = 0; r < n; ++r) {
    core::Variant v = Value(r, column);
    if (v.IsClear()) continue;
    ++count;
    if (column.FooterKind == SummaryKind::skSum || column.FooterKind == SummaryKind::skAverage) {
      sum += v.AsFloat();
    } else if (best.IsClear()) {
      best = v;
    } else {
      int c = core::Variant::Compare(v, best);
      if ((column.FooterKind == SummaryKind::skMin && c < 0) || (column.FooterKind == SummaryKind::skMax && c > 0))
        best = v;
    }
  }
  // With no non-blank value the result is Null, not 0, which also avoids dividing by zero. The
  // values 10, blank and 20 average 30 / 2 = 15.
  switch (column.FooterKind) {
    case SummaryKind::skSum: return count > 0 ? core::Variant(sum) : core::Variant::Null();
    case SummaryKind::skAverage: return count > 0 ? core::Variant(sum / count) : core::Variant::Null();
    default: return best;
  }
}

std::string GridView::FooterText(const GridColumn& column) const {
  core::Variant v = FooterValue(column);
  if (column.FooterKind == SummaryKind::skNone || v.IsClear()) return {};
  // Without a format the value keeps its own text, so a minimum or maximum need not be a number;
  // with one it is converted to a float.
  if (column.FooterFormat.empty()) return v.AsString();
  return core::FormatFloat(column.FooterFormat, v.AsFloat());
}

// --- drawing -------------------------------------------------------------------------------------

CellStyle GridView::CellStyleAt(int row, const GridColumn& column) const {
  // The column's own style comes before the view's content style, the selection style replaces
  // either, and the custom-draw handler has the last word.
  CellStyle style = column.HasStyle ? column.Style : ContentStyle;
  GridCell cell;
  cell.Row = row;
  cell.Column = const_cast<GridColumn*>(&column);
  cell.Focused = row >= 0 && row == FocusedRow();
  // The focused row is drawn as selected even when its id is not in selected_.
  cell.Selected = cell.Focused || RowSelected(row);
  if (cell.Selected) style = SelectionStyle;
  if (OnCustomDrawCell) OnCustomDrawCell(const_cast<GridView&>(*this), cell, style);
  return style;
}

CellStyle GridView::HeaderStyleOf(const GridColumn& column) const {
  return column.HasHeaderStyle ? column.HeaderStyle : HeaderStyle;
}

// --- a person's actions ----------------------------------------------------------------------------

void GridView::SetStyleSheet(const GridStyleSheet* sheet) {
  style_sheet_ = sheet;
  // Without a sheet, the styles set so far stay as they are.
  if (sheet == nullptr) return;
  if (sheet->Content) ContentStyle = sheet->Content->Style;
  if (sheet->Header) HeaderStyle = sheet->Header->Style;
  if (sheet->Selection) SelectionStyle = sheet->Selection->Style;
  if (sheet->BandHeader) {
    // The style is copied into the bands that exist at this call.
    for (auto& band : Bands) {
      band.HasHeaderStyle = true;
      band.HeaderStyle = sheet->BandHeader->Style;
    }
  }
}

void GridView::ClickHeader(GridColumn& column) {
  // The handler sees the order the column had when it was clicked.
  if (OnColumnHeaderClick) OnColumnHeaderClick(*this, column);
  // An ascending column turns descending, and any other becomes ascending. The choice is made from
  // column.sort_ before SortBy resets it.
  if (ColumnSorting && column.Sorting && !grid_mode_)
    SortBy(&column, column.sort_ == SortOrder::soAscending ? SortOrder::soDescending : SortOrder::soAscending);
}

void GridView::ClickCell(int row, GridColumn* column, ShiftState shift) {
  if (CanFocus() && !Focused()) SetFocus();
  int recNo = RecNoOfRow(row);
  if (recNo == 0) return;
  // Tells Link::Follow to leave the selection alone while the focus moves. It is reset on an
  // exception too, or later moves would no longer select the focused row.
  keep_selection_ = shift.Ctrl && MultiSelect;
  try {
    SetFocusedRow(row);
  } catch (...) {
    keep_selection_ = false;
    throw;
  }
  keep_selection_ = false;
  uint64_t id = DataSet()->BookmarkAt(recNo).id;
  if (shift.Ctrl && MultiSelect) {
    // insert() reports false for a row that is already selected, so a Ctrl click on it takes it
    // out again.
    if (!selected_.insert(id).second) selected_.erase(id);
  } else {
    // Needed although Follow does the same on a move: clicking the row that is already current
    // moves nothing, and an earlier multiple selection would remain.
    selected_.clear();
    selected_.insert(id);
  }
  if (OnSelectionChanged) OnSelectionChanged(this);
  if (OnCellClick) OnCellClick(*this, row, column);
  if (column != nullptr && column->Kind == ColumnKind::CheckBox) ToggleCheck(row, *column);
}

void GridView::DblClickCell(int row, GridColumn* column) {
  // A double click first acts as a plain click, so it selects the row and toggles a check box
  // column.
  ClickCell(row, column);
  if (OnCellDblClick) OnCellDblClick(*this, row, column);
  DblClick();
}

bool GridView::CanEdit(int row, GridColumn& column) {
  data::Field* f = column.Field();
  data::DataSet* ds = DataSet();
  // A non-null field implies an open dataset, so ds can be used after that test. Only fields of
  // kind Data are editable.
  if (!Editing || ReadOnly() || !Enabled() || !column.Editable || f == nullptr || f->ReadOnly() ||
      f->Kind() != data::FieldKind::Data || !ds->CanModify() || RecNoOfRow(row) == 0)
    return false;
  bool allow = true;
  // Asked last, so the handler can forbid an edit but cannot allow one that the rules above
  // refuse.
  if (OnEditing) OnEditing(*this, column, allow);
  return allow;
}

bool GridView::EditCell(int row, GridColumn& column, const std::string& text) {
  if (!CanEdit(row, column)) return false;
  SetFocusedRow(row);
  source_->Edit();
  data::DataSet* ds = DataSet();
  // Edit() may leave the dataset out of an editing state; nothing is written then.
  if (ds->State() != data::dsEdit && ds->State() != data::dsInsert) return false;
  column.Field()->SetAsString(text);
  // Other edits stay unposted in the current record.
  if (column.Kind == ColumnKind::CheckBox && column.ImmediatePost) ds->Post();
  return true;
}

bool GridView::ToggleCheck(int row, GridColumn& column) {
  if (!CanEdit(row, column)) return false;
  SetFocusedRow(row);
  source_->Edit();
  data::DataSet* ds = DataSet();
  if (ds->State() != data::dsEdit && ds->State() != data::dsInsert) return false;
  data::Field* f = column.Field();
  // A value that differs from ValueChecked counts as unchecked, so the toggle sets ValueChecked.
  bool checked = f->Value() == column.ValueChecked;
  f->SetValue(checked ? column.ValueUnchecked : column.ValueChecked);
  if (column.ImmediatePost) ds->Post();
  return true;
}

// Does not ask CanEdit, so the button also works in cells that cannot be edited. It returns true
// even when no handler is set.
bool GridView::ClickButton(int row, GridColumn& column) {
  if (!Enabled() || RecNoOfRow(row) == 0) return false;
  SetFocusedRow(row);
  if (column.OnButtonClick) column.OnButtonClick(&column);
  return true;
}

bool GridView::PickItem(int row, GridColumn& column, int index) {
  if (index < 0 || index >= column.Items.Count()) return false;
  // The item's text goes through EditCell, so the same editing rules apply as for typed text.
  return EditCell(row, column, column.Items[index]);
}

bool GridView::DefaultKeyDown(Word key, ShiftState shift) {
  int row = FocusedRow();
  int n = RowCount();
  if (n == 0) return false;
  switch (key) {
    // The limits hold the focus at the ends: with 5 rows, Down on row 4 gives min(5, 4) = 4. With
    // no focused row (-1), both Down and Up lead to row 0.
    case VK_DOWN: SetFocusedRow(std::min(row + 1, n - 1)); return true;
    case VK_UP: SetFocusedRow(std::max(row - 1, 0)); return true;
    case VK_HOME:
      // Without Ctrl the key is reported as unused.
      if (!shift.Ctrl) return false;
      SetFocusedRow(0);
      return true;
    case VK_END:
      if (!shift.Ctrl) return false;
      SetFocusedRow(n - 1);
      return true;
    default: return false;
  }
}

}  // namespace ui
