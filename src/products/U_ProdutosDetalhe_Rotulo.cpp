/*
 * Builds the dialog's data-bound controls over the detail form's RegistroRotulo source and guards
 * what may be saved through them. A company code, typed or picked by lookup, ends in the exit
 * step, which fetches the company's name or clears the code and aborts. Saving runs the pending
 * exit step first, then checks the required fields, then looks for a duplicate, and only then
 * stores the row. Each refusal shows a message, moves the focus and raises EAbort, so nothing
 * after it runs.
 */
#include "products/U_ProdutosDetalhe_Rotulo.h"

#include "platform/core/Format.h"
#include "platform/core/Exceptions.h"
#include "products/U_ProdutosDetalhe.h"
#include "products/U_ProdutosDialogo.h"
#include "services/U_KAVRO.h"

namespace {

//! Key of KAVRO.CLAUSULA_IN that carries the product of the company lookup.
constexpr int kChaveProduto = 21;

}  // namespace

TF_ProdutosDetalhe_Rotulo::TF_ProdutosDetalhe_Rotulo(ui::Component* owner) : TF_DetailGrid2(owner) {
  SetName("F_ProdutosDetalhe_Rotulo");
  SetCaption("Detalhes Registro Rótulo");
  // F_ProdutosDetalhe is dereferenced here, so the global must already point to the detail form
  // when this dialog is constructed.
  ui::DataSourceComponent* ds = F_ProdutosDetalhe->RegistroRotulo.Source;
  edtEmpresa = CampoDaLinha(this, "edtEmpresa", ds, "CODIGO_EMPRESA");
  btnEmpresa = BotaoDoCampo(this, "btnEmpresa", edtEmpresa);
  txtEmpresa = TextoDaLinha(this, "txtEmpresa", ds, "RAZAO_SOCIAL");
  edtRotulo = CampoDaLinha(this, "edtRotulo", ds, "REGISTRO_ROTULO");
  // Captions.
  Legenda(this, edtEmpresa, "Empresa");
  Legenda(this, edtRotulo, "Registro Rótulo");
  btnEmpresa->OnClick = [this](ui::Component* s) { btnEmpresaClick(s); };
  edtEmpresa->OnExit = [this](ui::Component* s) { edtEmpresaExit(s); };
  edtEmpresa->OnKeyDown = [this](ui::Component* s, ui::Word& k, ui::ShiftState sh) { edtEmpresaKeyDown(s, k, sh); };
  OnShow = [this](ui::Component* s) { FormShow(s); };
}

void TF_ProdutosDetalhe_Rotulo::FormShow(ui::Component* sender) {
  FirstTabField = edtEmpresa;
  TF_DetailGrid2::FormShow(sender);
}

void TF_ProdutosDetalhe_Rotulo::btnEmpresaClick(ui::Component*) {
  PesquisaNoCampo(edtEmpresa, [] {
    // The product key travels through key set 21, and the statement repeats 21 as a literal:
    // change kChaveProduto and the SQL together, or the lookup filters by another set's content.
    return PesquisaComChave(
        kChaveProduto, core::Variant(F_ProdutosDetalhe->Produto().FieldByName("SEQUENCIAL_PRODUTO").AsFloat()),
        "SELECT E.CODIGO_EMPRESA \"Código\", E.RAZAO_SOCIAL \"Razão Social\" FROM KAVRO_FIS.EMPRESA E "
        "WHERE NOT EXISTS (SELECT 1 FROM KAVRO_VEN.PRODUTO_REGISTRO_ROTULO R WHERE R.CODIGO_EMPRESA = E.CODIGO_EMPRESA "
        "AND R.SEQUENCIAL_PRODUTO IN (SELECT NUMERO FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 21))",
        1, 2, 1);
  });
}

void TF_ProdutosDetalhe_Rotulo::edtEmpresaKeyDown(ui::Component*, ui::Word& key, ui::ShiftState) {
  F3ClicaBotao(key, btnEmpresa);
}

void TF_ProdutosDetalhe_Rotulo::edtEmpresaExit(ui::Component*) {
  // A blank code may be left without a message; Grava is what refuses a row without a company.
  if (core::Trim(edtEmpresa->Text()).empty()) return;
  data::DataSet& ds = *MainTable;
  const core::Variant nome =
      ValorDaConsulta("SELECT Razao_Social FROM KAVRO_FIS.Empresa WHERE Codigo_empresa = :CODIGO",
                      {{"CODIGO", ds.FieldByName("CODIGO_EMPRESA").Value()}});
  if (nome.IsClear()) {
    ui::MessageDlg("Código Empresa não encontrado!", ui::MsgType::Error, ui::mbOK);
    FocaSePossivel(edtEmpresa);
    // Clearing the field keeps an unknown code out of the row: even if the user goes on to save,
    // Grava finds it null and stops.
    ds.FieldByName("CODIGO_EMPRESA").Clear();
    throw core::EAbort();
  }
  ds.FieldByName("RAZAO_SOCIAL").SetValue(nome);
}

void TF_ProdutosDetalhe_Rotulo::ValidaEmpresaRotulo() {
  // No row gives Null, which means the product and company pair is still free.
  if (ValorDaConsulta("SELECT ID_REGISTRO_ROTULO FROM KAVRO_VEN.PRODUTO_REGISTRO_ROTULO "
                      "WHERE SEQUENCIAL_PRODUTO = :SEQUENCIAL AND CODIGO_EMPRESA = :EMPRESA",
                      {{"SEQUENCIAL", F_ProdutosDetalhe->Produto().FieldByName("SEQUENCIAL_PRODUTO").Value()},
                       {"EMPRESA", MainTable->FieldByName("CODIGO_EMPRESA").Value()}})
          .IsClear())
    return;
  ui::MessageDlg("Já existe empresa cadastrada para esse produto. Por Favor, verifique!", ui::MsgType::Error, ui::mbOK);
  FocaSePossivel(edtEmpresa);
  throw core::EAbort();
}

void TF_ProdutosDetalhe_Rotulo::Grava() {
  ExecutaOnExit();
  data::DataSet& ds = *MainTable;
  if (ds.FieldByName("CODIGO_EMPRESA").IsNull()) {
    ui::MessageDlg("Código Empresa não encontrado. Por favor, verifique!", ui::MsgType::Warning, ui::mbOK);
    FocaSePossivel(edtEmpresa);
    throw core::EAbort();
  }
  if (core::Trim(edtRotulo->Text()).empty()) {
    ui::MessageDlg("Registro Rótulo não encontrado. Por favor, verifique!", ui::MsgType::Warning, ui::mbOK);
    FocaSePossivel(edtRotulo);
    throw core::EAbort();
  }
  const data::Field& empresa = ds.FieldByName("CODIGO_EMPRESA");
  // A saved row would find itself in the duplicate query, so an unchanged company is not checked:
  // editing only the registration of company 5 skips it, while changing 5 to 7 looks for 7. A
  // product still being inserted is checked regardless.
  if (empresa.Value().AsString() != empresa.OldValue().AsString() ||
      F_ProdutosDetalhe->Produto().State() == data::dsInsert)
    ValidaEmpresaRotulo();
  GravaNaTransacao(false);
}
