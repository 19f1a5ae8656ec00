// LISTAGG as an ordered aggregate and analytic function (ora_listagg),
// CHARTOROWID (ora_chartorowid) and the bound of a ROWNUM condition
// (ora_rownum_limit), registered on each connection next to the functions of
// Functions.cpp.
//
// ora_listagg(text, separator, key1, desc1, key2, desc2, ...): the texts of a
// group joined by the separator in the order of the keys (Oracle's order:
// NULL keys last ascending, first descending; ties keep the rows' order).
// NULL texts are skipped; a group without texts gives NULL.

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/oradb/Functions.h"

namespace oradb {

namespace {

struct SortKey {
  int kind = 0;  // 0 NULL, 1 number, 2 text
  double number = 0;
  std::string text;
  bool desc = false;
};

struct Entry {
  std::vector<SortKey> keys;
  std::string text;
  bool isNull = false;
  unsigned long long seq = 0;
};

struct ListAgg {
  std::string separator;
  std::vector<Entry> entries;
  unsigned long long next = 0;
};

ListAgg* State(sqlite3_context* ctx, bool create) {
  auto** slot = static_cast<ListAgg**>(sqlite3_aggregate_context(ctx, create ? static_cast<int>(sizeof(ListAgg*)) : 0));
  if (!slot) return nullptr;
  if (!*slot && create) *slot = new ListAgg();
  return *slot;
}

// Negative when a sorts before b.
int Compare(const SortKey& a, const SortKey& b) {
  if (a.kind == 0 || b.kind == 0) {
    if (a.kind == b.kind) return 0;
    // NULLs last ascending, first descending (the direction flips this below)
    return a.kind == 0 ? 1 : -1;
  }
  int r = 0;
  if (a.kind != b.kind) r = a.kind < b.kind ? -1 : 1;
  else if (a.kind == 1) r = a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
  else r = a.text.compare(b.text) < 0 ? -1 : a.text == b.text ? 0 : 1;
  return r;
}

bool Before(const Entry& a, const Entry& b) {
  for (size_t i = 0; i < a.keys.size() && i < b.keys.size(); ++i) {
    int c = Compare(a.keys[i], b.keys[i]);
    if (a.keys[i].desc) c = -c;
    if (c != 0) return c < 0;
  }
  return a.seq < b.seq;
}

std::string TextOf(sqlite3_value* v) {
  const unsigned char* t = sqlite3_value_text(v);
  return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_value_bytes(v))) : std::string();
}

void ListAggStep(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  ListAgg* s = State(ctx, true);
  if (!s) {
    sqlite3_result_error_nomem(ctx);
    return;
  }
  if (argc > 1 && sqlite3_value_type(argv[1]) != SQLITE_NULL) s->separator = TextOf(argv[1]);
  Entry e;
  e.seq = s->next++;
  e.isNull = sqlite3_value_type(argv[0]) == SQLITE_NULL;
  if (!e.isNull) e.text = TextOf(argv[0]);
  for (int i = 2; i + 1 < argc; i += 2) {
    SortKey k;
    switch (sqlite3_value_type(argv[i])) {
      case SQLITE_NULL: break;
      case SQLITE_INTEGER:
      case SQLITE_FLOAT: k.kind = 1; k.number = sqlite3_value_double(argv[i]); break;
      default: k.kind = 2; k.text = TextOf(argv[i]); break;
    }
    k.desc = sqlite3_value_int(argv[i + 1]) != 0;
    e.keys.push_back(std::move(k));
  }
  s->entries.push_back(std::move(e));
}

// Window frames drop their rows in the order they came.
void ListAggInverse(sqlite3_context* ctx, int, sqlite3_value**) {
  ListAgg* s = State(ctx, false);
  if (!s || s->entries.empty()) return;
  auto first = std::min_element(s->entries.begin(), s->entries.end(), [](const Entry& a, const Entry& b) { return a.seq < b.seq; });
  s->entries.erase(first);
}

void ListAggResult(sqlite3_context* ctx, ListAgg* s) {
  if (!s) {
    sqlite3_result_null(ctx);
    return;
  }
  std::vector<const Entry*> order;
  for (const Entry& e : s->entries)
    if (!e.isNull) order.push_back(&e);
  std::stable_sort(order.begin(), order.end(), [](const Entry* a, const Entry* b) { return Before(*a, *b); });
  std::string r;
  for (size_t i = 0; i < order.size(); ++i) {
    if (i) r += s->separator;
    r += order[i]->text;
  }
  if (order.empty() || r.empty()) sqlite3_result_null(ctx);
  else sqlite3_result_text(ctx, r.data(), static_cast<int>(r.size()), SQLITE_TRANSIENT);
}

void ListAggValue(sqlite3_context* ctx) { ListAggResult(ctx, State(ctx, false)); }

void ListAggFinal(sqlite3_context* ctx) {
  ListAgg* s = State(ctx, false);
  ListAggResult(ctx, s);
  delete s;
}

// ROWIDs of the stand-in are SQLite row numbers; any other text is not a ROWID.
void CharToRowid(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  std::string t = TextOf(argv[0]);
  bool ok = !t.empty() && t.size() <= 18 && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!ok) {
    static_cast<FunctionHost*>(sqlite3_user_data(ctx))->lastFunctionError = 1410;
    sqlite3_result_error(ctx, "ORA-01410: invalid ROWID", -1);
    return;
  }
  sqlite3_result_int64(ctx, std::stoll(t));
}

// ora_rownum_limit(op, v): how many rows "ROWNUM op v" lets through. A row
// is numbered one more than the rows let through before it, so the number
// only grows with each row let through: the rows pass until the first number
// for which the condition does not hold, and none after it. NULL holds for
// no number; "no bound" is the largest integer.
void RownumLimit(sqlite3_context* ctx, int, sqlite3_value** argv) {
  constexpr sqlite3_int64 kAll = 9223372036854775807LL;
  const unsigned char* op = sqlite3_value_text(argv[0]);
  if (sqlite3_value_type(argv[1]) == SQLITE_NULL || op == nullptr) {
    sqlite3_result_int64(ctx, 0);
    return;
  }
  const std::string o = reinterpret_cast<const char*>(op);
  const double v = sqlite3_value_double(argv[1]);
  // The count up to a number n (n >= 0), bounded where a double leaves 64 bits.
  auto upTo = [](double n) { return n >= 9.2e18 ? kAll : static_cast<sqlite3_int64>(n); };
  sqlite3_int64 r = 0;
  if (o == "<=") r = v < 1 ? 0 : upTo(std::floor(v));
  else if (o == "<") r = v <= 1 ? 0 : upTo(std::ceil(v) - 1);
  else if (o == "=") r = v == 1 ? 1 : 0;
  else if (o == ">") r = v < 1 ? kAll : 0;
  else if (o == ">=") r = v <= 1 ? kAll : 0;
  else if (o == "<>") r = v >= 1 && v == std::floor(v) ? upTo(v - 1) : kAll;
  sqlite3_result_int64(ctx, r);
}

}  // namespace

void RegisterRowFunctions(sqlite3* db, FunctionHost* host) {
  sqlite3_create_window_function(db, "ora_listagg", -1, SQLITE_UTF8, host, ListAggStep, ListAggFinal, ListAggValue, ListAggInverse,
                                 nullptr);
  sqlite3_create_function_v2(db, "ora_chartorowid", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, host, CharToRowid, nullptr, nullptr,
                             nullptr);
  sqlite3_create_function_v2(db, "ora_rownum_limit", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, host, RownumLimit, nullptr, nullptr,
                             nullptr);
}

}  // namespace oradb
