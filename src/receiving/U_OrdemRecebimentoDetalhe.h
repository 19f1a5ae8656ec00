// U_OrdemRecebimentoDetalhe: the modal edit form of one receiving order. The
// list (U_OrdemRecebimento) creates one per new, alter or delete action and
// hands it what the detail reads of the list (recebimento::ListaDeOrdens):
// "the header" below is the current row of the list's MainTable. The detail
// names nothing of the list's unit; the list asks it to show a header field
// it refused (MostraCampo).
//
// This unit holds the form's structure and datasets; its create, show, close
// and save; how the order type and state switch the form (component sets,
// tabs, enabled controls, situation colour); the header lookups with their
// F3 keys and exit checks; the routines that fill the header from an NF-e
// access key; and the supplier's receiving rule. The item dialogs, the
// release, the closing, the devolution components, the file import and the
// traceability actions hang on the datasets and controls built here.
//
// Header values written into a lookup's statement or a BuscaValor condition
// (company, entity, purchase order) are written by the code as integers, an
// empty one as NULL. UI thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/C_DetailGrid5.h"
#include "platform/core/Variant.h"
#include "platform/data/Query.h"
#include "platform/data/UpdateSQL.h"
#include "platform/print/Report.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/GridView.h"
#include "platform/ui/StdCtrls.h"
#include "receiving/U_OrdemRecebimentoRastreados.h"
#include "receiving/U_OrdemRecebimentoRegras.h"

namespace planilha {
class Planilha;
}

class TF_OrdemRecebimentoDetalhe : public TF_DetailGrid5 {
 public:
  //! lista: what the list that creates the form hands it; it outlives the form.
  TF_OrdemRecebimentoDetalhe(ui::Component* owner, const recebimento::ListaDeOrdens& lista);
  ~TF_OrdemRecebimentoDetalhe() override;
  UI_CLASS_NAME("TF_OrdemRecebimentoDetalhe")

  // --- Toolbar -----------------------------------------------------------------------------
  ui::SpeedButton* B_PreRecebimento;
  ui::SpeedButton* B_LiberarRecepcao;
  ui::SpeedButton* B_EncerrarRecepcao;

  // --- Top strip ---------------------------------------------------------------------------
  ui::Panel* pnlTopo;
  ui::DBText* DBText_OrdemRecebimento;
  ui::DBLookupComboBox* DBLookupComboBox1;
  ui::DBText* DBText_SituacaoRecebimento;

  // --- Component area: the reception or the devolution set -----------------------------------
  ui::Panel* pnlFormaEntrada;
  ui::PageControl* pgFormaRecepcao;
  ui::TabSheet* tbRecepcao;
  ui::TabSheet* tbDevolucao;
  ui::Panel* pnlRecepcao;
  ui::Panel* pnlDevolucao;

  // Reception header block.
  ui::DBEdit* DBEdt_Entidade;
  ui::SpeedButton* Btn_Entidade;
  ui::DBText* DBText_NomeEntidade;
  ui::DBEdit* DBEdt_ChaveAcessoNFe;
  ui::DBEdit* DBEdt_Documento;
  ui::DBEdit* DBEdt_Serie;
  ui::DBEdit* DBEdt_OrdemCompraAno;
  ui::DBEdit* DBEdt_OrdemCompra;
  ui::SpeedButton* Btn_OrdemCompra;
  ui::DBDateEdit* DBEdt_DataRecepcao;

  // Reception tabs.
  ui::PageControl* PageControl1;
  ui::TabSheet* TbS_ItensReceber;
  ui::TabSheet* TbSOutrasInformacoes;
  ui::TabSheet* TbSConsistenciaLeitura;
  ui::TabSheet* TbSRastreabilidade;
  ui::TabSheet* TbSConsultaFechamento;

