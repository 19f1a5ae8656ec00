/*
 * Edits one component line of a product: the component's code, quantity, two flags, percentages
 * and warehouse. The constructor binds the controls to the Composicao source and routes clicks,
 * key presses and field exits to the handlers. Both searches pass PesquisaNoCampo a callback that
 * runs the query, while leaving a code field looks up the matching name and writes it into the
 * row. The handlers work on that row through MainTable, so the bound texts show what they write.
 */
#include "products/U_ProdutosDetalheComposicaoProduto.h"

#include "framework/C_PesquisaGlobal.h"
#include "products/U_ProdutosDetalhe.h"
#include "products/U_ProdutosDialogo.h"

TF_ProdutosDetalheComposicaoProduto::TF_ProdutosDetalheComposicaoProduto(ui::Component* owner) : TF_DetailGrid2(owner) {
  SetName("F_ProdutosDetalheComposicaoProduto");
  SetCaption("Detalhes Composição Produto");
  ui::DataSourceComponent* ds = F_ProdutosDetalhe->Composicao.Source;
  DBEdit2 = CampoDaLinha(this, "DBEdit2", ds, "CODIGO_PRODUTO");
  b_material = BotaoDoCampo(this, "b_material", DBEdit2);
  DBText1 = TextoDaLinha(this, "DBText1", ds, "DESCRICAO");
  DBEdit5 = CampoDaLinha(this, "DBEdit5", ds, "QUANTIDADE");
  DBCheckBox1 = ui::New<ui::DBCheckBox>(this, "DBCheckBox1");
  PelquinDBCheckBox1 = ui::New<ui::DBCheckBox>(this, "PelquinDBCheckBox1");
  // Both boxes get the same wiring and differ in field and caption only. A ticked box stands for
  // "1" in the row and an unticked one for "0".
  for (auto [c, campo, caption] : {std::tuple{DBCheckBox1, "BONIFICADO", "Bonificado"},
                                   std::tuple{PelquinDBCheckBox1, "BAIXA_ESTOQUE", "Baixa Estoque"}}) {
    c->SetParent(this);
    c->SetCaption(caption);
    c->SetDataSource(ds);
    c->SetDataField(campo);
    c->SetValueChecked("1");
    c->SetValueUnchecked("0");
  }
  DBEdit3 = CampoDaLinha(this, "DBEdit3", ds, "PERCENTUAL_FINANCEIRO");
  DBEdit4 = CampoDaLinha(this, "DBEdit4", ds, "PERCENTUAL_PESO");
  DBEdit1 = CampoDaLinha(this, "DBEdit1", ds, "CODIGO_ALMOXARIFADO");
  b_almoxarifado = BotaoDoCampo(this, "b_almoxarifado", DBEdit1);
  DBText2 = TextoDaLinha(this, "DBText2", ds, "NOME");
  // Captions.
  Legenda(this, DBEdit2, "Produto");
  Legenda(this, DBEdit5, "Quantidade");
  Legenda(this, DBEdit3, "Participação Financeira");
  Legenda(this, DBEdit4, "Percentual Peso");
  Legenda(this, DBEdit1, "Almoxarifado");
  Sufixo(this, DBEdit3, "%");
  Sufixo(this, DBEdit4, "%");
  b_material->OnClick = [this](ui::Component* s) { b_materialClick(s); };
  b_almoxarifado->OnClick = [this](ui::Component* s) { b_almoxarifadoClick(s); };
  DBEdit2->OnExit = [this](ui::Component* s) { DBEdit2Exit(s); };
  DBEdit1->OnExit = [this](ui::Component* s) { DBEdit1Exit(s); };
  DBEdit2->OnKeyDown = [this](ui::Component* s, ui::Word& k, ui::ShiftState sh) { DBEdit2KeyDown(s, k, sh); };
  DBEdit1->OnKeyDown = [this](ui::Component* s, ui::Word& k, ui::ShiftState sh) { DBEdit1KeyDown(s, k, sh); };
  OnShow = [this](ui::Component* s) { FormShow(s); };
}

void TF_ProdutosDetalheComposicaoProduto::FormShow(ui::Component* sender) {
  FirstTabField = DBEdit2;
  TF_DetailGrid2::FormShow(sender);
  // The state is tested after the base FormShow has run. A row in dsEdit with quantity 12 gives
  // 12, and any other state gives 0.
  old_quantidade = MainTable->State() == data::dsEdit ? MainTable->FieldByName("QUANTIDADE").AsFloat() : 0;
}

