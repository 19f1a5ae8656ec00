// OrdenacaoSQL: the title-click ordering of a marked SQL text. Every form that
// orders its query by a clicked column title replaces the ordering the same
// way (TrocaOrdem); each keeps only what is its own: where the cut falls,
// whether the WHERE marker is added, the direction, and what is reopened.
// OrdenaQueryPorCampo is the ordering of the generation-5 edit, browse and
// consult forms. UI thread only.
#pragma once

#include <string>
#include <string_view>

#include "platform/data/Query.h"
#include "platform/ui/DBGrids.h"

namespace ordenacao {

//! The direction suffixes that a toggling title click writes after the field.
inline constexpr const char* kAsc = " ASC /* ORDER ASC */";
inline constexpr const char* kDesc = " DESC /* ORDER DESC */";

//! The suffix of a toggling click: kDesc when texto holds ordem (the text of
//! the ordering up to the quoted field) followed by kAsc, else kAsc.
const char* Alterna(std::string_view texto, std::string_view ordem);

//! Replaces the ordering of sql: the lines from corte on are dropped (none
//! when corte is at or past the end), then come the "/* Clausula WHERE */"
//! line when marcaWhere, the "/* Clausula ORDER BY */" line and
//! "ORDER BY " + the quoted field name + sufixo. Does not open the query.
void TrocaOrdem(data::SQLStrings& sql, int corte, bool marcaWhere, std::string_view campo,
                std::string_view sufixo = {});

//! The query behind the column's grid. Raises core::Exception when the
//! grid's dataset is not a query.
data::Query& QueryDaColuna(const ui::DBGridColumn& coluna);

//! When OrdenaQueryPorCampo adds the "/* Clausula WHERE */" line: the browse
//! forms add it when the text has none; the edit and consult forms add it
//! when no "/* Clausula ORDER BY */" line was found (line 0 counting as none).
enum class TMarcaWhere { SeAusente, SemOrderBy };

//! Orders query by a field: the SQL from the last "/* Clausula ORDER BY */"
//! line on is replaced by that marker and "ORDER BY" and the quoted field
//! name (followed by a blank and direction when one is given), a
//! "/* Clausula WHERE */" line is added before them as regra says, and the
//! query is reopened. A marker on line 0 counts as none: the text then keeps
//! all its lines. The hourglass shows meanwhile; errors of the reopen
//! propagate. The field name is taken by value: closing the query rebuilds a
//! grid's default columns.
void OrdenaQueryPorCampo(data::Query& query, std::string fieldName, const std::string& direction = {},
                         TMarcaWhere regra = TMarcaWhere::SeAusente);

}  // namespace ordenacao
