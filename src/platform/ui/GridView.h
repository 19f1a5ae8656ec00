// GridView: the table view of the grid pack, with an optional set of bands
// (GridBandedView). Columns carry a caption, a field, a width, visibility,
// alignments, a sort order, whether they can be edited, and a kind (text,
// check box, button, drop-down); bands carry captions and header styles; the
// footer sums, counts, averages or takes the least or greatest value of a
// column under a format. Rows are the records of the data source in display
// order (sorted by the columns' sort orders, stably, and kept to the rows
// that meet every column's filter); the focused row follows the dataset's
// current record; several rows can be selected. In grid mode the data
// controller reads rows as they are shown, in the dataset's own order, and
// column filters and sort orders wait, kept, until grid mode ends. What a cell
// looks like is computed: the default colours, then the custom-draw rule
// OnCustomDrawCell, so tests read the style a person would see per cell.
// UI thread only.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/StringList.h"
#include "platform/core/Variant.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/ui/Control.h"
#include "platform/ui/StyleRepository.h"

namespace ui {

class GridView;

enum class SortOrder { soNone, soAscending, soDescending };
enum class SummaryKind { skNone, skSum, skMin, skMax, skCount, skAverage };
enum class ColumnKind { Text, CheckBox, Button, DropDown, Image };

//! How a column's filter compares the row's value with a condition's value.
//! foLike and foNotLike match the display text against a pattern in which
//! '%' stands for any text and '_' for one character, without regard to case.
enum class FilterOperator {
  foEqual,
  foNotEqual,
  foLess,
  foLessEqual,
  foGreater,
  foGreaterEqual,
  foLike,
  foNotLike,
  foBlanks,
  foNonBlanks
};

//! One condition of a column's filter; Value is of the column's field type
//! (a pattern text for the like operators, unused for blanks and non-blanks).
struct FilterCondition {
  FilterOperator Operator = FilterOperator::foEqual;
  core::Variant Value;
};

//! A column of a grid view. Owned like the view (by the form), so it can be
//! found by name; it removes itself from its view when freed.
class GridColumn : public Component {
 public:
  explicit GridColumn(Component* owner = nullptr);
  ~GridColumn() override;
  UI_CLASS_NAME("TGridColumn")

  GridView* View() const { return view_; }
  //! Position among the view's columns, -1 without a view.
  int Index() const;
  void SetIndex(int i);

  std::string Caption;
  std::string FieldName;
  //! The field of the view's dataset named FieldName, nullptr when absent.
  data::Field* Field() const;
  int Width = 64;
  bool Visible = true;
  ui::Alignment Alignment = ui::Alignment::LeftJustify;
  ui::Alignment HeaderAlignment = ui::Alignment::LeftJustify;
  //! Column-level Options.Editing.
  bool Editable = true;
  ColumnKind Kind = ColumnKind::Text;
  //! Check-box column values.
  core::Variant ValueChecked = core::Variant(true);
  core::Variant ValueUnchecked = core::Variant(false);
  //! Check-box column: a person's toggle posts the record at once.
  bool ImmediatePost = false;
  //! Drop-down column items.
  core::StringList Items;
  //! Button column: a person clicked the cell's button.
  NotifyEvent OnButtonClick;
  //! Banded views: the band the column sits in, and its order there.
  int BandIndex = 0;
  int ColIndex = 0;
  //! Footer summary.
  SummaryKind FooterKind = SummaryKind::skNone;
  std::string FooterFormat;
  //! Content and header styles of the column; unset keeps the view's.
  bool HasStyle = false;
  CellStyle Style;
  bool HasHeaderStyle = false;
  CellStyle HeaderStyle;

  //! Options.Filtering: a person may filter the view by this column.
  bool Filtering = true;
  //! Options.Sorting: a header click sorts by this column.
  bool Sorting = true;

  SortOrder GetSortOrder() const { return sort_; }
  //! Sorts the view by this column (other columns keep theirs; see GridView::SortBy).
  void SetSortOrder(SortOrder o);
  //! The column's filter: its conditions, met all (matchAll) or any; empty: no filter.
  const std::vector<FilterCondition>& FilterConditions() const { return filter_; }
  bool FilterMatchAll() const { return filter_all_; }

