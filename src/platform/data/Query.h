// Query: a dataset whose rows come from a SQL statement run on a Database.
//
// The SQL is held as lines; changing it closes the query and marks the
// parameters for parsing again (values of parameters whose names remain are
// kept). Parameters are ":name" / ":1" (see Params.h) and keep their values
// between executions. Field types come from the columns: NUMBER with a scale
// -> Float, NUMBER(p) -> Integer, VARCHAR2 -> String (with its size), DATE ->
// DateTime, CLOB -> Memo, BLOB -> Blob. Not thread-safe.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/StringList.h"
#include "platform/data/DataSet.h"
#include "platform/data/Params.h"
#include "platform/oradb/Session.h"

namespace data {

class Query;

//! The SQL lines of a query; every change closes the query.
class SQLStrings {
 public:
  explicit SQLStrings(Query& owner) : owner_(owner) {}
  int Count() const { return lines_.Count(); }
  const std::string& operator[](int i) const { return lines_[i]; }
  void Set(int i, std::string line);
  int Add(std::string line);
  void Insert(int index, std::string line);
  void Delete(int index);
  void Clear();
  std::string Text() const { return lines_.Text(); }
  void SetText(std::string_view text);
  void Assign(const core::StringList& lines);
  int IndexOf(std::string_view s) const { return lines_.IndexOf(s); }
  const core::StringList& Strings() const { return lines_; }

 private:
  void Changed();
  Query& owner_;
  core::StringList lines_;
};

class Query : public DataSet {
 public:
  Query();
  explicit Query(std::string_view databaseName);
  ~Query() override;

  //! Name of the database it runs on ("Data_Base", any case), found at run time.
  const std::string& DatabaseName() const { return database_name_; }
  void SetDatabaseName(std::string_view name);
  //! Runs on db directly (the name is ignored while set).
  void SetDatabase(Database* db);
  //! The database found by name; raises EDatabaseError "Unknown database 'X'".
  Database* GetDatabase() const override;

  SQLStrings& SQL() { return sql_; }
  const SQLStrings& SQL() const { return sql_; }

  Params& GetParams();
  int ParamCount() { return GetParams().Count(); }
  //! Raises EDatabaseError "Parameter 'X' not found".
  Param& ParamByName(std::string_view name) { return GetParams().ParamByName(name); }

  //! Parses the SQL now (it is otherwise parsed on first use).
  void Prepare();
  void UnPrepare() { prepared_ = false; }
  bool Prepared() const { return prepared_; }

  //! Runs a statement that returns no rows (DML, DDL, blocks); OUT values of a
  //! block are written back to the parameters of the same name. On error
  //! raises EDatabaseError (the statement's own effect is undone by the database).
  void ExecSQL();
  //! Rows touched by the last ExecSQL (or fetched by the last Open).
  int64_t RowsAffected() const { return rows_affected_; }

  //! Whether Post / Delete may change this query: cached updates or an update object.
  bool CanModify() const override;

 protected:
  //! Open's work: raises "No SQL statement available" without SQL, and "Error
  //! creating cursor handle" when the statement returns no rows set.
  void InternalOpen() override;
  void InternalClose() override;
  void ForgetDatabase(const Database& db) override;

 private:
  friend class SQLStrings;
  void SqlChanged();
  oradb::Binds MakeBinds();
  std::string database_name_;
  Database* database_ = nullptr;
  SQLStrings sql_;
  Params params_;
  ParsedSQL parsed_;
  bool blank_ = true;  // the parsed text holds no statement
  bool prepared_ = false;
  int64_t rows_affected_ = 0;
  Database* attached_ = nullptr;
};

}  // namespace data
