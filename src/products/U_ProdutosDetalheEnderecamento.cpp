/*
 * Builds the dialog that edits one warehouse address row of a product and keeps the row's derived
 * columns in step with the codes typed into it. Its lookup fields follow one path: F3 presses the
 * field's button, the button runs a search for the field, and leaving the field queries the
 * database for the description or key that belongs to the value. The handlers share state through
 * MainTable, the dataset behind the bound controls. Saving runs the base class's save first, and
 * only then is the stock list opened again with the product's current key.
 */
#include "products/U_ProdutosDetalheEnderecamento.h"

#include "framework/C_PesquisaGlobal2.h"
#include "platform/core/Format.h"
#include "platform/core/Exceptions.h"
#include "products/U_ProdutosDetalhe.h"
#include "products/U_ProdutosDialogo.h"
#include "services/U_KAVRO.h"

namespace {

//! Key of KAVRO.CLAUSULA_IN that carries the warehouse of the address lookup.
constexpr int kChaveAlmoxarifado = 20;

}  // namespace

// Dereferences F_ProdutosDetalhe for the data source, so that pointer must already lead to the
// detail form, with its Enderecamento data ready, before this dialog is constructed. Every bound
// control gets the same source, so they all follow one current row.
TF_ProdutosDetalheEnderecamento::TF_ProdutosDetalheEnderecamento(ui::Component* owner) : TF_DetailGrid2(owner) {
  SetName("F_ProdutosDetalheEnderecamento");
  SetCaption("Detalhes Endereçamento");
  ui::DataSourceComponent* ds = F_ProdutosDetalhe->Enderecamento.Source;
  DBEdit1 = CampoDaLinha(this, "DBEdit1", ds, "CODIGO_ALMOXARIFADO");
  b_almoxarifado = BotaoDoCampo(this, "b_almoxarifado", DBEdit1);
  DBText1 = TextoDaLinha(this, "DBText1", ds, "NOME");
  DBEdit2 = CampoDaLinha(this, "DBEdit2", ds, "ENDERECAMENTO");
  b_enderecamento = BotaoDoCampo(this, "b_enderecamento", DBEdit2);
  DBEdit11 = CampoDaLinha(this, "DBEdit11", ds, "CODIGO_UNIDADE_MEDIDA");
  // Typed letters become capitals before DBEdit11Exit compares the code with
  // CODIGO_UNIDADE_MEDIDA, a comparison that does not fold case itself.
  DBEdit11->SetCharCase(ui::EditCharCase::ecUpperCase);
  b_unidade = BotaoDoCampo(this, "b_unidade", DBEdit11);
  DBText8 = TextoDaLinha(this, "DBText8", ds, "DESCRICAO_UNIDADE_MEDIDA");
  DBEdit7 = CampoDaLinha(this, "DBEdit7", ds, "ESTOQUE_MINIMO");
  DBEdit8 = CampoDaLinha(this, "DBEdit8", ds, "ESTOQUE_MAXIMO");
  DBCheckBox1 = ui::New<ui::DBCheckBox>(this, "DBCheckBox1");
  DBCheckBox1->SetParent(this);
  DBCheckBox1->SetCaption("Ativo");
  DBCheckBox1->SetDataSource(ds);
  DBCheckBox1->SetDataField("ATIVO");
  DBCheckBox1->SetValueChecked("1");
  DBCheckBox1->SetValueUnchecked("0");
  DBEdit3 = CampoDaLinha(this, "DBEdit3", ds, "CODIGO_IDENTIFICACAO");
  b_identificacao = BotaoDoCampo(this, "b_identificacao", DBEdit3);
  DBText2 = TextoDaLinha(this, "DBText2", ds, "DESCRICAO_IDENTIFICACAO");
  PelquinDBRadioGroup2 = ui::New<ui::DBRadioGroup>(this, "PelquinDBRadioGroup2");
  PelquinDBRadioGroup2->SetParent(this);
  PelquinDBRadioGroup2->SetCaption("Classificação");
  PelquinDBRadioGroup2->Items().SetCommaText("X,Y,Z");
  // Items are what the user sees and values are what goes into XYZ, matched by position. Here both
  // lists are the same, so choosing the second button stores "Y"; a new option must be added to
  // both lists at the same position.
  core::StringList valores;
  valores.SetCommaText("X,Y,Z");
  PelquinDBRadioGroup2->SetValues(valores);
  PelquinDBRadioGroup2->SetDataSource(ds);
  PelquinDBRadioGroup2->SetDataField("XYZ");
  // Captions.
  Legenda(this, DBEdit1, "Almoxarifado");
  Legenda(this, DBEdit2, "Endereçamento");
  Legenda(this, DBEdit11, "Unidade Medida");
  Legenda(this, DBEdit7, "Estoque Mínimo");
  Legenda(this, DBEdit8, "Estoque Máximo");
  Legenda(this, DBEdit3, "Identificação");
  b_almoxarifado->OnClick = [this](ui::Component* s) { b_almoxarifadoClick(s); };
  b_enderecamento->OnClick = [this](ui::Component* s) { b_enderecamentoClick(s); };
  b_unidade->OnClick = [this](ui::Component* s) { b_unidadeClick(s); };
  b_identificacao->OnClick = [this](ui::Component* s) { b_identificacaoClick(s); };
  DBEdit1->OnExit = [this](ui::Component* s) { DBEdit1Exit(s); };
  DBEdit2->OnExit = [this](ui::Component* s) { DBEdit2Exit(s); };
  DBEdit11->OnExit = [this](ui::Component* s) { DBEdit11Exit(s); };
  DBEdit3->OnExit = [this](ui::Component* s) { DBEdit3Exit(s); };
  DBEdit1->OnKeyDown = [this](ui::Component* s, ui::Word& k, ui::ShiftState sh) { DBEdit1KeyDown(s, k, sh); };
  DBEdit2->OnKeyDown = [this](ui::Component* s, ui::Word& k, ui::ShiftState sh) { DBEdit2KeyDown(s, k, sh); };
  DBEdit11->OnKeyDown = [this](ui::Component* s, ui::Word& k, ui::ShiftState sh) { DBEdit11KeyDown(s, k, sh); };
  DBEdit3->OnKeyDown = [this](ui::Component* s, ui::Word& k, ui::ShiftState sh) { DBEdit3KeyDown(s, k, sh); };
  // The click goes to this class's B_GravaClick, which calls the base save itself. The same holds
  // for OnShow and FormShow below.
  B_Grava->OnClick = [this](ui::Component* s) { B_GravaClick(s); };
  OnShow = [this](ui::Component* s) { FormShow(s); };
}

