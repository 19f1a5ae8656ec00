/*
 * Adds query buttons, a divider and a print dialog to the window that TF_Single_Form5 has already
 * built, and orders a grid's query when a column title is clicked. The base constructor must have
 * made ToolBar1 and B_Sair before this body uses them.
 */
#include "framework/C_Consult_Form5.h"

#include "framework/BarraDeFerramentas.h"
#include "framework/OrdenacaoSQL.h"

TF_Consult_Form5::TF_Consult_Form5(ui::Component* owner) : TF_Single_Form5(owner) {
  SetName("F_Consult_Form5");
  B_Sair->SetHint("Fechar a janela");

  ToolButton1 = barra::Separador(this, "ToolButton1", ToolBar1, ui::ToolButtonStyle::tbsDivider);

  auto botao = [this](const char* name, const char* caption, const char* hint) {
    return barra::Botao(this, name, ToolBar1, caption, hint, {.plano = true, .mostraDica = true, .destaque = true});
  };
  B_Localiza = botao("B_Localiza", "&Localizar", "Localiza um registro");
  B_Localiza->OnClick = [this](ui::Component* s) { B_LocalizaClick(s); };
  // The detail, print and chart buttons get no handler here; a descendant assigns theirs.
  b_detalhe = botao("b_detalhe", "&Detalhes", "Exibir detalhes do item selecionado");
  b_imprime = botao("b_imprime", "&Imprime", "Imprimir os dados da consulta");
  b_grafico = botao("b_grafico", "&Gráfico", "Exibir o gráfico da consulta");
  // Hidden from the start, so a descendant that has a chart must make it visible.
  b_grafico->SetVisible(false);

  PrintDialog1 = ui::New<ui::PrintDialog>(this, "PrintDialog1");
}

void TF_Consult_Form5::B_LocalizaClick(ui::Component*) { SetActiveControl(nullptr); }

void TF_Consult_Form5::CliqueTitulo(ui::DBGridColumn* Column) {
  // Column is dereferenced at once, so it must not be null.
  ordenacao::OrdenaQueryPorCampo(ordenacao::QueryDaColuna(*Column), Column->FieldName, {},
                                 ordenacao::TMarcaWhere::SemOrderBy);
}
