/*
 * Builds the dialog's controls in code, binds them to the current traced row and keeps that row's
 * codes, ids and descriptions in step. A code typed by hand and one picked from a lookup end in
 * the same exit check, which fills the dependent fields or clears the group. Two header fields,
 * TIPO_RASTREABILIDADE and UTILIZA_SEQUENCIA_PECA_BANDA, decide on show which panels and edits are
 * usable. Saving runs the base form first; once the row has left edit state, the copies asked for
 * are inserted from its saved values.
 */
#include "receiving/U_OrdemRecebimentoDetalheRastreabilidadeAbate.h"

#include <cmath>
#include <string>

#include "framework/C_PesquisaGlobal.h"
#include "framework/C_PesquisaGlobal5.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/ui/Keys.h"
#include "receiving/U_OrdemRecebimentoDetalheComponentes.h"
#include "receiving/U_OrdemRecebimentoRotinas.h"
#include "services/U_KAVRO.h"

// The constructor does not set this pointer, so whoever creates the dialog has to assign it.
TF_OrdemRecebimentoDetalheRastreabilidadeAbate* F_OrdemRecebimentoDetalheRastreabilidadeAbate = nullptr;

using recebimento::Aviso;
using recebimento::CorEdicao;

namespace {

//! Height the window has before one of the two type panels is taken away.
constexpr int kAlturaCheia = 592;

using detalhe::Cria;
using detalhe::Rotulo;

//! A control bound to a field of the traced row the dialog edits.
template <class T>
T* Ligado(TF_OrdemRecebimentoDetalheRastreabilidadeAbate* dialogo, const char* nome, ui::Control* parent,
          const char* campo) {
  // Reads the row source through Dados(), so it may be called only once dados_ is initialised; the
  // constructor's initialiser list sees to that before the first control is made.
  return detalhe::CriaLigado<T>(dialogo, nome, parent, dialogo->Dados().fonteLinhas, campo);
}

//! A value of the saved row, Null when it is not above 0.
core::Variant Positivo(data::DataSet& d, const char* campo) {
  const data::Field& f = d.FieldByName(campo);
  // A BANDA of 0, for example, reaches the copies as Null, while 2 stays 2.
  return !f.IsNull() && f.AsFloat() > 0 ? core::Variant(f.AsFloat()) : core::Variant();
}

}  // namespace

