// UpdateSQL: the update object of a cached dataset, holding the statements that
// write an inserted, modified or deleted row. ":FIELD" takes the row's new
// value of FIELD, ":OLD_FIELD" its old (stored) value. A statement that is empty
// or only a comment writes nothing. Not thread-safe.
#pragma once

#include <string>

#include "platform/core/StringList.h"
#include "platform/data/Params.h"

namespace data {

enum class UpdateKind { Modify, Insert, Delete };

class UpdateSQL {
 public:
  std::string Name;
  core::StringList& ModifySQL() { return modify_; }
  core::StringList& InsertSQL() { return insert_; }
  core::StringList& DeleteSQL() { return delete_; }
  core::StringList& SQL(UpdateKind k) { return k == UpdateKind::Modify ? modify_ : k == UpdateKind::Insert ? insert_ : delete_; }

  //! The statement of kind k parsed (cached while its text is unchanged).
  const ParsedSQL& Parsed(UpdateKind k);

 private:
  core::StringList modify_, insert_, delete_;
  struct Cache { core::StringList source; ParsedSQL parsed; bool valid = false; };
  Cache cache_[3];
};

}  // namespace data