// The warehouse can be chosen only while the row is being inserted; on an existing row its field
// and button are disabled. The first field is picked before the base handler runs, so the base
// already finds it set: DBEdit1 for a new row, otherwise DBEdit2, because a disabled control
// cannot take the focus.
void TF_ProdutosDetalheEnderecamento::FormShow(ui::Component* sender) {
  const bool nova = MainTable->State() == data::dsInsert;
  DBEdit1->SetEnabled(nova);
  b_almoxarifado->SetEnabled(nova);
  FirstTabField = nova ? static_cast<ui::Control*>(DBEdit1) : DBEdit2;
  TF_DetailGrid2::FormShow(sender);
}

// Offers only warehouses of companies the user may work with. DBEdit1Exit and
// Q_EnderecamentoBeforePost apply the same PERMISSAO_EMPRESA condition, so a change to the rule
// has to be made in all three.
void TF_ProdutosDetalheEnderecamento::b_almoxarifadoClick(ui::Component*) {
  PesquisaNoCampo(DBEdit1, [] {
    return PesquisaGlobal(
        "SELECT Nome \"Nome\", codigo_almoxarifado \"Código\" FROM KAVRO_MAT.v_almoxarifado "
        "WHERE UPPER(nome) LIKE :WordSearch AND KAVRO.PERMISSAO_EMPRESA(codigo_empresa) = 1 ORDER BY nome",
        2, true);
  });
}

void TF_ProdutosDetalheEnderecamento::DBEdit1KeyDown(ui::Component*, ui::Word& key, ui::ShiftState) {
  F3ClicaBotao(key, b_almoxarifado);
}

void TF_ProdutosDetalheEnderecamento::b_enderecamentoClick(ui::Component*) {
  PesquisaNoCampo(DBEdit2, [this] {
    // The warehouse is not written into the SQL: it is handed over under the key, and the subquery
    // reads it back from CLAUSULA_IN. The 20 in the SQL text repeats kChaveAlmoxarifado, so the
    // two must change together or the search would look under another key.
    return PesquisaComChave(
        kChaveAlmoxarifado, core::Variant(MainTable->FieldByName("CODIGO_ALMOXARIFADO").AsFloat()),
        "SELECT Descricao \"Descrição\" FROM KAVRO_MAT.endereco_almoxarifado WHERE codigo_almoxarifado IN "
        "(SELECT NUMERO FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 20) AND ativo = 1",
        1, 1, 1);
  });
}

void TF_ProdutosDetalheEnderecamento::DBEdit2KeyDown(ui::Component*, ui::Word& key, ui::ShiftState) {
  F3ClicaBotao(key, b_enderecamento);
}

void TF_ProdutosDetalheEnderecamento::b_unidadeClick(ui::Component*) {
  PesquisaNoCampo(DBEdit11, [] {
    return PesquisaGlobal("SELECT descricao, codigo_unidade_medida FROM KAVRO_MAT.unidade_medida", 2, false);
  });
}

void TF_ProdutosDetalheEnderecamento::DBEdit11KeyDown(ui::Component*, ui::Word& key, ui::ShiftState) {
  F3ClicaBotao(key, b_unidade);
}

void TF_ProdutosDetalheEnderecamento::b_identificacaoClick(ui::Component*) {
  PesquisaNoCampo(DBEdit3, [] {
    return PesquisaGlobal("SELECT descricao, codigo_identificacao FROM KAVRO_MAT.identificacao", 2, false);
  });
}