TF_OrdemRecebimentoDetalheRastreabilidadeAbate::TF_OrdemRecebimentoDetalheRastreabilidadeAbate(
    ui::Component* owner, const recebimento::LinhaRastreada& dados)
    : TF_DetailGrid5(owner), dados_(dados) {
  SetName("F_OrdemRecebimentoDetalheRastreabilidadeAbate");
  SetCaption("Detalhe Ordem de Recebimento Rastreabilidade de Abate");
  SetWidth(669);
  SetHeight(572);

  pnlSuperior = Cria<ui::Panel>(this, "pnlSuperior", this);
  DBEdt_CodigoProduto = Ligado<ui::DBEdit>(this, "DBEdt_CodigoProduto", pnlSuperior, "CODIGO_PRODUTO");
  Rotulo(this, "lblProduto", "Produto", DBEdt_CodigoProduto);
  Btn_Produto = Cria<ui::SpeedButton>(this, "Btn_Produto", pnlSuperior);
  DBText_DescricaoProduto = Ligado<ui::DBText>(this, "DBText_DescricaoProduto", pnlSuperior, "DESCRICAO_PRODUTO");
  // Created with Cria and bound by hand because ORGAO_SANITARIO comes from the order's header, not
  // from the traced row that Ligado binds to.
  DBEdt_OrgaoSanitario = Cria<ui::DBEdit>(this, "DBEdt_OrgaoSanitario", pnlSuperior);
  DBEdt_OrgaoSanitario->SetDataSource(dados_.fonteCabecalho);
  DBEdt_OrgaoSanitario->SetDataField("ORGAO_SANITARIO");
  DBEdt_OrgaoSanitario->SetEnabled(false);
  Rotulo(this, "lblOrgaoSanitario", "Órgão Sanitário", DBEdt_OrgaoSanitario);
  // Shows the same SIF field that edtSif edits in the product panel; this one is display only.
  DBEdt_SifOrgao = Ligado<ui::DBEdit>(this, "DBEdt_SifOrgao", pnlSuperior, "SIF");
  DBEdt_SifOrgao->SetEnabled(false);
  pnlTop = Cria<ui::Panel>(this, "pnlTop", pnlSuperior);
  DBEdt_Sequencial = Ligado<ui::DBEdit>(this, "DBEdt_Sequencial", pnlTop, "SEQUENCIA_ABATE");
  Rotulo(this, "lblSequencia", "Sequencia", DBEdt_Sequencial);
  DBEdt_Banda = Ligado<ui::DBEdit>(this, "DBEdt_Banda", pnlTop, "BANDA");
  Rotulo(this, "lblBanda", "Banda", DBEdt_Banda);

  pnlRastreabAbate = Cria<ui::Panel>(this, "pnlRastreabAbate", this);
  // FormShow subtracts this height from kAlturaCheia when the panel is hidden: 592 - 189 gives a
  // window of 403.
  pnlRastreabAbate->SetHeight(189);
  // Despite its name this edit holds DATA_ABATE. Its label is kept in a member because FormShow
  // changes the caption with the type.
  DBEdt_DataRecepcao = Ligado<ui::DBDateEdit>(this, "DBEdt_DataRecepcao", pnlRastreabAbate, "DATA_ABATE");
  lblDataAbate = Rotulo(this, "lblDataAbate", "Data Abate", DBEdt_DataRecepcao);
  DBEdt_Especie = Ligado<ui::DBEdit>(this, "DBEdt_Especie", pnlRastreabAbate, "ID_ESPECIE");
  Rotulo(this, "lblEspecie", "Espécie", DBEdt_Especie);
  Btn_Especie = Cria<ui::SpeedButton>(this, "Btn_Especie", pnlRastreabAbate);
  DBText_Especie = Ligado<ui::DBText>(this, "DBText_Especie", pnlRastreabAbate, "ESPECIE_GADO_DESCRICAO");
  DBText_Sexo = Ligado<ui::DBText>(this, "DBText_Sexo", pnlRastreabAbate, "SEXO_DESCRICAO");
  DBEdt_Idade = Ligado<ui::DBEdit>(this, "DBEdt_Idade", pnlRastreabAbate, "CODIGO_IDADE");
  Rotulo(this, "lblIdade", "Idade", DBEdt_Idade);
  Btn_Idade = Cria<ui::SpeedButton>(this, "Btn_Idade", pnlRastreabAbate);
  DBText_Idade = Ligado<ui::DBText>(this, "DBText_Idade", pnlRastreabAbate, "IDADE_DESCRICAO");
  DBEdt_Raca = Ligado<ui::DBEdit>(this, "DBEdt_Raca", pnlRastreabAbate, "CODIGO_RACA");
  Rotulo(this, "lblRaca", "Raça", DBEdt_Raca);
  Btn_Raca = Cria<ui::SpeedButton>(this, "Btn_Raca", pnlRastreabAbate);
  DBText_Raca = Ligado<ui::DBText>(this, "DBText_Raca", pnlRastreabAbate, "DESCRICAO_RACA");
  DBEdt_Dia = Ligado<ui::DBEdit>(this, "DBEdt_Dia", pnlRastreabAbate, "DIA");
  Rotulo(this, "lblDia", "DIA", DBEdt_Dia);
  DBEdt_Maturacao = Ligado<ui::DBEdit>(this, "DBEdt_Maturacao", pnlRastreabAbate, "MATURACAO_SANITARIA");
  Rotulo(this, "lblMaturacao", "Maturação", DBEdt_Maturacao);
  DBEdt_PH = Ligado<ui::DBEdit>(this, "DBEdt_PH", pnlRastreabAbate, "VALOR_PH");
  Rotulo(this, "lblPH", "pH", DBEdt_PH);

  pnlRastreabProduto = Cria<ui::Panel>(this, "pnlRastreabProduto", this);
  // Used like the height of pnlRastreabAbate: with this panel hidden the window becomes 592 - 201
  // = 391.
  pnlRastreabProduto->SetHeight(201);
  cmbTipoCertificado = Ligado<ui::DBComboBox>(this, "cmbTipoCertificado", pnlRastreabProduto, "TIPO");
  for (const char* t : {"NF", "CSN", "GT", "DCPOA"}) cmbTipoCertificado->Items().Add(t);
  Rotulo(this, "lblDocumento", "Documento", cmbTipoCertificado);
  edtDocumento = Ligado<ui::DBEdit>(this, "edtDocumento", pnlRastreabProduto, "DOCUMENTO");
  edtSif = Ligado<ui::DBEdit>(this, "edtSif", pnlRastreabProduto, "SIF");
  Rotulo(this, "lblSif", "SIF", edtSif);
  edtDataProducao = Ligado<ui::DBDateEdit>(this, "edtDataProducao", pnlRastreabProduto, "DATA_PRODUCAO");
  Rotulo(this, "lblDataProducao", "Data Produção", edtDataProducao);
  edtDataValidade = Ligado<ui::DBDateEdit>(this, "edtDataValidade", pnlRastreabProduto, "DATA_VALIDADE");
  Rotulo(this, "lblDataValidade", "Data Validade", edtDataValidade);
  edtLote = Ligado<ui::DBEdit>(this, "edtLote", pnlRastreabProduto, "LOTE");
  Rotulo(this, "lblLote", "Lote", edtLote);
  // The captions differ from the field names here: QUANTIDADE is labelled "Volumes", and PESO,
  // just below, is labelled "Quantidade".
  edtQuantidade = Ligado<ui::DBEdit>(this, "edtQuantidade", pnlRastreabProduto, "QUANTIDADE");
  Rotulo(this, "lblVolumes", "Volumes", edtQuantidade);
  edtPeso = Ligado<ui::DBEdit>(this, "edtPeso", pnlRastreabProduto, "PESO");
  Rotulo(this, "lblQuantidade", "Quantidade", edtPeso);
  DBText_Unidade = Ligado<ui::DBText>(this, "DBText_Unidade", pnlRastreabProduto, "UNIDADE");

  Pnl_GeraCopias = Cria<ui::Panel>(this, "Pnl_GeraCopias", this);
  Pnl_GeraCopias->SetColor(ui::clGray);
  Cria<ui::Label>(this, "lblGerar", Pnl_GeraCopias)->SetCaption("Gerar");
  DBEdt_GerarCopia = Cria<TNumEdit>(this, "DBEdt_GerarCopia", Pnl_GeraCopias);
  DBEdt_GerarCopia->SetDecimals(0);
  DBEdt_GerarCopia->SetAlignment(ui::Alignment::RightJustify);
  DBEdt_GerarCopia->SetShowSeparator(true);
  Cria<ui::Label>(this, "lblCopias", Pnl_GeraCopias)->SetCaption("cópias deste registro");

  Btn_Produto->OnClick = [this](ui::Component* s) { Btn_ProdutoClick(s); };
  Btn_Especie->OnClick = [this](ui::Component* s) { Btn_EspecieClick(s); };
  Btn_Idade->OnClick = [this](ui::Component* s) { Btn_IdadeClick(s); };
  Btn_Raca->OnClick = [this](ui::Component* s) { Btn_RacaClick(s); };
  // The exit handlers are also called directly by Pesquisa, so they must not rely on a real loss
  // of focus or on their sender.
  DBEdt_CodigoProduto->OnExit = [this](ui::Component* s) { DBEdt_CodigoProdutoExit(s); };
  DBEdt_Especie->OnExit = [this](ui::Component* s) { DBEdt_EspecieExit(s); };
  DBEdt_Idade->OnExit = [this](ui::Component* s) { DBEdt_IdadeExit(s); };
  DBEdt_Raca->OnExit = [this](ui::Component* s) { DBEdt_RacaExit(s); };
  LigaF3(DBEdt_CodigoProduto, Btn_Produto);
  LigaF3(DBEdt_Especie, Btn_Especie);
  LigaF3(DBEdt_Idade, Btn_Idade);
  LigaF3(DBEdt_Raca, Btn_Raca);
  OnShow = [this](ui::Component* s) { FormShow(s); };
  // Takes over the click of the base form's save button, so B_GravaClick has to call the base
  // version itself or nothing would be saved.
  B_Grava->OnClick = [this](ui::Component* s) { B_GravaClick(s); };
}

