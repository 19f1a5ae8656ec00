// MemTable: an in-memory table whose columns are created at run time. Its rows
// live only in memory; Post and Delete never write anywhere. Not thread-safe.
#pragma once

#include <string>
#include <vector>

#include "platform/data/DataSet.h"

namespace data {

class MemTable : public DataSet {
 public:
  struct FieldDef {
    std::string name;
    FieldType type = FieldType::String;
    int size = 0;
    bool required = false;
  };

  //! A column for the next CreateDataSet. Raises EDatabaseError "Duplicate
  //! field name 'X'" when the name (case-insensitive) is already defined, and
  //! "Cannot perform this operation on an open dataset" while open.
  void AddFieldDef(std::string name, FieldType type = FieldType::String, int size = 0, bool required = false);
  const std::vector<FieldDef>& FieldDefs() const { return defs_; }
  void ClearFieldDefs();
  //! Opens the table empty with the defined columns.
  void CreateDataSet() { Open(); }
  //! Removes every row (the table stays open).
  void EmptyDataSet();

 protected:
  void InternalOpen() override;

 private:
  std::vector<FieldDef> defs_;
};

}  // namespace data