  // "Itens a Receber".
  ui::Panel* Pn_ItensReceberAlmoxarifado;
  ui::DBEdit* DBEdt_AlmoxarifadoPadrao;
  ui::SpeedButton* Btn_AlmoxarifadoPadrao;
  ui::DBText* DBText_NomeAlmoxarifado;
  ui::GroupBox* GB_ItensProgramados;
  ui::GridView* View_ItensProgramados;
  ui::SpeedButton* Btn_AdicionaItensProgramados;
  ui::SpeedButton* Btn_ModificaItensProgramados;
  ui::SpeedButton* Btn_ExcluirItensProgramados;
  ui::GroupBox* GB_ItensNaoProgramados;
  ui::GridView* View_ItensNaoProgramados;
  ui::DBCheckBox* ChkRecepcaoFormaEntrada;
  ui::SpeedButton* Btn_AdicionaItensNaoProgramados;
  ui::SpeedButton* Btn_ModificaItensNaoProgramados;
  ui::SpeedButton* Btn_ExcluirItensNaoProgramados;
  ui::DBRadioGroup* rgFormaEntrada;
  ui::DBCheckBox* DBCkBPaletizar;
  ui::Panel* pnlPalletizar;
  ui::DBLookupComboBox* cmbTipoPallet;
  ui::DBLookupComboBox* cmbModeloPallet;
  ui::Button* btnImportarItens;
  ui::Button* btnGerarPallets;

  // "Outras Informações".
  ui::DBEdit* DBEdt_Transportadora;
  ui::SpeedButton* Btn_Transportadora;
  ui::DBText* DBText_NomeTransportadora;
  ui::DBEdit* DBEdt_PlacaVeiculo;
  ui::DBMemo* DBEdt_Observacoes;

  // "Consistência Leitura" and "Fechamento".
  ui::GridBandedView* View_ConsistenciaLeitura;
  ui::Button* btn_importar;
  ui::Button* btn_layoutExp;
  ui::SpeedButton* b_modifica;
  ui::SpeedButton* btnDetalhesConsistenciaLeitura;
  ui::GridBandedView* ViewFechamento;
  ui::SpeedButton* Btn_DetalheRecepcao;

  // "Rastreabilidade".
  ui::DBCheckBox* ChkUtilizaRastreabilidade;
  ui::DBLookupComboBox* cmbTipoRastreabilidade;
  ui::Button* btnRefresh;
  ui::Panel* Pnl_UtilizaRastreabilidade;
  ui::DBEdit* DBEdt_Habilitacao;
  ui::SpeedButton* Btn_Habilitacao;
  ui::DBText* DBText4;
  ui::DBCheckBox* DBCkBIdentificaSeqBanda;
  ui::DBEdit* DBEdt_OrgaoSanitario;
  ui::DBEdit* DBEdt_Sif;
  ui::DBComboBox* cmbTipoCertificado;
  ui::DBEdit* DBEdt_NumeroCertificado;
  ui::GridView* ViewRastreabilidade;
  ui::GridBandedView* grdRastreabProdutoAcabado;
  ui::SpeedButton* Btn_AdicionaRastreabilidade;
  ui::SpeedButton* Btn_ModificaRasteabilidade;
  ui::SpeedButton* Btn_ExcluirRastreabilidade;
  ui::SpeedButton* Btn_Layout;
  ui::SpeedButton* Btn_ImportaExcel;
  ui::Button* b_SelecionarTodos;
  ui::Button* b_DesmarcarTodos;
  ui::Button* b_InverterSelecao;

