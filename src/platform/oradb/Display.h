// Text of a result value as the stand-in's tools show it: numbers in their
// shortest form with the session's decimal character, dates through the
// session's date format (with the time when it is not midnight), NULL as
// an empty text. Thread-safe.
#pragma once

#include <string>

#include "platform/core/Variant.h"
#include "platform/oradb/Session.h"

namespace oradb {

std::string DisplayValue(const core::Variant& value, ColumnType type, const SessionState& state);

//! "NAME:Type(size)" / "NAME:Number(p,s)" for a column (tests and tools).
std::string DescribeColumn(const Column& c);

}  // namespace oradb
