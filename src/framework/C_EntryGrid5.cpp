/*
 * Builds a register's list window in code and connects its buttons, queries and captions to the
 * handlers below. FormShow opens the queries and loads the rights flags; from then on
 * Ativa_Desativa_Botoes turns those flags and the state of MainTable into enabled buttons and menu
 * items, and the table's own events call it again after an open, a post or a delete. B_FiltroClick
 * and the two title-click methods change what the list shows, with Q_Criterio_Filtro2 carrying
 * accepted criteria from one filter run to the next while the window is open.
 */
#include "framework/C_EntryGrid5.h"

#include "framework/BarraDeFerramentas.h"
#include "framework/Direitos.h"
#include "framework/ImpressaoDaLista.h"
#include "framework/OrdenacaoSQL.h"
#include "framework/TabelaDeCriterios.h"
#include "framework/TeclaEnter.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keys.h"

TF_EntryGrid5::TF_EntryGrid5(ui::Component* owner) : ui::Form(owner) {
  SetName("F_EntryGrid5");
  SetCaption("EntryGrid5");
  SetPosition(ui::Position::poScreenCenter);
  SetKeyPreview(false);

  Template_Panel1 = ui::New<ui::Panel>(this, "Template_Panel1");
  Template_Panel1->SetParent(this);
  Template_Panel1->SetAlign(ui::Align::Top);
  Template_Panel1->SetHeight(41);
  Panel_ToolBar = ui::New<ui::Panel>(this, "Panel_ToolBar");
  Panel_ToolBar->SetParent(Template_Panel1);
  Panel_ToolBar->SetColor(ui::clWhite);
  Panel_ToolBar->SetHeight(37);
  Panel_TopToolBar = ui::New<ui::Panel>(this, "Panel_TopToolBar");
  Panel_TopToolBar->SetParent(Panel_ToolBar);
  ToolBar1 = ui::New<ui::ToolBar>(this, "ToolBar1");
  ToolBar1->SetParent(Panel_ToolBar);
  Bevel_Panel = ui::New<ui::Bevel>(this, "Bevel_Panel");
  Bevel_Panel->SetParent(Panel_ToolBar);

  Template_Separator1 = barra::Separador(this, "Template_Separator1", ToolBar1);
  B_Novo = lista::Botao(this, "B_Novo", ToolBar1, "&Novo", "Cria um novo registro");
  B_Altera = lista::Botao(this, "B_Altera", ToolBar1, "&Altera", "Altera o registro corrente");
  B_Exclui = lista::Botao(this, "B_Exclui", ToolBar1, "&Exclui", "Exclui o registro corrente");
  Template_Separator2 = barra::Separador(this, "Template_Separator2", ToolBar1);
  B_Localiza = lista::Botao(this, "B_Localiza", ToolBar1, "&Localiza", "Localiza um registro");
  B_Pesquisa_Principal = lista::Botao(this, "B_Pesquisa_Principal", ToolBar1, "&Pesquisa", "Localiza um registro");
  B_Pesquisa_Principal->SetVisible(false);
  B_Filtro = lista::Botao(this, "B_Filtro", ToolBar1, "&Filtro", "Filtra os dados");
  B_Print = lista::Botao(this, "B_Print", ToolBar1, "&Imprime", "Imprime relatório de conferência");
  Template_Separator3 = barra::Separador(this, "Template_Separator3", ToolBar1);
  B_Sair = lista::Botao(this, "B_Sair", ToolBar1, "&Sair", "Fechar a janela");
  // These assignments give B_Novo and B_Pesquisa_Principal no click handler.
  B_Altera->OnClick = [this](ui::Component* s) { B_AlteraClick(s); };
  B_Exclui->OnClick = [this](ui::Component* s) { B_ExcluiClick(s); };
  B_Localiza->OnClick = [this](ui::Component* s) { B_LocalizaClick(s); };
  B_Filtro->OnClick = [this](ui::Component* s) { B_FiltroClick(s); };
  B_Print->OnClick = [this](ui::Component* s) { B_PrintClick(s); };
  B_Sair->OnClick = [this](ui::Component* s) { B_SairClick(s); };

  // The menu is made from the buttons, so they must exist by now. Ativa_Desativa_Botoes later uses
  // the menu items without a null check, so this has to run before the first show.
  CriaMenuDaLista(*this, B_Novo, B_Altera, B_Exclui, B_Filtro, B_Print, B_Sair);

  UPD_MainTable = std::make_unique<data::UpdateSQL>();
  UPD_MainTable->Name = "UPD_MainTable";
  MainTable = std::make_unique<data::Query>("Data_Base");
  MainTable->Name = "MainTable";
  MainTable->SetCachedUpdates(true);
  // The query gets a raw pointer to its update object. UPD_MainTable is declared before MainTable
  // in the class, so it is destroyed after it; keep that order.
  MainTable->SetUpdateObject(UPD_MainTable.get());
  MainTable->AfterOpen = [this](data::DataSet& d) { MainTableAfterOpen(d); };
  MainTable->AfterPost = [this](data::DataSet& d) { MainTableAfterPost(d); };
  MainTable->AfterDelete = [this](data::DataSet& d) { MainTableAfterDelete(d); };
  DS_MainTable = ui::New<ui::DataSourceComponent>(this, "DS_MainTable", MainTable.get());

  Upd_Criterio = std::make_unique<data::UpdateSQL>();
  Upd_Criterio->Name = "Upd_Criterio";
  Q_Criterio_Filtro2 = std::make_unique<data::Query>("Data_base");
  Q_Criterio_Filtro2->Name = "Q_Criterio_Filtro2";
  criterios::PreparaTabela(*Q_Criterio_Filtro2, *Upd_Criterio);

  siLang_F_EntryGrid5 = ui::New<ui::Translator>(this, "siLang_F_EntryGrid5");
  siLang_F_EntryGrid5->AddString("IDS_0", {"Listagem ", "Listado", "Report"});
  // Each entry holds Portuguese, Spanish and English, in that order. A button and its menu item
  // have separate entries with the same texts, so change both together.
  const std::pair<const char*, std::vector<std::string>> legendas[] = {
      {"B_Novo", {"&Novo", "&Nuevo", "&New"}},         {"Novo1", {"&Novo", "&Nuevo", "&New"}},
      {"B_Altera", {"&Altera", "&Edita", "&Edit"}},    {"Altera1", {"&Altera", "&Edita", "&Edit"}},
      {"B_Exclui", {"&Exclui", "&Borra", "&Delete"}},  {"Exclui1", {"&Exclui", "&Borra", "&Delete"}},
      {"B_Localiza", {"&Localiza", "En&contra", "&Find"}},
      {"B_Filtro", {"&Filtro", "&Filtro", "&Filter"}}, {"Filtro1", {"&Filtro", "&Filtro", "&Filter"}},
      {"B_Print", {"&Imprime", "&Imprime", "&Print"}}, {"Imprime1", {"&Imprime", "&Imprime", "&Print"}},
      {"B_Sair", {"&Sair", "&Salir", "E&xit"}},        {"Sair1", {"&Sair", "&Salir", "E&xit"}},
  };
  for (const auto& [nome, textos] : legendas) siLang_F_EntryGrid5->AddCaption(nome, textos);
  // Runs after the loop so that every caption is already registered.
  siLang_F_EntryGrid5->Translate();

  OnClose = [this](ui::Component* s, ui::CloseAction& a) { FormClose(s, a); };
  OnCreate = [this](ui::Component* s) { FormCreate(s); };
  OnDestroy = [this](ui::Component* s) { FormDestroy(s); };
  OnKeyPress = [this](ui::Component* s, char32_t& key) { FormKeyPress(s, key); };
  OnShow = [this](ui::Component* s) { FormShow(s); };
}