  // Devolution components (U_OrdemRecebimentoDetalheDevolucao).
  ui::DBEdit* edtDevolucaoData;
  ui::DBEdit* edtDevolucaoBO;
  ui::SpeedButton* btnDevolucaoBO;
  //! Both always disabled: the client comes from the occurrence report.
  ui::DBEdit* edtDevolucaoCliente;
  ui::SpeedButton* btnDevolucaoCliente;
  ui::DBEdit* edtDevolucaoMotorista;
  ui::SpeedButton* btnDevolucaoMotorista;
  ui::DBEdit* edtDevolucaoTranspontadora;
  ui::SpeedButton* btnDevolucaoTransportadora;
  ui::DBEdit* edtDevolucaoVeiculo;
  ui::SpeedButton* btnDevolucaoVeiculo;
  ui::DBEdit* edtDevolucaoPlaca;
  ui::DBEdit* DBEdit1;
  ui::SpeedButton* SpeedButton1;
  ui::PageControl* pgDevolucao;
  ui::TabSheet* tabItensDevolucao;
  ui::TabSheet* tabOutrasInformacaoesDevolucao;
  ui::TabSheet* tbFechamentoDevolucao;
  ui::GridView* View_ItensProgramadosDev;
  ui::SpeedButton* Btn_AdicionaItensProgramadosDev;
  ui::SpeedButton* Btn_ModificaItensProgramadosDev;
  ui::SpeedButton* Btn_ExcluirItensProgramadosDev;
  ui::DBCheckBox* ChkRecepcaoFormaEntradaDev;
  ui::GridView* View_ItensNaoProgramadosDev;
  ui::SpeedButton* Btn_AdicionaItensNaoProgramadosDev;
  ui::SpeedButton* Btn_ModificaItensNaoProgramadosDev;
  ui::SpeedButton* Btn_ExcluirItensNaoProgramadosDev;
  //! The header's entry mode, reader or scale only.
  ui::DBRadioGroup* rgFormaEntradaDev;
  ui::Button* btnImportarItensDev;
  ui::GridBandedView* cxGridDBBandedTableView1;
  //! The devolution tab's twin of Btn_DetalheRecepcao.
  ui::SpeedButton* SpeedButton2;

  // --- Datasets -------------------------------------------------------------------------------
  std::unique_ptr<data::Query> Q_Tipo_Ordem_Recebimento;
  ui::DataSourceComponent* DS_Tipo_Ordem_Recebimento;
  std::unique_ptr<data::UpdateSQL> Upd_RecepcaoItemProgramado;
  std::unique_ptr<data::Query> Q_RecepcaoItemProgramado;
  ui::DataSourceComponent* DS_RecepcaoItemProgramado;
  std::unique_ptr<data::UpdateSQL> Upd_RecepcaoFormaEntrada;
  std::unique_ptr<data::Query> Q_RecepcaoFormaEntrada;
  ui::DataSourceComponent* DS_RecepcaoFormaEntrada;
  std::unique_ptr<data::UpdateSQL> Upd_RastreabilidadeAbate;
  std::unique_ptr<data::Query> Q_RastreabilidadeAbate;
  ui::DataSourceComponent* DS_RastreabilidadeAbate;
  std::unique_ptr<data::Query> Q_ConsistenciaLeitura;
  ui::DataSourceComponent* DS_ConsistenciaLeitura;
  std::unique_ptr<data::Query> Q_ConferenciaFechamento;
  ui::DataSourceComponent* DS_ConferenciaFechamento;
  std::unique_ptr<data::Query> Q_Item_Recepcao;
  std::unique_ptr<data::Query> Q_DestinoRecepcao;
  std::unique_ptr<data::Query> Q_Transacao;
  std::unique_ptr<data::Query> Q_Relatorio;
  //! The pre-receiving sheet over Q_Relatorio (U_OrdemRecebimentoDetalheRelatorio).
  std::unique_ptr<print::Report> Relatorio;
  std::unique_ptr<data::Query> Q_BuscaItens;
  std::unique_ptr<data::Query> Q_Boletim;
  std::unique_ptr<data::Query> Q_TipoRastreabilidade;
  ui::DataSourceComponent* DS_TipoRastreabilidade;
  std::unique_ptr<data::Query> Q_TipoPallet;
  ui::DataSourceComponent* DS_TipoPallet;
  std::unique_ptr<data::Query> Q_ModeloPallet;
  ui::DataSourceComponent* DS_ModeloPallet;
  std::unique_ptr<data::Query> Q_DadosImportacao;
  ui::DataSourceComponent* DS_DadosImportacao;
  std::unique_ptr<data::Query> Q_ImportaItens;