TF_OrdemRecebimentoDetalheRastreabilidadeAbate::~TF_OrdemRecebimentoDetalheRastreabilidadeAbate() {
  // The comparison keeps the destruction of one instance from clearing the pointer while it refers
  // to another.
  if (F_OrdemRecebimentoDetalheRastreabilidadeAbate == this) F_OrdemRecebimentoDetalheRastreabilidadeAbate = nullptr;
  DestroyComponents();
}

data::DataSet& TF_OrdemRecebimentoDetalheRastreabilidadeAbate::Linha() const {
  return *dados_.linhas;
}

// Read from the header at each call, so the panels, the product lookup and the product check all
// follow its current value. The code tells apart "A", which shows the slaughter panel, and "P",
// which shows the product panel.
std::string TF_OrdemRecebimentoDetalheRastreabilidadeAbate::TipoRastreabilidade() const {
  return dados_.cabecalho->FieldByName("TIPO_RASTREABILIDADE").AsString();
}

// F3 in the edit acts as a click on its lookup button and so takes the same path as the mouse. A
// disabled button makes the key do nothing.
void TF_OrdemRecebimentoDetalheRastreabilidadeAbate::LigaF3(ui::DBEdit* edit, ui::SpeedButton* botao) {
  edit->OnKeyDown = [botao](ui::Component*, ui::Word& key, ui::ShiftState) {
    if (key == ui::VK_F3 && botao->Enabled()) botao->Click();
  };
}

