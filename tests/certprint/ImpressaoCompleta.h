// ImpressaoCompleta: a print of the full template in the test's process, on
// the demo load with a report query of chosen rows (table
// KAVRO_VEN.T_RELATORIO_CERT), called through an export or a member's
// description, and read back as text pages and recorded writes. Orders 2701
// and 2702 carry the edible product 2701 (2701 also the inedible 2702);
// order 2703 only the inedible one.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ImpressaoFixture.h"
#include "certprint/ExportacoesCertificado.h"
#include "certprint/full/ModeloCompleto.h"
#include "platform/core/Text.h"

namespace certtest {

//! One row of the report query.
struct Linha {
  std::string descricao = "PICANHA";
  double peso = 1234.5;
  double quantidade = 48;
  std::string natureza = "CX";
  std::string observacao;
  int pedido = 2701;
  int produto = 2701;
  std::string notas = "1501";
  std::string origem;  // ESTABELECIMENTO_ORIGEM
  std::string placas = "MKX4B21 / QJT7C09";
  std::optional<int> empresa = 1;                 // CODIGO_EMPRESA (nullopt: null)
  std::optional<std::string> emissao = "15/12/2026";  // DATA_EMISSAO, DD/MM/YYYY (nullopt: null)
};

//! n rows like modelo, described "PRODUTO 1" ... "PRODUTO n".
inline std::vector<Linha> Linhas(int n, const Linha& modelo = {}) { return Numeradas(n, modelo); }

//! A line holding these texts at these columns and blanks elsewhere.
inline std::string Texto(const std::map<int, std::string>& campos) {
  std::string linha;
  for (const auto& [coluna, texto] : campos)
    linha += std::string(static_cast<size_t>(coluna - 1 - core::Length(linha)), ' ') + texto;
  return linha;
}

class ImpressaoCompleta : public ImpressaoFixture {
 public:
  explicit ImpressaoCompleta(const std::vector<Linha>& linhas) {
    f.PedidoNaoComestivel();
    CriaTabelaRelatorio<Linha>(
        f.lib, "KAVRO_VEN.T_RELATORIO_CERT",
        {{"DESCRICAO", "VARCHAR2(100)", Campo(&Linha::descricao)},
         {"PESO", "NUMBER(15,3)", Campo(&Linha::peso)},
         {"QUANTIDADE", "NUMBER(15,3)", Campo(&Linha::quantidade)},
         {"NATUREZA_VOLUME", "VARCHAR2(30)", Campo(&Linha::natureza)},
         {"NOTAS", "VARCHAR2(40)", Campo(&Linha::notas)},
         {"ESTABELECIMENTO_ORIGEM", "VARCHAR2(100)", Campo(&Linha::origem)},
         {"PLACAS", "VARCHAR2(40)", Campo(&Linha::placas)},
         {"OBSERVACAO_CERTIFICADO", "VARCHAR2(4000)", Campo(&Linha::observacao)},
         {"SEQUENCIAL_PEDIDO", "NUMBER(10)", Campo(&Linha::pedido)},
         {"SEQUENCIAL_PRODUTO", "NUMBER(10)", Campo(&Linha::produto)},
         {"CODIGO_EMPRESA", "NUMBER(5)", Campo(&Linha::empresa)},
         {"DATA_EMISSAO", "DATE", Campo(&Linha::emissao), "TO_DATE(:V, 'DD/MM/YYYY')"}},
        linhas);
    std::vector<int> pedidos;
    for (const Linha& l : linhas)
      if (std::find(pedidos.begin(), pedidos.end(), l.pedido) == pedidos.end()) pedidos.push_back(l.pedido);
    f.Pedidos(pedidos);
    f.form->quantidadeSelecionada = 1;
  }

  //! Orders 2705 and 2706, each invoiced with the edible product 2701 and
  //! the inedible 2702, their invoice items inserted in opposite orders.
  void PedidosComestivelENao() {
    int item = 2705;
    for (const auto& [nota, produtos] : std::map<int, std::vector<int>>{{2705, {2702, 2701}}, {2706, {2701, 2702}}}) {
      f.lib.Exec(
          "INSERT INTO KAVRO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SEQUENCIAL_PEDIDO, "
          "SITUACAO) VALUES (:N, 1, :N, :N, 'I')",
          {{"N", core::Variant(nota)}});
      for (int produto : produtos)
        f.lib.Exec(
            "INSERT INTO KAVRO_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA, SEQUENCIAL_NOTA_SAIDA, "
            "SEQUENCIAL_PRODUTO, QUANTIDADE, PESO) VALUES (:I, :N, :P, 1, 1)",
            {{"I", core::Variant(item++)}, {"N", core::Variant(nota)}, {"P", core::Variant(produto)}});
    }
  }

