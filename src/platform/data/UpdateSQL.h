// UpdateSQL: the update object of a cached dataset, holding the statements that
// write an inserted, modified or deleted row. ":FIELD" takes the row's new
// value of FIELD, ":OLD_FIELD" its old (stored) value. A statement that is empty
// or only a comment writes nothing.
//
// A modified row can instead be written by its changed columns only
// (SetModifyByColumns): the dataset then builds, per row, an UPDATE that sets
// just the columns whose fields the row changed, so a save never writes back
// a value another session stored meanwhile in a column this one did not touch.
// Not thread-safe.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/core/StringList.h"
#include "platform/data/Params.h"

namespace data {

enum class UpdateKind { Modify, Insert, Delete };

//! One column of an update written by changed columns.
struct ModifyColumn {
  std::string column;      //!< the table's column
  std::string expression;  //!< its value: ":FIELD", or an expression of parameters
  //! Written only while the stored value is still the one read (:OLD_FIELD)
  //! or already the new one; needs a plain ":FIELD" expression.
  bool checked = false;
};

class UpdateSQL {
 public:
  std::string Name;
  core::StringList& ModifySQL() { return modify_; }
  core::StringList& InsertSQL() { return insert_; }
  core::StringList& DeleteSQL() { return delete_; }
  core::StringList& SQL(UpdateKind k) { return k == UpdateKind::Modify ? modify_ : k == UpdateKind::Insert ? insert_ : delete_; }

  //! The statement of kind k parsed (cached while its text is unchanged).
  const ParsedSQL& Parsed(UpdateKind k);

  //! Writes modified rows by their changed columns:
  //!   [head]
  //!   UPDATE table
  //!      SET <the columns chosen> = <their expressions>
  //!   <where>                          (the key: " WHERE ID = :OLD_ID")
  //!      AND (<checked column> = :OLD_F OR <checked column> = :F OR ...)
  //! ModifySQL gets the statement with every column, for reading; once its
  //! text is changed, ModifySQL is what modified rows run again. A checked
  //! column's expression must be a plain ":FIELD" (core::Exception otherwise).
  void SetModifyByColumns(std::string table, std::vector<ModifyColumn> columns, std::string where,
                          std::string head = "");
  //! True while SetModifyByColumns holds (ModifySQL not changed since).
  bool ModifiesByColumns() const { return !columns_.empty() && modify_ == full_; }
  const std::vector<ModifyColumn>& ModifyColumns() const { return columns_; }
  //! The parameter names column i's expression reads, each once.
  const std::vector<std::string>& ColumnReads(size_t i) const { return reads_[i]; }
  //! The update setting the columns with chosen[i] true, parsed (cached).
  const ParsedSQL& ModifyStatement(const std::vector<bool>& chosen);

 private:
  std::string ColumnsStatement(const std::vector<bool>& chosen) const;
  core::StringList modify_, insert_, delete_;
  struct Cache { core::StringList source; ParsedSQL parsed; bool valid = false; };
  Cache cache_[3];
  std::string table_, where_, head_;
  std::vector<ModifyColumn> columns_;
  std::vector<std::vector<std::string>> reads_;
  core::StringList full_;
  std::map<std::vector<bool>, ParsedSQL> by_columns_;
};

}  // namespace data
