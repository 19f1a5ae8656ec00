/*
 * Supplies SQLite with the ora_ scalar functions that translated statements call, so that
 * expressions follow Oracle's rules on NULL, text, numbers and dates. A call finds its
 * FunctionHost in the user data given by RegisterFunctions, reads its arguments through Text, Num
 * or DateArg under the session's NLS settings, and hands back its value through ResultText,
 * ResultNum or SQLite's own setters. Dates travel as doubles counting days, with the time in the
 * fraction. Errors are thrown as C++ exceptions and turned by Guard into SQLite errors, the Oracle
 * code being left in the host's lastFunctionError. RegisterFunctions must run on a connection
 * before a statement naming these functions is prepared there, and the host must outlive the
 * connection's use of them.
 */
#include "platform/oradb/Functions.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>
#include <cstring>
#include <string>

#include "platform/core/Exceptions.h"
#include "platform/core/Text.h"

namespace oradb {

namespace {

// The pointer is the one RegisterFunctions stored; it is used without a null test, so functions
// must be registered with a live host.
FunctionHost* Host(sqlite3_context* ctx) { return static_cast<FunctionHost*>(sqlite3_user_data(ctx)); }

// SQLITE_TRANSIENT has SQLite copy the bytes before the call returns, so callers may pass a
// temporary string.
void ResultText(sqlite3_context* ctx, const std::string& s) {
  if (s.empty()) sqlite3_result_null(ctx);  // Oracle: an empty string is NULL
  else sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

// SQLite's function error carries a message but no Oracle number, so the number goes through the
// host. The message is copied by SQLite, which lets the exception die afterwards.
void ResultError(sqlite3_context* ctx, const core::EDatabaseError& e) {
  Host(ctx)->lastFunctionError = e.OracleCode();
  sqlite3_result_error(ctx, e.what(), -1);
}

bool IsNull(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }

// NULL gives an empty text, so a caller that must tell the two apart tests IsNull first. Integers
// are written without NLS settings, having no decimal mark; doubles need them. A BLOB's bytes are
// taken as they stand.
std::string Text(sqlite3_value* v, const Nls& nls) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return "";
    case SQLITE_INTEGER: return std::to_string(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return NumberText(sqlite3_value_double(v), nls);
    default: {
      // The text pointer is fetched before the byte count: fetching the text may convert the
      // value, and the count must describe the converted form.
      const unsigned char* t = sqlite3_value_text(v);
      return std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_value_bytes(v)));
    }
  }
}

// Text is parsed strictly by ToNumber and may throw, so calls belong inside Guard. Integers beyond
// 2^53 can lose their last digits here, which is why functions that merely pass a number on return
// the SQLite value itself.
double Num(sqlite3_value* v, const Nls& nls) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return static_cast<double>(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return sqlite3_value_double(v);
    default: return ToNumber(Text(v, nls), "", nls);
  }
}

// Throws on infinity and NaN, so it must be called inside Guard. POWER(10, 400), for example, is
// infinite as a double and ends as ORA-01426.
void ResultNum(sqlite3_context* ctx, double d) {
  if (!std::isfinite(d)) throw core::EDatabaseError("ORA-01426: numeric overflow", 1426);
  // Whole results go back as integers, so 6 / 2 yields 3 and not 3.0 when it is later turned into
  // text. The bound 9e15 lies just under 2^53, up to which a double holds each whole number
  // exactly.
  if (std::fabs(d) < 9e15 && d == std::floor(d)) sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(d));
  else sqlite3_result_double(ctx, d);
}

int IntArg(sqlite3_value* v, const Nls& nls) { return IntegerArg(Num(v, nls)); }

//! Refuses a text longer than the context's VARCHAR2 limit (in characters;
//! the bytes are only counted out when they could exceed it).
void CheckLength(sqlite3_context* ctx, const std::string& s) {
  int limit = Host(ctx)->stringLimit;
  if (s.size() <= static_cast<size_t>(limit) || core::Length(s) <= limit) return;
  // The host's limit also tells the context: above 4000 it is PL/SQL's, where Oracle reports a too
  // long text as a buffer error instead of a concatenation error.
  if (limit > 4000) throw core::EDatabaseError("ORA-06502: PL/SQL: numeric or value error: character string buffer too small", 6502);
  throw core::EDatabaseError("ORA-01489: result of string concatenation is too long", 1489);
}

// Text and BLOB bytes are copied into the variant, because SQLite's buffers are not valid after
// the function returns.
core::Variant ToVariant(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return core::Variant::Null();
    case SQLITE_INTEGER: return core::Variant(static_cast<int64_t>(sqlite3_value_int64(v)));
    case SQLITE_FLOAT: return core::Variant(sqlite3_value_double(v));
    case SQLITE_BLOB:
      return core::Variant::FromBlob(std::string(static_cast<const char*>(sqlite3_value_blob(v)), static_cast<size_t>(sqlite3_value_bytes(v))));
    default:
      return core::Variant(std::string(reinterpret_cast<const char*>(sqlite3_value_text(v)), static_cast<size_t>(sqlite3_value_bytes(v))));
  }
}

// The way back from a routine: a boolean becomes 1 or 0, a date its day number, and an empty
// string NULL through ResultText. An Empty variant is NULL as well.
void ResultVariant(sqlite3_context* ctx, const core::Variant& v) {
  switch (v.Type()) {
    case core::VarType::Empty:
    case core::VarType::Null: sqlite3_result_null(ctx); break;
    case core::VarType::Boolean: sqlite3_result_int(ctx, v.AsBoolean() ? 1 : 0); break;
    case core::VarType::Integer:
    case core::VarType::Int64: sqlite3_result_int64(ctx, v.AsInt64()); break;
    case core::VarType::Double:
    case core::VarType::Currency:
    case core::VarType::DateTime: sqlite3_result_double(ctx, v.AsFloat()); break;
    case core::VarType::Blob: sqlite3_result_blob(ctx, v.AsBytes().data(), static_cast<int>(v.AsBytes().size()), SQLITE_TRANSIENT); break;
    case core::VarType::String: ResultText(ctx, v.AsBytes()); break;
  }
}

// Runs body, turning a database error into the function's error.
template <typename F>
void Guard(sqlite3_context* ctx, F&& body) {
  // No exception may leave a function called by SQLite, whose C frames cannot unwind it.
  // EDatabaseError comes first because the last handler takes the other standard exceptions and
  // gives them no Oracle code.
  try {
    body();
  } catch (const core::EDatabaseError& e) {
    ResultError(ctx, e);
  } catch (const std::bad_alloc&) {
    ResultError(ctx, core::EDatabaseError("ORA-04030: out of process memory when trying to allocate", 4030));
  } catch (const std::exception& e) {
    // Clears the code an earlier failure may have left in the host; otherwise this error would be
    // reported under that old number.
    Host(ctx)->lastFunctionError = 0;
    sqlite3_result_error(ctx, e.what(), -1);
  }
}