// The blank test matters because FormShow empties the edit when the order does not use sequence
// and band; the result is then 0 and B_GravaClick makes no copies. A fractional value would be cut
// to its whole part by the cast.
int TF_OrdemRecebimentoDetalheRastreabilidadeAbate::Copias() const {
  if (core::Trim(DBEdt_GerarCopia->Text()).empty()) return 0;
  return static_cast<int>(DBEdt_GerarCopia->Value());
}

// --- Show ------------------------------------------------------------------------------------------

void TF_OrdemRecebimentoDetalheRastreabilidadeAbate::FormShow(ui::Component* sender) {
  data::DataSet& d = Linha();
  const bool seqBanda = dados_.cabecalho->FieldByName("UTILIZA_SEQUENCIA_PECA_BANDA").AsInteger() == 1;
  // The casts give the braced list a single element type, which the range loop needs to deduce it
  // from different control classes.
  for (ui::Control* c : {static_cast<ui::Control*>(DBEdt_Sequencial), static_cast<ui::Control*>(DBEdt_Banda),
                         static_cast<ui::Control*>(DBEdt_Dia)})
    c->SetEnabled(seqBanda);
  DBEdt_Sequencial->SetColor(CorEdicao(seqBanda));
  if (!seqBanda) {
    FocaSePossivel(DBEdt_CodigoProduto);
    DBEdt_GerarCopia->SetText("");
  } else {
    DBEdt_GerarCopia->SetValue(0);
    // Only a row being inserted gets a proposed sequence, looked up by its ID_RECEPCAO_PRODUTO. A
    // row opened for change keeps the one it has.
    if (d.State() == data::dsInsert)
      d.FieldByName("SEQUENCIA_ABATE")
          .SetAsFloat(recebimento::RetornaUltimoSequenciaRastreabilidade(
              d.FieldByName("ID_RECEPCAO_PRODUTO").AsFloat()));
  }
  // Relies on the enabling done above: copies are offered only where sequences are used, because
  // each copy is numbered onward from the row's sequence. Moving this line before the loop would
  // read the old state.
  Pnl_GeraCopias->SetVisible(DBEdt_Sequencial->Enabled());
  const std::string tipo = TipoRastreabilidade();
  pnlTop->SetVisible(tipo == "A");
  pnlRastreabAbate->SetVisible(tipo == "A");
  pnlRastreabProduto->SetVisible(tipo == "P");
  // Every type other than "P" takes this branch, so the product panel's height is taken off even
  // when the type is not "A".
  if (tipo != "P") {
    SetHeight(kAlturaCheia - pnlRastreabProduto->Height());
    lblDataAbate->SetCaption("Data Abate");
  } else {
    SetHeight(kAlturaCheia - pnlRastreabAbate->Height());
    lblDataAbate->SetCaption("Data Produção");
  }
  TF_DetailGrid5::FormShow(sender);
}

// --- Lookups ---------------------------------------------------------------------------------------------

