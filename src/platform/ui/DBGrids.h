// DBGrid: the data grid. It shows the records of a data source in rows and
// the fields in columns (declared columns, or one per visible field while no
// column is declared), keeps a selected column (SelectedIndex), offers title
// clicks, double clicks, cell editing (typing into the selected cell starts
// the dataset's edit; the text is written when the cell is left or the
// dataset posts), Insert and Ctrl+Del, and computes each cell's style through
// the custom-draw rule OnDrawColumnCell, so tests can read what a person sees.
// UI thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/StringList.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/ui/Control.h"

namespace ui {

class DBGrid;

struct ColumnTitle {
  std::string Caption;
  ui::Alignment Alignment = ui::Alignment::LeftJustify;
  ui::Font Font;
  ui::Color Color = clBtnFace;
};

class DBGridColumn {
 public:
  explicit DBGridColumn(DBGrid& grid) : grid_(grid) {}
  DBGrid& Grid() const { return grid_; }
  std::string FieldName;
  //! The field of the grid's dataset named FieldName, nullptr when there is none.
  data::Field* Field() const;
  ColumnTitle Title;
  int Width = 64;
  bool Visible = true;
  //! The column's own alignment; unset, the column takes its field's.
  std::optional<ui::Alignment> Alignment;
  //! Alignment when set, else the field's (numbers right), else left.
  ui::Alignment EffectiveAlignment() const;
  bool ReadOnly = false;
  ui::Color Color = clWindow;
  ui::Font Font;
  core::StringList PickList;
  int Index() const;

 private:
  DBGrid& grid_;
};

struct DBGridOptions {
  bool Editing = true;
  bool Titles = true;
  bool RowSelect = false;
  //! Several rows can be selected (SelectedRows); a click selects its row
  //! alone, Ctrl+click adds or removes it.
  bool MultiSelect = false;
  bool AlwaysShowSelection = false;
  bool ConfirmDelete = true;
  bool CancelOnExit = true;
  bool Tabs = false;
};

//! The custom-draw rule: rect-less, it adjusts the style of one cell.
using DrawColumnCellEvent =
    std::function<void(DBGrid& grid, int recNo, DBGridColumn& column, bool selected, CellStyle& style)>;

//! The rows selected in a multi-select grid, as bookmarks of the grid's
//! dataset, in the dataset's order. Rows that left the dataset drop out.
class DBGridBookmarks {
 public:
  explicit DBGridBookmarks(DBGrid& grid) : grid_(grid) {}
  int Count() const;
  //! Bookmark i (0-based); out of range raises core::Exception "List index out of bounds (i)".
  data::Bookmark Items(int i) const;
  //! Whether the dataset's current row is selected.
  bool CurrentRowSelected() const;
  void SetCurrentRowSelected(bool on);
  bool Find(const data::Bookmark& b) const { return ids_.count(b.id) != 0; }
  void Clear() { ids_.clear(); }

 private:
  std::vector<data::Bookmark> InOrder() const;
  DBGrid& grid_;
  std::set<uint64_t> ids_;
};

class DBGrid : public Control {
 public:
  explicit DBGrid(Component* owner = nullptr);
  ~DBGrid() override;
  UI_CLASS_NAME("TDBGrid")

  data::DataSource* DataSource() const { return source_; }
  void SetDataSource(data::DataSource* ds);
  data::DataSet* DataSet() const { return source_ != nullptr ? source_->GetDataSet() : nullptr; }

  // --- columns ------------------------------------------------------------
  //! Declares a column (the grid stops making columns from the fields).
  DBGridColumn* AddColumn(const std::string& fieldName, const std::string& caption = {}, int width = 64);
  int ColumnCount() const;
  //! Column i of the columns in force; out of range raises core::Exception.
  DBGridColumn* Columns(int i) const;
  DBGridColumn* ColumnByFieldName(const std::string& fieldName) const;
  //! Drops declared columns: columns follow the fields again.
  void ClearColumns();
  bool DeclaredColumns() const { return !declared_.empty(); }

  int SelectedIndex() const { return selected_index_; }
  //! Moves the selected column (the pending cell text is written first).
  void SetSelectedIndex(int i);
  data::Field* SelectedField() const;
  DBGridColumn* SelectedColumn() const;

  DBGridOptions Options;

  // --- rows -------------------------------------------------------------------
  int RowCount() const;
  //! The dataset's current record (1-based), 0 without one.
  int Row() const;
  std::string CellText(int recNo, int column) const;
  CellStyle CellStyleAt(int recNo, int column) const;
  DrawColumnCellEvent OnDrawColumnCell;

  //! The selected rows (Options.MultiSelect).
  DBGridBookmarks& SelectedRows() { return selected_rows_; }
  const DBGridBookmarks& SelectedRows() const { return selected_rows_; }

  // --- events ---------------------------------------------------------------------
  std::function<void(DBGridColumn& column)> OnTitleClick;
  std::function<void(DBGridColumn& column)> OnCellClick;
  NotifyEvent OnColEnter;
  NotifyEvent OnColExit;

  // --- a person's actions (route through ui/Dispatch.h RunEvent when testing) ---
  void ClickTitle(int column);
  //! Focus on the grid, moves to the record and the column; with
  //! Options.MultiSelect the row becomes the only one selected (Ctrl: its
  //! selection toggles); then OnCellClick.
  void ClickCell(int recNo, int column, ShiftState shift = ssNone);
  void DblClickCell(int recNo, int column);

  //! Text typed into the selected cell and not yet written.
  const std::string& EditText() const { return edit_text_; }
  bool EditorMode() const { return editing_; }
  //! Writes the pending cell text into its field.
  void UpdateCell();

  bool WantsKey(Word key) const override;
  bool DefaultKeyDown(Word key, ShiftState shift) override;
  bool DefaultKeyPress(char32_t ch) override;
  void DoExit() override;

 private:
  class Link;
  std::vector<DBGridColumn*> InForce() const;
  void RebuildDefaultColumns();
  bool CanEditCell() const;
  data::DataSource* source_ = nullptr;
  std::unique_ptr<Link> link_;
  std::vector<std::unique_ptr<DBGridColumn>> declared_;
  std::vector<std::unique_ptr<DBGridColumn>> defaults_;
  int selected_index_ = 0;
  DBGridBookmarks selected_rows_{*this};
  std::string edit_text_;
  bool editing_ = false;
};

}  // namespace ui
