// TabelaDeCriterios: the criteria rows of the generation-5 filter. The filter
// dialog and the browse form that remembers its criteria each hold them in a
// query of this shape, kept in the cache only: it opens from a statement that
// returns no row (conector, campo, operador, valor1, valor2) and its update
// statements are comments, so nothing is ever written. UI thread only.
#pragma once

#include "platform/data/Query.h"
#include "platform/data/UpdateSQL.h"

namespace criterios {

//! Gives query the criteria statement and upd the comment statements, and
//! makes query use cached updates through upd. Does not open the query.
void PreparaTabela(data::Query& query, data::UpdateSQL& upd);

}  // namespace criterios

//! Replaces the rows of the criteria query destino by those of origem,
//! field by field in position order.
void CopiaCriterios(data::Query& destino, data::Query& origem);
