/*
 * Rewrites the ordering at the tail of a query's SQL. OrdenaQueryPorCampo finds the cut at the
 * last ORDER BY marker and passes it to TrocaOrdem, which truncates the text there and appends the
 * new clause. Alterna picks the direction for callers that toggle.
 */
#include "framework/OrdenacaoSQL.h"

#include "framework/AspasSQL.h"
#include "framework/MarcasSQL.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/Application.h"

namespace ordenacao {

const char* Alterna(std::string_view texto, std::string_view ordem) {
  const std::string asc = std::string(ordem) + kAsc;
  // A text ordered by another field, or already descending, gives kAsc.
  return texto.find(asc) != std::string_view::npos ? kDesc : kAsc;
}

void TrocaOrdem(data::SQLStrings& sql, int corte, bool marcaWhere, std::string_view campo, std::string_view sufixo) {
  while (sql.Count() > corte) sql.Delete(sql.Count() - 1);
  if (marcaWhere) sql.Add(marcas::kWhere);
  sql.Add(marcas::kOrderBy);
  sql.Add("ORDER BY " + aspas::Identificador(campo) + std::string(sufixo));
}

data::Query& QueryDaColuna(const ui::DBGridColumn& coluna) {
  auto* query = dynamic_cast<data::Query*>(coluna.Grid().DataSet());
  if (query == nullptr) throw core::Exception("The grid's dataset is not a query");
  return *query;
}

void OrdenaQueryPorCampo(data::Query& query, std::string fieldName, const std::string& direction,
                         TMarcaWhere regra) {
  ui::ScopedCursor hourglass(ui::crHourGlass);
  data::SQLStrings& sql = query.SQL();
  const bool temWhere = sql.Text().find(marcas::kWhere) != std::string::npos;
  // A marker on line 0 counts as none, as the index 0 did where this
  // ordering was first written; the text then keeps its lines.
  const int k = marcas::UltimaLinhaCom(query, marcas::kOrderBy);
  const bool semOrderBy = k <= 0;
  const bool marcaWhere = regra == TMarcaWhere::SeAusente ? !temWhere : semOrderBy;
  TrocaOrdem(sql, semOrderBy ? sql.Count() : k, marcaWhere, fieldName, direction.empty() ? "" : " " + direction);
  query.Open();
}

}  // namespace ordenacao
