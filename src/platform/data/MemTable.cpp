/*
 * Turns a list of column definitions into the fields of a dataset that opens with no rows; the
 * list can change only while the dataset is closed, because it is read at opening.
 */
#include "platform/data/MemTable.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Text.h"

namespace data {

void MemTable::AddFieldDef(std::string name, FieldType type, int size, bool required) {
  CheckInactive();
  for (auto& d : defs_)
    if (core::SameText(d.name, name)) Error("Duplicate field name '" + name + "'");
  defs_.push_back(FieldDef{std::move(name), type, size, required});
}

void MemTable::ClearFieldDefs() {
  CheckInactive();
  defs_.clear();
}

void MemTable::EmptyDataSet() { ClearRows(); }

void MemTable::InternalOpen() {
  std::vector<ColumnInfo> columns;
  // A size counts for String only; other types get 0.
  for (auto& d : defs_) columns.push_back(ColumnInfo{d.name, d.type, d.type == FieldType::String ? d.size : 0});
  SetupFields(columns);
  for (auto& d : defs_)
    if (d.required) FieldByName(d.name).SetRequired(true);
}

}  // namespace data