void TF_OrdemRecebimentoDetalheRastreabilidadeAbate::Pesquisa(
    ui::DBEdit* edit, const std::string& sql, const char* campo,
    void (TF_OrdemRecebimentoDetalheRastreabilidadeAbate::*exit)(ui::Component*)) {
  // The focus goes to the edit before the lookup opens, so the user is back on the field being
  // filled when it closes, with or without a choice.
  FocaSePossivel(edit);
  const core::Variant escolha = F_PesquisaGlobal5->Open(sql, 2, 1, 1, pgWordSearch, "");
  // Nothing was chosen: the row is left as it was, is not put in edit, and the exit check does not
  // run.
  if (escolha.IsClear()) return;
  data::DataSet& d = Linha();
  if (!d.Editing()) d.Edit();
  // The choice is written to the field, not to the edit's text. The exit check called next then
  // fills the descriptions and ids, just as for a typed code.
  d.FieldByName(campo).SetValue(escolha);
  (this->*exit)(edit);
}

// The query depends on the order's type, as does the filter in DBEdt_CodigoProdutoExit; the two
// should be changed together, or a product offered here could be rejected there.
void TF_OrdemRecebimentoDetalheRastreabilidadeAbate::Btn_ProdutoClick(ui::Component*) {
  Pesquisa(DBEdt_CodigoProduto, recebimento::SqlPesquisaProduto(TipoRastreabilidade()), "CODIGO_PRODUTO",
           &TF_OrdemRecebimentoDetalheRastreabilidadeAbate::DBEdt_CodigoProdutoExit);
}

void TF_OrdemRecebimentoDetalheRastreabilidadeAbate::Btn_EspecieClick(ui::Component*) {
  Pesquisa(DBEdt_Especie, recebimento::SqlPesquisaEspecie(), "ID_ESPECIE",
           &TF_OrdemRecebimentoDetalheRastreabilidadeAbate::DBEdt_EspecieExit);
}

void TF_OrdemRecebimentoDetalheRastreabilidadeAbate::Btn_IdadeClick(ui::Component*) {
  Pesquisa(DBEdt_Idade, recebimento::SqlPesquisaIdade(), "CODIGO_IDADE",
           &TF_OrdemRecebimentoDetalheRastreabilidadeAbate::DBEdt_IdadeExit);
}

void TF_OrdemRecebimentoDetalheRastreabilidadeAbate::Btn_RacaClick(ui::Component*) {
  Pesquisa(DBEdt_Raca, recebimento::SqlPesquisaRaca(), "CODIGO_RACA",
           &TF_OrdemRecebimentoDetalheRastreabilidadeAbate::DBEdt_RacaExit);
}

// --- Exit checks -----------------------------------------------------------------------------------------

namespace {

// The row must be in edit before its fields can be changed. Clearing therefore leaves the row in
// edit even when the fields were already empty.
void Limpa(data::DataSet& d, std::initializer_list<const char*> campos) {
  if (!d.Editing()) d.Edit();
  for (const char* c : campos) d.FieldByName(c).Clear();
}

//! The warning of a code not found: the field group cleared, the focus back in the edit.
void NaoLocalizado(data::DataSet& d, ui::Control* edit, const char* texto, std::initializer_list<const char*> campos) {
  Aviso(texto);
  Limpa(d, campos);
  FocaSePossivel(edit);
}

}  // namespace

void TF_OrdemRecebimentoDetalheRastreabilidadeAbate::DBEdt_CodigoProdutoExit(ui::Component*) {
  data::DataSet& d = Linha();
  if (core::Trim(DBEdt_CodigoProduto->Text()).empty())
    Limpa(d, {"CODIGO_PRODUTO", "SEQUENCIAL_PRODUTO", "DESCRICAO_PRODUTO"});
  // Also ends the check after the clearing above, since the code is then Null. An emptied edit
  // thus gives no warning and causes no search.
  const core::Variant codigo = d.FieldByName("CODIGO_PRODUTO").Value();
  if (codigo.IsClear() || codigo.AsString().empty()) return;
  // For type "A" only products with TIPO_CLASSIFICACAO 'CCO' are searched, so an existing code of
  // another classification is reported as not found. Other types search without this filter.
  auto r = BuscaRegistro("KAVRO_VEN.PRODUTO", "DESCRICAO, SEQUENCIAL_PRODUTO, CODIGO_UNIDADE_MEDIDA", "CODIGO_PRODUTO",
                         TipoRastreabilidade() == "A" ? "TIPO_CLASSIFICACAO = 'CCO'" : "", codigo);
  if (!r) {
    NaoLocalizado(d, DBEdt_CodigoProduto, "Produto Não Localizado ou não Cadastrado!",
                  {"CODIGO_PRODUTO", "SEQUENCIAL_PRODUTO", "DESCRICAO_PRODUTO", "UNIDADE"});
    return;
  }
  if (!d.Editing()) d.Edit();
  d.FieldByName("DESCRICAO_PRODUTO").SetValue(r->ParamByName("DESCRICAO").Value());
  d.FieldByName("SEQUENCIAL_PRODUTO").SetValue(r->ParamByName("SEQUENCIAL_PRODUTO").Value());
  d.FieldByName("UNIDADE").SetValue(r->ParamByName("CODIGO_UNIDADE_MEDIDA").Value());
}

