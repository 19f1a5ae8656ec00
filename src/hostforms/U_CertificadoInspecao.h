// U_CertificadoInspecao: the host's certificate form TF_CertificadoInspecao
// ("Certificado de Inspeção") as the certificate and guide layouts see it:
// its components with their defaults, its queries and the public fields the
// host and the layouts exchange. The routines the layouts run on the form
// (the "DIVERSOS" decision, line-break removal, the form-method data blocks)
// are print steps of the certificate library and take the form.
//
// The host builds, fills, opens and frees the form; the library is built
// against this same declaration and only reads and writes its members. The
// form's queries are given the host's database (AtribuiBanco), since a query
// made in one binary cannot find the other binary's "Data_Base" by name.
// UI thread only.
#pragma once

#include <memory>
#include <string>

#include "framework/NumEdit.h"
#include "platform/core/Variant.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/print/CharPrinter.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"

class TF_CertificadoInspecao : public ui::Form {
 public:
  UI_CLASS_NAME("TF_CertificadoInspecao")
  explicit TF_CertificadoInspecao(ui::Component* owner = nullptr);
  ~TF_CertificadoInspecao() override;

  // --- Datasets ------------------------------------------------------------
  //! The three report statements of the form; the host opens one of them per
  //! print (UsaRelatorio), one row per product line of the selected orders.
  std::unique_ptr<data::Query> Q_Relatorio;
  std::unique_ptr<data::Query> Q_RelatorioFrig;
  std::unique_ptr<data::Query> Q_RelatorioQuibra;
  //! The chosen company: CIDADE ("city - state"), NOME_EMPRESA; parameter :CODIGO_EMPRESA.
  std::unique_ptr<data::Query> Q_Empresa;
  //! The orders of the chosen load (KAVRO_VEN.V_PEDIDO); parameter :SEQUENCIAL_ROMANEIO.
  std::unique_ptr<data::Query> Q_Pedidos;
  //! KAVRO_VEN.PARAMETROS of the company: IMPRIME_DADOS_CERTIFICADO, SOMA_FRETE_NOTA.
  std::unique_ptr<data::Query> Q_Verifica_Imprime_Dados;
  //! The distinct S.I.F. numbers of the lots of the orders in key 0 of KAVRO.CLAUSULA_IN.
  std::unique_ptr<data::Query> Q_SIF;
  ui::DataSourceComponent* DS_Pedidos;

  // --- Components ------------------------------------------------------------
  ui::DBGrid* DBGrid2;                 //!< the orders of Q_Pedidos, multi-select: the selected orders
  print::CharPrinter* RDprint1;        //!< Epson, 44 x 136, 17 cpi, preview; RDprint1NewPage
  print::CharPrinter* RDprint2;        //!< HP, 50 x 92, 10 cpi
  ui::RadioGroup* PelquinRadioGroup1;  //!< 0 guide, 1 certificate, 2 additional certificate
  ui::Edit* edSerie;
  ui::Edit* edGrau1;
  ui::Edit* edGrau2;
  TNumEdit* edVias;
  ui::Edit* edit_notas;
  ui::Edit* edit_consignatario;
  ui::Edit* edit_destino;
  ui::Edit* edit_remetente;
  ui::Edit* edit_embarcador;
  ui::DateEdit* edit_data_emissao;
  //! "Hora Lacre": the seal time (hours and minutes); 0 means none.
  ui::TimeEdit* PelquinDateTimeEdit3;
  ui::CheckBox* CheckBox1;  //!< "Imprime Data de Validade"
  ui::CheckBox* CheckBox2;  //!< "Com Desdobramento de Transferência"
  ui::Edit* edtPontoEmbarque;
  ui::Edit* edtMarca;
  ui::Edit* edtEstabelecimentoOrigem;
  ui::Edit* edtRemetente;
  ui::Edit* edtEmbarcador;
  ui::Edit* EdtSIF;
  ui::Edit* edObsGeral;  //!< "Observação Geral", upper case
  //! "Observações Corpo": 450 pixels of Courier New 8, word wrap at the 67
  //! characters a line that width shows (the host may set another width).
  ui::Memo* Memo1;
  ui::DBMemo* DBMemo1;   //!< OBSERVACAO_CERTIFICADO of the current order

  // --- Public fields ---------------------------------------------------------
  int colunaInicial = 0;
  bool imprimeDiversos = false;
  bool diversosVerificado = false;
  std::string consignatarioAnterior;
  std::string destinoAnterior;
  std::string consignatarioAtual;
  std::string destinoAtual;
  double totalQuantidade = 0;
  double totalPeso = 0;
  std::string consignatarioReferencia;
  std::string destinoReferencia;
  double somaQuantidade = 0;
  double somaPeso = 0;
  int numeroDocumento = 0;
  int quantidadeSelecionada = 0;
  int32_t modeloGuia = 0;

  // --- Host side ---------------------------------------------------------------
  //! Gives every query of the form the host's database.
  void AtribuiBanco(data::Database* banco);
  //! Makes consulta (one of the three report queries) the report of the print.
  void UsaRelatorio(data::Query* consulta) { relatorio_ = consulta; }
  //! The report query of the current print (Q_Relatorio unless the host chose another).
  data::Query& Relatorio() const { return *relatorio_; }
  //! The seal time of PelquinDateTimeEdit3.
  core::TDateTime HoraLacre() const { return PelquinDateTimeEdit3->Time(); }
  //! Pages started by RDprint1's new-page event during the current report.
  int PaginasNovas() const { return paginas_novas_; }

 private:
  void RDprint1NewPage(print::CharPrinter& sender, int pagina);

  data::Query* relatorio_ = nullptr;
  int paginas_novas_ = 0;
};

//! The form variable of the host.
extern TF_CertificadoInspecao* F_CertificadoInspecao;
