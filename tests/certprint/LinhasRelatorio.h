// LinhasRelatorio: a report query of n product rows made from DUAL for the
// certificate tests (every column the layouts read, row i described as
// "PRODUTO 0i" with NOTAS "NFi"), any column replaced by an SQL expression
// over the row number NR (an empty one leaves the column out); and the texts a print wrote at one cell of one page.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "CertificadoFixture.h"

namespace certtest {

inline std::string SqlLinhas(int n, const std::map<std::string, std::string>& trocas = {}) {
  const std::vector<std::pair<std::string, std::string>> colunas{
      {"DESCRICAO", "'PRODUTO ' || LPAD(NR, 2, '0')"},
      {"PESO", "1234.5"},
      {"QUANTIDADE", "10"},
      {"NATUREZA_VOLUME", "'CAIXAS'"},
      {"NOTAS", "'NF' || NR"},
      {"CONSIGNATARIO", "'CLIENTE UM'"},
      {"DESTINO", "'LAGES - SC'"},
      {"REMETENTE", "'FRIGORIFICO VALE'"},
      {"EMBARCADOR", "'TRANSPORTES SUL'"},
      {"PONTO_EMBARQUE", "'CHAPECO - SC'"},
      {"MARCA", "'VALE VERDE'"},
      {"ESTABELECIMENTO_ORIGEM", "NULL"},
      {"SIF", "'1234'"},
      {"PLACA_VEICULO", "'MKX4B21'"},
      {"MEIO_TRANSPORTE", "'CAMINHAO BAU'"},
      {"NUMERO_LACRE", "'004512'"},
      {"HORA_LACRE", "'18:40'"},
      {"CIDADE", "'CHAPECO - SC'"},
      {"OBSERVACAO_CERTIFICADO", "NULL"},
      {"producao_validade_produto", "NULL"},
      {"DATA_EMISSAO", "TO_DATE('15/12/2026', 'DD/MM/YYYY')"},
  };
  std::string lista;
  for (const auto& [nome, expressao] : colunas) {
    auto troca = trocas.find(nome);
    if (troca != trocas.end() && troca->second.empty()) continue;  // the column is left out
    lista += (lista.empty() ? "" : ", ") + (troca != trocas.end() ? troca->second : expressao) + " " + nome;
  }
  std::string sql = "SELECT " + lista;
  return sql + " FROM (SELECT LEVEL NR FROM DUAL CONNECT BY LEVEL <= 60) WHERE NR <= " + std::to_string(n) +
         " ORDER BY NR";
}

//! The texts written on page pagina at (linha, coluna), in order.
inline std::vector<std::string> NaPagina(const CertificadoFixture& f, int pagina, int linha, int coluna) {
  std::vector<std::string> textos;
  for (const auto& w : f.Escritas())
    if (w.page == pagina && w.line == linha && w.column == coluna) textos.push_back(w.text);
  return textos;
}

//! The number of pages the print wrote on.
inline int Paginas(const CertificadoFixture& f) {
  return static_cast<int>(f.form->RDprint1->Sessao().Report()->TextPages().size());
}

}  // namespace certtest
