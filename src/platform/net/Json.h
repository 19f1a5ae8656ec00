// JSON of the whole system: nlohmann::json under the net namespace.
// OrderedJson keeps members in insertion order, for documents whose member
// order is part of what the other side receives. Values are not thread-safe;
// distinct values may be used from distinct threads.
#pragma once

#include <nlohmann/json.hpp>

namespace net {

//! A JSON value whose object members are sorted by name.
using Json = nlohmann::json;
//! A JSON value whose object members keep the order in which they were added.
using OrderedJson = nlohmann::ordered_json;

}  // namespace net
