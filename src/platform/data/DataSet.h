// DataSet: the base of every record set (queries, in-memory tables): fields,
// the state machine (inactive, browse, edit, insert), navigation, events,
// bookmarks, filtering and cached updates.
//
// Rows live in memory once the dataset is open. Each row carries an id that the
// dataset owns (1, 2, 3... in fetch order per open; inserted rows continue the
// count); bookmarks and the update cache are keyed by it, never by a value the
// user can edit. With cached updates, Post and Delete only change the cache;
// ApplyUpdates writes it through the update object, CommitUpdates clears it,
// CancelUpdates restores it.
//
// Events are replaceable slots run in the order the class library runs them:
//   Open:   BeforeOpen, AfterOpen, AfterScroll
//   Close:  BeforeClose, AfterClose
//   Insert/Append: BeforeInsert, BeforeScroll, OnNewRecord, AfterInsert, AfterScroll
//   Edit:   BeforeEdit, AfterEdit
//   Post:   BeforePost, AfterPost
//   Cancel: BeforeCancel, (BeforeScroll when inserting), AfterCancel, (AfterScroll)
//   Delete: BeforeDelete, BeforeScroll, AfterDelete, AfterScroll
//   moves:  BeforeScroll, AfterScroll
// An exception raised by a Before event (or OnNewRecord) stops the operation and
// leaves the state and the record as they were. Errors of the data layer are
// core::EDatabaseError, prefixed with the dataset's Name when it has one
// ("Q_Produto: Field 'X' not found").
//
// Not thread-safe: a dataset, its fields and data sources are used from one thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Variant.h"
#include "platform/data/Field.h"
#include "platform/data/Params.h"
#include "platform/oradb/Session.h"

namespace data {

class DataSource;
class UpdateSQL;
class Database;

enum DataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsCalcFields, dsFilter };

enum class UpdateStatus : uint8_t { Unmodified, Modified, Inserted, Deleted };

//! Options of Locate.
enum LocateOption : unsigned { loCaseInsensitive = 1, loPartialKey = 2 };
using LocateOptions = unsigned;

//! A position in a dataset, valid while its row exists (see BookmarkValid).
struct Bookmark {
  uint64_t id = 0;  //!< 0: no bookmark
  bool Assigned() const { return id != 0; }
};

//! The fields of a dataset in order.
class FieldList {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  //! Field i; out of range raises core::Exception "List index out of bounds (i)".
  Field& operator[](int i) const;
  //! Case-insensitive; nullptr when absent.
  Field* FindField(std::string_view name) const;

 private:
  friend class DataSet;
  void Rebuild();
  std::vector<Field*> items_;
  // Looked up by a name's upper case without making a string of it.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, Field*, NameHash, std::equal_to<>> by_name_;  // upper-case name
};

class DataSet {
 public:
  DataSet();
  virtual ~DataSet();
  DataSet(const DataSet&) = delete;
  DataSet& operator=(const DataSet&) = delete;

  //! Component name; prefixes the data layer's error messages.
  std::string Name;

  // --- fields ------------------------------------------------------------
  FieldList& Fields() { return fields_; }
  const FieldList& Fields() const { return fields_; }
  int FieldCount() const { return fields_.Count(); }
  //! Case-insensitive ("LEVEL#2" included); raises EDatabaseError "Field 'X' not found".
  Field& FieldByName(std::string_view name) const;
  //! nullptr when absent.
  Field* FindField(std::string_view name) const { return fields_.FindField(name); }
  //! A persistent data field: when a dataset has any, an open binds them to
  //! the columns of the same name (a missing column raises "Field 'X' not
  //! found") and makes no default fields. Only while closed; a duplicate name
  //! raises "Duplicate field name 'X'".
  Field& AddField(std::string name, FieldType type, int size = 0);
  //! A calculated field, set in OnCalcFields. Only while closed.
  Field& AddCalcField(std::string name, FieldType type, int size = 0);
  //! Removes every persistent field. Only while closed.
  void ClearFields();

  // --- state ------------------------------------------------------------
  DataSetState State() const { return state_; }
  bool Active() const { return state_ != dsInactive; }
  //! Whether a row is being edited or inserted (dsEdit or dsInsert).
  bool Editing() const { return state_ == dsEdit || state_ == dsInsert; }
  //! Open() or Close().
  void SetActive(bool v);
  //! Runs BeforeOpen, opens (the descendant fetches its rows), AfterOpen and
  //! AfterScroll. On error the dataset stays closed. Open on an open dataset does nothing.
  void Open();
  //! Discards a pending edit and the update cache. Close on a closed dataset does nothing.
  void Close();
  //! True when a field was written since the record entered edit or insert state.
  bool Modified() const { return modified_; }