 private:
  friend class GridView;
  bool Passes(const core::Variant& value, const data::Field& field) const;
  GridView* view_ = nullptr;
  SortOrder sort_ = SortOrder::soNone;
  int sort_index_ = 0;
  std::vector<FilterCondition> filter_;
  bool filter_all_ = true;
};

struct GridBand {
  GridBand() = default;
  explicit GridBand(std::string caption) : Caption(std::move(caption)) {}
  std::string Caption;
  bool Visible = true;
  int Width = 0;
  ui::Alignment HeaderAlignment = ui::Alignment::Center;
  bool HasHeaderStyle = false;
  CellStyle HeaderStyle;
};

//! One cell as the custom-draw rule sees it.
struct GridCell {
  int Row = -1;                    //!< display row
  GridColumn* Column = nullptr;
  bool Focused = false;            //!< the focused row
  bool Selected = false;           //!< a selected row (the focused one included)
};

using CustomDrawCellEvent = std::function<void(GridView& view, const GridCell& cell, CellStyle& style)>;

class GridView : public Control {
 public:
  explicit GridView(Component* owner = nullptr);
  ~GridView() override;
  UI_CLASS_NAME("TGridTableView")

  // --- data -------------------------------------------------------------------
  data::DataSource* DataSource() const { return source_; }
  void SetDataSource(data::DataSource* ds);
  data::DataSet* DataSet() const { return source_ != nullptr ? source_->GetDataSet() : nullptr; }
  std::string KeyFieldNames;

  // --- columns and bands ----------------------------------------------------------
  //! A new column owned by the view's owner (or the view), named name, last in order.
  GridColumn* CreateColumn(const std::string& name = {});
  //! Adds an existing column (it leaves its former view).
  void AddColumn(GridColumn* c);
  void RemoveColumn(GridColumn* c);
  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  //! Column i; out of range raises core::Exception.
  GridColumn* Columns(int i) const;
  GridColumn* ColumnByFieldName(const std::string& fieldName) const;
  //! Frees every column.
  void ClearColumns();
  //! One column per field of the open dataset (caption: the display label).
  void CreateAllColumns();
  //! The visible columns, in order (banded: band by band, then ColIndex).
  std::vector<GridColumn*> VisibleColumns() const;
  std::vector<GridBand> Bands;

  // --- options and styles -------------------------------------------------------------
  bool Editing = true;        //!< OptionsData.Editing
  bool MultiSelect = false;   //!< OptionsSelection.MultiSelect
  bool ColumnSorting = true;  //!< a header click sorts
  bool Footer = false;
  bool ColumnAutoWidth = false;
  CellStyle ContentStyle;
  CellStyle HeaderStyle{clBtnFace, {}};
  CellStyle SelectionStyle{clHighlight, {clHighlightText, {}, "Tahoma", 8}};
  //! Takes the content, header and selection styles of sheet (and, for a
  //! sheet of banded views, the header style of every band); the view keeps
  //! the sheet it applied. nullptr forgets the sheet and keeps the styles.
  void SetStyleSheet(const GridStyleSheet* sheet);
  const GridStyleSheet* StyleSheet() const { return style_sheet_; }

  void BeginUpdate() { ++update_count_; }
  void EndUpdate();
  bool Updating() const { return update_count_ > 0; }

  // --- rows in display order ------------------------------------------------------------
  int RowCount() const;
  //! The dataset record (1-based) shown in display row row (0-based); 0 when out of range.
  int RecNoOfRow(int row) const;
  //! The display row of record recNo, -1 when it is not shown.
  int RowOfRecNo(int recNo) const;
  core::Variant Value(int row, const GridColumn& column) const;
  //! Value of any field of the row's record, shown in a column or not.
  core::Variant Value(int row, const std::string& fieldName) const;
  std::string DisplayText(int row, const GridColumn& column) const;
  //! Calls f for every row in display order.
  void ForEachRow(const std::function<void(int row)>& f) const;

  // --- focus and selection ------------------------------------------------------------------
  //! The display row of the dataset's current record, -1 without one.
  int FocusedRow() const;
  //! Moves the dataset to the row's record (OnFocusedRecordChanged).
  void SetFocusedRow(int row);
  bool RowSelected(int row) const;
  int SelectedRowCount() const;
  //! The selected rows in display order.
  std::vector<int> SelectedRows() const;
  //! Selects row (add keeps the others when MultiSelect is on).
  void SelectRow(int row, bool add = false);
  void UnselectRow(int row);
  void ClearSelection();
  void SelectAll();