  // --- Supplier rule ----------------------------------------------------------------------------
  double formaRecepcaoFornecedor() const { return FformaRecepcaoFornecedor; }
  void SetformaRecepcaoFornecedor(double valor) { FformaRecepcaoFornecedor = valor; }
  double idLayoutArquivo = 0;
  double idLayoutEtiqueta = 0;

  // --- Handlers ----------------------------------------------------------------------------------
  void FormCreate(ui::Component* sender);
  void FormShow(ui::Component* sender);
  //! Posts and applies a traced row still in edit; a failure is shown and
  //! keeps the form open with the row in edit. Then the base's close question.
  void FormClose(ui::Component* sender, ui::CloseAction& action);
  void B_GravaClick(ui::Component* sender);
  void DBLookupComboBox1CloseUp(ui::Component* sender);
  void PageControl1Change(ui::Component* sender);
  void pgDevolucaoChange(ui::Component* sender);
  void DBCkBPaletizarClick(ui::Component* sender);
  void b_SelecionarTodosClick(ui::Component* sender);
  void b_DesmarcarTodosClick(ui::Component* sender);
  void b_InverterSelecaoClick(ui::Component* sender);
  void btnRefreshClick(ui::Component* sender);

  // Lookups, F3 keys and exit checks.
  void Btn_EntidadeClick(ui::Component* sender);
  void Btn_AlmoxarifadoPadraoClick(ui::Component* sender);
  void Btn_HabilitacaoClick(ui::Component* sender);
  void Btn_TransportadoraClick(ui::Component* sender);
  void Btn_OrdemCompraClick(ui::Component* sender);
  void DBEdt_EntidadeExit(ui::Component* sender);
  void DBEdt_ChaveAcessoNFeExit(ui::Component* sender);
  void DBEdt_TransportadoraExit(ui::Component* sender);
  void DBEdt_AlmoxarifadoPadraoExit(ui::Component* sender);
  void DBEdt_HabilitacaoExit(ui::Component* sender);

  // Programmed items and entry modes (U_OrdemRecebimentoDetalheItens).
  void Btn_AdicionaItensProgramadosClick(ui::Component* sender);
  void Btn_ModificaItensProgramadosClick(ui::Component* sender);
  void Btn_ExcluirItensProgramadosClick(ui::Component* sender);
  void Btn_AdicionaItensNaoProgramadosClick(ui::Component* sender);
  void Btn_ModificaItensNaoProgramadosClick(ui::Component* sender);
  void Btn_ExcluirItensNaoProgramadosClick(ui::Component* sender);
  void btnImportarItensClick(ui::Component* sender);
  //! Previews the field list of the file layout that applies to the order, through
  //! the routine the file import registered (U_OrdemRecebimentoDetalheArquivo).
  void btn_layoutExpClick(ui::Component* sender);
  //! Release to the floor or its undo, by the button's caption (U_OrdemRecebimentoDetalheLiberacao).
  void B_LiberarRecepcaoClick(ui::Component* sender);
  //! The controls that follow the release state (editing, situation colour,
  //! traceability buttons of a purchase order), after a release, its undo or a No.
  void AtualizaTelaDaLiberacao();
  //! The supplier file import on the order's batch: the order's checks, then the
  //! routine the file import registered (U_OrdemRecebimentoDetalheArquivo).
  void btn_importarClick(ui::Component* sender);
  //! Closing from the office or its undo, by the button's caption; each in one transaction
  //! (U_OrdemRecebimentoDetalheEncerramento).
  void B_EncerrarRecepcaoClick(ui::Component* sender);
  // Devolution lookups and exit checks (U_OrdemRecebimentoDetalheDevolucao). Each
  // lookup focuses its edit, writes the chosen code into the lot and runs the exit.
  void btnDevolucaoBOClick(ui::Component* sender);
  void btnDevolucaoMotoristaClick(ui::Component* sender);
  void btnDevolucaoTransportadoraClick(ui::Component* sender);
  void btnDevolucaoVeiculoClick(ui::Component* sender);
  //! Checks the occurrence report (of the order's company, marked for physical
  //! reception, not another lot's) and takes its client, order and invoice.
  void edtDevolucaoBOExit(ui::Component* sender);
  void edtDevolucaoMotoristaExit(ui::Component* sender);
  void edtDevolucaoTranspontadoraExit(ui::Component* sender);
  //! An empty vehicle clears its description and plate; an unknown one is
  //! refused with a warning, an inactive one with an information box.
  void edtDevolucaoVeiculoExit(ui::Component* sender);