  // --- editing ------------------------------------------------------------
  //! A new record before the current one.
  void Insert();
  //! A new record at the end.
  void Append();
  //! Puts the current record in edit state; on an empty dataset it inserts.
  void Edit();
  //! Asks the data links to write pending input, checks required fields and
  //! stores the record (in the cache, or through the update object at once
  //! when updates are not cached). On error the record stays in edit / insert state.
  void Post();
  //! Asks the data links to write their pending input into the record now,
  //! without posting it. Raises "Dataset not in edit or insert mode" outside
  //! those states; an error of a control's input propagates.
  void UpdateRecord();
  void Cancel();
  //! Deletes the current record (cancels a pending insert). Raises
  //! "Cannot perform this operation on an empty dataset" without a record.
  void Delete();
  //! Post when modified, Cancel otherwise (before moving away from a record).
  void CheckBrowseMode();
  //! Whether Post / Delete may change this dataset.
  virtual bool CanModify() const { return true; }

  // --- navigation ------------------------------------------------------------
  void First();
  void Last();
  void Next();
  void Prior();
  //! Moves distance records (negative: back); returns how many it moved.
  int MoveBy(int distance);
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  //! 1-based position of the current record among the visible ones; 0 without one.
  int RecNo() const;
  //! Moves to record n (1-based); out of range is ignored.
  void SetRecNo(int n);
  //! Visible records (a record being inserted counts once it is posted).
  int RecordCount() const;
  //! No record to show: a record being inserted counts (as in the class library).
  bool IsEmpty() const { return state_ == dsInactive || visible_.empty(); }

  //! Moves to the first visible record whose fields (names separated by ";")
  //! equal the values; returns false and stays put when none matches.
  //! loCaseInsensitive compares texts without regard to case, loPartialKey
  //! matches texts that begin with the value.
  bool Locate(std::string_view keyFields, const std::vector<core::Variant>& keyValues,
              LocateOptions options = 0);
  bool Locate(std::string_view keyFields, const core::Variant& keyValue, LocateOptions options = 0) {
    return Locate(keyFields, std::vector<core::Variant>{keyValue}, options);
  }
  //! The resultField of the first record whose key fields equal the values,
  //! without moving; Null when none matches.
  core::Variant Lookup(std::string_view keyFields, const std::vector<core::Variant>& keyValues,
                       std::string_view resultField);
  core::Variant Lookup(std::string_view keyFields, const core::Variant& keyValue, std::string_view resultField) {
    return Lookup(keyFields, std::vector<core::Variant>{keyValue}, resultField);
  }

  Bookmark GetBookmark() const;
  //! Raises EDatabaseError "Record not found" when the bookmark is not valid.
  void GotoBookmark(const Bookmark& b);
  //! True when the bookmark's record is still among the visible records.
  bool BookmarkValid(const Bookmark& b) const;
  void FreeBookmark(Bookmark&) {}

  // --- rows for grids (no cursor move) ------------------------------------------------
  //! The value of field on visible record recNo (1-based); the current
  //! record shows its pending edit. Out of range gives Null.
  core::Variant ValueAt(int recNo, const Field& field) const;
  std::string DisplayTextAt(int recNo, const Field& field) const { return field.FormatValue(ValueAt(recNo, field)); }
  Bookmark BookmarkAt(int recNo) const;

  // --- filtering ------------------------------------------------------------
  //! Predicate over the record being judged (read its fields as usual); set
  //! it before Filtered or call Refilter after changing it.
  std::function<bool(DataSet&)> OnFilterRecord;
  bool Filtered() const { return filtered_; }
  void SetFiltered(bool v);
  //! Judges every record again; goes to the first record.
  void Refilter();