#define ORA_FN(name) void name(sqlite3_context* ctx, int argc, sqlite3_value** argv)
// Quiets the warnings for parameters a body leaves alone; a function may still read argv after it.
#define UNUSED_ARGS (void)argc; (void)argv

// The time is asked of the host, not read from a clock here: a session holds one value for the
// whole statement (StatementClock), so each row and each occurrence agree.
ORA_FN(FnSysdate) { UNUSED_ARGS; sqlite3_result_double(ctx, Host(ctx)->SysDate()); }
ORA_FN(FnUser) { UNUSED_ARGS; ResultText(ctx, Host(ctx)->UserName()); }

// The operands' texts joined; a text operand is copied straight from SQLite's buffer.
std::string Joined(int argc, sqlite3_value** argv, const Nls& nls) {
  // A NULL operand adds nothing, since Text gives an empty string for it: 'A' || NULL || 'B' is
  // 'AB'. When all operands are NULL the empty result becomes NULL in ResultText.
  std::string r;
  for (int i = 0; i < argc; ++i) {
    if (sqlite3_value_type(argv[i]) == SQLITE_TEXT) {
      const unsigned char* t = sqlite3_value_text(argv[i]);
      r.append(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_value_bytes(argv[i])));
    } else {
      r += Text(argv[i], nls);
    }
  }
  return r;
}

ORA_FN(FnConcat) {
  Guard(ctx, [&] {
    const std::string r = Joined(argc, argv, Host(ctx)->SessionNls());
    CheckLength(ctx, r);
    ResultText(ctx, r);
  });
}

// Concatenation with a CLOB operand is a CLOB: no VARCHAR2 limit.
ORA_FN(FnConcatLob) {
  Guard(ctx, [&] { ResultText(ctx, Joined(argc, argv, Host(ctx)->SessionNls())); });
}

// A long chain of + and - (written by the translator as ora_add over
// groups of ora_add_terms) is added left to right, as read, one operator
// at a time, by the engine's own rule for each step: two integers add
// exactly unless the result leaves 64 bits, otherwise both are taken as
// doubles; a NULL makes the rest NULL. A step with a date operand is date
// arithmetic: date - date is a number of days, anything else a date that
// must stay within Oracle's dates, to the second.
//
// The first argument holds one character per operand: '+' or '-' for a
// number, 'P' or 'M' for a date, '*' for a group's terms (a blob of
// records). The operator of a chain's first operand is not used.
struct SumTerm {
  char op;    //!< '+' or '-'
  char kind;  //!< 'i' an integer, 'f' a double, 'd' a date
  union {
    // Read when kind is 'i'; kinds 'f' and 'd' use f. Both members take the same 8 bytes, so
    // copying the bytes of i carries whichever is in use.
    sqlite3_int64 i;
    double f;
  };
};
// One byte for op, one for kind, 8 for the value: 10 bytes without padding, in the machine's own
// byte order. FnAddTerms writes this layout and ForEachTerm reads it, so the two must change
// together.
constexpr size_t kSumRecord = 2 + sizeof(sqlite3_int64);

// The running sum: integer tells whether i or f holds it, and date whether it stands for a day.
// Once the sum has become a double it stays one, even if later terms are integers, and once null
// is set further terms are ignored.
struct SumState {
  bool started = false, null = false, date = false, integer = false;
  sqlite3_int64 i = 0;
  double f = 0;

  double Real() const { return integer ? static_cast<double>(i) : f; }
  void Add(const SumTerm& t) {
    if (null) return;
    const bool tInt = t.kind == 'i';
    if (!started) {
      started = true;
      integer = tInt;
      date = t.kind == 'd';
      if (tInt) i = t.i;
      else f = t.f;
      return;
    }
    // A date operand makes the result a date except in date - date: 45000 - 44990 is the number
    // 10, while 45000 + 10 is a date again. It is worked out from the old value of date, which is
    // replaced at the end.
    const bool toDate = (date || t.kind == 'd') && !(date && t.kind == 'd' && t.op == '-');
    sqlite3_int64 r = 0;
    // The builtins return true on overflow, and the wrapped r is then dropped and the step redone
    // in doubles. So 9223372036854775807 + 1 becomes about 9.22e18 instead of a negative integer.
    if (integer && tInt && !(t.op == '+' ? __builtin_add_overflow(i, t.i, &r) : __builtin_sub_overflow(i, t.i, &r))) {
      i = r;
    } else {
      const double b = tInt ? static_cast<double>(t.i) : t.f;
      const double v = t.op == '+' ? Real() + b : Real() - b;
      integer = false;
      // Infinity minus infinity gives NaN, which SQLite treats as NULL; the sum follows it.
      if (std::isnan(v)) { null = true; return; }
      f = v;
    }
    if (toDate) {
      // Done at each date step and not once at the end, so a date that leaves Oracle's range
      // midway fails even if a later term would bring it back.
      f = WholeSecondDay(Real());
      integer = false;
    }
    date = toDate;
  }
};

// The operand as the engine's + reads it: an integer, a double, or a
// text taken as the number it starts with.
SumTerm TermOf(char op, sqlite3_value* v) {
  SumTerm t;
  t.op = op == 'M' || op == '-' ? '-' : '+';
  // Converts a text that is wholly a number, such as '12', to that number. A text like '12abc'
  // keeps its text type, and reading it as a double then takes the leading 12.
  int type = sqlite3_value_numeric_type(v);
  if (type == SQLITE_INTEGER) {
    t.kind = 'i';
    t.i = sqlite3_value_int64(v);
  } else {
    t.kind = 'f';
    t.f = sqlite3_value_double(v);
    // Such a text prefix counts as an integer when it is whole, so '12abc' adds exactly like 12. A
    // value stored as a double stays a double even when whole. The bound 9.2e18 is below 2^63,
    // which keeps the cast within range.
    if (type != SQLITE_FLOAT && t.f == std::floor(t.f) && std::fabs(t.f) < 9.2e18) {
      t.kind = 'i';
      t.i = static_cast<sqlite3_int64>(t.f);
    }
  }
  if (op == 'P' || op == 'M') {
    // The day is taken out before f is written, because i and f share the same bytes.
    const double day = t.kind == 'i' ? static_cast<double>(t.i) : t.f;
    t.kind = 'd';
    t.f = day;
  }
  return t;
}

