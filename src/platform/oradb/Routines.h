// Routines of the database (packages' functions and procedures, stand-alone
// functions) as the stand-in runs them: native C++ code registered with a
// Server under the Oracle name ("SCHEMA.PACKAGE.NAME"), by the caller that
// opens the server (SchemaSetup::registerRoutines).
//
// A routine runs on the calling session's thread with that session's state;
// it may run further statements through ctx.session. Errors are raised as
// core::EDatabaseError with Oracle texts.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Variant.h"
#include "platform/oradb/Session.h"

namespace oradb {

struct RoutineContext {
  Session& session;
};

using RoutineFn = std::function<core::Variant(RoutineContext& ctx, const std::vector<core::Variant>& args)>;

struct Routine {
  std::string name;       //!< SCHEMA.PACKAGE.NAME or SCHEMA.NAME, upper case
  bool isFunction = true;  //!< false: a procedure, callable only as a block statement
  ColumnType resultType = ColumnType::Unknown;
  int minArgs = 0, maxArgs = 0;
  RoutineFn fn;
};

}  // namespace oradb
