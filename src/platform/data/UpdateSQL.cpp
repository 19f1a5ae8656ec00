#include "platform/data/UpdateSQL.h"

namespace data {

const ParsedSQL& UpdateSQL::Parsed(UpdateKind k) {
  Cache& c = cache_[static_cast<int>(k)];
  const core::StringList& lines = SQL(k);
  if (!c.valid || !(c.source == lines)) {
    c.source = lines;
    c.parsed = ParseSQL(lines.Text());
    c.valid = true;
  }
  return c.parsed;
}

}  // namespace data
