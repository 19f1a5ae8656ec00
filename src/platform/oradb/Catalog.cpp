/*
 * Finds and registers tables, sequences and routines by dotted name, and turns Oracle type text
 * into column metadata and back. A table sits in tables_ under its physical name and again in
 * bareNames_ for unqualified lookup, so AddTable and RemoveTable change both maps together.
 * Changes to tables and routines move generation, which makes translations cached under an older
 * number stale. ColumnFromDecl splits a declared type and passes the parts to ColumnFromType,
 * while DeclOf builds the declaration from a column.
 */
#include "platform/oradb/Catalog.h"

#include "platform/core/Text.h"

#include <cctype>
#include <cstdlib>

namespace oradb {

namespace {

std::string Joined(const std::vector<std::string>& chain) {
  std::string r;
  for (const auto& c : chain) r += (r.empty() ? "" : ".") + c;
  return r;
}


}  // namespace

// Names are matched exactly, with no case folding here. A chain that is empty or has more than two
// parts finds nothing.
TableInfoP Catalog::FindTable(const std::vector<std::string>& chain) const {
  if (chain.size() == 2) {
    auto it = tables_.find(chain[0] + "." + chain[1]);
    return it == tables_.end() ? nullptr : it->second;
  }
  if (chain.size() != 1) return nullptr;
  auto range = bareNames_.equal_range(chain[0]);
  TableInfoP found;
  for (auto it = range.first; it != range.second; ++it) {
    auto t = tables_.find(it->second);
    if (t == tables_.end()) continue;
    // The first match stands until one from the default schema replaces it: with A.T and B.T
    // stored and B the default, T gives B.T in either order.
    if (!found || t->second->schema == defaultSchema) found = t->second;
  }
  return found;
}

void Catalog::AddTable(TableInfoP t) {
  // Dropping the old entry first also drops its bareNames_ row; the multimap would otherwise keep
  // two rows for one physical name.
  RemoveTable(t->physical);
  bareNames_.emplace(t->name, t->physical);
  tables_[t->physical] = std::move(t);
  ++generation;
}

void Catalog::RemoveTable(const std::string& physical) {
  auto it = tables_.find(physical);
  if (it == tables_.end()) return;
  auto range = bareNames_.equal_range(it->second->name);
  for (auto b = range.first; b != range.second; ++b) {
    // The erase invalidates b, so the loop must end here.
    if (b->second == physical) { bareNames_.erase(b); break; }
  }
  tables_.erase(it);
  ++generation;
}

// The pointer leads into the map itself, so changes through it are kept, and it dangles once the
// sequence is erased.
SequenceInfo* Catalog::FindSequence(const std::vector<std::string>& chain) {
  if (chain.size() == 2) {
    auto it = sequences_.find(chain[0] + "." + chain[1]);
    return it == sequences_.end() ? nullptr : &it->second;
  }
  if (chain.size() == 1) {
    for (auto& [name, seq] : sequences_) {
      auto dot = name.find('.');
      // Without a dot, npos + 1 wraps to 0 and the whole name is compared.
      if (name.substr(dot + 1) == chain[0]) return &seq;
    }
  }
  return nullptr;
}

SequenceInfo& Catalog::AddSequence(const std::string& name, long long start, const std::string& stamp) {
  SequenceInfo& s = sequences_[name];
  // Adding an existing name starts it afresh: reserved numbers and the dirty flag are cleared too.
  s = SequenceInfo{};
  s.name = name;
  s.next = start;
  const long long increment = std::atoll(stamp.c_str());
  // Stamp "5 42" gives increment 5 and identity 42; "5" alone gives identity 0. An increment of 0
  // or unreadable text becomes 1.
  s.increment = increment == 0 ? 1 : increment;
  const size_t space = stamp.find(' ');
  s.identity = space == std::string::npos ? 0 : std::atoll(stamp.c_str() + space + 1);
  s.stamp = stamp;
  return s;
}

int Catalog::FindRoutine(const std::vector<std::string>& chain) const {
  auto it = routineIndex_.find(Joined(chain));
  return it == routineIndex_.end() ? -1 : it->second;
}

int Catalog::AddRoutine(Routine r) {
  r.name = core::UpperCase(r.name);
  int index;
  auto existing = routineIndex_.find(r.name);
  if (existing != routineIndex_.end()) {
    // A routine registered again keeps its index, so indexes handed out earlier reach the new
    // definition.
    index = existing->second;
    routines_[static_cast<size_t>(index)] = r;
  } else {
    index = static_cast<int>(routines_.size());
    routines_.push_back(r);
  }
  routineIndex_[r.name] = index;
  // Reachable without the schema too (the product grants public synonyms).
  auto dot = r.name.find('.');
  if (dot != std::string::npos) {
    std::string bare = r.name.substr(dot + 1);
    // The first routine to claim a bare name keeps it: after A.P.F takes P.F, B.P.F is reachable
    // by its full name only.
    if (!routineIndex_.count(bare) || routines_[static_cast<size_t>(routineIndex_[bare])].name == r.name)
      routineIndex_[bare] = index;
  }
  ++generation;
  return index;
}

Column ColumnFromType(const std::string& name, const std::string& typeName, int precision, int scale, bool hasPrecision) {
  Column c;
  c.name = name;
  const std::string& t = typeName;
  if (t == "VARCHAR2" || t == "VARCHAR" || t == "CHAR" || t == "NVARCHAR2" || t == "NCHAR" || t == "CHARACTER") {
    c.type = ColumnType::String;
    c.size = hasPrecision ? precision : 1;
  } else if (t == "NUMBER" || t == "NUMERIC" || t == "DECIMAL" || t == "FLOAT" || t == "REAL") {
    c.precision = hasPrecision ? precision : 0;
    c.scale = scale;
    // Up to 18 digits fit a 64-bit integer, while 19 may not: NUMBER(18,0) becomes Integer,
    // NUMBER(19,0) and NUMBER(10,2) become Number.
    c.type = (hasPrecision && scale == 0 && precision <= 18 && t != "FLOAT") ? ColumnType::Integer : ColumnType::Number;
  } else if (t == "INTEGER" || t == "INT" || t == "SMALLINT" || t == "PLS_INTEGER" || t == "BINARY_INTEGER") {
    c.type = ColumnType::Integer;
    c.precision = 38;
  } else if (t == "DATE" || t == "TIMESTAMP") {
    c.type = ColumnType::Date;
  } else if (t == "CLOB" || t == "LONG" || t == "NCLOB") {
    c.type = ColumnType::Clob;
  } else if (t == "BLOB" || t == "RAW" || t == "LONG RAW") {
    c.type = ColumnType::Blob;
    c.size = hasPrecision ? precision : 0;
  } else if (t == "ROWID") {
    c.type = ColumnType::RowId;
  } else if (t == "BOOLEAN") {
    c.type = ColumnType::Integer;
  } else {
    c.type = ColumnType::Unknown;
  }
  return c;
}

Column ColumnFromDecl(const std::string& name, const std::string& decl) {
  std::string d = core::UpperCase(decl);
  std::string type = d;
  int precision = 0, scale = 0;
  bool hasPrecision = false;
  auto lp = d.find('(');
  if (lp != std::string::npos) {
    type = d.substr(0, lp);
    hasPrecision = true;
    // atoi stops at the first non-digit, so "NUMBER(10,2)" gives precision 10 here and scale 2
    // from after the comma.
    precision = std::atoi(d.c_str() + lp + 1);
    auto comma = d.find(',', lp);
    if (comma != std::string::npos) scale = std::atoi(d.c_str() + comma + 1);
  }
  while (!type.empty() && type.back() == ' ') type.pop_back();
  return ColumnFromType(name, type, precision, scale, hasPrecision);
}

std::string DeclOf(const Column& c, const std::string& oracleName) {
  switch (c.type) {
    case ColumnType::String: return oracleName + "(" + std::to_string(c.size) + ")";
    case ColumnType::Integer:
    case ColumnType::Number:
      // Precision 0 means none was declared, so the bare type name is written.
      if (c.precision > 0) return "NUMBER(" + std::to_string(c.precision) + "," + std::to_string(c.scale) + ")";
      return "NUMBER";
    case ColumnType::Date: return "DATE";
    case ColumnType::Clob: return "CLOB";
    case ColumnType::Blob: return oracleName == "RAW" ? "RAW(" + std::to_string(c.size) + ")" : "BLOB";
    default: return oracleName;
  }
}

}  // namespace oradb
