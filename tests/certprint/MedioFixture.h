// MedioFixture: a medium-template print in the test's process. The report
// query reads rows the test chooses (one table of report rows), or, for the
// members that replace it, the demo load's invoices; the report is opened on
// the export's component and page as the host does, the export is called
// through its row of the export table, and the writes are read back by page,
// line and column. The clock reads 16/12/2026 10:30.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "ImpressaoFixture.h"
#include "certprint/ExportacoesCertificado.h"

namespace certtest {

//! One report row; PESO 1234.5 and QUANTIDADE 10 unless the test says.
struct LinhaMedio {
  std::string descricao = "PRODUTO";
  double peso = 1234.5;
  double quantidade = 10;
  std::string natureza = "CAIXAS";
  std::string notas = "1501";
  std::string consignatario = "CLIENTE PLANALTO";
  std::string destino = "LAGES - SC";
  std::string remetente = "FRIGORIFICO VALE VERDE";
  std::string embarcador = "TRANSPORTES SUL";
  std::string meioTransporte = "TRUCK PLACA: MKX4B21";
  std::string numeroLacre = "004512";
  std::string pontoEmbarque = "CONCORDIA - SC";
  std::string estabelecimentoOrigem = "VALE VERDE - S.I.F 1234";
  std::string sif = "1234";
  std::string observacao;
  double numeroVolumes = 7;
  std::string embalagem = "SACOS";
};

//! n rows like modelo, described "PRODUTO 1" ... "PRODUTO n".
inline std::vector<LinhaMedio> LinhasMedio(int n, const LinhaMedio& modelo = {}) {
  return Numeradas(n, modelo);
}

class ImpressaoMedio : public ImpressaoFixture {
 public:
  explicit ImpressaoMedio(const std::vector<LinhaMedio>& linhas = {}) {
    CriaTabelaRelatorio<LinhaMedio>(
        f.lib, "KAVRO_VEN.T_RELATORIO_MEDIO",
        {{"DESCRICAO", "VARCHAR2(100)", Campo(&LinhaMedio::descricao)},
         {"PESO", "NUMBER(15,3)", Campo(&LinhaMedio::peso)},
         {"QUANTIDADE", "NUMBER(15,3)", Campo(&LinhaMedio::quantidade)},
         {"NATUREZA_VOLUME", "VARCHAR2(30)", Campo(&LinhaMedio::natureza)},
         {"NOTAS", "VARCHAR2(40)", Campo(&LinhaMedio::notas)},
         {"CONSIGNATARIO", "VARCHAR2(100)", Campo(&LinhaMedio::consignatario)},
         {"DESTINO", "VARCHAR2(100)", Campo(&LinhaMedio::destino)},
         {"REMETENTE", "VARCHAR2(100)", Campo(&LinhaMedio::remetente)},
         {"EMBARCADOR", "VARCHAR2(100)", Campo(&LinhaMedio::embarcador)},
         {"MEIO_TRANSPORTE", "VARCHAR2(200)", Campo(&LinhaMedio::meioTransporte)},
         {"NUMERO_LACRE", "VARCHAR2(40)", Campo(&LinhaMedio::numeroLacre)},
         {"PONTO_EMBARQUE", "VARCHAR2(100)", Campo(&LinhaMedio::pontoEmbarque)},
         {"ESTABELECIMENTO_ORIGEM", "VARCHAR2(100)", Campo(&LinhaMedio::estabelecimentoOrigem)},
         {"SIF", "VARCHAR2(10)", Campo(&LinhaMedio::sif)},
         {"OBSERVACAO_CERTIFICADO", "VARCHAR2(2000)", Campo(&LinhaMedio::observacao)},
         {"NUMERO_VOLUMES", "NUMBER(15,3)", Campo(&LinhaMedio::numeroVolumes)},
         {"EMBALAGEM", "VARCHAR2(30)", Campo(&LinhaMedio::embalagem)}},
        linhas);
    f.Pedidos({2701, 2702});
    f.form->quantidadeSelecionada = 1;
  }

