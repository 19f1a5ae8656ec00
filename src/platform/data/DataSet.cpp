/*
 * Keeps a result set in memory with a cursor, an edit buffer, a filter and optional cached
 * updates. rows_ owns the rows, while visible_ and cache_ only point into it: the first lists the
 * rows shown, which cursor_ indexes, the second the rows with unsettled changes. Insert and Edit
 * fill edit_, and Post moves it into the row, either queueing the row or first writing it through
 * the update object. ApplyUpdates sends the queue to the database; CommitUpdates or CancelUpdates
 * then settles it in memory. state_ and judged_ decide which values a field reads and whether it
 * may be written.
 */
#include "platform/data/DataSet.h"

#include <algorithm>

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Stop.h"
#include "platform/core/Text.h"
#include "platform/data/DataSource.h"
#include "platform/data/Database.h"
#include "platform/data/UpdateSQL.h"

namespace data {

namespace {

// Changes only a to z; the bytes of accented UTF-8 characters are all 0x80 or above and stay as
// they are.
std::string Upper(std::string_view s) {
  std::string r(s);
  for (auto& c : r)
    if (c >= 'a' && c <= 'z') c -= 32;
  return r;
}

// Boolean binds as an integer because RunUpdate turns its value into 1 or 0.
oradb::ColumnType BindType(FieldType t) {
  switch (t) {
    case FieldType::String: return oradb::ColumnType::String;
    case FieldType::Integer: return oradb::ColumnType::Integer;
    case FieldType::Float: return oradb::ColumnType::Number;
    case FieldType::Boolean: return oradb::ColumnType::Integer;
    case FieldType::DateTime: return oradb::ColumnType::Date;
    case FieldType::Memo: return oradb::ColumnType::Clob;
    case FieldType::Blob: return oradb::ColumnType::Blob;
    default: return oradb::ColumnType::Unknown;
  }
}

// Restores a member on scope exit (exceptions included).
template <class T>
class Restore {
 public:
  // old_ is copied in the initialiser list, before the body overwrites the member.
  Restore(T& ref, T value) : ref_(ref), old_(ref) { ref_ = value; }
  ~Restore() { ref_ = old_; }