// Unlike age and breed, the species is typed by its id, so no separate code has to be translated.
// The sex is never entered: it comes from the species and is cleared along with it.
void TF_OrdemRecebimentoDetalheRastreabilidadeAbate::DBEdt_EspecieExit(ui::Component*) {
  data::DataSet& d = Linha();
  const std::initializer_list<const char*> grupo = {"ID_ESPECIE", "ESPECIE_GADO_DESCRICAO", "SEXO_DESCRICAO", "SEXO"};
  if (core::Trim(DBEdt_Especie->Text()).empty()) {
    Limpa(d, grupo);
    return;
  }
  const core::Variant id = d.FieldByName("ID_ESPECIE").Value();
  const core::Variant descricao = BuscaValor("KAVRO_PEC.ESPECIE_GADO", "DESCRICAO", "ID_ESPECIE_GADO", "", id);
  // The description doubles as the existence test, so a species whose description comes back Null
  // is treated as not found.
  if (descricao.IsClear()) {
    NaoLocalizado(d, DBEdt_Especie, "Espécie Não Localizado ou não Cadastrado!", grupo);
    return;
  }
  const std::string sexo = BuscaValor("KAVRO_PEC.ESPECIE_GADO", "SEXO", "ID_ESPECIE_GADO", "", id).AsString();
  if (!d.Editing()) d.Edit();
  d.FieldByName("ESPECIE_GADO_DESCRICAO").SetValue(descricao);
  d.FieldByName("SEXO").SetAsString(sexo);
  // Only "F" gives FEMEA; any other value is shown as MACHO.
  d.FieldByName("SEXO_DESCRICAO").SetAsString(sexo == "F" ? "FEMEA" : "MACHO");
}

// The user types CODIGO_IDADE, but the row also needs ID_IDADE, the value the copies carry. Both
// sit in one group, so a rejected code cannot leave the id of an earlier age behind.
void TF_OrdemRecebimentoDetalheRastreabilidadeAbate::DBEdt_IdadeExit(ui::Component*) {
  data::DataSet& d = Linha();
  const std::initializer_list<const char*> grupo = {"ID_IDADE", "CODIGO_IDADE", "IDADE_DESCRICAO"};
  if (core::Trim(DBEdt_Idade->Text()).empty()) {
    Limpa(d, grupo);
    return;
  }
  auto r = BuscaRegistro("KAVRO_PEC.IDADE", "DESCRICAO, ID_IDADE", "CODIGO_IDADE", "",
                         d.FieldByName("CODIGO_IDADE").Value());
  if (!r) {
    NaoLocalizado(d, DBEdt_Idade, "Idade Não Localizado ou não Cadastrado!", grupo);
    return;
  }
  if (!d.Editing()) d.Edit();
  d.FieldByName("IDADE_DESCRICAO").SetValue(r->ParamByName("DESCRICAO").Value());
  d.FieldByName("ID_IDADE").SetValue(r->ParamByName("ID_IDADE").Value());
}

// Works as the age check does: CODIGO_RACA is typed, ID_RACA and the description are looked up,
// and all three are cleared together when the code is empty or unknown.
void TF_OrdemRecebimentoDetalheRastreabilidadeAbate::DBEdt_RacaExit(ui::Component*) {
  data::DataSet& d = Linha();
  const std::initializer_list<const char*> grupo = {"ID_RACA", "CODIGO_RACA", "DESCRICAO_RACA"};
  if (core::Trim(DBEdt_Raca->Text()).empty()) {
    Limpa(d, grupo);
    return;
  }
  auto r = BuscaRegistro("KAVRO_PEC.RACA", "DESCRICAO, ID_RACA", "CODIGO_RACA", "", d.FieldByName("CODIGO_RACA").Value());
  if (!r) {
    NaoLocalizado(d, DBEdt_Raca, "Raça Não Localizado ou não Cadastrado!", grupo);
    return;
  }
  if (!d.Editing()) d.Edit();
  d.FieldByName("DESCRICAO_RACA").SetValue(r->ParamByName("DESCRICAO").Value());
  d.FieldByName("ID_RACA").SetValue(r->ParamByName("ID_RACA").Value());
}

