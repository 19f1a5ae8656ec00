// The Oracle functions the stand-in registers on each SQLite connection
// (ora_to_char, ora_to_date, ora_concat, ora_nextval, ora_call, ...).
// Each connection registers them with its session as user data, so nothing
// here is a process global. Errors are reported to SQLite as Oracle texts and
// surface as core::EDatabaseError from the statement that ran them.
#pragma once

#include <string>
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
//! LISTAGG (aggregate and analytic) and CHARTOROWID (RowFunctions.cpp).
void RegisterRowFunctions(sqlite3* db, FunctionHost* host);

}  // namespace oradb
