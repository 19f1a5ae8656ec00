/*
 * Turns the description of a table into insert, update and delete text for an UpdateSQL.
 * MontaAtualizacoes asks Valor for a column's expression separately for the insert and the update,
 * and an empty answer drops the column from that statement. PelaChave gives update and delete the
 * same WHERE, and Escreve stores a finished text under its heading line.
 */
#include "framework/AtualizacaoTabela.h"

#include <algorithm>

#include "platform/core/Exceptions.h"

namespace cadastro {

namespace {

std::string Valor(const Tabela& t, const std::string& coluna, bool novo) {
  return t.valor ? t.valor(coluna, novo) : ":" + coluna;
}

// A key of A and B gives " WHERE A = :OLD_A AND B = :OLD_B"; the old values still find the row
// when the update changes a key column.
std::string PelaChave(const Tabela& t) {
  std::string onde;
  for (const std::string& k : t.chave) onde += (onde.empty() ? " WHERE " : " AND ") + k + " = :OLD_" + k;
  return onde;
}

// An empty sentence clears the target, so no earlier statement stays behind in it.
void Escreve(core::StringList& destino, const Tabela& t, const std::string& sentenca) {
  if (sentenca.empty()) {
    destino.Clear();
    return;
  }
  destino.SetText(t.marca.empty() ? sentenca : t.marca + "\n" + sentenca);
}

}  // namespace

ValorColuna SoNaInclusao(std::vector<std::string> colunas) {
  return [colunas = std::move(colunas)](const std::string& coluna, bool novo) {
    const bool so = std::find(colunas.begin(), colunas.end(), coluna) != colunas.end();
    return novo || !so ? ":" + coluna : std::string();
  };
}

void MontaAtualizacoes(data::UpdateSQL& upd, const Tabela& t) {
  // With an empty key PelaChave would return no WHERE, and the update and delete would reach the
  // whole table.
  if (t.nome.empty() || t.chave.empty())
    throw core::Exception("A table written by a register needs its name and key");
  // Key columns missing from colunas go first: key A, B with columns B, C inserts A, B, C, with B
  // named once.
  std::vector<std::string> inseridas;
  for (const std::string& k : t.chave)
    if (std::find(t.colunas.begin(), t.colunas.end(), k) == t.colunas.end()) inseridas.push_back(k);
  inseridas.insert(inseridas.end(), t.colunas.begin(), t.colunas.end());

  std::string nomes, valores;
  for (const std::string& c : inseridas) {
    const std::string v = Valor(t, c, true);
    if (v.empty()) continue;
    nomes += (nomes.empty() ? "" : ", ") + c;
    valores += (valores.empty() ? "" : ", ") + v;
  }
  std::string atribuicoes;
  std::vector<data::ModifyColumn> alteradas;
  for (const std::string& c : t.colunas) {
    const std::string v = Valor(t, c, false);
    if (v.empty()) continue;
    atribuicoes += (atribuicoes.empty() ? "" : ",\n       ") + c + " = " + v;
    alteradas.push_back({.column = c,
                         .expression = v,
                         .checked = std::find(t.conferidas.begin(), t.conferidas.end(), c) != t.conferidas.end()});
  }
  Escreve(upd.InsertSQL(), t, "INSERT INTO " + t.nome + " (" + nomes + ")\nVALUES (" + valores + ")");
  // When no column is left to set, the plain branch runs even with soAlteradas and clears
  // ModifySQL.
  if (t.soAlteradas && !alteradas.empty())
    upd.SetModifyByColumns(t.nome, std::move(alteradas), PelaChave(t), t.marca);
  else
    Escreve(upd.ModifySQL(), t,
            atribuicoes.empty() ? std::string()
                                : "UPDATE " + t.nome + "\n   SET " + atribuicoes + "\n" + PelaChave(t));
  Escreve(upd.DeleteSQL(), t, "DELETE FROM " + t.nome + "\n" + PelaChave(t));
}

}  // namespace cadastro