// Calls f on every term of the arguments, in order; false when one is NULL.
template <typename F>
bool ForEachTerm(int argc, sqlite3_value** argv, F&& f) {
  const char* ops = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
  // The operator text needs one character per operand: '+-*' goes with three arguments after it. A
  // mismatch is an error of the calling SQL, so it is raised without an Oracle code.
  if (!ops || static_cast<int>(std::strlen(ops)) != argc - 1) throw std::logic_error("ora_add: the operators do not match the operands");
  for (int a = 1; a < argc; ++a) {
    // Terms before the NULL have already gone to f, so a caller must drop what it gathered when
    // false comes back. A group holding a NULL is itself NULL, and this test then makes the whole
    // sum NULL.
    if (IsNull(argv[a])) return false;
    if (ops[a - 1] != '*') {
      f(TermOf(ops[a - 1], argv[a]));
      continue;
    }
    const auto* p = static_cast<const unsigned char*>(sqlite3_value_blob(argv[a]));
    const size_t n = static_cast<size_t>(sqlite3_value_bytes(argv[a]));
    // Steps over whole records; a remainder shorter than one record is not read.
    for (size_t at = 0; at + kSumRecord <= n; at += kSumRecord) {
      SumTerm t;
      t.op = static_cast<char>(p[at]);
      t.kind = static_cast<char>(p[at + 1]);
      std::memcpy(&t.i, p + at + 2, sizeof t.i);
      f(t);
    }
  }
  return true;
}

// One group's terms, in order, for the ora_add over it.
ORA_FN(FnAddTerms) {
  Guard(ctx, [&] {
    // The terms are packed and not summed, because adding inside a group would change the order.
    // In 10 - 3 - 2 with the last two operands in one group, FnAdd must still see -3 and then -2
    // to reach 5.
    std::string out;
    const bool whole = ForEachTerm(argc, argv, [&](const SumTerm& t) {
      char rec[kSumRecord] = {t.op, t.kind};
      std::memcpy(rec + 2, &t.i, sizeof t.i);
      out.append(rec, kSumRecord);
    });
    if (!whole) sqlite3_result_null(ctx);
    else sqlite3_result_blob64(ctx, out.data(), out.size(), SQLITE_TRANSIENT);
  });
}

ORA_FN(FnAdd) {
  Guard(ctx, [&] {
    SumState s;
    if (!ForEachTerm(argc, argv, [&](const SumTerm& t) { s.Add(t); }) || s.null) {
      sqlite3_result_null(ctx);
      return;
    }
    // The result stays an integer when all terms were integers and no step overflowed; otherwise
    // it is a double, even if whole.
    if (s.integer) sqlite3_result_int64(ctx, s.i);
    else sqlite3_result_double(ctx, s.f);
  });
}

// A long condition's value (1, 0 or NULL) as one term: the engine neither
// splits it into its terms nor moves them one by one.
ORA_FN(FnCond) {
  UNUSED_ARGS;
  sqlite3_result_value(ctx, argv[0]);
}

// The result of date arithmetic: a date Oracle can hold, to the second.
ORA_FN(FnDay) {
  UNUSED_ARGS;
  Guard(ctx, [&] {
    if (IsNull(argv[0])) { sqlite3_result_null(ctx); return; }
    sqlite3_result_double(ctx, WholeSecondDay(sqlite3_value_double(argv[0])));
  });
}

ORA_FN(FnDiv) {
  UNUSED_ARGS;
  Guard(ctx, [&] {
    // NULL is tested before zero, so NULL / 0 is NULL and not an error.
    if (IsNull(argv[0]) || IsNull(argv[1])) { sqlite3_result_null(ctx); return; }
    const Nls& nls = Host(ctx)->SessionNls();
    double b = Num(argv[1], nls);
    if (b == 0) throw core::EDatabaseError("ORA-01476: divisor is equal to zero", 1476);
    // Divides as doubles: 7 / 2 gives 3.5, where SQLite's own division of two integers would give
    // 3.
    ResultNum(ctx, Num(argv[0], nls) / b);
  });
}

ORA_FN(FnToChar) {
  Guard(ctx, [&] {
    if (IsNull(argv[0])) { sqlite3_result_null(ctx); return; }
    const Nls& nls = Host(ctx)->SessionNls();
    // The optional third argument states the value's type: 'S' returns the text unchanged, 'D'
    // formats a date, another letter a number. Without it the type is judged from the value and
    // the mask.
    std::string kind = argc > 2 && !IsNull(argv[2]) ? Text(argv[2], nls) : "";
    bool hasFmt = argc > 1 && !IsNull(argv[1]);
    std::string fmt = hasFmt ? Text(argv[1], nls) : "";
    int t = sqlite3_value_type(argv[0]);
    if (kind == "S" || (kind.empty() && t == SQLITE_TEXT && !hasFmt)) { ResultText(ctx, Text(argv[0], nls)); return; }
    bool isDate = kind == "D";
    if (kind.empty() && hasFmt) {
      // Unknown type: a date mask has letters of the calendar.
      std::string u;
      for (char c : fmt) u += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      // D is both a day letter and the decimal mark of a number mask, so digits settle it:
      // 'DD/MM/YYYY' has none and means a date, while '999G990D00' holds 9 and 0 and means a
      // number.
      isDate = u.find_first_of("YMDHS") != std::string::npos && u.find_first_of("09") == std::string::npos;
    }
    if (isDate) {
      double d = Num(argv[0], nls);
      ResultText(ctx, ToCharDate(d, hasFmt ? fmt : nls.dateFormat, nls));
      return;
    }
    double v = Num(argv[0], nls);
    ResultText(ctx, hasFmt ? ToCharNumber(v, fmt, nls) : NumberText(v, nls));
  });
}

ORA_FN(FnToDate) {
  Guard(ctx, [&] {
    if (IsNull(argv[0])) { sqlite3_result_null(ctx); return; }
    FunctionHost* h = Host(ctx);
    int t = sqlite3_value_type(argv[0]);
    if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) {
      // A number without a mask is already a day number. With a mask it goes on as text, so
      // 20240115 with 'YYYYMMDD' is read digit by digit as a date.
      if (argc < 2) { sqlite3_result_double(ctx, sqlite3_value_double(argv[0])); return; }
    }
    std::string s = Text(argv[0], h->SessionNls());
    double d = argc > 1 && !IsNull(argv[1]) ? ToDate(s, Text(argv[1], h->SessionNls()), h->SessionNls(), h->SysDate())
                                            : ToDateLenient(s, h->SessionNls(), h->SysDate());
    sqlite3_result_double(ctx, d);
  });
}