  // Consistency and closing views (U_OrdemRecebimentoDetalheConferencia).
  //! Reopens the consistency view.
  void b_modificaClick(ui::Component* sender);
  //! The consistency window on the current product of the consistency view.
  void btnDetalhesConsistenciaLeituraClick(ui::Component* sender);
  //! The received-boxes window on the current line of the closing view, with
  //! the parameters of the list's company.
  void Btn_DetalheRecepcaoClick(ui::Component* sender);
  //! The pre-receiving sheet in a preview; any failure is one warning (U_OrdemRecebimentoDetalheRelatorio).
  void B_PreRecebimentoClick(ui::Component* sender);
  //! Saves a header in edit, puts it into edit and runs the pallet dialog
  //! (U_OrdemRecebimentoDetalhePallet), freed afterwards also after an error.
  void btnGerarPalletsClick(ui::Component* sender);
  //! The header's model combo is shown only while the type list stands on 'M'.
  void Q_TipoPalletAfterScroll(data::DataSet& dataSet);
  void RelatorioBeforePrint(print::Report& report);
  void Q_RecepcaoItemProgramadoAfterInsert(data::DataSet& dataSet);
  void Q_RecepcaoItemProgramadoAfterOpen(data::DataSet& dataSet);
  void Q_RecepcaoItemProgramadoAfterPost(data::DataSet& dataSet);
  void Q_RecepcaoItemProgramadoBeforeOpen(data::DataSet& dataSet);
  void Q_RecepcaoItemProgramadoBeforePost(data::DataSet& dataSet);
  void Q_RecepcaoFormaEntradaAfterInsert(data::DataSet& dataSet);
  void Q_RecepcaoFormaEntradaAfterOpen(data::DataSet& dataSet);
  void Q_RecepcaoFormaEntradaAfterPost(data::DataSet& dataSet);
  void Q_RecepcaoFormaEntradaBeforeOpen(data::DataSet& dataSet);
  void Q_RecepcaoFormaEntradaBeforePost(data::DataSet& dataSet);

