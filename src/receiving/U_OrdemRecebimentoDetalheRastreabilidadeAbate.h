// U_OrdemRecebimentoDetalheRastreabilidadeAbate: the dialog that enters or
// changes one traced row of a receiving order, the current row of the detail
// form's Q_RastreabilidadeAbate, and on saving can insert copies of it with
// running slaughter sequences. The detail form owns it, hands it the rows,
// the header and the insert (recebimento::LinhaRastreada), runs it with
// NovoRegistro or AlteraRegistro, reads the copies edit afterwards and frees
// it; reached through F_OrdemRecebimentoDetalheRastreabilidadeAbate, which the
// destructor clears. The dialog names nothing of the detail form. The save is
// the base form's; the row checks are the detail form's dataset events. UI
// thread only.
#pragma once

#include "framework/C_DetailGrid5.h"
#include "framework/NumEdit.h"
#include "platform/data/DataSet.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "receiving/U_OrdemRecebimentoRastreados.h"

class TF_OrdemRecebimentoDetalheRastreabilidadeAbate : public TF_DetailGrid5 {
 public:
  //! dados: what the owner hands the dialog; it outlives the dialog.
  TF_OrdemRecebimentoDetalheRastreabilidadeAbate(ui::Component* owner, const recebimento::LinhaRastreada& dados);
  ~TF_OrdemRecebimentoDetalheRastreabilidadeAbate() override;
  UI_CLASS_NAME("TF_OrdemRecebimentoDetalheRastreabilidadeAbate")

  ui::Panel* pnlSuperior;
  ui::DBEdit* DBEdt_CodigoProduto;
  ui::SpeedButton* Btn_Produto;
  ui::DBText* DBText_DescricaoProduto;
  ui::DBEdit* DBEdt_OrgaoSanitario;
  ui::DBEdit* DBEdt_SifOrgao;
  ui::Panel* pnlTop;
  ui::DBEdit* DBEdt_Sequencial;
  ui::DBEdit* DBEdt_Banda;

  ui::Panel* pnlRastreabAbate;
  ui::Label* lblDataAbate;
  ui::DBDateEdit* DBEdt_DataRecepcao;
  ui::DBEdit* DBEdt_Especie;
  ui::SpeedButton* Btn_Especie;
  ui::DBText* DBText_Especie;
  ui::DBText* DBText_Sexo;
  ui::DBEdit* DBEdt_Idade;
  ui::SpeedButton* Btn_Idade;
  ui::DBText* DBText_Idade;
  ui::DBEdit* DBEdt_Raca;
  ui::SpeedButton* Btn_Raca;
  ui::DBText* DBText_Raca;
  ui::DBEdit* DBEdt_Dia;
  ui::DBEdit* DBEdt_Maturacao;
  ui::DBEdit* DBEdt_PH;

  ui::Panel* pnlRastreabProduto;
  ui::DBComboBox* cmbTipoCertificado;
  ui::DBEdit* edtDocumento;
  ui::DBEdit* edtSif;
  ui::DBDateEdit* edtDataProducao;
  ui::DBDateEdit* edtDataValidade;
  ui::DBEdit* edtLote;
  ui::DBEdit* edtQuantidade;
  ui::DBEdit* edtPeso;
  ui::DBText* DBText_Unidade;

  ui::Panel* Pnl_GeraCopias;
  //! The number of copies; bound to no field.
  TNumEdit* DBEdt_GerarCopia;

  void FormShow(ui::Component* sender);
  //! The base's save; when it succeeded and copies were asked for, the copies.
  void B_GravaClick(ui::Component* sender);
  void Btn_ProdutoClick(ui::Component* sender);
  void Btn_EspecieClick(ui::Component* sender);
  void Btn_IdadeClick(ui::Component* sender);
  void Btn_RacaClick(ui::Component* sender);
  void DBEdt_CodigoProdutoExit(ui::Component* sender);
  void DBEdt_EspecieExit(ui::Component* sender);
  void DBEdt_IdadeExit(ui::Component* sender);
  void DBEdt_RacaExit(ui::Component* sender);

  //! Inserts N copies of the dataset's current (saved) row through the
  //! handed insert (the detail form's Q_ImportaItens), in one transaction of their own: the sequences run
  //! on from the row's, DIA and the disqualification reason stay empty. A
  //! failure rolls every copy back and raises; the saved row stays.
  void GeraCopiasRastreabilidade(int N, data::DataSet& dataSet);
  //! The copies asked for: the edit's text as an integer, 0 when empty.
  int Copias() const;
  //! What the owner handed the dialog.
  const recebimento::LinhaRastreada& Dados() const { return dados_; }

 private:
  recebimento::LinhaRastreada dados_;
  data::DataSet& Linha() const;
  std::string TipoRastreabilidade() const;
  //! Opens the shared lookup over sql; a choice goes into campo and exit runs.
  void Pesquisa(ui::DBEdit* edit, const std::string& sql, const char* campo, void (TF_OrdemRecebimentoDetalheRastreabilidadeAbate::*exit)(ui::Component*));
  void LigaF3(ui::DBEdit* edit, ui::SpeedButton* botao);
};

extern TF_OrdemRecebimentoDetalheRastreabilidadeAbate* F_OrdemRecebimentoDetalheRastreabilidadeAbate;
