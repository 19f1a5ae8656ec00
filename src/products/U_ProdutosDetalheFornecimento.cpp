/*
 * Builds the dialog that edits one supplier row of a product. A supplier code is typed or searched
 * for with the button or F3, and leaving the field reads the company name for that code into the
 * same row. The controls and the exit handler work on one dataset row, so the name shown follows
 * the code. The duplicate check is not made here but in Q_FornecimentoBeforePost when the row is
 * posted.
 */
#include "products/U_ProdutosDetalheFornecimento.h"

#include "framework/C_PesquisaGlobal2.h"
#include "products/U_ProdutosDetalhe.h"
#include "products/U_ProdutosDialogo.h"

// F_ProdutosDetalhe must already be assigned, since both the row's data source and the list of
// units are taken from it.
TF_ProdutosDetalheFornecimento::TF_ProdutosDetalheFornecimento(ui::Component* owner) : TF_DetailGrid2(owner) {
  SetName("F_ProdutosDetalheFornecimento");
  SetCaption("Detalhes Fornecimento");
  ui::DataSourceComponent* ds = F_ProdutosDetalhe->Fornecimento.Source;
  DBEdit1 = CampoDaLinha(this, "DBEdit1", ds, "CODIGO_FORNECEDOR");
  b_fornecedor = BotaoDoCampo(this, "b_fornecedor", DBEdit1);
  DBText1 = TextoDaLinha(this, "DBText1", ds, "RAZAO_SOCIAL_FORNECEDOR");
  DBEdit2 = CampoDaLinha(this, "DBEdit2", ds, "DESCRICAO");
  DBLookupComboBox1 = ui::New<ui::DBLookupComboBox>(this, "DBLookupComboBox1");
  DBLookupComboBox1->SetParent(this);
  DBLookupComboBox1->SetDataSource(ds);
  DBLookupComboBox1->SetDataField("CODIGO_UNIDADE_MEDIDA");
  // The combo box works with two sources: the list comes from the units loaded by the detail form,
  // while the choice is written to the supplier row. The user sees DESCRICAO and the row stores
  // CODIGO_UNIDADE_MEDIDA.
  DBLookupComboBox1->ListSource = F_ProdutosDetalhe->Registro().UnidadesMedida;
  DBLookupComboBox1->KeyField = "CODIGO_UNIDADE_MEDIDA";
  DBLookupComboBox1->ListField = "DESCRICAO";
  DBEdit3 = CampoDaLinha(this, "DBEdit3", ds, "CODIGO_MATERIAL_FORNECEDOR");
  DBEdit4 = CampoDaLinha(this, "DBEdit4", ds, "CATEGORIA");
  DBEdit5 = CampoDaLinha(this, "DBEdit5", ds, "SUBCATEGORIA");
  DBEdit6 = CampoDaLinha(this, "DBEdit6", ds, "GRUPO");
  DBEdit7 = CampoDaLinha(this, "DBEdit7", ds, "SUBGRUPO");
  // Captions.
  Legenda(this, DBEdit1, "Fornecedor");
  Legenda(this, DBEdit2, "Descrição Material ");
  Legenda(this, DBLookupComboBox1, "Unidade Medida");
  Legenda(this, DBEdit3, "Código do Fabricante");
  Legenda(this, DBEdit4, "Categoria");
  Legenda(this, DBEdit5, "SubCategoría");
  Legenda(this, DBEdit6, "Grupo");
  Legenda(this, DBEdit7, "SubGrupo");
  b_fornecedor->OnClick = [this](ui::Component* s) { b_fornecedorClick(s); };
  DBEdit1->OnExit = [this](ui::Component* s) { DBEdit1Exit(s); };
  DBEdit1->OnKeyDown = [this](ui::Component* s, ui::Word& k, ui::ShiftState sh) { DBEdit1KeyDown(s, k, sh); };
  OnShow = [this](ui::Component* s) { FormShow(s); };
}

// The supplier field is the first one for new and existing rows alike, as this dialog never
// disables it. It is set before the base handler runs, so the base already finds it.
void TF_ProdutosDetalheFornecimento::FormShow(ui::Component* sender) {
  FirstTabField = DBEdit1;
  TF_DetailGrid2::FormShow(sender);
}

void TF_ProdutosDetalheFornecimento::b_fornecedorClick(ui::Component*) {
  PesquisaNoCampo(DBEdit1, [] {
    return F_PesquisaGlobal2->Open(
        "SELECT razao_social \"Razão Social\", codigo_fornecedor \"Código\", cgc \"CGC\", nome_fantasia \"Fantasia\" "
        "FROM KAVRO_MAT.Fornecedor",
        2, 1, 1, pgWordSearch);
  });
}

void TF_ProdutosDetalheFornecimento::DBEdit1KeyDown(ui::Component*, ui::Word& key, ui::ShiftState) {
  F3ClicaBotao(key, b_fornecedor);
}

// Runs on each exit, even when the code has not changed, and overwrites the name with the result
// of the query, so a name left from an earlier code does not remain.
void TF_ProdutosDetalheFornecimento::DBEdit1Exit(ui::Component*) {
  data::DataSet& ds = *MainTable;
  ds.FieldByName("RAZAO_SOCIAL_FORNECEDOR")
      .SetValue(ValorDaConsulta("SELECT RAZAO_SOCIAL FROM KAVRO_MAT.Fornecedor WHERE CODIGO_FORNECEDOR = :CODIGO",
                                {{"CODIGO", ds.FieldByName("CODIGO_FORNECEDOR").Value()}}));
}
