// The Oracle functions the stand-in registers on each SQLite connection
// (ora_to_char, ora_to_date, ora_concat, ora_nextval, ora_call, ...).
// Each connection registers them with its session as user data, so nothing
// here is a process global. Errors are reported to SQLite as Oracle texts and
// surface as core::EDatabaseError from the statement that ran them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Variant.h"
#include "platform/oradb/OraFormat.h"

struct sqlite3;

namespace oradb {

//! What the functions need from the session that runs them.
class FunctionHost {
 public:
  virtual ~FunctionHost() = default;
  virtual double SysDate() = 0;
  virtual const std::string& UserName() = 0;
  virtual const Nls& SessionNls() = 0;
  virtual long long NextVal(const std::string& sequence) = 0;
  virtual long long CurrVal(const std::string& sequence) = 0;
  virtual core::Variant CallRoutine(const std::string& name, const std::vector<core::Variant>& args) = 0;
  //! Oracle code of the last error a function raised (its text is the SQLite message).
  int lastFunctionError = 0;
  //! Longest text a function returns: VARCHAR2's 4000 in SQL, 32767 while
  //! a PL/SQL expression is evaluated.
  int stringLimit = 4000;
};

void RegisterFunctions(sqlite3* db, FunctionHost* host);
//! What a column keeps of a value: text of more than size characters is
//! ORA-12899 (column written "S"."T"."C"); a number is rounded to scale
//! (whole: the value is an integer, kept as it is for scale >= 0) and is
//! ORA-01438 when it needs more than precision digits.
void CheckTextFits(std::string_view text, int size, std::string_view column);
double FitNumber(double v, bool whole, int precision, int scale);
//! LISTAGG (aggregate and analytic) and CHARTOROWID (RowFunctions.cpp).
void RegisterRowFunctions(sqlite3* db, FunctionHost* host);

}  // namespace oradb