  // --- Routines -------------------------------------------------------------------------------------
  void AtualizaCorSituacao();
  void HabilitaEdicao(bool editavel);
  void HabilitaChaveEntidade();
  void ConfiguraAbasTipo(const std::string& tipo);
  void ExibeComponentesTipo(const std::string& tipo);
  void HabilitaItensNaoProgramados(bool flag);
  void ExibeColunasSequenciaBanda(bool flag);
  void HabilitaSequenciaBanda(bool flag);
  //! Marks every row of dataSet: mode 0 clears SELECIONA, 1 sets it, 2 inverts it.
  void MarcaRastreados(int modo, data::DataSet& dataSet);
  //! The traceability tab's enabling and visibility for the order.
  void ConfiguraRastreabilidade(bool Utiliza);
  // Traceability rows (U_OrdemRecebimentoDetalheRastreabilidade).
  //! What the row dialog of the traced rows is handed: the header, the traced
  //! rows with their source, and the rows' insert for its copies.
  recebimento::LinhaRastreada DadosDaLinhaRastreada() const;
  void Btn_AdicionaRastreabilidadeClick(ui::Component* sender);
  void Btn_ModificaRasteabilidadeClick(ui::Component* sender);
  //! Deletes the marked rows through key set 99 in one statement; imported
  //! rows go all together or not at all.
  void Btn_ExcluirRastreabilidadeClick(ui::Component* sender);
  void Q_RastreabilidadeAbateAfterOpen(data::DataSet& dataSet);
  //! Refuses a slaughter row without Habilitação; else the new row's defaults.
  void Q_RastreabilidadeAbateAfterInsert(data::DataSet& dataSet);
  //! The row checks, in order, each refusing with its message.
  void Q_RastreabilidadeAbateBeforePost(data::DataSet& dataSet);
  //! Button states; outside a transaction the posted row is written at once.
  void Q_RastreabilidadeAbateAfterPost(data::DataSet& dataSet);
  void Q_RastreabilidadeAbateAfterDelete(data::DataSet& dataSet);
  //! While the order is not released, an imported row's cells are read-only
  //! except the mark and the disqualification reason.
  void Q_RastreabilidadeAbateAfterScroll(data::DataSet& dataSet);
  //! The shared lookup of a traceability grid column, by the column's name.
  void PesquisaColunaRastreabilidade(const std::string& coluna);
  void ViewRastreabilidadeCustomDrawCell(ui::GridView& view, const ui::GridCell& cell, ui::CellStyle& style);

  // Traceability spreadsheet import (U_OrdemRecebimentoDetalheImportaRastreados).
  ui::OpenDialog* Dlg_ImportaExcel;
  //! The fixed-text report of the import's file layout.
  std::unique_ptr<print::Report> ppLayout;
  //! Imports a spreadsheet into the order's traced rows (all rows or none).
  void Btn_ImportaExcelClick(ui::Component* sender);
  void Btn_LayoutClick(ui::Component* sender);
  //! "Excel" for an XLS or XLSX file (by its first bytes), else "NENHUM".
  std::string DetectaPlanilha(const std::string& arquivo);
  //! Reads, checks and inserts every data row in one transaction with the
  //! deletion of the earlier import and the file's stamp; a refused header or
  //! a failing row leaves the order as it was. A row failure raises
  //! "Falha ao realizar a Importação dos Itens Rastreados." + CR + "Erro: " + cause.
  void ImportaRastreadosExcel(const std::string& arquivo, double idRecepcaoProduto);
  double BuscaSequencialProduto(const std::string& codigoProduto);
  double BuscaIdEspecie(const std::string& descricao);
  double BuscaIdIdade(const std::string& descricao);
  double BuscaIdRaca(const std::string& descricao);
  std::string BuscaSiglaDesclassificacao(const std::string& descricao);
  bool SequenciaAbateImportada(double sequencia, double idRecepcaoProduto);
  bool ExistemRastreadosImportados(double idRecepcaoProduto);
  void ExcluiRastreadosImportados(double idRecepcaoProduto);
  //! Stores the file's bytes on the order with the database user and the server time.
  void GravaArquivoRastreados(const std::string& arquivo, double idRecepcaoProduto);

  //! 'D' when a received box of the order already has entry lots, else 'E'.
  std::string RetornaSituacaoEncerramento(double idRecepcaoProduto);

  //! The CODIGO_ENTIDADE of the first entity whose document has the same
  //! digits as documento; Null when none.
  void BuscaEntidadePorDocumento(const std::string& documento, core::Variant& codigoEntidade);
  void PreencheDadosChaveAcesso(const std::string& chave);
  void PreencheDadosChaveAcessoCancelamento(const std::string& chave);
  void AtualizaDadosSanitariosEntidade(double codigoEntidade);

