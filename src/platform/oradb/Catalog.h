// The stand-in's catalog: tables, views, global temporary tables, sequences
// and the registry of the product's routines, all owned by one Server.
//
// Oracle names (SCHEMA.NAME) map onto one SQLite database: a table is stored
// under the quoted name "SCHEMA.NAME". Not thread-safe by itself: the Server
// guards it with its mutex.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/oradb/Ast.h"
#include "platform/oradb/Routines.h"
#include "platform/oradb/Session.h"

namespace oradb {

//! A row trigger: run by the session for each row its table's DML changes.
struct TriggerInfo {
  std::string name;    //!< SCHEMA.NAME
  std::string table;   //!< physical name of the table
  bool before = false;
  bool onInsert = false, onUpdate = false, onDelete = false;
  std::vector<std::string> updateColumns;  //!< UPDATE OF: fires only when one of these is set
  ast::StmtP stmt;     //!< the parsed CREATE TRIGGER (WHEN in cond, body in body[0])
  std::string text;    //!< as written, kept in the database
};
using TriggerInfoP = std::shared_ptr<const TriggerInfo>;

struct TableInfo {
  std::string schema, name;  //!< upper case
  std::string physical;      //!< "SCHEMA.NAME": the SQLite table name
  bool isView = false;
  //! A view whose tables no longer give what it reads (dropped, or made
  //! again without its columns): using it is ORA-04063 until they do again.
  bool broken = false;
  bool isGtt = false;
  bool gttDeleteOnCommit = false;
  bool independent = false;  //!< lives in the side file (the schema's side tablespace)
  std::string gttDdl;        //!< CREATE TEMP TABLE text for a session's copy
  std::vector<Column> columns;
  //! SQLite text of each column's DEFAULT (empty: none), by column.
  std::vector<std::string> defaults;
  //! Row triggers on the table, in creation order.
  std::vector<TriggerInfoP> triggers;
  //! Unique keys for error texts: constraint name and its columns (upper case).
  std::vector<std::pair<std::string, std::vector<std::string>>> uniques;

  int FindColumn(const std::string& upperName) const {
    for (size_t i = 0; i < columns.size(); ++i)
      if (columns[i].name == upperName) return static_cast<int>(i);
    return -1;
  }
};
using TableInfoP = std::shared_ptr<TableInfo>;

struct SequenceInfo {
  std::string name;  //!< SCHEMA.NAME
  //! Made anew by each CREATE (the catalog's change mark the CREATE wrote; 0
  //! for a sequence made before sequences had one): numbers of a dropped
  //! sequence never pass to one made again under its name.
  long long identity = 0;
  //! The object list's info of the sequence (its increment and identity), as stored.
  std::string stamp;
  //! Its name in the sequence marks: the name and the identity.
  std::string MarkKey() const { return identity == 0 ? name : name + "\"" + std::to_string(identity); }
  long long next = 1;
  long long increment = 1;
  bool dirty = false;
  long long reserved = 0;  //!< numbers still covered by the mark written ahead (file databases)
  long long block = 0;     //!< size of the last block reserved (grows while the sequence is busy)
  long long blockEnd = 0;  //!< the first number after the last block reserved
};

class Catalog {
 public:
  //! Table or view by chain ([schema, ]name); unqualified names are looked up
  //! in every schema (the database's public synonyms), defaultSchema first. Null when absent.
  TableInfoP FindTable(const std::vector<std::string>& chain) const;
  void AddTable(TableInfoP t);
  void RemoveTable(const std::string& physical);
  const std::map<std::string, TableInfoP>& Tables() const { return tables_; }

  //! Sequence by chain; nullptr when absent.
  SequenceInfo* FindSequence(const std::vector<std::string>& chain);
  //! stamp: the object list's info ("increment identity", or the increment alone).
  SequenceInfo& AddSequence(const std::string& name, long long start, const std::string& stamp);
  //! Whether a table, view or sequence holds physical ("SCHEMA.NAME"): one
  //! namespace for the three, as on the real database.
  bool NameInUse(const std::string& physical) const { return tables_.count(physical) > 0 || sequences_.count(physical) > 0; }
  std::map<std::string, SequenceInfo>& Sequences() { return sequences_; }

  //! Forgets what the database file keeps (tables, views, sequences,
  //! triggers), to be read again; the routines stay.
  void ForgetStored() {
    tables_.clear();
    bareNames_.clear();
    sequences_.clear();
    triggers.clear();
    ++generation;
  }

  //! Routine by chain (exact, or by its name without the schema); -1 when absent.
  int FindRoutine(const std::vector<std::string>& chain) const;
  int AddRoutine(Routine r);
  const Routine& GetRoutine(int index) const { return routines_[static_cast<size_t>(index)]; }

  //! Triggers by SCHEMA.NAME (each also listed on its table).
  std::map<std::string, TriggerInfoP> triggers;

  //! The schema searched first for an unqualified name (SchemaSetup::defaultSchema).
  std::string defaultSchema;

  //! Bumped by every DDL: cached translations of an older generation are stale.
  int generation = 0;

 private:
  std::map<std::string, TableInfoP> tables_;                    //!< by physical name
  std::multimap<std::string, std::string> bareNames_;           //!< NAME -> physical
  std::map<std::string, SequenceInfo> sequences_;               //!< by SCHEMA.NAME
  std::vector<Routine> routines_;
  std::unordered_map<std::string, int> routineIndex_;           //!< full name and bare names
};

//! Column metadata from an Oracle type ("VARCHAR2", size...).
Column ColumnFromType(const std::string& name, const std::string& typeName, int precision, int scale, bool hasPrecision);
//! Column metadata from the declared type SQLite keeps ("VARCHAR2(40)", "NUMBER(10,2)").
Column ColumnFromDecl(const std::string& name, const std::string& decl);
//! Declared type text for a column ("VARCHAR2(40)").
std::string DeclOf(const Column& c, const std::string& oracleName);

}  // namespace oradb