void TF_ProdutosDetalheEnderecamento::DBEdit3KeyDown(ui::Component*, ui::Word& key, ui::ShiftState) {
  F3ClicaBotao(key, b_identificacao);
}

// Both queries use the same code but filter differently. The name is read under the permission
// condition, the company code without it, so a warehouse of a forbidden company gets no name here
// and Q_EnderecamentoBeforePost refuses it when the row is posted.
void TF_ProdutosDetalheEnderecamento::DBEdit1Exit(ui::Component*) {
  data::DataSet& ds = *MainTable;
  const TValoresLigados codigo = {{"CODIGO", ds.FieldByName("CODIGO_ALMOXARIFADO").Value()}};
  ds.FieldByName("NOME").SetValue(ValorDaConsulta(
      "SELECT nome FROM KAVRO_MAT.v_Almoxarifado WHERE codigo_almoxarifado = :CODIGO "
      "AND KAVRO.PERMISSAO_EMPRESA(codigo_empresa) = 1",
      codigo));
  ds.FieldByName("CODIGO_EMPRESA").SetValue(
      ValorDaConsulta("SELECT codigo_empresa FROM KAVRO_MAT.Almoxarifado WHERE codigo_almoxarifado = :CODIGO", codigo));
}

// Turns the typed address into its key, which is what links the row to the address. The
// description is searched together with the row's warehouse, so the same text in another warehouse
// does not match. A blank field returns at once, without a query or a message.
void TF_ProdutosDetalheEnderecamento::DBEdit2Exit(ui::Component*) {
  data::DataSet& ds = *MainTable;
  const std::string texto = core::Trim(DBEdit2->Text());
  if (texto.empty()) return;
  data::Query q("Data_Base");
  // NVL makes an address whose ativo is null count as active; only a stored 0 leads to the refusal
  // below.
  q.SQL().SetText(
      "SELECT id_endereco_almoxarifado, NVL(ativo, 1) ativo FROM KAVRO_MAT.endereco_almoxarifado "
      "WHERE descricao = :DESCRICAO AND codigo_almoxarifado = :ALMOXARIFADO");
  q.ParamByName("DESCRICAO").SetAsString(texto);
  q.ParamByName("ALMOXARIFADO").SetValue(ds.FieldByName("CODIGO_ALMOXARIFADO").Value());
  q.Open();
  if (q.IsEmpty()) {
    ui::MessageDlg("Endereçamento não cadastrado no Sistema!", ui::MsgType::Error, ui::mbOK);
    ds.FieldByName("ID_ENDERECO_ALMOXARIFADO").Clear();
    ds.FieldByName("ENDERECAMENTO").Clear();
    return;
  }
  if (q.FieldByName("ATIVO").AsInteger() == 0) {
    ui::MessageDlg("ATENÇÃO: Endereçamento " + texto + ", não está ativo no Sistema. Por favor verifique!",
                   ui::MsgType::Error, ui::mbOK);
    // The focus goes back to the field before the exception ends the handler, so the user can
    // correct the address at once. The key in the row is left as it was.
    FocaSePossivel(DBEdit2);
    throw core::EAbort();
  }
  ds.FieldByName("ID_ENDERECO_ALMOXARIFADO").SetValue(q.FieldByName("ID_ENDERECO_ALMOXARIFADO").Value());
}

// The unit code is passed as text, while the other lookups pass the field's own value.
void TF_ProdutosDetalheEnderecamento::DBEdit11Exit(ui::Component*) {
  data::DataSet& ds = *MainTable;
  ds.FieldByName("DESCRICAO_UNIDADE_MEDIDA")
      .SetValue(ValorDaConsulta("SELECT DESCRICAO FROM KAVRO_MAT.Unidade_Medida WHERE CODIGO_UNIDADE_MEDIDA = :CODIGO",
                                {{"CODIGO", core::Variant(ds.FieldByName("CODIGO_UNIDADE_MEDIDA").AsString())}}));
}

void TF_ProdutosDetalheEnderecamento::DBEdit3Exit(ui::Component*) {
  data::DataSet& ds = *MainTable;
  ds.FieldByName("DESCRICAO_IDENTIFICACAO")
      .SetValue(ValorDaConsulta("SELECT DESCRICAO FROM KAVRO_MAT.Identificacao WHERE CODIGO_IDENTIFICACAO = :CODIGO",
                                {{"CODIGO", ds.FieldByName("CODIGO_IDENTIFICACAO").Value()}}));
}

// The order matters: if the base save throws, the lines after it do not run and the list keeps its
// present rows. The material key is read from the product after the save, and the query is closed
// before its parameter changes so that reopening reads the rows for that key.
void TF_ProdutosDetalheEnderecamento::B_GravaClick(ui::Component* sender) {
  TF_DetailGrid2::B_GravaClick(sender);
  data::Query& q = *F_ProdutosDetalhe->Q_Enderecamento();
  q.Close();
  q.ParamByName("CODIGO_MATERIAL").SetValue(F_ProdutosDetalhe->Produto().FieldByName("CODIGO_MATERIAL").Value());
  q.Open();
}