// Members are destroyed only after this body has run. Freeing the components here means that
// DS_MainTable, which holds a raw pointer to MainTable, is gone before the query is.
TF_EntryGrid5::~TF_EntryGrid5() { DestroyComponents(); }

// --- Window ------------------------------------------------------------------------------

void TF_EntryGrid5::FormCreate(ui::Component*) {}

// The rights are read before MainTable opens because opening it fires MainTableAfterOpen, which
// already sets the buttons from the NO_ flags. The closing call sets them whether or not that
// event fired.
void TF_EntryGrid5::FormShow(ui::Component*) {
  Q_Criterio_Filtro2->Open();
  // Pending events are handled at this point, so a handler that runs from here still sees the
  // rights flags from before this show.
  ui::App().ProcessMessages();
  const direitos::TDireitos d = direitos::LeDireitos();
  NO_Insert = d.NO_Insert;
  NO_Update = d.NO_Update;
  NO_Delete = d.NO_Delete;
  MainTable->Open();
  Ativa_Desativa_Botoes();
}

// MainTable is left open here; it is closed in FormDestroy.
void TF_EntryGrid5::FormClose(ui::Component*, ui::CloseAction&) { Q_Criterio_Filtro2->Close(); }

void TF_EntryGrid5::FormDestroy(ui::Component*) { MainTable->Close(); }

void TF_EntryGrid5::FormKeyPress(ui::Component*, char32_t& key) {
  if (key != U'\r') return;
  // Unlike the other bases, a memo does not keep the key here.
  ui::Control* ativo = ActiveControl();
  // True means the grid took the move itself, so the key is left unchanged and goes on to it.
  if (tecla::ProximaColuna(ativo)) return;
  // Cleared before the move, so Enter stays swallowed even if SelectNext throws.
  key = 0;
  SelectNext(ativo, true, true);
}

