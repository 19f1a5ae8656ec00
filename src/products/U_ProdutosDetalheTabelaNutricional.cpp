/*
 * Binds a small dialog to the nutrition rows held by the detail form, so moving or editing there
 * and here concerns the same current row.
 */
#include "products/U_ProdutosDetalheTabelaNutricional.h"

#include "products/U_ProdutosDetalhe.h"
#include "products/U_ProdutosDialogo.h"

TF_ProdutosDetalheTabelaNutricional::TF_ProdutosDetalheTabelaNutricional(ui::Component* owner) : TF_DetailGrid2(owner) {
  SetName("F_ProdutosDetalheTabelaNutricional");
  SetCaption("Detalhes da Tabela Nutricional");
  // Read through the global form pointer, which must be set before this constructor runs.
  ui::DataSourceComponent* ds = F_ProdutosDetalhe->TabelaNutricional.Source;
  DBText1 = TextoDaLinha(this, "DBText1", ds, "CODIGO");
  DBEdit1 = CampoDaLinha(this, "DBEdit1", ds, "DESCRICAO");
  DBEdit2 = CampoDaLinha(this, "DBEdit2", ds, "QUANTIDADE");
  DBEdit3 = CampoDaLinha(this, "DBEdit3", ds, "PERCENTUAL_DIARIO");
  // Captions.
  Legenda(this, DBText1, "Código");
  Legenda(this, DBEdit1, "Descrição");
  Legenda(this, DBEdit2, "Quantidade");
  Legenda(this, DBEdit3, "Percentual Diário");
  OnShow = [this](ui::Component* s) { FormShow(s); };
}

void TF_ProdutosDetalheTabelaNutricional::FormShow(ui::Component* sender) {
  // Set before the base FormShow runs; the code is display text, so the description comes first.
  FirstTabField = DBEdit1;
  TF_DetailGrid2::FormShow(sender);
}
