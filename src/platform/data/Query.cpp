/*
 * Runs the lines of a SQL statement on a database, either for its effect (ExecSQL) or to fill the
 * dataset with rows (InternalOpen). Both paths call Prepare, which parses the text and rebuilds
 * the parameters, then MakeBinds, then the database's Execute. An edit of the lines closes the
 * query and clears prepared_, so the next use parses again. While open, the query is attached to
 * its database and must be detached before either goes away.
 */
#include "platform/data/Query.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "platform/data/Database.h"

namespace data {

namespace {

FieldType TypeOfColumn(const oradb::Column& c) {
  switch (c.type) {
    case oradb::ColumnType::Number: return FieldType::Float;
    case oradb::ColumnType::Integer: return FieldType::Integer;
    case oradb::ColumnType::String:
    case oradb::ColumnType::RowId: return FieldType::String;
    case oradb::ColumnType::Date: return FieldType::DateTime;
    case oradb::ColumnType::Clob: return FieldType::Memo;
    case oradb::ColumnType::Blob: return FieldType::Blob;
    case oradb::ColumnType::Unknown: return FieldType::Unknown;
  }
  return FieldType::Unknown;
}

//! A column without a declared type (an expression) takes the type of its first value.
FieldType TypeOfValue(const core::Variant& v) {
  // A whole number in the first value still gives Float, so a fraction in a later row fits the
  // field.
  if (v.IsNumeric()) return FieldType::Float;
  if (v.IsDateTime()) return FieldType::DateTime;
  if (v.IsBlob()) return FieldType::Blob;
  if (v.IsBoolean()) return FieldType::Boolean;
  return FieldType::String;
}

oradb::ColumnType BindType(FieldType t) {
  switch (t) {
    case FieldType::String: return oradb::ColumnType::String;
    case FieldType::Integer:
    // Boolean travels as Integer; MakeBinds turns the value itself into 1 or 0 to match.
    case FieldType::Boolean: return oradb::ColumnType::Integer;
    case FieldType::Float: return oradb::ColumnType::Number;
    case FieldType::DateTime: return oradb::ColumnType::Date;
    case FieldType::Memo: return oradb::ColumnType::Clob;
    case FieldType::Blob: return oradb::ColumnType::Blob;
    default: return oradb::ColumnType::Unknown;
  }
}

}  // namespace

// ---- SQLStrings ------------------------------------------------------------------

void SQLStrings::Changed() { owner_.SqlChanged(); }
void SQLStrings::Set(int i, std::string line) {
  lines_[i] = std::move(line);
  Changed();
}
int SQLStrings::Add(std::string line) {
  int i = lines_.Add(std::move(line));
  Changed();
  return i;
}
void SQLStrings::Insert(int index, std::string line) {
  lines_.Insert(index, std::move(line));
  Changed();
}
void SQLStrings::Delete(int index) {
  lines_.Delete(index);
  Changed();
}
void SQLStrings::Clear() {
  lines_.Clear();
  Changed();
}
void SQLStrings::SetText(std::string_view text) {
  lines_.SetText(text);
  Changed();
}
void SQLStrings::Assign(const core::StringList& lines) {
  lines_.Assign(lines);
  Changed();
}

// ---- Query ------------------------------------------------------------------------

Query::Query() : sql_(*this) {}
Query::Query(std::string_view databaseName) : database_name_(databaseName), sql_(*this) {}

Query::~Query() {
  try {
    Close();
  } catch (...) {
    // an event handler failing while the query is destroyed has nowhere to go
  }
  // Still set if Close raised before InternalClose ran; without this the database would keep a
  // pointer to a destroyed query.
  if (attached_) attached_->DetachDataSet(this);
}

void Query::SetDatabaseName(std::string_view name) {
  if (Active()) Close();
  database_name_ = std::string(name);
}

void Query::SetDatabase(Database* db) {
  if (Active()) Close();
  database_ = db;
}

Database* Query::GetDatabase() const {
  if (database_) return database_;
  Database* db = Database::Find(database_name_);
  if (!db) Error("Unknown database '" + database_name_ + "'");
  return db;
}

void Query::SqlChanged() {
  Close();
  // Parsing waits for the next Prepare, so a statement built by many Add calls is parsed once.
  prepared_ = false;
}

void Query::Prepare() {
  if (prepared_) return;
  parsed_ = ParseSQL(sql_.Text());
  // Only white space is blank here, unlike in IsEmptyStatement: a text holding just a comment
  // still goes to Execute.
  blank_ = core::Trim(parsed_.text).empty();
  Params fresh;
  for (const std::string& name : parsed_.names) {
    Param& p = fresh.CreateParam(FieldType::Unknown, name);
    // Values follow names: changing ":a, :b" to ":b, :c" keeps b, drops a and leaves c unbound.
    if (const Param* old = params_.FindParam(name)) p.AssignValue(*old);
  }
  // This replaces every Param object, so references taken from ParamByName do not outlive a new
  // parse.
  params_ = fresh;
  prepared_ = true;
}

Params& Query::GetParams() {
  Prepare();
  return params_;
}

oradb::Binds Query::MakeBinds() {
  oradb::Binds binds;
  binds.reserve(params_.Count());
  for (int i = 0; i < params_.Count(); ++i) {
    const Param& p = params_[i];
    // A parameter with a type but no value passes and is sent as Null; one with neither is refused
    // unless it is an Output.
    if (!p.Bound() && p.GetParamType() != ParamType::Output)
      Error("No value for parameter '" + p.Name() + "'");
    core::Variant v = p.Value();
    if (v.IsEmpty()) v = core::Variant::Null();
    if (v.IsBoolean()) v = core::Variant(static_cast<int64_t>(v.AsBoolean() ? 1 : 0));
    binds.push_back(oradb::Bind{p.Name(), std::move(v), BindType(p.DataType())});
  }
  return binds;
}

void Query::ExecSQL() {
  CheckInactive();
  Prepare();
  if (blank_) Error("No SQL statement available");
  Database* db = GetDatabase();
  oradb::Result r = db->Execute(parsed_.text, MakeBinds());
  rows_affected_ = r.rowsAffected;
  // SetValue converts the result to the parameter's type if it has one; names without a parameter
  // are ignored.
  for (const oradb::Bind& out : r.outBinds)
    if (Param* p = params_.FindParam(out.name)) p->SetValue(out.value);
}

bool Query::CanModify() const { return CachedUpdates() || UpdateObject() != nullptr; }

void Query::InternalOpen() {
  Prepare();
  if (blank_) Error("No SQL statement available");
  Database* db = GetDatabase();
  // The rows stay as the stand-in hands them over; a value becomes a
  // Variant when a field reads it.
  oradb::Result r = db->Execute(parsed_.text, MakeBinds(), oradb::RowForm::Compact);
  if (r.columns.empty() || !r.compact) Error("Error creating cursor handle");
  const oradb::RowSet& rows = *r.compact;

  std::vector<ColumnInfo> columns;
  columns.reserve(r.columns.size());
  for (size_t c = 0; c < r.columns.size(); ++c) {
    const oradb::Column& col = r.columns[c];
    ColumnInfo info{col.name, TypeOfColumn(col), col.size};
    // A column of unknown type is judged by its first value that is not null; with no rows, or
    // only nulls, it stays String.
    if (info.type == FieldType::Unknown) {
      info.type = FieldType::String;
      for (size_t i = 0; i < rows.Size(); ++i)
        if (!rows.IsNull(i, c)) {
          info.type = TypeOfValue(rows.Value(i, c));
          break;
        }
    }
    if (info.type != FieldType::String) info.size = 0;
    columns.push_back(std::move(info));
  }
  std::vector<int> map = SetupFields(columns);
  // Inverts the map from column-to-field into field-to-column: with two fields, {1, -1, 0} becomes
  // {2, 0}. A field that no column feeds keeps -1.
  std::vector<int> fieldColumn(static_cast<size_t>(Fields().Count()), -1);
  for (size_t c = 0; c < map.size(); ++c)
    if (map[c] >= 0) fieldColumn[static_cast<size_t>(map[c])] = static_cast<int>(c);
  // Counted before the next line moves r.compact away, since rows refers to what it holds.
  rows_affected_ = static_cast<int64_t>(rows.Size());
  AddFetchedRows(std::move(r.compact), std::move(fieldColumn));
  // Attaching comes last, so an open that fails earlier leaves no link to undo.
  attached_ = db;
  db->AttachDataSet(this);
}

void Query::InternalClose() {
  if (attached_) attached_->DetachDataSet(this);
  attached_ = nullptr;
}

// Drops both pointers to db; a later GetDatabase then searches by name again.
void Query::ForgetDatabase(const Database& db) {
  if (attached_ == &db) attached_ = nullptr;
  if (database_ == &db) database_ = nullptr;
}

}  // namespace data