  //! Reads the supplier's receiving rule and layouts and sets the entry mode
  //! and the state buttons; true for rules 0, 1 and 4.
  bool VerificaFormaRecepcaoFornecedor();
  bool ValidaProdutoPesoPadraoAutomatico(const std::string& codigoProduto);
  bool VerificaFormaEntradaPesoPadrao(const std::string& codigoProduto);
  void ValidarConsistenciaEntradaCompra();
  void ValidaArquivoImportado(double codigoFornecedor, double idRecepcaoProduto);

  // Closing (U_OrdemRecebimentoDetalheEncerramento).
  //! One row of the label-reading log, in the transaction open if any; errors propagate.
  void GravaLogLeituraEtiqueta(const std::string& chave, const std::string& codbar, const std::string& processo,
                               const std::string& terminal);
  //! Reverses the stock of one received box and deletes it (on type 'D' the
  //! devolution-lot item of that id), after making codigoEmpresa the
  //! session's company. A null id touches nothing; errors propagate.
  void EstornaItemRecepcao(const std::string& tipo, const core::Variant& idItemRecepcaoProduto, double codigoEmpresa);
  //! Reads the header again on the same order and reopens the consistency view.
  void AtualizaOrdemRecebimento();

  //! The header: the list's MainTable.
  data::Query& Cabecalho() const;
  //! What the list that created the form handed it.
  const recebimento::ListaDeOrdens& Lista() const { return lista_; }
  //! Shows the person the header field campo that a check refused: the tab
  //! sheet it is edited on comes to the front (a field of the header block
  //! sits on none) and its edit is returned for the caller to focus; nullptr
  //! for a field the form does not show. Fields: DATA_RECEPCAO,
  //! CODIGO_ENTIDADE, CHAVE_ACESSO_NFE, NUMERO_ORDEM_COMPRA,
  //! CODIGO_ALMOXARIFADO, SEQUENCIAL_TRANSPORTADORA, PLACA_VEICULO, SIF and
  //! ID_DESTINO_ABATE (the last two on the traceability tab).
  ui::Control* MostraCampo(const std::string& campo);

