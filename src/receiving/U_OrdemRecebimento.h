// U_OrdemRecebimento: the receiving-order register's list window. It lists
// the receiving orders (KAVRO_VEN.RECEPCAO_PRODUTO) of one company and one
// period, filtered by situation, and hands the current row to the detail
// form (U_OrdemRecebimentoDetalhe), which edits MainTable by reference.
//
// The list also owns what the detail form and its dialogs read: the header
// query MainTable with its rules before post, the company query, the company
// parameter queries, the devolution lot of an order of type 'D'
// (Q_DevolucaoFisica) and the band styles of the grid that colour the
// detail's situation label. The detail form gets them handed in
// (recebimento::ListaDeOrdens, U_OrdemRecebimentoRegras) and names nothing of
// this unit; its dialogs read them through the detail form. Where a header
// check refuses, the list asks the open detail form to show the field
// (TF_OrdemRecebimentoDetalhe::MostraCampo). F_OrdemRecebimento is for the
// export and the host stand-in.
//
// Every rule shows its message and ends with the silent abort (core::EAbort):
// the post, and with it the detail's save, does not happen and the row stays
// in edit. UI thread only.
#pragma once

#include <memory>

#include "framework/C_EntryGrid5.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Variant.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "platform/data/UpdateSQL.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/GridView.h"
#include "platform/ui/StdCtrls.h"
#include "receiving/U_OrdemRecebimentoRegras.h"

class TF_OrdemRecebimentoDetalhe;

class TF_OrdemRecebimento : public TF_EntryGrid5 {
 public:
  explicit TF_OrdemRecebimento(ui::Component* owner = nullptr);
  ~TF_OrdemRecebimento() override;
  UI_CLASS_NAME("TF_OrdemRecebimento")

  // --- Filter panel -------------------------------------------------------------------
  ui::Panel* Pn_Empresa;
  ui::Label* Lbl_Empresa;
  ui::DBLookupComboBox* cbEmpresas;
  ui::Label* Lbl_Periodo;
  ui::DateEdit* EdtDataInicio;
  ui::Label* Lbl_PeriodoA;
  ui::DateEdit* EdtDataFinal;
  ui::Label* Lbl_Situacao;
  ui::CheckBox* CbAbertos;
  ui::CheckBox* cbLiberadas;
  ui::CheckBox* CbEncerrada;
  ui::CheckBox* CbFinalizada;

  // --- Grid -------------------------------------------------------------------------------
  ui::Panel* Grd_OrdemRecebimento;
  ui::GridBandedView* View_OrdemRecebimento;

  // --- Queries ----------------------------------------------------------------------------
  std::unique_ptr<data::Query> Q_Empresa;
  ui::DataSourceComponent* DS_Empresa;
  std::unique_ptr<data::Query> Q_Parametros;
  ui::DataSourceComponent* DS_Parametros;
  std::unique_ptr<data::Query> Q_ParametroMateriais;
  std::unique_ptr<data::Query> Q_NotaEntradaParametro;
  std::unique_ptr<data::UpdateSQL> UPD_DevolucaoFisica;
  std::unique_ptr<data::Query> Q_DevolucaoFisica;
  ui::DataSourceComponent* DS_DevolucaoFisica;

  //! The company's country code (CONFIG_KAVRO.CODIGO_PAIS_EMPRESA); unassigned
  //! until the end of the first FormShow.
  core::Variant codigoPaisEmpresa;
  //! MainTable's state (edit or insert) kept by MainTableBeforePost for MainTableAfterPost.
  data::DataSetState StatusQuery = data::dsInactive;

  // --- Handlers -------------------------------------------------------------------------
  void FormShow(ui::Component* sender);
  //! Validates the period and reopens the list.
  void B_LocalizaClick(ui::Component* sender);
  //! The four check boxes and the company's close-up: reopen without a period check.
  void AtualizaSituacao(ui::Component* sender);
  void cbEmpresasCloseUp(ui::Component* sender);
  void B_NovoClick(ui::Component* sender);
  void B_AlteraClick(ui::Component* sender);
  void B_ExcluiClick(ui::Component* sender);
  void View_OrdemRecebimentoDblClick(ui::Component* sender);

  void MainTableBeforeOpen(data::DataSet& dataSet);
  void MainTableAfterOpen(data::DataSet& dataSet);
  void MainTableBeforeClose(data::DataSet& dataSet);
  void Q_ParametrosBeforeOpen(data::DataSet& dataSet);
  void Q_NotaEntradaParametroBeforeOpen(data::DataSet& dataSet);

  // Header rules.
  void MainTableAfterInsert(data::DataSet& dataSet);
  void MainTableBeforePost(data::DataSet& dataSet);
  void MainTableAfterPost(data::DataSet& dataSet);
  void MainTableBeforeDelete(data::DataSet& dataSet);
  void Q_DevolucaoFisicaAfterOpen(data::DataSet& dataSet);
  void Q_DevolucaoFisicaAfterInsert(data::DataSet& dataSet);
  void Q_DevolucaoFisicaAfterPost(data::DataSet& dataSet);
  void Q_DevolucaoFisicaBeforeDelete(data::DataSet& dataSet);
  void Q_DevolucaoFisicaAfterDelete(data::DataSet& dataSet);

  //! Type 'E': the document must be among the unconsumed expected boxes of
  //! the company whose CNPJ is the client's that is the order's entity.
  void ValidarConsistenciaEntrada();
  //! The entry invoice, when it requires the physical reception, must be open
  //! and entered on the reception date.
  void ValidarNotaEntrada();
  //! Type 'N': the outgoing invoice's entry lots must be released.
  void ValidarOrdemProducao();

  //! The company selected in the list (the current row of Q_Empresa).
  core::Variant EmpresaDaLista() const;
  //! What a detail form of this list is handed: its datasets, sources and grid.
  recebimento::ListaDeOrdens DadosParaODetalhe() const;

 private:
  void ReabreLista();
  void CriaFiltro();
  void CriaGrade();
  void CriaConsultas();
  void CriaDevolucao();
  //! Runs the detail form for one action: acao gets the new form; the form
  //! is freed and the list reopened afterwards, also when acao raises.
  void ExecutaDetalhe(const std::function<void()>& acao);

  // The header checks MainTableBeforePost runs, in its order.
  void CopiaLoteDaDevolucao();
  void ExigeDataEEntidade();
  void ExigeNotaDaChave();
  void ExigeOrdemDeCompra();
  void ExigeAlmoxarifado();
  void ExigeTransportadora();
  void ExigePlaca();
  void ExigeEntidadeETransportadoraAtivas();
  void ConfereConsistenciaDaEntrada();
  void ExigeRastreabilidadeDoAbate();
  void LimpaRastreabilidadePorPeca();
  void ExigeNormativaBrc();
  void AjustaPallet();
  std::string TipoRecepcao() const;
  data::Field& Campo(const char* nome) const;
  //! Asks the open detail form to show the header field campo (its tab to the
  //! front) and returns the field's edit to focus; nullptr when no detail is open.
  ui::Control* MostraNoDetalhe(const char* campo) const;
};

extern TF_OrdemRecebimento* F_OrdemRecebimento;

//! The export's work: a new list form per call, held in F_OrdemRecebimento
//! and shown through ExibeFormulario. A modal form is freed after its show
//! and F_OrdemRecebimento is cleared with it; a form shown not modal stays
//! until the library unloads.
void ExibeOrdemRecebimento(bool modal);

//! The edit mask of the access key outside country 5860: 44 digits grouped
//! as state, year and month, CNPJ, model, series, number, code and check digit.
extern const char* const kMascaraChaveAcesso;