ORA_FN(FnToDateImp) {
  UNUSED_ARGS;
  Guard(ctx, [&] {
    int t = sqlite3_value_type(argv[0]);
    if (t == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    // A value that is already a day number passes unchanged, so this conversion may be applied
    // where the operand's type is not known beforehand.
    if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) { sqlite3_result_double(ctx, sqlite3_value_double(argv[0])); return; }
    FunctionHost* h = Host(ctx);
    sqlite3_result_double(ctx, ToDateLenient(Text(argv[0], h->SessionNls()), h->SessionNls(), h->SysDate()));
  });
}

ORA_FN(FnToNumber) {
  Guard(ctx, [&] {
    if (IsNull(argv[0])) { sqlite3_result_null(ctx); return; }
    const Nls& nls = Host(ctx)->SessionNls();
    int t = sqlite3_value_type(argv[0]);
    // The argument itself is returned, which keeps all digits of a 64-bit integer and the value's
    // type; going through Num would lose digits above 2^53.
    if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) { sqlite3_result_value(ctx, argv[0]); return; }
    ResultNum(ctx, ToNumber(Text(argv[0], nls), argc > 1 ? Text(argv[1], nls) : "", nls));
  });
}

ORA_FN(FnToNumImp) {
  UNUSED_ARGS;
  Guard(ctx, [&] {
    // Text alone is parsed. NULL, numbers and BLOBs pass through as they came, so no separate NULL
    // test is needed.
    int t = sqlite3_value_type(argv[0]);
    if (t != SQLITE_TEXT) { sqlite3_result_value(ctx, argv[0]); return; }
    ResultNum(ctx, ToNumber(Text(argv[0], Host(ctx)->SessionNls()), "", Host(ctx)->SessionNls()));
  });
}

ORA_FN(FnTrunc) {
  Guard(ctx, [&] {
    if (IsNull(argv[0])) { sqlite3_result_null(ctx); return; }
    const Nls& nls = Host(ctx)->SessionNls();
    int places = argc > 1 && !IsNull(argv[1]) ? IntArg(argv[1], nls) : 0;
    ResultNum(ctx, TruncDecimal(Num(argv[0], nls), places));
  });
}

ORA_FN(FnRound) {
  Guard(ctx, [&] {
    if (IsNull(argv[0])) { sqlite3_result_null(ctx); return; }
    const Nls& nls = Host(ctx)->SessionNls();
    int places = argc > 1 && !IsNull(argv[1]) ? IntArg(argv[1], nls) : 0;
    ResultNum(ctx, RoundDecimal(Num(argv[0], nls), places));
  });
}

// Numbers are taken as day numbers and text is read leniently under the session's settings.
// Callers test for NULL first, since NULL would reach the parser as an empty text. It may throw,
// so it belongs inside Guard.
double DateArg(sqlite3_context* ctx, sqlite3_value* v) {
  FunctionHost* h = Host(ctx);
  int t = sqlite3_value_type(v);
  if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) return sqlite3_value_double(v);
  return ToDateLenient(Text(v, h->SessionNls()), h->SessionNls(), h->SysDate());
}

ORA_FN(FnTruncDate) {
  Guard(ctx, [&] {
    if (IsNull(argv[0])) { sqlite3_result_null(ctx); return; }
    std::string fmt = argc > 1 && !IsNull(argv[1]) ? Text(argv[1], Host(ctx)->SessionNls()) : "";
    sqlite3_result_double(ctx, TruncDate(DateArg(ctx, argv[0]), fmt));
  });
}

ORA_FN(FnRoundDate) {
  Guard(ctx, [&] {
    if (IsNull(argv[0])) { sqlite3_result_null(ctx); return; }
    std::string fmt = argc > 1 && !IsNull(argv[1]) ? Text(argv[1], Host(ctx)->SessionNls()) : "";
    sqlite3_result_double(ctx, RoundDate(DateArg(ctx, argv[0]), fmt));
  });
}

ORA_FN(FnAddMonths) {
  UNUSED_ARGS;
  Guard(ctx, [&] {
    if (IsNull(argv[0]) || IsNull(argv[1])) { sqlite3_result_null(ctx); return; }
    sqlite3_result_double(ctx, AddMonths(DateArg(ctx, argv[0]), IntArg(argv[1], Host(ctx)->SessionNls())));
  });
}

ORA_FN(FnLastDay) {
  UNUSED_ARGS;
  Guard(ctx, [&] {
    if (IsNull(argv[0])) { sqlite3_result_null(ctx); return; }
    sqlite3_result_double(ctx, LastDay(DateArg(ctx, argv[0])));
  });
}

ORA_FN(FnMonthsBetween) {
  UNUSED_ARGS;
  Guard(ctx, [&] {
    if (IsNull(argv[0]) || IsNull(argv[1])) { sqlite3_result_null(ctx); return; }
    // ResultNum turns a whole count of months into an integer; a part of a month stays a double.
    ResultNum(ctx, MonthsBetween(DateArg(ctx, argv[0]), DateArg(ctx, argv[1])));
  });
}

ORA_FN(FnExtract) {
  UNUSED_ARGS;
  Guard(ctx, [&] {
    // The date is the second argument; the first is the part's name, compared in upper case
    // exactly as given.
    if (IsNull(argv[1])) { sqlite3_result_null(ctx); return; }
    std::string part = Text(argv[0], Host(ctx)->SessionNls());
    double d = DateArg(ctx, argv[1]);
    int y, m, dd, h, mi, s;
    CivilFromDays(d, y, m, dd);
    TimeOfDay(d, h, mi, s);
    // Year, month and day come from the whole days, the rest from the fraction. SECOND has no test
    // of its own: it is the value left when no other name matched.
    int v = part == "YEAR" ? y : part == "MONTH" ? m : part == "DAY" ? dd : part == "HOUR" ? h : part == "MINUTE" ? mi : s;
    sqlite3_result_int(ctx, v);
  });
}

ORA_FN(FnSubstr) {
  Guard(ctx, [&] {
    if (IsNull(argv[0]) || IsNull(argv[1]) || (argc > 2 && IsNull(argv[2]))) { sqlite3_result_null(ctx); return; }
    const Nls& nls = Host(ctx)->SessionNls();
    // Positions count characters, not bytes, so the UTF-8 text is spread into code points first;
    // an accented letter counts as one.
    std::u32string s = core::ToCodePoints(Text(argv[0], nls));
    long long pos = IntArg(argv[1], nls);
    long long n = static_cast<long long>(s.size());
    if (pos == 0) pos = 1;
    // A negative start counts from the end: for 'ABCDE' and -2 it becomes 5 - 2 + 1 = 4, giving
    // 'DE'. With -6 it becomes 0, before the text, and the result is NULL.
    if (pos < 0) pos = n + pos + 1;
    if (pos < 1 || pos > n) { sqlite3_result_null(ctx); return; }
    long long len = argc > 2 ? IntArg(argv[2], nls) : n;
    if (len < 1) { sqlite3_result_null(ctx); return; }
    // Cuts the length to what remains: from position 4 of 5 characters, a length of 10 becomes 2.
    len = std::min(len, n - pos + 1);
    ResultText(ctx, core::FromCodePoints(s.substr(static_cast<size_t>(pos - 1), static_cast<size_t>(len))));
  });
}