 private:
  recebimento::ListaDeOrdens lista_;
  double FformaRecepcaoFornecedor = 0;
  void CriaBarra();
  void CriaTopo();
  void CriaRecepcao();
  void CriaItensReceber();
  void CriaOutrasInformacoes();
  void CriaConsistenciaFechamento();
  void CriaRastreabilidade();
  void CriaDevolucao();
  //! The views' buttons and band colours.
  void CriaConferencia();
  //! A closing view over DS_ConferenciaFechamento named nome on aba: the bands
  //! "", "Programado" and "Recebido" and the product, description, entry
  //! mode, destination and address columns; the caller adds the two parts'.
  ui::GridBandedView* CriaVisaoFechamento(const std::string& nome, ui::Control* aba);
  //! The devolution lookups' common steps over the statement offered.
  void PesquisaDevolucao(ui::DBEdit* edit, const std::string& sql, int resultado, int campo, int operador);
  void ValidaBoletimDevolucao();
  void PreencheDadosBoletim();
  //! The return's entry invoice, only while the lot is being edited and shows none.
  void PreencheNotaDevolucao();
  void CriaConsultas();
  void LigaTeclasF3();
  //! Hooks the item buttons, grids and dataset events.
  void LigaItens();
  //! Hooks the traceability buttons, grid columns and dataset events.
  void LigaRastreabilidade();
  //! Hooks the pallet button and the pallet-type list (U_OrdemRecebimentoDetalhePallet).
  void LigaPallets();
  //! The release button still offers the release.
  bool RecepcaoNaoLiberada() const;
  //! The import's lookup queries, kept while an import runs.
  struct ConsultasImportacao;
  std::shared_ptr<ConsultasImportacao> importacao_;
  //! One data row of the sheet into Q_ImportaItens; estado carries the values
  //! an empty cell leaves (the nearest earlier row's).
  void ImportaLinhaRastreada(const planilha::Planilha& p, int linha, double idRecepcaoProduto, void* estado);
  void CriaLayoutImportacao();
  //! The row dialog on Q_RastreabilidadeAbate (a new row or the current one);
  //! afterwards, also after an error, the list is reopened when copies were
  //! made, the dialog freed and the tab configured again.
  void ExecutaDialogoRastreabilidade(bool novo);
  //! Q_Relatorio's statement, the report's layout and the button's handler.
  void CriaRelatorio();
  //! The closing's statements and the button's handler.
  void CriaEncerramento();
  void EncerraRecepcao();
  void DesfazEncerramento();
  //! After the COMMIT of a closing (encerra) or its undo: the button tells
  //! what is stored, then atualiza brings the screen up to date; its failure
  //! is told as such (the action is stored) and not raised.
  void MostraEncerramentoGravado(bool encerra, const std::function<void()>& atualiza);
  //! One received box per expected box not yet received on the order.
  void GravaItensRecebidos();
  //! Stamps (encerra) or clears the release and closing, and writes the header
  //! as its cache (the cache is cleared by the caller once the transaction commits).
  void CarimbaEncerramento(bool encerra);
  //! The header as a closing or undo found it.
  struct CabecalhoAntes {
    data::DataSetState estado = data::dsBrowse;
    //! Every field's value, those typed and not yet saved included.
    std::vector<core::Variant> valores;
    //! B_LiberarRecepcao's caption.
    std::string legendaLiberacao;
  };
  //! Writes a value still in a header control into its field, then keeps the header.
  CabecalhoAntes GuardaCabecalho();
  //! Runs caixas on the expected boxes read again under the order's lock,
  //! then the header's stamps (CarimbaEncerramento), in one transaction
  //! (recebimento::GravaNaOrdem, which refuses an action the stored order no
  //! longer allows: the header's stamps and both buttons then follow what is
  //! stored). On a failure the transaction is rolled back, the button returns
  //! to the caption of the action not done, the header is put back as antes
  //! and the error is raised again.
  void CarimbaNaTransacao(bool encerra, const std::function<void()>& caixas);
  //! After a failed closing or undo: only the stamps are given up; the header
  //! is back in its state with the values it held, unsaved ones included. A
  //! failure here gives up the header's changes and yields to the closing's error.
  void DescartaCarimbos(const CabecalhoAntes& antes);
  void RestauraEmpresa(const core::Variant& empresa);
  //! The label-reading log's insert, kept for the next row.
  std::unique_ptr<data::Query> logLeitura_;
  //! The header pre-save: Grava when the header is in edit or insert; then,
  //! when voltaEdicao, the header is put back into edit.
  void PreGravaCabecalho(bool voltaEdicao);
  //! Runs acao, then the header pre-save again while the header is in edit.
  //! The pre-save runs also when acao raised; its own failure then gives way
  //! to acao's.
  void ExecutaEPreGrava(const std::function<void()>& acao);
  //! The reception-data checks both kinds of item share (storage, destination, category, hooks).
  void ConfereDadosRecepcao(data::DataSet& item);
  //! What a new item of either kind takes: its key (field chave) from
  //! sequence sequencia; the order, entry mode, palletizing and storage of the
  //! header; no programmed quantity, label, or hook.
  void PreencheItemNovo(data::DataSet& item, const char* chave, const char* sequencia);
  //! "Permitir receber produtos não programados" on parent (either panel):
  //! the header's UTILIZA_RECEPCAO_FORMA_ENTRADA; a click enables the buttons
  //! of the items not programmed.
  ui::DBCheckBox* CriaCaixaFormaEntrada(const char* nome, ui::Control* pai);
  bool CabecalhoEditando() const;
  bool Editavel() const;
};

extern TF_OrdemRecebimentoDetalhe* F_OrdemRecebimentoDetalhe;
