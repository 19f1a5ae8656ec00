// MarcasSQL: the marker lines of a marked SQL text. The browse, lookup and
// filter forms keep the lines of their search or filter after the
// "/* Clausula WHERE */" line and the ordering after the
// "/* Clausula ORDER BY */" line, and find those places again as the last
// line holding each marker. What a missing marker means is each caller's
// decision, written where it is taken. Stateless.
#pragma once

#include <string_view>

#include "platform/core/StringList.h"
#include "platform/data/Query.h"

namespace marcas {

inline constexpr const char* kWhere = "/* Clausula WHERE */";
inline constexpr const char* kOrderBy = "/* Clausula ORDER BY */";

//! Index (from 0) of the last line that holds marca anywhere in it; -1 when
//! no line does.
int UltimaLinhaCom(const core::StringList& linhas, std::string_view marca);
//! The same over the SQL lines of query.
int UltimaLinhaCom(const data::Query& query, std::string_view marca);

}  // namespace marcas