ORA_FN(FnInstr) {
  Guard(ctx, [&] {
    for (int i = 0; i < argc; ++i) if (IsNull(argv[i])) { sqlite3_result_null(ctx); return; }
    const Nls& nls = Host(ctx)->SessionNls();
    std::u32string s = core::ToCodePoints(Text(argv[0], nls));
    std::u32string sub = core::ToCodePoints(Text(argv[1], nls));
    long long pos = argc > 2 ? IntArg(argv[2], nls) : 1;
    long long occ = argc > 3 ? IntArg(argv[3], nls) : 1;
    if (occ < 1) throw core::EDatabaseError("ORA-01428: argument '" + std::to_string(occ) + "' is out of range", 1428);
    long long n = static_cast<long long>(s.size());
    if (pos == 0) { sqlite3_result_int(ctx, 0); return; }
    if (pos > 0) {
      size_t from = static_cast<size_t>(pos - 1);
      // Each search starts one character after the last match, so overlapping matches count: the
      // second 'AA' in 'AAA' is at 2. The bound ends the loop when the start lies past the text.
      while (from <= s.size()) {
        size_t f = s.find(sub, from);
        if (f == std::u32string::npos) break;
        if (--occ == 0) { sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(f + 1)); return; }
        from = f + 1;
      }
    } else {
      // A negative start searches backwards from that character: for 'ABCAB' and -1, from is 4,
      // rfind finds 'AB' at index 3, and the result is position 4. A start before the text leaves
      // from negative, so the loop is skipped and 0 returned.
      long long from = n + pos;
      while (from >= 0) {
        size_t f = s.rfind(sub, static_cast<size_t>(from));
        if (f == std::u32string::npos) break;
        if (--occ == 0) { sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(f + 1)); return; }
        // A match at index 0 makes from -1, which ends the loop before the cast to size_t could
        // turn it into a huge position.
        from = static_cast<long long>(f) - 1;
      }
    }
    sqlite3_result_int(ctx, 0);
  });
}

ORA_FN(FnLength) {
  UNUSED_ARGS;
  Guard(ctx, [&] {
    if (IsNull(argv[0])) { sqlite3_result_null(ctx); return; }
    // A BLOB is measured in bytes, text in characters.
    if (sqlite3_value_type(argv[0]) == SQLITE_BLOB) { sqlite3_result_int(ctx, sqlite3_value_bytes(argv[0])); return; }
    sqlite3_result_int(ctx, core::Length(Text(argv[0], Host(ctx)->SessionNls())));
  });
}

ORA_FN(FnUpper) { UNUSED_ARGS; Guard(ctx, [&] { if (IsNull(argv[0])) { sqlite3_result_null(ctx); return; } ResultText(ctx, core::AnsiUpperCase(Text(argv[0], Host(ctx)->SessionNls()))); }); }
ORA_FN(FnLower) { UNUSED_ARGS; Guard(ctx, [&] { if (IsNull(argv[0])) { sqlite3_result_null(ctx); return; } ResultText(ctx, core::AnsiLowerCase(Text(argv[0], Host(ctx)->SessionNls()))); }); }
ORA_FN(FnInitcap) {
  UNUSED_ARGS;
  Guard(ctx, [&] {
    if (IsNull(argv[0])) { sqlite3_result_null(ctx); return; }
    std::u32string s = core::ToCodePoints(core::AnsiLowerCase(Text(argv[0], Host(ctx)->SessionNls())));
    std::string out;
    bool start = true;
    for (char32_t c : s) {
      std::string ch = core::FromCodePoint(c);
      // Letters, digits and code points from 0xC0 on, where the accented Latin letters lie,
      // continue a word; other characters make the next one a start. 'são PAULO-sp' becomes 'São
      // Paulo-Sp'. The test for c below 128 comes first because isalnum takes no larger code
      // points.
      bool alnum = (c < 128 && std::isalnum(static_cast<int>(c))) || c >= 0xC0;
      out += start && alnum ? core::AnsiUpperCase(ch) : ch;
      start = !alnum;
    }
    ResultText(ctx, out);
  });
}

void Pad(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool left) {
  Guard(ctx, [&] {
    for (int i = 0; i < argc; ++i) if (IsNull(argv[i])) { sqlite3_result_null(ctx); return; }
    const Nls& nls = Host(ctx)->SessionNls();
    std::u32string s = core::ToCodePoints(Text(argv[0], nls));
    // A width past the VARCHAR2 limit gives the longest text there is, as Oracle does.
    long long n = std::min(IntArg(argv[1], nls), Host(ctx)->stringLimit);
    std::u32string pad = argc > 2 ? core::ToCodePoints(Text(argv[2], nls)) : U" ";
    // An empty pad must be caught here: the loop that builds the fill would never end with it.
    if (n <= 0 || pad.empty()) { sqlite3_result_null(ctx); return; }
    size_t width = static_cast<size_t>(n);
    // A text already long enough is cut to its first characters on both sides' padding, so
    // LPAD('ABCDE', 3) is 'ABC'. It also keeps width - s.size() below from wrapping under zero.
    if (s.size() >= width) { ResultText(ctx, core::FromCodePoints(s.substr(0, width))); return; }
    std::u32string fill;
    while (fill.size() < width - s.size()) fill += pad;
    // The pad is repeated past the need and then cut: LPAD('7', 6, 'ab') needs 5 characters,
    // builds 'ababab', keeps 'ababa' and gives 'ababa7'.
    fill.resize(width - s.size());
    ResultText(ctx, core::FromCodePoints(left ? fill + s : s + fill));
  });
}
ORA_FN(FnLpad) { Pad(ctx, argc, argv, true); }
ORA_FN(FnRpad) { Pad(ctx, argc, argv, false); }

