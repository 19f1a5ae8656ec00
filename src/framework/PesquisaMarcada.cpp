/*
 * Keeps a lookup query's search and ordering in the lines behind two markers. MontaLayout writes a
 * text holding both, AplicaPesquisa replaces what lies between them with one condition, and
 * OrdenaPorCampo replaces everything from the ordering marker on. AplicaPesquisa leaves opening
 * the query to its caller; OrdenaPorCampo reopens the displayed dataset itself.
 */
#include "framework/PesquisaMarcada.h"

#include <algorithm>
#include <utility>

#include "framework/AspasSQL.h"
#include "framework/MarcasSQL.h"
#include "framework/OrdenacaoSQL.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "platform/ui/Application.h"

namespace {

// A missing marker counts as line 0 for the search and the ordering of the
// lookups: their layout always holds both, and a text without them is
// replaced from its start.
int LinhaDaMarca(const data::Query& query, const char* marca) {
  return std::max(0, marcas::UltimaLinhaCom(query, marca));
}

}  // namespace

namespace pesquisa {

// The wildcards go into the parameter's value, not into the SQL: "Contendo" with " ab " gives the
// value %ab%. Any other operador is written into the condition as it stands, so it must be a valid
// SQL operator such as =.
TPredicado Predicado(const std::string& operador, const std::string& valor) {
  const std::string v = core::Trim(valor);
  const std::string parametro = std::string(":") + kParametroPesquisa + " ";
  if (operador == "Contendo") return {"LIKE " + parametro, "%" + v + "%"};
  if (operador == "Iniciado") return {"LIKE " + parametro, v + "%"};
  if (operador == "Finalizado") return {"LIKE " + parametro, "%" + v};
  return {operador + " " + parametro, v};
}

void MontaLayout(data::Query& query, const std::string& sql, const std::string& abertura, const std::string& fecho) {
  data::SQLStrings& linhas = query.SQL();
  linhas.Clear();
  linhas.Add(abertura);
  linhas.Add(sql);
  linhas.Add(fecho);
  linhas.Add(marcas::kWhere);
  linhas.Add(marcas::kOrderBy);
}


void AplicaPesquisa(data::Query& query, const std::string& campo, TCaixa caixa, const std::string& operador,
                    const std::string& texto) {
  const int w = LinhaDaMarca(query, marcas::kWhere);
  const int o = LinhaDaMarca(query, marcas::kOrderBy);
  if (o > w)
    for (int i = w; i < o; ++i) query.SQL().Delete(w);

  std::string coluna = aspas::Identificador(campo);
  std::string valor = texto;
  // Column and value must change case together, or an upper-cased column would be compared with a
  // value still in mixed case.
  switch (caixa) {
    case TCaixa::Maiusculas:
      coluna = "Upper(" + coluna + ")";
      valor = core::AnsiUpperCase(texto);
      break;
    case TCaixa::Minusculas:
      coluna = "Lower(" + coluna + ")";
      valor = core::AnsiLowerCase(texto);
      break;
    case TCaixa::Identico:
      break;
  }
  const TPredicado p = Predicado(operador, valor);
  // The loop above removed this marker too, so it is written again for the next search to find.
  query.SQL().Insert(w, marcas::kWhere);
  query.SQL().Insert(w + 1, "WHERE " + coluna + " " + p.Condicao);
  query.ParamByName(kParametroPesquisa).SetAsString(p.Valor);
}

void OrdenaPorCampo(data::Query& query, std::string campo) { OrdenaPorCampo(query, std::move(campo), query); }

void OrdenaPorCampo(data::Query& query, std::string campo, data::DataSet& exibido) {
  ui::ScopedCursor ampulheta;
  // No WHERE marker is asked for, as the lines before the cut stay as they are.
  ordenacao::TrocaOrdem(query.SQL(), LinhaDaMarca(query, marcas::kOrderBy), false, campo);
  exibido.Close();
  exibido.Open();
}

}  // namespace pesquisa