  // --- grid mode, filtering and sorting --------------------------------------------------------
  bool GridMode() const { return grid_mode_; }
  //! Switches the data controller's grid mode. Leaving it loads every record
  //! into the view and applies the kept filters and sort orders; the focused
  //! row moves to the first shown one when its record is filtered out.
  void SetGridMode(bool on);
  //! Sorts by column alone in order (soNone: unsorted).
  void SortBy(GridColumn* column, SortOrder order);
  //! The filter's pick list of column: its distinct non-null values over every
  //! record, ascending. Empty in grid mode.
  std::vector<core::Variant> FilterValues(const GridColumn& column) const;
  //! Shows only the rows whose value of column is one of values (an empty
  //! list clears the column's filter). False, and nothing changes, in grid
  //! mode or when the column does not filter (GridColumn::Filtering).
  bool FilterBy(GridColumn& column, const std::vector<core::Variant>& values);
  //! Shows only the rows meeting the conditions: all of them (matchAll) or
  //! any. False, and nothing changes, where FilterBy of values refuses.
  bool FilterBy(GridColumn& column, const std::vector<FilterCondition>& conditions, bool matchAll);
  //! Removes the column's filter (also in grid mode: nothing is applied then).
  void ClearFilter(GridColumn& column);
  void ClearFilters();
  //! A column has a filter (applied or, in grid mode, kept).
  bool Filtered() const;

  // --- footer ---------------------------------------------------------------------------------
  //! The summary of the column over the shown rows; Null for skNone, and for
  //! a sum, average, least or greatest value over no rows or only Null values.
  core::Variant FooterValue(const GridColumn& column) const;
  //! The summary under the column's format (FormatFloat), "" for skNone.
  std::string FooterText(const GridColumn& column) const;

  // --- drawing --------------------------------------------------------------------------------
  CustomDrawCellEvent OnCustomDrawCell;
  CellStyle CellStyleAt(int row, const GridColumn& column) const;
  CellStyle HeaderStyleOf(const GridColumn& column) const;

  // --- events ---------------------------------------------------------------------------------
  std::function<void(GridView& view, GridColumn& column)> OnColumnHeaderClick;
  std::function<void(GridView& view, int row, GridColumn* column)> OnCellClick;
  std::function<void(GridView& view, int row, GridColumn* column)> OnCellDblClick;
  std::function<void(GridView& view, int previousRow, int row)> OnFocusedRecordChanged;
  NotifyEvent OnSelectionChanged;
  std::function<void(GridView& view, GridColumn& column, bool& allow)> OnEditing;

  // --- a person's actions -------------------------------------------------------------------------
  //! Header click: OnColumnHeaderClick first (it sees the order the column
  //! had when clicked), then, with ColumnSorting and the column's Sorting and
  //! outside grid mode, the column's order toggles (ascending first, then
  //! descending, others cleared).
  void ClickHeader(GridColumn& column);
  //! Focus on the view, the row becomes focused (and selected: with Ctrl added
  //! to the selection), then OnCellClick; a check-box cell that can be edited toggles.
  void ClickCell(int row, GridColumn* column, ShiftState shift = ssNone);
  void DblClickCell(int row, GridColumn* column);
  //! Types text into the cell: false when the view, column or field cannot be
  //! edited or OnEditing refuses; else the record goes into edit and the field takes the text
  //! (posted at once in a check-box column with ImmediatePost).
  bool EditCell(int row, GridColumn& column, const std::string& text);
  bool ToggleCheck(int row, GridColumn& column);
  bool ClickButton(int row, GridColumn& column);
  bool PickItem(int row, GridColumn& column, int index);

  bool WantsKey(Word key) const override { return key == VK_UP || key == VK_DOWN; }
  bool DefaultKeyDown(Word key, ShiftState shift) override;

 private:
  class Link;
  friend class GridColumn;
  const std::vector<int>& Order() const;
  bool CanEdit(int row, GridColumn& column);
  bool SetFilter(GridColumn& column, std::vector<FilterCondition> conditions, bool matchAll);
  //! After the shown rows changed: the focus leaves a record no longer shown.
  void FocusShownRow();
  bool grid_mode_ = false;
  data::DataSource* source_ = nullptr;
  std::unique_ptr<Link> link_;
  std::vector<GridColumn*> columns_;
  std::set<uint64_t> selected_;  // bookmarks of selected records
  mutable std::vector<int> order_;   // display row -> record number
  mutable std::vector<int> row_of_;  // record number -> display row (-1: not shown)
  mutable bool dirty_ = true;
  mutable int records_ = -1;  // records the order was built over
  int update_count_ = 0;
  int sort_counter_ = 0;
  int last_focused_ = -1;
  bool keep_selection_ = false;
  const GridStyleSheet* style_sheet_ = nullptr;
};

//! The table view with bands.
class GridBandedView : public GridView {
 public:
  explicit GridBandedView(Component* owner = nullptr) : GridView(owner) {}
  UI_CLASS_NAME("TGridBandedTableView")
};

}  // namespace ui