// --- Buttons -----------------------------------------------------------------------------

void TF_EntryGrid5::Ativa_Desativa_Botoes() {
  // Creating a record needs no current row, so an empty list still offers it. With no rows and no
  // right denied, B_Novo is on while visible B_Altera, B_Print and B_Exclui are off.
  B_Novo->SetEnabled(!NO_Insert);
  // Active is tested first, so a closed table is never asked whether it is empty.
  const bool temLinha = MainTable->Active() && !MainTable->IsEmpty();
  if (B_Altera->Visible()) B_Altera->SetEnabled(temLinha);
  if (B_Print->Visible()) B_Print->SetEnabled(temLinha);
  if (B_Exclui->Visible()) B_Exclui->SetEnabled(temLinha && !NO_Delete);
  // The menu items copy the buttons' state, so these lines must stay after the ones above. The
  // item of a hidden button repeats whatever state that button last had.
  Novo1->SetEnabled(B_Novo->Enabled());
  Altera1->SetEnabled(B_Altera->Enabled());
  Exclui1->SetEnabled(B_Exclui->Enabled());
  Imprime1->SetEnabled(B_Print->Enabled());
}

void TF_EntryGrid5::MainTableAfterOpen(data::DataSet&) { Ativa_Desativa_Botoes(); }

void TF_EntryGrid5::MainTableAfterPost(data::DataSet&) { Ativa_Desativa_Botoes(); }

// Deleting the last row turns the row buttons off; posting the first one turns them on again
// through MainTableAfterPost.
void TF_EntryGrid5::MainTableAfterDelete(data::DataSet&) { Ativa_Desativa_Botoes(); }

void TF_EntryGrid5::B_AlteraClick(ui::Component*) {}

void TF_EntryGrid5::B_ExcluiClick(ui::Component*) {}

void TF_EntryGrid5::B_LocalizaClick(ui::Component*) { SetActiveControl(nullptr); }

void TF_EntryGrid5::B_SairClick(ui::Component*) { Close(); }

void TF_EntryGrid5::B_FiltroClick(ui::Component*) {
  F_FiltroGlobal2 = ui::CreateForm<TF_FiltroGlobal2>(this);
  // Shared by the normal and the failing path. The member is cleared before the form is freed, so
  // it never points to a released dialog.
  auto libera = [this] {
    TF_FiltroGlobal2* f = F_FiltroGlobal2;
    F_FiltroGlobal2 = nullptr;
    f->Free();
  };
  try {
    // The target comes first and the source second: the dialog starts from a copy, and its edits
    // do not touch the remembered rows.
    CopiaCriterios(*F_FiltroGlobal2->Q_Criterio, *Q_Criterio_Filtro2);
    F_FiltroGlobal2->Filtro(*MainTable);
    // The copy back happens only after acceptance, so a cancelled dialog leaves the earlier
    // criteria as they were.
    if (F_FiltroGlobal2->OK) CopiaCriterios(*Q_Criterio_Filtro2, *F_FiltroGlobal2->Q_Criterio);
  } catch (...) {
    libera();
    throw;
  }
  libera();
}

// The heading joins the translated IDS_0 and the window caption: in Portuguese, with the caption
// "Clientes", it reads "Listagem Clientes".
void TF_EntryGrid5::B_PrintClick(ui::Component*) {
  lista::ImprimeGradeOuVisao(this, F_Listagem5, Grid, cxGridTV, cxGridBandTV,
                             siLang_F_EntryGrid5->GetText("IDS_0") + Caption());
}

// --- Title clicks ---------------------------------------------------------------------------

void TF_EntryGrid5::CliqueTitulo(ui::DBGridColumn& Column) {
  // No direction is passed here, unlike in CliqueTituloCxGrid, so the choice is left to
  // OrdenaQueryPorCampo.
  ordenacao::OrdenaQueryPorCampo(ordenacao::QueryDaColuna(Column), Column.FieldName);
}

void TF_EntryGrid5::CliqueTituloCxGrid(ui::GridView& pGrid, ui::GridColumn& Column) {
  // A column shown ascending gives DESC; one shown descending or not sorted gives ASC.
  const std::string direcao = Column.GetSortOrder() == ui::SortOrder::soAscending ? "DESC" : "ASC";
  // The view is looked up by name among this form's components. A missing view and a dataset that
  // is not a data::Query both leave query null and end in the same exception, before any SQL is
  // changed.
  auto* view = Find<ui::GridView>(pGrid.Name());
  auto* query = view != nullptr ? dynamic_cast<data::Query*>(view->DataSet()) : nullptr;
  if (query == nullptr) throw core::Exception("The view's dataset is not a query");
  ordenacao::OrdenaQueryPorCampo(*query, Column.FieldName, direcao);
}