ORA_FN(FnReplace) {
  Guard(ctx, [&] {
    if (IsNull(argv[0])) { sqlite3_result_null(ctx); return; }
    const Nls& nls = Host(ctx)->SessionNls();
    std::string s = Text(argv[0], nls);
    std::string from = Text(argv[1], nls);
    // A missing or NULL replacement is an empty text, so the matches are removed: REPLACE('a-b',
    // '-') is 'ab'.
    std::string to = argc > 2 ? Text(argv[2], nls) : "";
    // An empty search text would be found at each position without moving i forward, so the text
    // is returned unchanged.
    if (from.empty()) { ResultText(ctx, s); return; }
    std::string r;
    size_t i = 0;
    size_t bound = static_cast<size_t>(Host(ctx)->stringLimit) * 4;  // no character takes more bytes
    for (;;) {
      // Searching bytes is enough in UTF-8, where the bytes of one character cannot start in the
      // middle of another.
      size_t f = s.find(from, i);
      if (f == std::string::npos) { r += s.substr(i); break; }
      r += s.substr(i, f - i) + to;
      i = f + from.size();
      // Past the bound the text has more characters than the limit even at 4 bytes each, so
      // CheckLength is certain to raise its error on the unfinished result.
      if (r.size() > bound) break;  // already too long: no need to build the rest
    }
    CheckLength(ctx, r);
    ResultText(ctx, r);
  });
}

ORA_FN(FnTranslate) {
  UNUSED_ARGS;
  Guard(ctx, [&] {
    for (int i = 0; i < 3; ++i) if (IsNull(argv[i])) { sqlite3_result_null(ctx); return; }
    const Nls& nls = Host(ctx)->SessionNls();
    std::u32string s = core::ToCodePoints(Text(argv[0], nls));
    std::u32string from = core::ToCodePoints(Text(argv[1], nls));
    std::u32string to = core::ToCodePoints(Text(argv[2], nls));
    std::u32string r;
    for (char32_t c : s) {
      // The first place in from decides when a character is repeated there. One with no partner in
      // to is dropped: TRANSLATE('a-b', 'ab-', 'AB') maps a and b, finds '-' at index 2 past the
      // end of to, and gives 'AB'.
      size_t k = from.find(c);
      if (k == std::u32string::npos) r += c;
      else if (k < to.size()) r += to[k];
    }
    ResultText(ctx, core::FromCodePoints(r));
  });
}

void TrimImpl(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool left, bool right) {
  Guard(ctx, [&] {
    if (IsNull(argv[0]) || (argc > 1 && IsNull(argv[1]))) { sqlite3_result_null(ctx); return; }
    const Nls& nls = Host(ctx)->SessionNls();
    std::u32string s = core::ToCodePoints(Text(argv[0], nls));
    // The second argument is a set of characters, not a prefix: LTRIM('xyxA', 'xy') is 'A'.
    std::u32string set = argc > 1 ? core::ToCodePoints(Text(argv[1], nls)) : U" ";
    size_t b = 0, e = s.size();
    if (left) while (b < e && set.find(s[b]) != std::u32string::npos) ++b;
    // Stops at b, so a text made up wholly of trimmed characters ends empty and is returned as
    // NULL.
    if (right) while (e > b && set.find(s[e - 1]) != std::u32string::npos) --e;
    ResultText(ctx, core::FromCodePoints(s.substr(b, e - b)));
  });
}
ORA_FN(FnTrim) { TrimImpl(ctx, argc, argv, true, true); }
ORA_FN(FnLtrim) { TrimImpl(ctx, argc, argv, true, false); }
ORA_FN(FnRtrim) { TrimImpl(ctx, argc, argv, false, true); }

ORA_FN(FnMod) {
  UNUSED_ARGS;
  Guard(ctx, [&] {
    if (IsNull(argv[0]) || IsNull(argv[1])) { sqlite3_result_null(ctx); return; }
    const Nls& nls = Host(ctx)->SessionNls();
    double a = Num(argv[0], nls), b = Num(argv[1], nls);
    // Oracle's MOD by zero returns the first operand. Truncating the quotient gives the result the
    // sign of a: MOD(-7, 3) is -7 - 3 * -2 = -1.
    ResultNum(ctx, b == 0 ? a : a - b * std::trunc(a / b));
  });
}
ORA_FN(FnSign) { UNUSED_ARGS; Guard(ctx, [&] { if (IsNull(argv[0])) { sqlite3_result_null(ctx); return; } double a = Num(argv[0], Host(ctx)->SessionNls()); sqlite3_result_int(ctx, a > 0 ? 1 : a < 0 ? -1 : 0); }); }
ORA_FN(FnFloor) { UNUSED_ARGS; Guard(ctx, [&] { if (IsNull(argv[0])) { sqlite3_result_null(ctx); return; } ResultNum(ctx, std::floor(Num(argv[0], Host(ctx)->SessionNls()))); }); }
ORA_FN(FnCeil) { UNUSED_ARGS; Guard(ctx, [&] { if (IsNull(argv[0])) { sqlite3_result_null(ctx); return; } ResultNum(ctx, std::ceil(Num(argv[0], Host(ctx)->SessionNls()))); }); }
ORA_FN(FnPower) { UNUSED_ARGS; Guard(ctx, [&] { if (IsNull(argv[0]) || IsNull(argv[1])) { sqlite3_result_null(ctx); return; } ResultNum(ctx, std::pow(Num(argv[0], Host(ctx)->SessionNls()), Num(argv[1], Host(ctx)->SessionNls()))); }); }
ORA_FN(FnSqrt) { UNUSED_ARGS; Guard(ctx, [&] { if (IsNull(argv[0])) { sqlite3_result_null(ctx); return; } ResultNum(ctx, std::sqrt(Num(argv[0], Host(ctx)->SessionNls()))); }); }
// The code is cut to one byte and read as Windows-1252, so 128 gives the euro sign and 321 the
// same as 65, 'A'.
ORA_FN(FnChr) { UNUSED_ARGS; Guard(ctx, [&] { if (IsNull(argv[0])) { sqlite3_result_null(ctx); return; } ResultText(ctx, core::Cp1252ToUtf8(std::string(1, static_cast<char>(IntArg(argv[0], Host(ctx)->SessionNls()))))); }); }
ORA_FN(FnAscii) {
  UNUSED_ARGS;
  Guard(ctx, [&] {
    if (IsNull(argv[0])) { sqlite3_result_null(ctx); return; }
    std::u32string s = core::ToCodePoints(Text(argv[0], Host(ctx)->SessionNls()));
    sqlite3_result_int64(ctx, s.empty() ? 0 : static_cast<sqlite3_int64>(s[0]));
  });
}
ORA_FN(FnUserenv) {
  Guard(ctx, [&] {
    // The name is the last argument, so a call with a namespace before it works as well as one
    // with the name alone.
    std::string what = Text(argv[argc - 1], Host(ctx)->SessionNls());
    for (char& c : what) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The user names come from the session; the other known names have fixed answers, and an
    // unknown name gives NULL.
    if (what == "SESSION_USER" || what == "CURRENT_USER" || what == "OS_USER") ResultText(ctx, Host(ctx)->UserName());
    else if (what == "LANGUAGE") ResultText(ctx, "BRAZILIAN PORTUGUESE_BRAZIL.WE8MSWIN1252");
    else if (what == "TERMINAL" || what == "HOST") ResultText(ctx, "localhost");
    else if (what == "SESSIONID") sqlite3_result_int(ctx, 1);
    else sqlite3_result_null(ctx);
  });
}

