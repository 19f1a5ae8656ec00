/*
 * Caches the parsed form of update statements and builds UPDATE texts that set only chosen
 * columns. SetModifyByColumns stores the column list and the full statement; ModifyStatement then
 * derives and keeps one parsed statement per combination of chosen columns.
 */
#include "platform/data/UpdateSQL.h"

#include "platform/core/Exceptions.h"

namespace data {

const ParsedSQL& UpdateSQL::Parsed(UpdateKind k) {
  Cache& c = cache_[static_cast<int>(k)];
  const core::StringList& lines = SQL(k);
  // Comparing with a copy of the lines catches any edit without the list having to report it.
  if (!c.valid || !(c.source == lines)) {
    c.source = lines;
    c.parsed = ParseSQL(lines.Text());
    c.valid = true;
  }
  return c.parsed;
}

void UpdateSQL::SetModifyByColumns(std::string table, std::vector<ModifyColumn> columns, std::string where,
                                   std::string head) {
  std::vector<std::vector<std::string>> reads;
  for (const ModifyColumn& c : columns) {
    reads.push_back(ParseSQL(c.expression).names);
    // ColumnsStatement derives the old value's name from this one: ":QTY" gives ":OLD_QTY", while
    // "UPPER(:QTY)" is refused. The check precedes all assignments, so a refusal changes nothing.
    if (c.checked && (reads.back().size() != 1 || c.expression != ":" + reads.back()[0]))
      throw core::Exception("A checked column is written from its own field: " + c.column + " = " + c.expression);
  }
  table_ = std::move(table);
  where_ = std::move(where);
  head_ = std::move(head);
  columns_ = std::move(columns);
  reads_ = std::move(reads);
  // The keys are flags by column position, so statements built for the previous columns would be
  // wrong for the new ones.
  by_columns_.clear();
  modify_.SetText(ColumnsStatement(std::vector<bool>(columns_.size(), true)));
  full_ = modify_;
}

std::string UpdateSQL::ColumnsStatement(const std::vector<bool>& chosen) const {
  std::string sets, checks;
  for (size_t i = 0; i < columns_.size(); ++i) {
    if (!chosen[i]) continue;
    const ModifyColumn& c = columns_[i];
    sets += (sets.empty() ? "" : ",\n       ") + c.column + " = " + c.expression;
    if (!c.checked) continue;
    // Another session's value is kept: the row is written only while the
    // column still holds what was read, or already what is being written.
    const std::string novo = c.expression, velho = ":OLD_" + reads_[i][0];
    // In SQL, "= NULL" is never true, so a null column needs the IS NULL branch.
    checks += "\n   AND (" + c.column + " = " + velho + " OR " + c.column + " = " + novo + " OR (" + c.column +
              " IS NULL AND (" + velho + " IS NULL OR " + novo + " IS NULL)))";
  }
  return (head_.empty() ? "" : head_ + "\n") + "UPDATE " + table_ + "\n   SET " + sets + "\n" + where_ + checks;
}

const ParsedSQL& UpdateSQL::ModifyStatement(const std::vector<bool>& chosen) {
  auto it = by_columns_.find(chosen);
  if (it == by_columns_.end()) it = by_columns_.emplace(chosen, ParseSQL(ColumnsStatement(chosen))).first;
  return it->second;
}

}  // namespace data
