/*
 * Offers a modal lookup over a caller's SELECT, on the frame that TF_PesquisaPorCampoBase builds.
 * Open lays the text out, opens the one query and leaves the choice of a row to Escolhe. While the
 * dialog is up, the search button, the menus and the title clicks all work on that same query,
 * which the grid shows through DataSource1.
 */
#include "framework/C_PesquisaGlobal2.h"

#include "platform/ui/Application.h"

TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

TF_PesquisaGlobal2::TF_PesquisaGlobal2(ui::Component* owner) : TF_PesquisaPorCampoBase(owner, "F_PesquisaGlobal2") {
  CriaBarra();
  CriaPainel();
  CriaTexto();
  // Open's DefaultOperator counts into this order from 1: 1 is "Contendo", 4 is "=". Reordering
  // the list changes what callers preselect.
  CriaListas({"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"});
  CriaCaixa();
  B_Pesquisa = CriaBotaoPesquisa([this](ui::Component* s) { B_PesquisaClick(s); });

  Query = std::make_unique<data::Query>("Data_Base");
  Query->Name = "Query";
  DataSource1 = ui::New<ui::DataSourceComponent>(this, "DataSource1", Query.get());
  DBGrid1 = CriaGrade([this](ui::DBGridColumn& c) { DBGrid1TitleClick(c); });

  Pesquisa1 = CriaMenuForm("Pesquisa1", "&Pesquisar", [this](ui::Component* s) { B_PesquisaClick(s); }, *this);
  Localiza2 = CriaMenuPesquisa("Localiza2", "&Pesquisar", [this](ui::Component* s) { Localiza2Click(s); }, *Panel1);

  OnShow = [this](ui::Component* s) { FormShow(s); };
}

TF_PesquisaGlobal2::~TF_PesquisaGlobal2() {
  // The grid and the data source are freed after the query: unlink them first.
  DataSource1->SetDataSet(nullptr);
}

core::Variant TF_PesquisaGlobal2::Open(const std::string& SQL, int ResultField, int DefaultField,
                                       int DefaultOperator, pgStyle Style) {
  return Escolhe(*Query, ResultField, [&] {
    Query->Close();
    pesquisa::MontaLayout(*Query, SQL);
    Query->Open();

    const bool pesquisa = Style == pgWordSearch;
    MostraPesquisa(pesquisa);
    // Without pgWordSearch the field list is not filled, and DefaultField and DefaultOperator have
    // no effect.
    if (pesquisa) {
      ListaCampos(*Query);
      Preseleciona(DefaultField, DefaultOperator);
    }
  });
}

void TF_PesquisaGlobal2::FormShow(ui::Component*) {
  if (Word_Search->CanFocus()) Word_Search->SetFocus();
}

void TF_PesquisaGlobal2::B_PesquisaClick(ui::Component*) {
  // Scoped, so the cursor is restored even when the statement fails and the error leaves the
  // handler.
  ui::ScopedCursor ampulheta;
  AplicaPesquisa(*Query);
  Query->Open();
}

void TF_PesquisaGlobal2::Localiza2Click(ui::Component* sender) {
  B_PesquisaClick(sender);
  if (DBGrid1->CanFocus()) DBGrid1->SetFocus();
}

void TF_PesquisaGlobal2::DBGrid1TitleClick(ui::DBGridColumn& Column) {
  pesquisa::OrdenaPorCampo(*Query, Column.FieldName);
}