  //! Report columns the host's query leaves out (e.g. "PLACA_VEICULO").
  std::set<std::string> semColunas;

  //! Opens the report (again) on a page of colunas columns, as the host
  //! does, and calls the export; what it raised, as text ("" for none,
  //! "abort" for the silent abort).
  std::string Imprime(const char* exportacao, int colunas = 160) {
    return Imprime([&] { certificado::Executa(certificado::Exportacao(exportacao), &f.variavel); }, colunas);
  }
  //! The same through a member's description of its own.
  std::string Imprime(const certificado::completo::Membro& membro) {
    return Imprime([&] { certificado::completo::Imprime(f.variavel, membro); }, 160);
  }
  std::string Imprime(const std::function<void()>& chamada, int colunas) {
    if (f.form->RDprint1->Aberto()) f.form->RDprint1->Abortar();
    for (data::Query* q : {&f.form->Relatorio(), f.form->Q_Empresa.get(), f.form->Q_Verifica_Imprime_Dados.get()})
      q->Close();
    f.form->diversosVerificado = false;
    f.Abre(SqlRelatorio());
    if (colunas != f.form->RDprint1->TamanhoQteColunas) {
      f.form->RDprint1->Abortar();
      f.form->RDprint1->TamanhoQteColunas = colunas;
      f.form->RDprint1->Abrir();
    }
    return Chama(chamada);
  }

  std::vector<std::string> Paginas() const { return f.form->RDprint1->Sessao().Report()->TextPages(); }
  //! Line n (1-based) of page p (1-based); "" beyond the page's last text.
  std::string Em(int p, int n) const {
    std::istringstream in(Paginas().at(static_cast<size_t>(p - 1)));
    std::string linha;
    for (int i = 1; std::getline(in, linha); ++i)
      if (i == n) return linha;
    return "";
  }
 private:
  std::string SqlRelatorio() const {
    const std::vector<std::pair<std::string, std::string>> colunas{
        {"DESCRICAO", "R.DESCRICAO"},
        {"PESO", "R.PESO"},
        {"QUANTIDADE", "R.QUANTIDADE"},
        {"NATUREZA_VOLUME", "R.NATUREZA_VOLUME"},
        {"NOTAS", "R.NOTAS"},
        {"CONSIGNATARIO", "'CLIENTE PLANALTO'"},
        {"DESTINO", "'LAGES - SC'"},
        {"REMETENTE", "'FRIGORIFICO VALE VERDE'"},
        {"EMBARCADOR", "'TRANSPORTES SUL'"},
        {"PONTO_EMBARQUE", "'CONCORDIA - SC'"},
        {"MARCA", "'VALE VERDE'"},
        {"ESTABELECIMENTO_ORIGEM", "R.ESTABELECIMENTO_ORIGEM"},
        {"SIF", "'1234'"},
        {"SIF_EMPRESA", "'1234'"},
        {"PLACA_VEICULO", "'MKX4B21'"},
        {"PLACAS", "R.PLACAS"},
        {"NUMERO_LACRE", "'004512'"},
        {"CIDADE", "'CONCORDIA - SC'"},
        {"DATA_EMISSAO", "R.DATA_EMISSAO"},
        {"OBSERVACAO_CERTIFICADO", "R.OBSERVACAO_CERTIFICADO"},
        {"SEQUENCIAL_PEDIDO", "R.SEQUENCIAL_PEDIDO"},
        {"SEQUENCIAL_PRODUTO", "R.SEQUENCIAL_PRODUTO"},
        {"CODIGO_EMPRESA", "R.CODIGO_EMPRESA"},
    };
    std::string sql;
    for (const auto& [nome, expressao] : colunas)
      if (!semColunas.count(nome)) sql += (sql.empty() ? "SELECT " : ", ") + expressao + " " + nome;
    return sql + " FROM KAVRO_VEN.T_RELATORIO_CERT R ORDER BY R.ID";
  }
};

}  // namespace certtest
