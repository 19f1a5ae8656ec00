// PesquisaMarcada: what the marked-SQL lookups (generations 2 and 5, the
// multi-select lookup, the receiving side's lookup) share: the lookup style,
// the layout that wraps the caller's SELECT before the marker lines, the
// search line whose value is always bound, and the ascending title click.
// UI thread only.
#pragma once

#include <string>

#include "platform/data/DataSet.h"
#include "platform/data/Query.h"

//! How a marked-SQL lookup opens: without the search panel, or with it.
enum pgStyle { pgSingle = 0, pgWordSearch = 1 };

namespace pesquisa {

//! The bind variable that carries the searched value in the search line.
inline constexpr const char* kParametroPesquisa = "PESQUISA_VALOR";

//! The condition that follows the column in the search line, written with the
//! bind variable kParametroPesquisa, and the value to bind to it (trimmed,
//! with the LIKE wildcards of the operator). The value never enters the text.
struct TPredicado {
  std::string Condicao;
  std::string Valor;
};

//! "Contendo", "Iniciado", "Finalizado": LIKE with "%" around, after or
//! before the trimmed value; any other operator ("=", "<", ...) is written
//! before the bind variable and compares with the trimmed value as a text.
TPredicado Predicado(const std::string& operador, const std::string& valor);

//! The case options of the search panels.
enum class TCaixa { Maiusculas, Minusculas, Identico };

//! Replaces the lines of query by the marked layout: abertura, the caller's
//! SELECT, fecho, the WHERE marker and the ORDER BY marker. Does not open
//! the query.
void MontaLayout(data::Query& query, const std::string& sql, const std::string& abertura = "SELECT * FROM (",
                 const std::string& fecho = ")");

//! Replaces the search of a marked query: deletes the lines from the WHERE
//! marker (line 0 when there is none) up to the ORDER BY marker (when that
//! one follows), inserts the marker again and the line "WHERE " + column expression + " " + condition,
//! and binds the value. The column is the field name in double quotes, inside
//! Upper() or Lower() by caixa, and the text is converted alike. Does not open
//! the query.
void AplicaPesquisa(data::Query& query, const std::string& campo, TCaixa caixa, const std::string& operador,
                    const std::string& texto);

//! Replaces everything from the last ORDER BY marker (line 0 when there is
//! none) by the marker and "ORDER BY " + the quoted field name, and reopens
//! the query. The hourglass shows meanwhile. campo is taken by value:
//! a grid's default columns go when the query closes.
void OrdenaPorCampo(data::Query& query, std::string campo);
//! The same for a query whose rows another dataset fetches: the lines of
//! query change and exibido is closed and opened again.
void OrdenaPorCampo(data::Query& query, std::string campo, data::DataSet& exibido);

}  // namespace pesquisa