ORA_FN(FnNextval) {
  UNUSED_ARGS;
  // The name arrives as text and the host draws the number, so a call has a lasting effect. It is
  // registered as not deterministic, which keeps SQLite from reusing one result for several rows.
  Guard(ctx, [&] { sqlite3_result_int64(ctx, Host(ctx)->NextVal(Text(argv[0], Host(ctx)->SessionNls()))); });
}
ORA_FN(FnCurrval) {
  UNUSED_ARGS;
  Guard(ctx, [&] { sqlite3_result_int64(ctx, Host(ctx)->CurrVal(Text(argv[0], Host(ctx)->SessionNls()))); });
}

ORA_FN(FnCall) {
  Guard(ctx, [&] {
    std::vector<core::Variant> args;
    args.reserve(static_cast<size_t>(argc));
    // The first argument is the routine's name and is left out of the list. An error the routine
    // raises passes through Guard with its Oracle code.
    for (int i = 1; i < argc; ++i) args.push_back(ToVariant(argv[i]));
    ResultVariant(ctx, Host(ctx)->CallRoutine(Text(argv[0], Host(ctx)->SessionNls()), args));
  });
}

ORA_FN(FnCycleCheck) {
  UNUSED_ARGS;
  Guard(ctx, [&] {
    // A non-zero argument reports a loop and stops the statement; otherwise the result is 1, so
    // the call can stand as a true condition.
    if (sqlite3_value_int(argv[0]) != 0) throw core::EDatabaseError("ORA-01436: CONNECT BY loop in user data", 1436);
    sqlite3_result_int(ctx, 1);
  });
}

// Hex text compares in the same order as the bytes, as '0' to '9' come before 'a' to 'f', and it
// contains no '/'. Inverting reverses the order for a descending sort: 0x41 and 0x42 become 'be'
// and 'bd'.
void AppendHex(std::string& out, const unsigned char* p, size_t n, bool invert) {
  static const char* hex = "0123456789abcdef";
  for (size_t i = 0; i < n; ++i) {
    unsigned char b = invert ? static_cast<unsigned char>(255 - p[i]) : p[i];
    out += hex[b >> 4];
    out += hex[b & 15];
  }
}