void TF_ProdutosDetalheComposicaoProduto::b_materialClick(ui::Component*) {
  PesquisaNoCampo(DBEdit2, [] {
    // The 2 matches the position of the code in the SELECT, the value DBEdit2 needs; the
    // description in column 1 is what the typed word is compared with.
    return PesquisaGlobal(
        "SELECT descricao \"Descrição\", Codigo_produto \"Código\" FROM KAVRO_VEN.produto "
        "WHERE UPPER(descricao) LIKE :WordSearch",
        2, true);
  });
}

void TF_ProdutosDetalheComposicaoProduto::DBEdit2KeyDown(ui::Component*, ui::Word& key, ui::ShiftState) {
  F3ClicaBotao(key, b_material);
}

void TF_ProdutosDetalheComposicaoProduto::b_almoxarifadoClick(ui::Component*) {
  PesquisaNoCampo(DBEdit1, [] {
    // The filter starts from the product open in the detail form, not from the component code
    // typed in DBEdit2.
    const std::string sequencial = F_ProdutosDetalhe->Produto().FieldByName("SEQUENCIAL_PRODUTO").AsString();
    // The search form is shared, so its query, result column and word mode are all set again here
    // before Open. This query also has a parameter of its own, SEQUENCIAL, which must have its
    // value by then.
    F_PesquisaGlobal->Query->Close();
    // The first half of the UNION finds the warehouse on the material's own record, the second
    // those with a stock record for it. UNION drops duplicates, so a material registered in
    // warehouse 1 and stocked in 1 and 3 allows 1 and 3. The outer LIKE then narrows these by
    // name.
    F_PesquisaGlobal->Query->SQL().SetText(
        "SELECT A.nome \"Nome\", A.codigo_almoxarifado \"Código\" FROM KAVRO_MAT.v_Almoxarifado A "
        "WHERE UPPER(A.nome) LIKE :WordSearch AND A.codigo_almoxarifado IN ("
        "SELECT M.codigo_almoxarifado FROM KAVRO_MAT.material M, KAVRO_VEN.produto P "
        "WHERE M.codigo_material = P.codigo_material AND P.sequencial_produto = :SEQUENCIAL "
        "UNION SELECT E.codigo_almoxarifado FROM KAVRO_MAT.ESTOQUE E, KAVRO_VEN.produto P "
        "WHERE E.codigo_material = P.codigo_material AND P.sequencial_produto = :SEQUENCIAL)");
    F_PesquisaGlobal->Query->ParamByName("SEQUENCIAL").SetAsString(sequencial);
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    return F_PesquisaGlobal->Open();
  });
}

void TF_ProdutosDetalheComposicaoProduto::DBEdit1KeyDown(ui::Component*, ui::Word& key, ui::ShiftState) {
  F3ClicaBotao(key, b_almoxarifado);
}

void TF_ProdutosDetalheComposicaoProduto::DBEdit2Exit(ui::Component*) {
  data::DataSet& ds = *MainTable;
  const TValoresLigados codigo = {{"CODIGO", ds.FieldByName("CODIGO_PRODUTO").Value()}};
  const core::Variant descricao =
      ValorDaConsulta("SELECT DESCRICAO FROM KAVRO_VEN.Produto WHERE CODIGO_PRODUTO = :CODIGO", codigo);
  // Written even when the lookup gives nothing, so the description of an earlier code does not
  // stay beside the new one.
  ds.FieldByName("DESCRICAO").SetValue(descricao);
  // An unknown or empty code ends here without a message, leaving the description blank.
  if (descricao.IsClear()) return;
  const core::Variant sequencial =
      ValorDaConsulta("SELECT SEQUENCIAL_PRODUTO FROM KAVRO_VEN.Produto WHERE CODIGO_PRODUTO = :CODIGO", codigo);
  // Only the message: the save's own check refuses a child it cannot find.
  if (sequencial.IsClear())
    ui::MessageDlg("Produto não encontrado! ", ui::MsgType::Error, ui::mbOK);
  else
    ds.FieldByName("SEQUENCIAL_PRODUTO_FILHO").SetValue(sequencial);
}

void TF_ProdutosDetalheComposicaoProduto::DBEdit1Exit(ui::Component*) {
  data::DataSet& ds = *MainTable;
  // The name is replaced on each exit, and a code that matches no warehouse clears it, so DBText2
  // does not keep showing the previous warehouse.
  ds.FieldByName("NOME").SetValue(
      ValorDaConsulta("SELECT NOME FROM KAVRO_MAT.v_almoxarifado WHERE CODIGO_ALMOXARIFADO = :CODIGO",
                      {{"CODIGO", ds.FieldByName("CODIGO_ALMOXARIFADO").Value()}}));
}