  //! The report query over the test's rows.
  static std::string SqlLinhas() {
    return "SELECT R.DESCRICAO, R.PESO, R.QUANTIDADE, R.NATUREZA_VOLUME, R.NOTAS, R.CONSIGNATARIO, "
           "R.DESTINO, "
           "R.REMETENTE, R.EMBARCADOR, R.MEIO_TRANSPORTE, R.NUMERO_LACRE, R.PONTO_EMBARQUE, "
           "R.ESTABELECIMENTO_ORIGEM, R.SIF, '1234' SIF_EMPRESA, 'VALE VERDE' NOME_FANTASIA, 'MKX4B21' "
           "PLACA_VEICULO, 'CONCORDIA - SC' CIDADE, 1 CODIGO_EMPRESA, TO_DATE('15/12/2026', 'DD/MM/YYYY') "
           "DATA_EMISSAO, R.OBSERVACAO_CERTIFICADO, R.NUMERO_VOLUMES, R.EMBALAGEM "
           "FROM KAVRO_VEN.T_RELATORIO_MEDIO R ORDER BY R.ID";
  }

  //! Opens the queries and the report on the export's component and page as
  //! the host does (the orders of the demo load selected in DBGrid2 unless
  //! pedidos says), calls the export; what it raised, as text ("" for none).
  std::string Imprime(const char* exportacao, const std::optional<std::vector<int>>& pedidos = {},
                      const std::string& sql = SqlLinhas()) {
    const certificado::ExportacaoCertificado& e = certificado::Exportacao(exportacao);
    TF_CertificadoInspecao& form = *f.form;
    f.AbreConsultas(sql.empty() ? std::nullopt : std::optional<std::string>(sql));
    form.Q_Pedidos->ParamByName("SEQUENCIAL_ROMANEIO").SetAsInteger(2701);
    form.Q_Pedidos->Open();
    const std::vector<int> selecionados = pedidos.value_or(std::vector<int>{2701, 2702});
    for (form.Q_Pedidos->First(); !form.Q_Pedidos->Eof(); form.Q_Pedidos->Next()) {
      const int p = static_cast<int>(form.Q_Pedidos->FieldByName("SEQUENCIAL_PEDIDO").AsInteger());
      if (std::find(selecionados.begin(), selecionados.end(), p) != selecionados.end())
        form.DBGrid2->SelectedRows().SetCurrentRowSelected(true);
    }
    form.Q_Pedidos->First();
    form.diversosVerificado = false;
    impressora_ = e.componente == 2 ? form.RDprint2 : form.RDprint1;
    impressora_->TamanhoQteLinhas = e.linhas;
    impressora_->TamanhoQteColunas = e.colunas;
    impressora_->Abrir();
    return Chama([&] { certificado::Executa(e, &f.variavel); });
  }

  int Paginas() const {
    int paginas = 0;
    for (const auto& w : Escritas()) paginas = std::max(paginas, w.page);
    return paginas;
  }
  //! The last text written at (line, column) of page p, if any.
  std::optional<std::string> Em(int p, int linha, int coluna) const { return Escrito(p, linha, coluna); }
  //! Writes of page p on line.
  int NaLinha(int p, int linha) const {
    int n = 0;
    for (const auto& w : Escritas()) n += w.page == p && w.line == linha;
    return n;
  }
  //! The texts written anywhere, in order, that contain parte.
  std::vector<std::string> Contendo(const std::string& parte) const {
    std::vector<std::string> textos;
    for (const auto& w : Escritas())
      if (w.text.find(parte) != std::string::npos) textos.push_back(w.text);
    return textos;
  }

 private:
  print::CharPrinter* impressora_ = nullptr;
};

//! Adds n products (codes from codigo on, weight 500 and quantity 25 each)
//! to the demo load's invoice 2701 (1501, order 2701) or 2702 (1502, order 2702).
inline void ItensNaNota(ImpressaoMedio& i, int nota, int codigo, int n) {
  for (int k = 0; k < n; ++k, ++codigo) {
    const oradb::Binds b{{"P", core::Variant(codigo)}, {"N", core::Variant(nota)}};
    i.f.lib.Exec(
        "INSERT INTO KAVRO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, "
        "DESCRICAO_CERTIFICADO, "
        "ESPECIE_VOLUME, COMESTIVEL) VALUES (:P, :P, 'CORTE', 'CORTE ' || :P, 'CAIXAS', 1)",
        b);
    i.f.lib.Exec(
        "INSERT INTO KAVRO_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA, SEQUENCIAL_NOTA_SAIDA, "
        "SEQUENCIAL_PRODUTO, QUANTIDADE, PESO) VALUES (:P, :N, :P, 25, 500)",
        b);
  }
}

}  // namespace certtest