  // --- controls ------------------------------------------------------------
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return controls_disabled_ > 0; }

  // --- cached updates ------------------------------------------------------
  bool CachedUpdates() const { return cached_updates_; }
  //! Switching off drops the cache (CancelUpdates first).
  void SetCachedUpdates(bool v);
  UpdateSQL* UpdateObject() const { return update_object_; }
  void SetUpdateObject(UpdateSQL* u) { update_object_ = u; }
  //! True while the cache holds changes.
  bool UpdatesPending() const { return !cache_.empty(); }
  //! Status of the current record in the cache.
  UpdateStatus GetUpdateStatus() const;
  //! Writes every cached change, in the order of change, through the update
  //! object (InsertSQL / ModifySQL / DeleteSQL; ":FIELD" bound from the new
  //! value, ":OLD_FIELD" from the old one; an empty or comment-only statement
  //! writes nothing). Posts a pending edit first. Runs inside the database's
  //! open transaction, or in one of its own when none is open. On error it
  //! raises, the cache is unchanged (and the own transaction rolled back).
  //! The cache is kept until CommitUpdates. With an update object that writes
  //! by columns (UpdateSQL::SetModifyByColumns) a modified row sets only the
  //! columns whose fields differ from the stored values (a row that changed
  //! none writes nothing); a checked column that another session changed
  //! meanwhile makes it raise "Record changed by another user".
  void ApplyUpdates();
  //! Clears the cache: the current values become the stored ones; deleted rows go.
  //! Writes nothing: a row only cached is lost from the database's view.
  void CommitUpdates();
  //! Writes a row "at once": posts a pending edit, applies the cache
  //! (ApplyUpdates: in the caller's open transaction, else atomically in one
  //! of its own) and then clears it (CommitUpdates). On error it raises and
  //! the cache is kept as it was, so nothing is lost and the write can be
  //! retried or cancelled. Without cached updates, posting is the write.
  void ApplyAndCommitUpdates();
  //! Restores edited rows, drops inserted ones and brings deleted ones back.
  void CancelUpdates();
  //! Restores the current record's cached change only.
  void RevertRecord();

  // --- events ------------------------------------------------------------
  using Event = std::function<void(DataSet&)>;
  Event BeforeOpen, AfterOpen, BeforeClose, AfterClose;
  Event BeforeInsert, AfterInsert, OnNewRecord;
  Event BeforeEdit, AfterEdit, BeforePost, AfterPost, BeforeCancel, AfterCancel;
  Event BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
  //! Sets the calculated fields of a record (the dataset is in dsCalcFields).
  Event OnCalcFields;
  //! Free integer for the system's code.
  int Tag = 0;

  //! The database writes go to (the update object runs there); nullptr for
  //! datasets that write nowhere.
  virtual Database* GetDatabase() const { return nullptr; }

 protected:
  //! A row of the dataset; values[i] belongs to field i. A fetched row is
  //! read in place from the fetched rows (fetched: its index there, values
  //! empty) until it is changed or judged; then its values are built.
  struct Row {
    static constexpr uint32_t kBuilt = UINT32_MAX;
    uint64_t id = 0;
    uint32_t fetched = kBuilt;
    std::vector<core::Variant> values;
    std::vector<core::Variant> old;  //!< values as stored, kept once the row changes (empty: same as values)
    UpdateStatus status = UpdateStatus::Unmodified;
    bool deleted = false;
    bool cached = false;     //!< listed in the update cache
    uint64_t changeSeq = 0;  //!< order of change in the cache
  };

  //! Value of field index of a row, built or not.
  core::Variant RowValue(const Row& r, int index) const;
  //! The value as the database holds it (for an unchanged row, its value).
  core::Variant StoredValue(const Row& r, int index) const { return r.old.empty() ? RowValue(r, index) : r.old[index]; }
  //! The row's values, built from the fetched rows first when needed.
  std::vector<core::Variant>& Values(Row& r);
  //! Descendants fetch: build the fields (SetupFields) and the rows (AddFetchedRow).
  virtual void InternalOpen() = 0;
  virtual void InternalClose() {}
  //! db is being destroyed while this dataset still refers to it (its close
  //! raised): forget every pointer to it.
  virtual void ForgetDatabase(const Database& db) { (void)db; }
  //! Writes one change at once (updates not cached). Default: the update
  //! object when there is one, else nothing (the row lives in memory only).
  virtual void InternalWrite(const Row& row, UpdateStatus kind);

  //! A column of a fetched result, as the descendant describes it.
  struct ColumnInfo {
    std::string name;
    FieldType type = FieldType::String;
    int size = 0;
  };
  //! Builds the field list for an open: the persistent data fields bound to
  //! the columns of their names (a missing column raises "Field 'X' not
  //! found"), or one default field per column when there are none; the
  //! calculated fields follow. Returns, per column, its field index (-1 unused).
  std::vector<int> SetupFields(const std::vector<ColumnInfo>& columns);
  //! Appends a fetched row (values by field index, FieldCount() of them).
  void AddFetchedRow(std::vector<core::Variant> values);
  //! Appends every row of rows, read in place: fieldColumn gives, per field,
  //! its column in rows (-1: none, the field reads Empty).
  void AddFetchedRows(std::shared_ptr<const oradb::RowSet> rows, std::vector<int> fieldColumn);
  //! Drops every row and the update cache (a pending edit is cancelled first).
  void ClearRows();
  void ReserveRows(size_t n) { rows_.reserve(n); }

  [[noreturn]] void Error(const std::string& message) const;
  void CheckActive() const;
  void CheckInactive() const;

 private:
  // AddField and AddCalcField: a field kept across opens, names unique without regard to case.
  Field& AddPersistentField(std::string name, FieldType type, int size, FieldKind kind);
  friend class Field;
  friend class DataSource;
  friend class Database;
  void RaiseIfNotWritable(const Field& f) const;
  core::Variant ReadValue(int index) const;
  core::Variant ReadOldValue(int index) const;
  bool FieldModified(int index) const;
  void WriteValue(Field& f, core::Variant v);
  const Row* CurrentRow() const;
  Row* CurrentRow();
  void NewRecord(bool append);
  void ComputeCalcFields(std::vector<core::Variant>& values);
  bool PassesFilter(std::vector<core::Variant>& values);
  bool PassesFilter(Row& row);
  void RebuildVisible();
  void MarkChanged(Row& row, UpdateStatus status);
  void DropFromCache(Row& row);
  void EraseRow(Row* row);
  int VisibleIndexOf(const Row* row) const;
  //! How each parameter of an update statement is bound: field index, old or new value.
  struct UpdatePlan {
    const ParsedSQL* sql = nullptr;
    bool empty = true;
    std::vector<std::pair<const Field*, bool>> binds;
  };
  UpdatePlan PlanUpdate(UpdateStatus kind);
  UpdatePlan PlanFor(const ParsedSQL& sql);
  //! Runs the plan for row; returns the rows the statement changed.
  int64_t RunUpdate(const Row& row, const UpdatePlan& plan);
  //! Writes a modified row by its changed columns (UpdateSQL::ModifiesByColumns).
  void WriteChangedColumns(const Row& row);
  void RemoveRows(const std::function<bool(const Row&)>& drop);
  void SetState(DataSetState s);
  void Notify(int event, Field* field);
  bool missed_active_ = false;
  void DoScroll(const std::function<void()>& move);
  void AttachDataSource(DataSource* ds);
  //! A key value as the comparisons of a search read it, worked out at its
  //! first use and kept for the other rows.
  struct KeyForm {
    std::optional<std::string> text;
    std::optional<double> number;
  };
  bool Matches(const Row& row, const std::vector<Field*>& keys, const std::vector<core::Variant>& values,
               LocateOptions options, std::vector<KeyForm>& forms) const;
  std::vector<Field*> KeyFields(std::string_view names) const;
  void ResetEditFlags();
  void DetachDataSource(DataSource* ds);

  FieldList fields_;
  std::vector<std::unique_ptr<Field>> persistent_;
  std::vector<std::unique_ptr<Field>> defaults_;
  std::vector<std::unique_ptr<Row>> rows_;  // every row, deleted ones included, in order
  std::shared_ptr<const oradb::RowSet> fetched_;  // rows as fetched, read in place (Row::fetched)
  std::vector<int> fetched_column_;         // per field: its column in fetched_, -1 none
  std::vector<Row*> visible_;               // rows shown, in order
  std::vector<Row*> cache_;                 // rows with a cached change (ordered on apply)
  int cursor_ = -1;                         // index into visible_
  uint64_t next_id_ = 1;
  uint64_t next_change_ = 1;
  DataSetState state_ = dsInactive;
  bool eof_ = true, bof_ = true;
  bool modified_ = false;
  std::vector<bool> field_modified_;
  std::vector<core::Variant> edit_;         // edit buffer in dsEdit / dsInsert
  Row* inserting_ = nullptr;                // row of a pending insert
  std::vector<core::Variant>* judged_ = nullptr;  // record read in dsCalcFields / dsFilter
  DataSetState judged_previous_ = dsInactive;
  bool filtered_ = false;
  bool cached_updates_ = false;
  UpdateSQL* update_object_ = nullptr;
  int controls_disabled_ = 0;
  bool has_calc_fields_ = false;
  std::vector<DataSource*> sources_;
};

//! For a destructor or scope guard that shows the rows again after a step
//! (the step may have failed): closes d and, unless the process was asked
//! to stop, opens it again. Never raises: a failure here leaves d closed, and
//! the failure that brought the caller here (a cancelled statement among
//! them) is the one told. Once a stop was asked nothing is run that could fail.
void ReopenInCleanup(DataSet& d) noexcept;

}  // namespace data
