// Routines of the product database (packages, functions, procedures) as the
// stand-in provides them: native C++ code registered with a Server under the
// Oracle name ("KAVRO.PKG_KAVRO.GET_EMPRESA").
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

//! Registers the product database's stand-in routines (Packages.cpp).
class Catalog;
void RegisterProductRoutines(Catalog& catalog);

}  // namespace oradb