// --- Save and copies ---------------------------------------------------------------------------------------

void TF_OrdemRecebimentoDetalheRastreabilidadeAbate::B_GravaClick(ui::Component* sender) {
  // The save has to come first because the copies are built from the row's stored values. An
  // exception raised here also skips them.
  TF_DetailGrid5::B_GravaClick(sender);
  // A refused or failed save leaves the row in edit: no copy then.
  if (Linha().Editing()) return;
  const int copias = Copias();
  if (copias > 0) GeraCopiasRastreabilidade(copias, Linha());
}

void TF_OrdemRecebimentoDetalheRastreabilidadeAbate::GeraCopiasRastreabilidade(int N, data::DataSet& dataSet) {
  struct Origem {
    core::Variant sequencia, banda, sif, raca, ph, maturacao, produto, dataAbate, sexo, especie, idade, ordem;
  };
  // The values are read once, before the first insert, so every copy starts from the same row. A
  // further column reaches the copies only if it is added here and as a parameter in the loop.
  const Origem r{Positivo(dataSet, "SEQUENCIA_ABATE"),  Positivo(dataSet, "BANDA"),
                Positivo(dataSet, "SIF"),              Positivo(dataSet, "ID_RACA"),
                Positivo(dataSet, "VALOR_PH"),         Positivo(dataSet, "MATURACAO_SANITARIA"),
                dataSet.FieldByName("SEQUENCIAL_PRODUTO").Value(), dataSet.FieldByName("DATA_ABATE").Value(),
                dataSet.FieldByName("SEXO").Value(),   dataSet.FieldByName("ID_ESPECIE").Value(),
                dataSet.FieldByName("ID_IDADE").Value(), dataSet.FieldByName("ID_RECEPCAO_PRODUTO").Value()};
  data::Query& q = *dados_.insereLinha;
  data::Database& db = *data::Database::Find("Data_Base");
  // A transaction is started only when none is open. Inside an existing one nothing is committed
  // or rolled back here; that stays with whoever opened it, who learns of a failure through the
  // exception.
  const bool propria = !db.InTransaction();
  if (propria) db.StartTransaction();
  try {
    for (int copia = 1; copia <= N; ++copia) {
      auto p = [&q](const char* nome) -> data::Param& { return q.ParamByName(nome); };
      // Each copy needs its own key, so the number is drawn inside the loop.
      p("ID_RECEPCAO_ITEM_RASTREADO").SetAsFloat(GetSequencia("KAVRO_PCP.SQ_RECEPCAO_ITEM_RASTREADO"));
      p("ID_RECEPCAO_PRODUTO").SetValue(r.ordem);
      // A row without a sequence gives copies without one. Otherwise the offset is the copy's
      // number: a row with sequence 10 and N = 3 gives 11, 12 and 13.
      if (r.sequencia.IsClear())
        p("SEQUENCIA_ABATE").Clear();
      else
        p("SEQUENCIA_ABATE").SetAsFloat(r.sequencia.AsFloat() + copia);
      p("BANDA").SetValue(r.banda);
      p("SIF").SetValue(r.sif);
      p("ID_RACA").SetValue(r.raca);
      p("VALOR_PH").SetValue(r.ph);
      p("MATURACAO_SANITARIA").SetValue(r.maturacao);
      p("SEQUENCIAL_PRODUTO").SetValue(r.produto);
      p("DATA_ABATE").SetValue(r.dataAbate);
      p("SEXO").SetValue(r.sexo);
      p("ID_ESPECIE").SetValue(r.especie);
      p("ID_IDADE").SetValue(r.idade);
      // Cleared explicitly because the query belongs to the owner and its parameters may still
      // hold values from an earlier use.
      p("DIA").Clear();
      p("MOTIVO_DESCLASSIFICACAO").Clear();
      p("ORIGEM").SetAsString("M");
      q.ExecSQL();
    }
    if (propria) db.Commit();
  } catch (const std::exception& e) {
    if (propria) db.Rollback();
    // Raised again with a text telling the user that the row itself was saved, so that it is not
    // entered a second time.
    throw core::Exception("O registro foi gravado, mas nenhuma cópia foi gerada: " + std::string(e.what()));
  }
}