 private:
  T& ref_;
  T old_;
};

}  // namespace

// ---- FieldList ------------------------------------------------------------------

Field& FieldList::operator[](int i) const {
  if (i < 0 || i >= Count()) throw core::Exception("List index out of bounds (" + std::to_string(i) + ")");
  return *items_[i];
}

Field* FieldList::FindField(std::string_view name) const {
  // Field names are short: the upper case goes into a buffer on the stack
  // (the row loops of the prints look fields up by name in every row).
  char buffer[64];
  // Rebuild stores the names in upper case, so the name sought needs the same form; one longer
  // than the buffer is converted in a heap string instead.
  if (name.size() > sizeof buffer) {
    auto it = by_name_.find(Upper(name));
    return it == by_name_.end() ? nullptr : it->second;
  }
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    buffer[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
  }
  auto it = by_name_.find(std::string_view(buffer, name.size()));
  return it == by_name_.end() ? nullptr : it->second;
}

// Has to run after each change to items_: a field's index_ is also its position in the values of a
// row, and FindField sees only the names entered here.
void FieldList::Rebuild() {
  by_name_.clear();
  for (size_t i = 0; i < items_.size(); ++i) {
    items_[i]->index_ = static_cast<int>(i);
    by_name_.emplace(Upper(items_[i]->FieldName()), items_[i]);
  }
}

// ---- construction ---------------------------------------------------------------

DataSet::DataSet() = default;

// Clears the back pointers, so a source that outlives the data set does not keep the address of a
// freed object.
DataSet::~DataSet() {
  for (DataSource* ds : sources_) ds->data_set_ = nullptr;
}

void DataSet::Error(const std::string& message) const {
  throw core::EDatabaseError(Name.empty() ? message : Name + ": " + message);
}

void DataSet::CheckActive() const {
  if (state_ == dsInactive) Error("Cannot perform this operation on a closed dataset");
}

void DataSet::CheckInactive() const {
  if (state_ != dsInactive) Error("Cannot perform this operation on an open dataset");
}

// ---- fields ------------------------------------------------------------------------

Field& DataSet::FieldByName(std::string_view name) const {
  if (Field* f = fields_.FindField(name)) return *f;
  Error("Field '" + std::string(name) + "' not found");
}

Field& DataSet::AddField(std::string name, FieldType type, int size) {
  return AddPersistentField(std::move(name), type, size, FieldKind::Data);
}

Field& DataSet::AddCalcField(std::string name, FieldType type, int size) {
  return AddPersistentField(std::move(name), type, size, FieldKind::Calculated);
}

// Allowed only while closed, because the field list fixes the layout of the row values.
// persistent_ owns the field and fields_ only points to it. Names differing only in the case of
// ASCII letters count as duplicates.
Field& DataSet::AddPersistentField(std::string name, FieldType type, int size, FieldKind kind) {
  CheckInactive();
  for (auto& f : persistent_)
    if (Upper(f->FieldName()) == Upper(name)) Error("Duplicate field name '" + name + "'");
  persistent_.push_back(std::make_unique<Field>(*this, std::move(name), type, size, kind));
  persistent_.back()->persistent_ = true;
  fields_.items_.push_back(persistent_.back().get());
  fields_.Rebuild();
  return *persistent_.back();
}

void DataSet::ClearFields() {
  CheckInactive();
  // The pointers leave the list and the name map before persistent_ destroys the fields they refer
  // to.
  fields_.items_.clear();
  fields_.Rebuild();
  persistent_.clear();
}

// Builds the field list for a result and returns, for each column, the index of the field that
// takes it, or -1. Persistent data fields, when there are some, decide the layout alone: columns
// ID and NAME with only NAME persistent give {-1, 0}. Otherwise each column gets a default field,
// followed by the persistent calculated ones.
std::vector<int> DataSet::SetupFields(const std::vector<ColumnInfo>& columns) {
  defaults_.clear();
  std::vector<int> map(columns.size(), -1);
  std::unordered_map<std::string, size_t> columnIndex;
  // emplace keeps the first of two columns with the same name, so a persistent field binds to that
  // one.
  for (size_t c = 0; c < columns.size(); ++c) columnIndex.emplace(Upper(columns[c].name), c);

  bool persistentData = std::any_of(persistent_.begin(), persistent_.end(),
                                    [](auto& f) { return f->Kind() == FieldKind::Data; });
  fields_.items_.clear();
  if (persistentData) {
    for (auto& f : persistent_) fields_.items_.push_back(f.get());
    for (size_t i = 0; i < fields_.items_.size(); ++i) {
      Field* f = fields_.items_[i];
      if (f->Kind() != FieldKind::Data) continue;
      auto it = columnIndex.find(Upper(f->FieldName()));
      if (it == columnIndex.end()) {
        // items_ has just been refilled, so the indexes and the name map are brought into line
        // with it before the error leaves.
        fields_.Rebuild();
        Error("Field '" + f->FieldName() + "' not found");
      }
      map[it->second] = static_cast<int>(i);
    }
  } else {
    std::unordered_map<std::string, int> seen;
    for (size_t c = 0; c < columns.size(); ++c) {
      std::string name = columns[c].name;
      // Two columns of one name: the second becomes NAME_1, as the class library names it.
      std::string key = Upper(name);
      if (seen.count(key)) {
        // With three columns ID the second becomes ID_1; the third finds that taken and becomes
        // ID_2.
        int n = 1;
        while (seen.count(key + "_" + std::to_string(n))) ++n;
        name += "_" + std::to_string(n);
        key = Upper(name);
      }
      seen.emplace(key, 1);
      defaults_.push_back(std::make_unique<Field>(*this, name, columns[c].type, columns[c].size, FieldKind::Data));
      map[c] = static_cast<int>(fields_.items_.size());
      fields_.items_.push_back(defaults_.back().get());
    }
    for (auto& f : persistent_) fields_.items_.push_back(f.get());
  }
  fields_.Rebuild();
  has_calc_fields_ = std::any_of(fields_.items_.begin(), fields_.items_.end(),
                                 [](Field* f) { return f->Calculated(); });
  return map;
}

// values must already be in field order. A short row is filled up with Empty values, for instance
// for calculated fields, and surplus values are dropped.
void DataSet::AddFetchedRow(std::vector<core::Variant> values) {
  auto row = std::make_unique<Row>();
  row->id = next_id_++;
  values.resize(fields_.items_.size());
  row->values = std::move(values);
  rows_.push_back(std::move(row));
}

// Makes rows that hold only their position in the shared set; RowValue reads through it until
// Values builds the row. fieldColumn maps field index to column, the reverse of what SetupFields
// returns, and missing entries become -1. fetched_ holds one set at a time, so rows not yet built
// must all come from the same call.
void DataSet::AddFetchedRows(std::shared_ptr<const oradb::RowSet> rows, std::vector<int> fieldColumn) {
  fieldColumn.resize(fields_.items_.size(), -1);
  rows_.reserve(rows_.size() + rows->Size());
  for (size_t i = 0; i < rows->Size(); ++i) {
    auto row = std::make_unique<Row>();
    row->id = next_id_++;
    row->fetched = static_cast<uint32_t>(i);
    rows_.push_back(std::move(row));
  }
  fetched_ = std::move(rows);
  fetched_column_ = std::move(fieldColumn);
}

// Reads without building the row. A field with no column behind it, such as a calculated one,
// reads as Empty.
core::Variant DataSet::RowValue(const Row& r, int index) const {
  if (r.fetched == Row::kBuilt) return r.values[index];
  const int column = fetched_column_[index];
  return column < 0 ? core::Variant() : fetched_->Value(r.fetched, static_cast<size_t>(column));
}

// Gives the row values of its own, which is needed before anything changes them, as the fetched
// set is shared and const. The row is marked built only after the copy, because RowValue goes by
// that mark to find the source.
std::vector<core::Variant>& DataSet::Values(Row& r) {
  if (r.fetched == Row::kBuilt) return r.values;
  std::vector<core::Variant> values(fields_.items_.size());
  for (size_t i = 0; i < values.size(); ++i) values[i] = RowValue(r, static_cast<int>(i));
  r.values = std::move(values);
  r.fetched = Row::kBuilt;
  return r.values;
}

// ---- values ------------------------------------------------------------------------

const DataSet::Row* DataSet::CurrentRow() const {
  if (cursor_ < 0 || cursor_ >= static_cast<int>(visible_.size())) return nullptr;
  return visible_[cursor_];
}
DataSet::Row* DataSet::CurrentRow() {
  if (cursor_ < 0 || cursor_ >= static_cast<int>(visible_.size())) return nullptr;
  return visible_[cursor_];
}

core::Variant DataSet::ReadValue(int index) const {
  if (index < 0) return core::Variant::Null();
  // While a calculation or filter handler runs, fields read the row being judged, which need not
  // be the current one and may not be in visible_ yet.
  if (judged_) return (*judged_)[index];
  if (state_ == dsEdit || state_ == dsInsert) return edit_[index];
  if (const Row* r = CurrentRow()) return RowValue(*r, index);
  return core::Variant::Null();
}

core::Variant DataSet::ReadOldValue(int index) const {
  const Row* r = CurrentRow();
  // A row that was never written has no stored value, so its old value is Null.
  if (!r || index < 0 || r->status == UpdateStatus::Inserted || (state_ == dsInsert && r == inserting_))
    return core::Variant::Null();
  return fields_[index].Typed(StoredValue(*r, index));
}

bool DataSet::FieldModified(int index) const {
  return (state_ == dsEdit || state_ == dsInsert) && index >= 0 && index < static_cast<int>(field_modified_.size()) &&
         field_modified_[index];
}

void DataSet::WriteValue(Field& f, core::Variant v) {
  int i = f.Index();
  if (judged_) {
    // During a filter call no field can be written, and during OnCalcFields only calculated ones.
    // Such writes skip validation, the modified flags and notifications.
    if (state_ != dsCalcFields || !f.Calculated()) Error("Field '" + f.FieldName() + "' cannot be modified");
    (*judged_)[i] = std::move(v);
    return;
  }
  if (state_ != dsEdit && state_ != dsInsert) Error("Dataset not in edit or insert mode");
  if (f.ReadOnly()) Error("Field '" + f.FieldName() + "' cannot be modified");
  core::Variant previous = edit_[i];
  // The new value is put in place before OnValidate so that the handler can read it through the
  // field. If the handler raises, the previous value returns and the modified flags stay
  // untouched.
  edit_[i] = std::move(v);
  if (f.OnValidate) {
    try {
      f.OnValidate(f);
    } catch (...) {
      edit_[i] = std::move(previous);
      throw;
    }
  }
  modified_ = true;
  field_modified_[i] = true;
  if (f.OnChange) f.OnChange(f);
  // Calculated fields follow each change of a data field, after OnChange, so changes made by that
  // handler are included.
  if (has_calc_fields_ && !f.Calculated()) ComputeCalcFields(edit_);
  Notify(static_cast<int>(DataSource::Event::Data), &f);
}

// Resets the calculated fields to Null first, so one the handler does not set keeps no value from
// an earlier run.
void DataSet::ComputeCalcFields(std::vector<core::Variant>& values) {
  if (!has_calc_fields_) return;
  for (Field* f : fields_.items_)
    if (f->Calculated()) values[f->Index()] = core::Variant::Null();
  if (!OnCalcFields) return;
  // The guards point field access at values and put the buffer and state back even when the
  // handler raises. state_ is set directly rather than through SetState, so no State event goes
  // out.
  Restore<std::vector<core::Variant>*> judged(judged_, &values);
  Restore<DataSetState> state(state_, dsCalcFields);
  OnCalcFields(*this);
}

bool DataSet::PassesFilter(Row& row) {
  // Tested before calling Values, so that without an active filter a fetched row is not built just
  // to be accepted.
  if (!filtered_ || !OnFilterRecord) return true;
  return PassesFilter(Values(row));
}

bool DataSet::PassesFilter(std::vector<core::Variant>& values) {
  if (!filtered_ || !OnFilterRecord) return true;
  Restore<std::vector<core::Variant>*> judged(judged_, &values);
  Restore<DataSetState> state(state_, dsFilter);
  return OnFilterRecord(*this);
}

// ---- notifications -------------------------------------------------------------------

void DataSet::Notify(int event, Field* field) {
  // Events are dropped while controls are disabled. Only a missed Active is remembered, since
  // EnableControls sends State and Data in any case.
  if (controls_disabled_ > 0) {
    if (event == static_cast<int>(DataSource::Event::Active)) missed_active_ = true;
    return;
  }
  // Works on a copy because a source may attach or detach while it is being notified, which would
  // invalidate the iteration.
  auto copy = sources_;
  for (DataSource* ds : copy) ds->Notify(static_cast<DataSource::Event>(event), field);
}

void DataSet::SetState(DataSetState s) {
  if (state_ == s) return;
  state_ = s;
  Notify(static_cast<int>(DataSource::Event::State), nullptr);
}

void DataSet::DisableControls() { ++controls_disabled_; }

// Only the call that brings the count back to zero notifies: after two DisableControls the first
// EnableControls does nothing visible. A surplus call is ignored.
void DataSet::EnableControls() {
  if (controls_disabled_ == 0) return;
  if (--controls_disabled_ > 0) return;
  if (missed_active_) {
    missed_active_ = false;
    Notify(static_cast<int>(DataSource::Event::Active), nullptr);
  }
  Notify(static_cast<int>(DataSource::Event::State), nullptr);
  Notify(static_cast<int>(DataSource::Event::Data), nullptr);
}

void DataSet::AttachDataSource(DataSource* ds) {
  if (std::find(sources_.begin(), sources_.end(), ds) == sources_.end()) sources_.push_back(ds);
}
void DataSet::DetachDataSource(DataSource* ds) { std::erase(sources_, ds); }

void DataSet::UpdateRecord() {
  if (state_ != dsEdit && state_ != dsInsert) Error("Dataset not in edit or insert mode");
  Notify(static_cast<int>(DataSource::Event::UpdateData), nullptr);
}

// ---- open / close ------------------------------------------------------------------

void DataSet::SetActive(bool v) { v ? Open() : Close(); }

void DataSet::Open() {
  if (state_ != dsInactive) return;
  if (BeforeOpen) BeforeOpen(*this);
  rows_.clear();
  fetched_.reset();
  visible_.clear();
  cache_.clear();
  // Ids restart at 1 with each opening, so a bookmark is meaningful only for the opening it was
  // taken in.
  next_id_ = 1;
  next_change_ = 1;
  try {
    InternalOpen();
    // Calculated fields come before the filter, because the filter handler may read them.
    if (has_calc_fields_ && OnCalcFields)
      for (auto& r : rows_) ComputeCalcFields(Values(*r));
    visible_.reserve(rows_.size());
    for (auto& r : rows_)
      if (PassesFilter(*r)) visible_.push_back(r.get());
  } catch (...) {
    // Returns to the closed layout with persistent fields only. An error from InternalClose is
    // swallowed so that the one that stopped the opening is reported.
    rows_.clear();
    visible_.clear();
    defaults_.clear();
    fields_.items_.clear();
    for (auto& f : persistent_) fields_.items_.push_back(f.get());
    fields_.Rebuild();
    try {
      InternalClose();
    } catch (...) {
    }
    throw;
  }
  cursor_ = visible_.empty() ? -1 : 0;
  bof_ = true;
  eof_ = visible_.empty();
  modified_ = false;
  // Set directly, as the Active event below tells the sources about the opening.
  state_ = dsBrowse;
  Notify(static_cast<int>(DataSource::Event::Active), nullptr);
  if (AfterOpen) AfterOpen(*this);
  if (AfterScroll) AfterScroll(*this);
}

// Drops an unfinished edit and all queued updates without posting or applying them; a caller who
// wants them kept must do that first.
void DataSet::Close() {
  if (state_ == dsInactive) return;
  if (BeforeClose) BeforeClose(*this);
  state_ = dsInactive;
  InternalClose();
  rows_.clear();
  fetched_.reset();
  visible_.clear();
  cache_.clear();
  edit_.clear();
  inserting_ = nullptr;
  cursor_ = -1;
  bof_ = eof_ = true;
  modified_ = false;
  fields_.items_.clear();
  for (auto& f : persistent_) fields_.items_.push_back(f.get());
  fields_.Rebuild();
  // The default fields are destroyed only after the list and the name map have stopped pointing to
  // them.
  defaults_.clear();
  Notify(static_cast<int>(DataSource::Event::Active), nullptr);
  if (AfterClose) AfterClose(*this);
}

// ---- editing ---------------------------------------------------------------------

void DataSet::ResetEditFlags() {
  modified_ = false;
  field_modified_.assign(fields_.items_.size(), false);
}

void DataSet::CheckBrowseMode() {
  CheckActive();
  if (state_ == dsEdit || state_ == dsInsert) {
    // Goes before the test of modified_, because a source answering UpdateData can still change a
    // field. An edit that changed nothing is cancelled rather than posted.
    UpdateRecord();
    if (modified_)
      Post();
    else
      Cancel();
  }
}

void DataSet::Insert() { NewRecord(false); }
void DataSet::Append() { NewRecord(true); }

// Puts a new row before the current one, or at the end when appending or when there is no current
// row. The row joins rows_ and visible_ at once, but what is entered stays in edit_ until Post.
void DataSet::NewRecord(bool append) {
  CheckActive();
  // Finishing the previous edit can remove a row and move the cursor, so it must happen before a
  // position is worked out.
  CheckBrowseMode();
  if (!CanModify()) Error("Cannot modify a read-only dataset");
  if (BeforeInsert) BeforeInsert(*this);
  if (BeforeScroll) BeforeScroll(*this);

  auto row = std::make_unique<Row>();
  row->id = next_id_++;
  row->status = UpdateStatus::Inserted;
  row->values.assign(fields_.items_.size(), core::Variant::Null());
  Row* r = row.get();
  int position;
  const int previousCursor = cursor_;
  if (append || cursor_ < 0) {
    rows_.push_back(std::move(row));
    position = static_cast<int>(visible_.size());
    visible_.push_back(r);
  } else {
    Row* before = visible_[cursor_];
    // The place in rows_ is searched for separately, since filtered or deleted rows make its
    // positions differ from those in visible_.
    auto it = std::find_if(rows_.begin(), rows_.end(), [&](auto& p) { return p.get() == before; });
    rows_.insert(it, std::move(row));
    position = cursor_;
    visible_.insert(visible_.begin() + position, r);
  }
  inserting_ = r;
  cursor_ = position;
  edit_ = r->values;
  // Sizes field_modified_ for the current fields before OnNewRecord runs, because WriteValue
  // indexes it.
  ResetEditFlags();
  bof_ = eof_ = false;
  SetState(dsInsert);
  try {
    if (OnNewRecord) OnNewRecord(*this);
    if (has_calc_fields_) ComputeCalcFields(edit_);
  } catch (...) {
    // A handler that raises undoes the insert: the row goes, the cursor returns to where it was
    // and the state is browse again before the error continues.
    inserting_ = nullptr;
    EraseRow(r);
    cursor_ = previousCursor;
    edit_.clear();
    SetState(dsBrowse);
    Notify(static_cast<int>(DataSource::Event::Data), nullptr);
    throw;
  }
  // Defaults set by OnNewRecord do not count as changes, so leaving an otherwise untouched new
  // record cancels it instead of posting it.
  ResetEditFlags();
  Notify(static_cast<int>(DataSource::Event::Data), nullptr);
  if (AfterInsert) AfterInsert(*this);
  if (AfterScroll) AfterScroll(*this);
}

void DataSet::Edit() {
  if (state_ == dsEdit || state_ == dsInsert) return;
  CheckActive();
  // With no record to edit, editing starts a new one.
  if (RecordCount() == 0) {
    Insert();
    return;
  }
  if (!CanModify()) Error("Cannot modify a read-only dataset");
  if (BeforeEdit) BeforeEdit(*this);
  // A copy: the row keeps its values until Post, so Cancel needs only to drop the buffer.
  edit_ = Values(*CurrentRow());
  ResetEditFlags();
  SetState(dsEdit);
  Notify(static_cast<int>(DataSource::Event::Data), nullptr);
  if (AfterEdit) AfterEdit(*this);
}

void DataSet::Post() {
  UpdateRecord();
  if (BeforePost) BeforePost(*this);
  // Null and Empty count as missing, an empty string does not. The error leaves the record in edit
  // state with its buffer intact.
  for (Field* f : fields_.items_)
    if (f->Required() && !f->Calculated() && edit_[f->Index()].IsClear())
      Error("Field '" + f->FieldName() + "' must have a value");

  Row* row = state_ == dsInsert ? inserting_ : CurrentRow();
  // Builds a row still read from the fetched set, because the code below uses row->values
  // directly.
  Values(*row);
  const UpdateStatus kind = state_ == dsInsert ? UpdateStatus::Inserted : UpdateStatus::Modified;
  if (cached_updates_) {
    // Only the first change saves the stored values. A price posted as 12 and then 15 over a
    // fetched 10 keeps 10 in old. A row inserted in this cache has nothing to save.
    if (kind == UpdateStatus::Modified && row->status == UpdateStatus::Unmodified && row->old.empty())
      row->old = std::move(row->values);  // keep what the database holds for :OLD_ and CancelUpdates
    row->values = std::move(edit_);
    if (kind == UpdateStatus::Inserted) {
      row->status = UpdateStatus::Inserted;
      MarkChanged(*row, UpdateStatus::Inserted);
    } else if (row->status == UpdateStatus::Unmodified) {
      // Editing a queued row again leaves its status and place in the order alone, so an inserted
      // row stays a single insert with the latest values.
      MarkChanged(*row, UpdateStatus::Modified);
    }
  } else {
    // The write works on a separate row, so if it raises, the row, edit_ and the state are
    // unchanged and the user can correct and post again.
    Row written;
    written.id = row->id;
    written.status = row->status;
    written.old = row->old.empty() ? row->values : row->old;
    written.values = edit_;
    InternalWrite(written, kind);
    row->values = std::move(edit_);
    row->old.clear();
    row->status = UpdateStatus::Unmodified;
  }
  if (has_calc_fields_) ComputeCalcFields(row->values);
  inserting_ = nullptr;
  edit_.clear();
  ResetEditFlags();
  // A row that no longer passes the filter leaves the view but stays in rows_ and, if queued, in
  // cache_. The cursor then rests on the row that followed, or on the last one.
  if (filtered_ && !PassesFilter(row->values)) {
    std::erase(visible_, row);
    if (cursor_ >= static_cast<int>(visible_.size())) cursor_ = static_cast<int>(visible_.size()) - 1;
  }
  SetState(dsBrowse);
  Notify(static_cast<int>(DataSource::Event::Data), nullptr);
  if (AfterPost) AfterPost(*this);
}

// Scroll events are raised only for a cancelled insert, where the row disappears and the cursor
// comes to another record.
void DataSet::Cancel() {
  if (state_ != dsEdit && state_ != dsInsert) return;
  if (BeforeCancel) BeforeCancel(*this);
  const bool scroll = state_ == dsInsert;
  if (scroll && BeforeScroll) BeforeScroll(*this);
  if (state_ == dsInsert && inserting_) {
    EraseRow(inserting_);
    inserting_ = nullptr;
    // The same index now names the row that followed the removed one; past the end it becomes the
    // last row, or -1 when none is left.
    if (cursor_ >= static_cast<int>(visible_.size())) cursor_ = static_cast<int>(visible_.size()) - 1;
    eof_ = visible_.empty();
    bof_ = visible_.empty();
  }
  edit_.clear();
  ResetEditFlags();
  SetState(dsBrowse);
  Notify(static_cast<int>(DataSource::Event::Data), nullptr);
  if (AfterCancel) AfterCancel(*this);
  if (scroll && AfterScroll) AfterScroll(*this);
}

void DataSet::Delete() {
  CheckActive();
  // A record still being inserted was never posted, so deleting it is the same as cancelling it.
  if (state_ == dsInsert) {
    Cancel();
    return;
  }
  if (RecordCount() == 0) Error("Cannot perform this operation on an empty dataset");
  if (!CanModify()) Error("Cannot modify a read-only dataset");
  if (state_ == dsEdit) Notify(static_cast<int>(DataSource::Event::UpdateData), nullptr);
  if (BeforeDelete) BeforeDelete(*this);
  if (BeforeScroll) BeforeScroll(*this);
  Row* row = CurrentRow();
  if (cached_updates_) {
    if (row->status == UpdateStatus::Inserted) {
      EraseRow(row);  // never written: nothing to undo in the database
    } else {
      // The row stays in rows_, out of view, because its values are needed for the DELETE and for
      // a possible CancelUpdates.
      row->deleted = true;
      MarkChanged(*row, UpdateStatus::Deleted);
      std::erase(visible_, row);
    }
  } else {
    // Written first: if the database refuses, the row is still in place.
    InternalWrite(*row, UpdateStatus::Deleted);
    EraseRow(row);
  }
  if (cursor_ >= static_cast<int>(visible_.size())) cursor_ = static_cast<int>(visible_.size()) - 1;
  eof_ = visible_.empty();
  bof_ = visible_.empty();
  edit_.clear();
  ResetEditFlags();
  SetState(dsBrowse);
  Notify(static_cast<int>(DataSource::Event::Data), nullptr);
  if (AfterDelete) AfterDelete(*this);
  if (AfterScroll) AfterScroll(*this);
}

void DataSet::InternalWrite(const Row& row, UpdateStatus kind) {
  // Without an update object the change stays in memory only.
  if (!update_object_) return;
  if (kind == UpdateStatus::Modified && update_object_->ModifiesByColumns())
    WriteChangedColumns(row);
  else
    RunUpdate(row, PlanUpdate(kind));
}

// ---- rows ------------------------------------------------------------------------

void DataSet::EraseRow(Row* row) {
  // The pointers in visible_ and cache_ go before rows_ frees the row. inserting_ is left to the
  // caller.
  std::erase(visible_, row);
  if (row->cached) std::erase(cache_, row);
  auto it = std::find_if(rows_.begin(), rows_.end(), [&](auto& p) { return p.get() == row; });
  if (it != rows_.end()) rows_.erase(it);
}

int DataSet::VisibleIndexOf(const Row* row) const {
  auto it = std::find(visible_.begin(), visible_.end(), row);
  return it == visible_.end() ? -1 : static_cast<int>(it - visible_.begin());
}

void DataSet::RebuildVisible() {
  // Stays on the same row if it is still shown and otherwise goes to the first.
  const Row* current = CurrentRow();
  visible_.clear();
  for (auto& r : rows_)
    if (!r->deleted && PassesFilter(*r)) visible_.push_back(r.get());
  int at = current ? VisibleIndexOf(current) : -1;
  cursor_ = at >= 0 ? at : (visible_.empty() ? -1 : 0);
  bof_ = cursor_ <= 0;
  eof_ = visible_.empty();
}

// ---- navigation ------------------------------------------------------------------

void DataSet::DoScroll(const std::function<void()>& move) {
  // The common frame of cursor moves. An error while finishing the edit or in BeforeScroll
  // prevents the move; move itself must set cursor_, bof_ and eof_.
  CheckBrowseMode();
  if (BeforeScroll) BeforeScroll(*this);
  move();
  Notify(static_cast<int>(DataSource::Event::Scroll), nullptr);
  if (AfterScroll) AfterScroll(*this);
}

void DataSet::First() {
  DoScroll([this] {
    cursor_ = visible_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = visible_.empty();
  });
}

void DataSet::Last() {
  DoScroll([this] {
    cursor_ = static_cast<int>(visible_.size()) - 1;
    eof_ = true;
    bof_ = visible_.empty();
  });
}

// Returns the signed number of rows really moved. Of three rows, from the second, a distance of 5
// aims at index 6, stops at index 2, sets eof_ and returns 1. Landing exactly on the last row
// leaves eof_ false, so a loop that runs until the end still handles that row.
int DataSet::MoveBy(int distance) {
  CheckBrowseMode();
  // Already at the end it moves towards: no move and no scroll events.
  if (distance == 0 || (distance > 0 && eof_) || (distance < 0 && bof_)) return 0;
  int moved = 0;
  DoScroll([&] {
    const int n = static_cast<int>(visible_.size());
    if (n == 0) {
      bof_ = eof_ = true;
      return;
    }
    int target = cursor_ + distance;
    if (distance > 0) {
      if (target > n - 1) {
        target = n - 1;
        eof_ = true;
      } else {
        eof_ = false;
      }
      // Cleared only if the cursor really moved: with a single row, stepping past the end leaves
      // both flags set.
      if (target != cursor_) bof_ = false;
    } else if (distance < 0) {
      if (target < 0) {
        target = 0;
        bof_ = true;
      } else {
        bof_ = false;
      }
      if (target != cursor_) eof_ = false;
    }
    moved = target - cursor_;
    cursor_ = target;
  });
  return moved;
}

void DataSet::Next() { MoveBy(1); }
void DataSet::Prior() { MoveBy(-1); }

int DataSet::RecNo() const {
  if (state_ == dsInactive) return 0;
  return cursor_ + 1;
}

void DataSet::SetRecNo(int n) {
  CheckActive();
  if (n < 1 || n > static_cast<int>(visible_.size()) || n == cursor_ + 1) return;
  // Leaving the current record may cancel a pending insert and shift the
  // positions: go to the record that was shown at n.
  const Row* target = visible_[n - 1];
  CheckBrowseMode();
  const int at = VisibleIndexOf(target);
  if (at < 0) return;
  DoScroll([&] {
    cursor_ = at;
    bof_ = eof_ = false;
  });
}

int DataSet::RecordCount() const {
  if (state_ == dsInactive) return 0;
  // The record being inserted is already in visible_ but does not count until it is posted.
  return static_cast<int>(visible_.size()) - (inserting_ ? 1 : 0);
}

// Splits names at semicolons and skips empty parts, so "ID;" gives one field. An unknown name
// raises.
std::vector<Field*> DataSet::KeyFields(std::string_view names) const {
  std::vector<Field*> out;
  size_t start = 0;
  while (start <= names.size()) {
    size_t end = names.find(';', start);
    if (end == std::string_view::npos) end = names.size();
    std::string name = core::Trim(names.substr(start, end - start));
    if (!name.empty()) out.push_back(&FieldByName(name));
    start = end + 1;
  }
  return out;
}

// forms keeps each key value in converted form, filled on first use, so a scan converts it once
// and not per row. It must be as long as keys and be reused only with the same values.
bool DataSet::Matches(const Row& row, const std::vector<Field*>& keys, const std::vector<core::Variant>& values,
                      LocateOptions options, std::vector<KeyForm>& forms) const {
  for (size_t k = 0; k < keys.size(); ++k) {
    const Field& f = *keys[k];
    const core::Variant raw = RowValue(row, f.Index());
    const core::Variant& key = values[k];
    if (key.IsClear() || raw.IsClear()) {
      // No value matches only no value: a Null key does not find an empty string.
      if (key.IsClear() != raw.IsClear()) return false;
      continue;
    }
    switch (f.DataType()) {
      case FieldType::String:
      case FieldType::Memo:
      case FieldType::Unknown: {
        if (!forms[k].text) forms[k].text = key.AsString();
        const std::string& v = *forms[k].text;
        std::string s = raw.AsString();
        // The row's text is cut to the key's length in characters: key "AB" finds "ABCD".
        if (options & loPartialKey) s = core::Copy(s, 1, core::Length(v));
        if ((options & loCaseInsensitive) ? !core::SameText(s, v) : s != v) return false;
        break;
      }
      case FieldType::Boolean:
        if (raw.AsBoolean() != key.AsBoolean()) return false;
        break;
      case FieldType::Blob:
        if (!forms[k].text) forms[k].text = key.AsString();
        if (raw.AsBytes() != *forms[k].text) return false;
        break;
      default:
        // The key first takes the field's own type through Coerce; both sides then compare as
        // doubles.
        if (!forms[k].number) forms[k].number = f.Coerce(key).AsFloat();
        if (raw.AsFloat() != *forms[k].number) return false;
    }
  }
  return true;
}

// Searches from the first visible row whatever the cursor position, after finishing a pending
// edit. Without a match the cursor stays where that left it.
bool DataSet::Locate(std::string_view keyFields, const std::vector<core::Variant>& keyValues,
                     LocateOptions options) {
  CheckActive();
  CheckBrowseMode();
  std::vector<Field*> keys = KeyFields(keyFields);
  if (keys.size() != keyValues.size()) Error("Locate: the number of fields and values differ");
  std::vector<KeyForm> forms(keys.size());
  for (size_t i = 0; i < visible_.size(); ++i) {
    if (Matches(*visible_[i], keys, keyValues, options, forms)) {
      DoScroll([&] {
        cursor_ = static_cast<int>(i);
        bof_ = eof_ = false;
      });
      return true;
    }
  }
  return false;
}

// Neither moves the cursor nor ends an edit. It sees posted values only: the record being inserted
// is skipped, and one being edited is read from its row, not from edit_.
core::Variant DataSet::Lookup(std::string_view keyFields, const std::vector<core::Variant>& keyValues,
                              std::string_view resultField) {
  CheckActive();
  std::vector<Field*> keys = KeyFields(keyFields);
  if (keys.size() != keyValues.size()) Error("Lookup: the number of fields and values differ");
  Field& result = FieldByName(resultField);
  std::vector<KeyForm> forms(keys.size());
  for (Row* r : visible_) {
    if (r == inserting_) continue;
    if (Matches(*r, keys, keyValues, 0, forms)) return result.Typed(RowValue(*r, result.Index()));
  }
  return core::Variant::Null();
}

// ---- bookmarks and row access -------------------------------------------------------

Bookmark DataSet::GetBookmark() const {
  const Row* r = CurrentRow();
  return Bookmark{r ? r->id : 0};
}

bool DataSet::BookmarkValid(const Bookmark& b) const {
  if (!b.Assigned() || state_ == dsInactive) return false;
  // A row hidden by the filter or deleted is not in visible_, so its bookmark does not count as
  // valid.
  for (const Row* r : visible_)
    if (r->id == b.id) return true;
  return false;
}

void DataSet::GotoBookmark(const Bookmark& b) {
  CheckActive();
  CheckBrowseMode();  // may cancel a pending insert: find the position afterwards
  int at = -1;
  for (size_t i = 0; i < visible_.size(); ++i)
    if (visible_[i]->id == b.id) at = static_cast<int>(i);
  if (!b.Assigned() || at < 0) Error("Record not found");
  DoScroll([&] {
    cursor_ = at;
    bof_ = eof_ = false;
  });
}

Bookmark DataSet::BookmarkAt(int recNo) const {
  if (recNo < 1 || recNo > static_cast<int>(visible_.size())) return {};
  return Bookmark{visible_[recNo - 1]->id};
}

core::Variant DataSet::ValueAt(int recNo, const Field& field) const {
  if (state_ == dsInactive || recNo < 1 || recNo > static_cast<int>(visible_.size()) || field.Index() < 0)
    return core::Variant::Null();
  // The record being edited shows its buffer, other rows their posted values.
  if ((state_ == dsEdit || state_ == dsInsert) && recNo - 1 == cursor_) return field.Typed(edit_[field.Index()]);
  return field.Typed(RowValue(*visible_[recNo - 1], field.Index()));
}

// ---- filtering ------------------------------------------------------------------

void DataSet::SetFiltered(bool v) {
  if (filtered_ == v) return;
  filtered_ = v;
  if (state_ != dsInactive) Refilter();
}

void DataSet::Refilter() {
  if (state_ == dsInactive) return;
  CheckBrowseMode();
  RebuildVisible();
  // Overrides the position RebuildVisible kept: a change of filter starts at the first row.
  cursor_ = visible_.empty() ? -1 : 0;
  bof_ = true;
  Notify(static_cast<int>(DataSource::Event::Data), nullptr);
}

// ---- cached updates ---------------------------------------------------------------

void DataSet::SetCachedUpdates(bool v) {
  if (cached_updates_ == v) return;
  // Switching caching off on an open data set discards the queued changes.
  if (!v && state_ != dsInactive) CancelUpdates();
  cached_updates_ = v;
}

UpdateStatus DataSet::GetUpdateStatus() const {
  if (state_ == dsInsert) return UpdateStatus::Inserted;
  const Row* r = CurrentRow();
  return r ? r->status : UpdateStatus::Unmodified;
}

// Gives the row the newest place in the order while keeping it in cache_ once. If A is modified
// (1), B inserted (2) and A then deleted (3), cache_ holds A, B but B must be applied first, hence
// the sort in ApplyUpdates.
void DataSet::MarkChanged(Row& row, UpdateStatus status) {
  row.status = status;
  row.changeSeq = next_change_++;
  if (!row.cached) {
    row.cached = true;
    cache_.push_back(&row);
  }
}

DataSet::UpdatePlan DataSet::PlanUpdate(UpdateStatus kind) {
  UpdateKind k = kind == UpdateStatus::Inserted ? UpdateKind::Insert
                 : kind == UpdateStatus::Deleted ? UpdateKind::Delete
                                                 : UpdateKind::Modify;
  return PlanFor(update_object_->Parsed(k));
}

// Resolves the statement's parameter names to fields once, so that the plan can serve many rows.
// It keeps a pointer to sql, which must outlive it.
DataSet::UpdatePlan DataSet::PlanFor(const ParsedSQL& sql) {
  UpdatePlan plan;
  plan.sql = &sql;
  plan.empty = IsEmptyStatement(plan.sql->text);
  if (plan.empty) return plan;
  for (const std::string& name : plan.sql->names) {
    const Field* f = nullptr;
    bool old = false;
    // OLD_PRICE means the stored value of PRICE if there is such a field; otherwise the full name
    // is tried, so a field really called OLD_PRICE still binds.
    if (name.size() > 4 && Upper(name.substr(0, 4)) == "OLD_") {
      f = fields_.FindField(std::string_view(name).substr(4));
      old = f != nullptr;
    }
    if (!f) f = fields_.FindField(name);
    if (!f) Error("Field '" + name + "' not found");
    plan.binds.emplace_back(f, old);
  }
  return plan;
}

int64_t DataSet::RunUpdate(const Row& row, const UpdatePlan& plan) {
  if (plan.empty) return 0;
  oradb::Binds binds;
  binds.reserve(plan.binds.size());
  for (size_t i = 0; i < plan.binds.size(); ++i) {
    auto [f, old] = plan.binds[i];
    core::Variant v = !old ? RowValue(row, f->Index())
                      : row.status == UpdateStatus::Inserted ? core::Variant::Null()
                                                             : StoredValue(row, f->Index());
    // The database is given Null for an unassigned value as well.
    if (v.IsEmpty()) v = core::Variant::Null();
    // Goes through AsBoolean because the numeric conversion of True would give -1.
    if (f->DataType() == FieldType::Boolean && !v.IsClear()) v = core::Variant(static_cast<int64_t>(v.AsBoolean() ? 1 : 0));
    binds.push_back(oradb::Bind{plan.sql->names[i], std::move(v), BindType(f->DataType())});
  }
  Database* db = GetDatabase();
  if (!db) Error("No database to apply the updates to");
  return db->Execute(plan.sql->text, binds).rowsAffected;
}

void DataSet::WriteChangedColumns(const Row& row) {
  UpdateSQL& u = *update_object_;
  const std::vector<ModifyColumn>& columns = u.ModifyColumns();
  // Null and Empty count as the same here, unlike in operator==, so that difference alone does not
  // write a column.
  auto same = [](const core::Variant& a, const core::Variant& b) { return a.IsClear() ? b.IsClear() : a == b; };
  std::vector<bool> chosen(columns.size(), false);
  bool changed = false, checked = false;
  for (size_t i = 0; i < columns.size(); ++i) {
    // A column is written when a field its expression reads changed; one
    // that reads no field (a constant, SYSDATE) goes with every write.
    bool readsField = false;
    for (const std::string& name : u.ColumnReads(i)) {
      // Reading the stored value does not make a column changed; only fields read in their current
      // value count.
      if (name.size() > 4 && Upper(name.substr(0, 4)) == "OLD_") continue;
      const Field* f = fields_.FindField(name);
      if (!f) Error("Field '" + name + "' not found");
      readsField = true;
      if (!same(RowValue(row, f->Index()), StoredValue(row, f->Index()))) chosen[i] = true;
    }
    if (chosen[i]) {
      changed = true;
      checked = checked || columns[i].checked;
    }
    if (!readsField) chosen[i] = true;
  }
  // Columns that read no field are chosen regardless, but do not cause a write by themselves.
  if (!changed) return;
  // The statement runs first. No affected row is an error only if a changed column is marked
  // checked; otherwise it passes without notice.
  if (RunUpdate(row, PlanFor(u.ModifyStatement(chosen))) == 0 && checked)
    Error("Record changed by another user");
}

void DataSet::RemoveRows(const std::function<bool(const Row&)>& drop) {
  // drop looks into the rows, so the lists of pointers are cleaned before rows_ frees what they
  // point to.
  std::erase_if(visible_, [&](Row* r) { return drop(*r); });
  std::erase_if(cache_, [&](Row* r) { return drop(*r); });
  std::erase_if(rows_, [&](const std::unique_ptr<Row>& r) { return drop(*r); });
}

// Sends the queued changes but does not settle them: cache_ stays as it is, so after a failure the
// caller can try again or cancel, and after success must call CommitUpdates.
void DataSet::ApplyUpdates() {
  CheckActive();
  if (!cached_updates_) Error("Not in cached update mode");
  CheckBrowseMode();
  if (cache_.empty()) return;
  if (!update_object_) Error("No update object to apply the cached updates");
  std::vector<Row*> order = cache_;
  std::stable_sort(order.begin(), order.end(), [](Row* a, Row* b) { return a->changeSeq < b->changeSeq; });
  Database* db = GetDatabase();
  if (!db) Error("No database to apply the updates to");
  // A failed apply must leave the database as it was: without an open
  // transaction the apply runs in one of its own.
  const bool own = !db->InTransaction();
  // Inside a transaction opened by the caller nothing is committed or rolled back here; that
  // remains the caller's decision.
  if (own) db->StartTransaction();
  try {
    UpdatePlan plans[3];
    bool planned[3] = {false, false, false};
    const bool byColumns = update_object_->ModifiesByColumns();
    for (Row* r : order) {
      if (byColumns && r->status == UpdateStatus::Modified) {
        WriteChangedColumns(*r);
        continue;
      }
      int k = r->status == UpdateStatus::Inserted ? 0 : r->status == UpdateStatus::Deleted ? 1 : 2;
      // Each kind is planned when its first row comes up, so a kind that does not occur needs no
      // valid statement.
      if (!planned[k]) {
        plans[k] = PlanUpdate(r->status);
        planned[k] = true;
      }
      RunUpdate(*r, plans[k]);
    }
    // A failed commit of the own transaction is undone like a failed write.
    if (own) db->Commit();
  } catch (...) {
    if (own) {
      try {
        db->Rollback();
      } catch (...) {
        // The original error is the one to report; a session that cannot
        // roll back has lost its transaction already.
      }
    }
    throw;
  }
}

void DataSet::ApplyAndCommitUpdates() {
  CheckActive();
  CheckBrowseMode();
  // Without cached updates the post just made has already written the record.
  if (!cached_updates_) return;
  ApplyUpdates();
  CommitUpdates();
}

// Works in memory only: the current values become the stored ones, and rows marked deleted are
// finally freed. Call it once the changes are in the database.
void DataSet::CommitUpdates() {
  CheckActive();
  bool anyDeleted = false;
  for (Row* r : cache_) {
    r->cached = false;
    r->changeSeq = 0;
    if (r->deleted) {
      anyDeleted = true;
    } else {
      r->old.clear();
      r->status = UpdateStatus::Unmodified;
    }
  }
  cache_.clear();
  if (anyDeleted) RemoveRows([](const Row& r) { return r.deleted; });
}

void DataSet::CancelUpdates() {
  if (state_ == dsInactive) return;
  Cancel();
  const Row* current = CurrentRow();
  // The id is kept rather than the pointer, since the row may be freed below.
  uint64_t currentId = current ? current->id : 0;
  bool anyInserted = false;
  for (Row* r : cache_) {
    r->cached = false;
    r->changeSeq = 0;
    if (r->status == UpdateStatus::Inserted) {
      // The status stays Inserted so that RemoveRows can recognise the row afterwards.
      anyInserted = true;
      continue;
    }
    // old is empty for a row that was only deleted; its values are still the stored ones.
    if (!r->old.empty()) r->values = std::move(r->old);
    r->old.clear();
    r->deleted = false;
    r->status = UpdateStatus::Unmodified;
    if (has_calc_fields_) ComputeCalcFields(Values(*r));
  }
  cache_.clear();
  if (anyInserted) {
    if (current && current->status == UpdateStatus::Inserted) currentId = 0;
    RemoveRows([](const Row& r) { return r.status == UpdateStatus::Inserted; });
  }
  // Removing rows may have shifted the positions, so the old index is dropped and the row sought
  // by its id. If it is gone, the first row chosen by RebuildVisible stays current.
  cursor_ = -1;
  RebuildVisible();
  for (size_t i = 0; i < visible_.size(); ++i)
    if (visible_[i]->id == currentId) cursor_ = static_cast<int>(i);
  bof_ = cursor_ <= 0;
  Notify(static_cast<int>(DataSource::Event::Data), nullptr);
}

// Undoes the unfinished edit and the queued changes of the current row alone. Deleted rows are not
// visible and so cannot be reached here; CancelUpdates brings them back.
void DataSet::RevertRecord() {
  CheckActive();
  Cancel();
  Row* r = CurrentRow();
  if (!r || r->status == UpdateStatus::Unmodified) return;
  if (r->status == UpdateStatus::Inserted) {
    EraseRow(r);
    if (cursor_ >= static_cast<int>(visible_.size())) cursor_ = static_cast<int>(visible_.size()) - 1;
  } else {
    if (!r->old.empty()) r->values = std::move(r->old);
    r->old.clear();
    r->status = UpdateStatus::Unmodified;
    r->cached = false;
    std::erase(cache_, r);
    if (has_calc_fields_) ComputeCalcFields(Values(*r));
  }
  Notify(static_cast<int>(DataSource::Event::Data), nullptr);
}

}  // namespace data

namespace data {

// Meant to run while another error is under way: being noexcept, it must swallow whatever Close or
// Open raises. If a stop is requested, the data set is closed and not opened again.
void ReopenInCleanup(DataSet& d) noexcept {
  try {
    d.Close();
    if (core::StopRequested() == 0) d.Open();
  } catch (...) {
    // Told by whoever raised first; the rows stay closed.
  }
}

void DataSet::ClearRows() {
  CheckActive();
  // Ends a pending insert first, so that inserting_ does not point to a row freed below. Queued
  // changes are dropped without reaching the database, and the data set stays open with its
  // fields.
  Cancel();
  rows_.clear();
  visible_.clear();
  cache_.clear();
  cursor_ = -1;
  bof_ = eof_ = true;
  Notify(static_cast<int>(DataSource::Event::Data), nullptr);
}

}  // namespace data
