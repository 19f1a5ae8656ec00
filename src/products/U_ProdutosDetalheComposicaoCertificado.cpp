/*
 * Builds a dialog with three edits bound to the description, quantity and percentage of the
 * current certificate-composition row, the description forced to upper case. Showing it runs the
 * base FormShow and then keeps the row's starting percentage in porcentagem_anterior.
 */
#include "products/U_ProdutosDetalheComposicaoCertificado.h"

#include "products/U_ProdutosDetalhe.h"
#include "products/U_ProdutosDialogo.h"

TF_ProdutosDetalheComposicaoCertificado::TF_ProdutosDetalheComposicaoCertificado(ui::Component* owner)
    : TF_DetailGrid2(owner) {
  SetName("F_ProdutosDetalheComposicaoCertificado");
  SetCaption("Detalhes da Composição do Certificado e Guia de Trânsito");
  ui::DataSourceComponent* ds = F_ProdutosDetalhe->ComposicaoCertificado.Source;
  DBEdit1 = CampoDaLinha(this, "DBEdit1", ds, "DESCRICAO");
  DBEdit1->SetCharCase(ui::EditCharCase::ecUpperCase);
  DBEdit2 = CampoDaLinha(this, "DBEdit2", ds, "QUANTIDADE");
  DBEdit3 = CampoDaLinha(this, "DBEdit3", ds, "PERCENTUAL");
  // Captions.
  Legenda(this, DBEdit1, "Descrição");
  Legenda(this, DBEdit2, "Quantidade");
  Legenda(this, DBEdit3, "Percentual");
  Sufixo(this, DBEdit3, "%");
  OnShow = [this](ui::Component* s) { FormShow(s); };
}

void TF_ProdutosDetalheComposicaoCertificado::FormShow(ui::Component* sender) {
  FirstTabField = DBEdit1;
  TF_DetailGrid2::FormShow(sender);
  // A row stored with 30 leaves 30 here; a row being inserted leaves 0 whatever its field holds.
  porcentagem_anterior = MainTable->State() == data::dsInsert ? 0 : MainTable->FieldByName("PERCENTUAL").AsFloat();
}