// ora_nodekey(n, value1, desc1, ... valueN, descN, key...): the key of a row
// in a hierarchy, "/" sort "/" where sort is an order-preserving text of the
// n (value, desc) pairs its siblings are ordered by, followed by the row's
// identity (each key part as text and a terminator). It holds no "/" inside,
// so the keys of a row's ancestors joined together are searched for it, and
// joined keys sort parents before their children and siblings by their values.
ORA_FN(FnNodeKey) {
  std::string out = "/";
  int pairs = argc > 0 ? sqlite3_value_int(argv[0]) : 0;
  // A pair count the arguments cannot hold is taken as 0, which makes all later arguments identity
  // parts. Two pairs, for instance, need at least 5 arguments.
  if (pairs < 0 || 1 + 2 * pairs > argc) pairs = 0;
  // The first character of each part ranks the kinds of value: '0' or '9' for NULL, '4' for
  // numbers, '5' for text, so numbers sort before text in either direction.
  for (int i = 1; i < 1 + 2 * pairs; i += 2) {
    bool desc = sqlite3_value_int(argv[i + 1]) != 0;
    sqlite3_value* v = argv[i];
    int t = sqlite3_value_type(v);
    if (t == SQLITE_NULL) { out += desc ? "0" : "9"; continue; }  // NULLS LAST ascending, FIRST descending
    if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) {
      double d = sqlite3_value_double(v);
      uint64_t bits;
      std::memcpy(&bits, &d, sizeof bits);
      // Makes a double's bits sort as an unsigned number. Positives get the sign bit set,
      // negatives are inverted so that a larger magnitude sorts lower: the leading hex digits
      // become 3fff for -2, 400f for -1 and bff0 for 1.
      bits = (bits & 0x8000000000000000ULL) ? ~bits : (bits | 0x8000000000000000ULL);
      unsigned char be[8];
      // The highest byte goes first, because text is compared from the left.
      for (int k = 0; k < 8; ++k) be[k] = static_cast<unsigned char>(bits >> (56 - 8 * k));
      out += "4";
      AppendHex(out, be, 8, desc);
      continue;
    }
    const unsigned char* p = static_cast<const unsigned char*>(sqlite3_value_blob(v));
    size_t n = static_cast<size_t>(sqlite3_value_bytes(v));
    out += "5";
    AppendHex(out, p, n, desc);
    // The end mark orders a text against a longer one that begins with it. '!' is below the hex
    // digits, so ascending 'AB' ('4142!') precedes 'ABC' ('414243!'); '~' is above them, so
    // descending it follows.
    out += desc ? "~" : "!";
  }
  size_t identity = out.size();
  for (int i = 1 + 2 * pairs; i < argc; ++i) {
    const unsigned char* t = sqlite3_value_text(argv[i]);
    // A NULL key part gets a mark of its own, and the terminator after each part keeps ('a', 'bc')
    // apart from ('ab', 'c').
    out += t ? reinterpret_cast<const char*>(t) : "\x01";
    out += '\x02';
  }
  // Only the identity needs this: the sort part is made of hex digits and marks, none of them a
  // slash.
  for (size_t i = identity; i < out.size(); ++i)
    if (out[i] == '/') out[i] = '\x03';
  out += '/';
  sqlite3_result_text(ctx, out.data(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
}

// ora_fit(value, kind, size or precision, scale, column): what a column of
// that declaration keeps of a value, or ORA-12899 / ORA-01438.
ORA_FN(FnFit) {
  UNUSED_ARGS;
  Guard(ctx, [&] {
    int t = sqlite3_value_type(argv[0]);
    if (t == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    const unsigned char* kind = sqlite3_value_text(argv[1]);
    int size = sqlite3_value_int(argv[2]);
    // Kind 'S' is a character column, with size as its greatest length. A number stored there is
    // passed on without being measured.
    if (kind && kind[0] == 'S') {
      if (t == SQLITE_TEXT) {
        const char* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
        CheckTextFits(std::string_view(p, static_cast<size_t>(sqlite3_value_bytes(argv[0]))), size, Text(argv[4], Host(ctx)->SessionNls()));
      }
      sqlite3_result_value(ctx, argv[0]);
      return;
    }
    if (t == SQLITE_TEXT || t == SQLITE_BLOB) { sqlite3_result_value(ctx, argv[0]); return; }  // the column's affinity decides
    int scale = sqlite3_value_int(argv[3]);
    // Called for whole numbers too, even though its result is then not used: it raises ORA-01438
    // when the value exceeds the precision. The original integer is returned so that it keeps all
    // its digits.
    double r = FitNumber(sqlite3_value_double(argv[0]), t == SQLITE_INTEGER, size, scale);
    if (t == SQLITE_INTEGER && scale >= 0) sqlite3_result_value(ctx, argv[0]);
    else ResultNum(ctx, r);
  });
}

}  // namespace

// The size counts characters. A text has at least as many bytes as characters, so a small byte
// count settles it at once. 'São' in a column of 3 has 4 bytes, is then counted, and fits.
void CheckTextFits(std::string_view text, int size, std::string_view column) {
  if (static_cast<int>(text.size()) <= size) return;
  int chars = core::Length(text);
  if (chars > size)
    throw core::EDatabaseError("ORA-12899: value too large for column " + std::string(column) + " (actual: " + std::to_string(chars) +
                                   ", maximum: " + std::to_string(size) + ")",
                               12899);
}

double FitNumber(double v, bool whole, int precision, int scale) {
  // A whole number cannot change by rounding to zero or more decimals, so it is left alone. A
  // negative scale rounds it too: with precision 3 and scale -2, 12345 becomes 12300.
  double r = whole && scale >= 0 ? v : RoundDecimal(v, scale);
  // Tested after rounding, as rounding can push a value over the edge: with precision 4 and scale
  // 2, 99.996 becomes 100.00, which reaches 10^2 and is refused.
  if (std::fabs(r) >= Pow10(precision - scale))
    throw core::EDatabaseError("ORA-01438: value larger than specified precision allowed for this column", 1438);
  return r;
}

// Must be called for each connection, since SQLite keeps functions per connection.
void RegisterFunctions(sqlite3* db, FunctionHost* host) {
  struct Def {
    const char* name;
    // The number of arguments, or -1 for any number. SQLite picks an entry by name and count, so a
    // name has one entry per count it accepts, and a call with a count not listed fails when the
    // statement is prepared.
    int args;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
    // Lets SQLite compute a call with constant arguments once for a statement. It must stay false
    // where a call has an effect or may differ from row to row, as with sequences and routines.
    // The date conversions may have it although they ask for SysDate, because a session holds that
    // value for the whole statement.
    bool deterministic;
  };
  static const Def defs[] = {
      {"ora_sysdate", 0, FnSysdate, false},     {"ora_user", 0, FnUser, false},
      {"ora_concat", -1, FnConcat, true},       {"ora_concat_lob", -1, FnConcatLob, true},
      {"ora_day", 1, FnDay, true},       {"ora_div", 2, FnDiv, true},
      {"ora_to_char", 3, FnToChar, true},       {"ora_to_char", 2, FnToChar, true},
      {"ora_to_char", 1, FnToChar, true},       {"ora_to_date", 1, FnToDate, true},
      {"ora_to_date", 2, FnToDate, true},       {"ora_to_date", 3, FnToDate, true},
      {"ora_to_date_imp", 1, FnToDateImp, true}, {"ora_to_number", 1, FnToNumber, true},
      {"ora_to_number", 2, FnToNumber, true},   {"ora_to_number", 3, FnToNumber, true},
      {"ora_to_num_imp", 1, FnToNumImp, true},  {"ora_trunc", 2, FnTrunc, true},
      {"ora_trunc", 1, FnTrunc, true},          {"ora_round", 2, FnRound, true},
      {"ora_round", 1, FnRound, true},          {"ora_trunc_date", 2, FnTruncDate, true},
      {"ora_round_date", 2, FnRoundDate, true}, {"ora_add_months", 2, FnAddMonths, true},
      {"ora_last_day", 1, FnLastDay, true},     {"ora_months_between", 2, FnMonthsBetween, true},
      {"ora_extract", 2, FnExtract, true},      {"ora_substr", 2, FnSubstr, true},
      {"ora_substr", 3, FnSubstr, true},        {"ora_instr", -1, FnInstr, true},
      {"ora_length", 1, FnLength, true},        {"ora_upper", 1, FnUpper, true},
      {"ora_lower", 1, FnLower, true},          {"ora_initcap", 1, FnInitcap, true},
      {"ora_lpad", -1, FnLpad, true},           {"ora_rpad", -1, FnRpad, true},
      {"ora_replace", -1, FnReplace, true},     {"ora_translate", 3, FnTranslate, true},
      {"ora_trim", -1, FnTrim, true},           {"ora_ltrim", -1, FnLtrim, true},
      {"ora_rtrim", -1, FnRtrim, true},         {"ora_mod", 2, FnMod, true},
      {"ora_sign", 1, FnSign, true},            {"ora_floor", 1, FnFloor, true},
      {"ora_ceil", 1, FnCeil, true},            {"ora_power", 2, FnPower, true},
      {"ora_sqrt", 1, FnSqrt, true},            {"ora_chr", 1, FnChr, true},
      {"ora_ascii", 1, FnAscii, true},          {"ora_userenv", -1, FnUserenv, false},
      {"ora_nextval", 1, FnNextval, false},     {"ora_currval", 1, FnCurrval, false},
      {"ora_call", -1, FnCall, false},          {"ora_cycle_check", 1, FnCycleCheck, false},
      {"ora_nodekey", -1, FnNodeKey, true},
      {"ora_fit", 5, FnFit, true},
      {"ora_add", -1, FnAdd, true},             {"ora_add_terms", -1, FnAddTerms, true},
      {"ora_cond", 1, FnCond, true},
  };
  for (const Def& d : defs) {
    int flags = SQLITE_UTF8 | (d.deterministic ? SQLITE_DETERMINISTIC : 0);
    // The null pointers are the aggregate callbacks, not needed for scalar functions, and the
    // destructor: SQLite does not own the host and will not free it.
    sqlite3_create_function_v2(db, d.name, d.args, flags, host, d.fn, nullptr, nullptr, nullptr);
  }
}

}  // namespace oradb
