/*
 * Builds a list window with a toolbar and pop-up menu, and manages the SQL of the query behind it.
 * FormShow must run first: it records the initial SQL, reads the user's rights and opens
 * MainTable. Filtering and title clicks then rewrite and reopen a query, and share the remembered
 * ordering, so a filter run after a title click starts from that column. Row refresh goes back to
 * the recorded initial SQL and copies one row into MainTable through its update cache.
 */
#include "framework/C_EntryGrid2.h"

#include <memory>
#include <vector>

#include "framework/AspasSQL.h"
#include "framework/BarraDeFerramentas.h"
#include "framework/C_FiltroGlobal.h"
#include "framework/Direitos.h"
#include "framework/ImpressaoDaLista.h"
#include "framework/MarcasSQL.h"
#include "framework/OrdenacaoSQL.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "platform/data/UpdateSQL.h"
#include "platform/ui/Application.h"

namespace {

//! The form among the grid's owners, nullptr when none is a TF_EntryGrid2.
TF_EntryGrid2* ListaDaGrade(const ui::DBGrid& grid) {
  // Starts at the grid's owner and climbs the chain, so a grid owned by a component inside the
  // list form still finds it.
  for (ui::Component* c = grid.Owner(); c != nullptr; c = c->Owner())
    if (auto* lista = dynamic_cast<TF_EntryGrid2*>(c)) return lista;
  return nullptr;
}

//! Rewrites the ordering of the column's query (toggling the direction when
//! alterna) and reopens it; lista, when it filters this query, remembers
//! the field.
void OrdenaPelaColuna(ui::DBGridColumn& Column, bool alterna, TF_EntryGrid2* lista) {
  ui::ScopedCursor hourglass(ui::crHourGlass);
  data::Query& query = ordenacao::QueryDaColuna(Column);
  // Taken before the SQL changes: closing the query rebuilds a grid's default columns.
  const std::string nome = Column.FieldName;
  const std::string campo = aspas::Identificador(nome);

  std::string texto = query.SQL().Text();
  // The direction is worked out from the full text, because the cut below removes the ordering
  // that Alterna has to look at.
  const char* direcao = alterna ? ordenacao::Alterna(texto, "ORDER BY " + campo) : "";
  // This generation's filter writes the marker inside a line, after its
  // criterion: the text is cut where the first marker stands, not by lines.
  const size_t marca = texto.find(marcas::kOrderBy);
  // With a marker, "SELECT ... WHERE A = 1 " is kept and the old ordering after it goes. Without
  // one, the whole text becomes derived table X, so an ORDER BY of its own cannot clash with the
  // new one. The marker written with the new ordering makes the next click cut instead of wrapping
  // again.
  texto = marca != std::string::npos ? texto.substr(0, marca) : "SELECT * FROM (" + texto + ") X";

  data::SQLStrings& sql = query.SQL();
  sql.SetText(texto);
  ordenacao::TrocaOrdem(sql, sql.Count(), false, nome, direcao);
  query.Open();
  // Another query's ordering must not reach the filter dialog, which would apply it to
  // MainTableFiltro. The field is remembered only once the reopen has succeeded.
  if (lista != nullptr && lista->MainTableFiltro == &query) lista->ULTIMO_ORDER_BY_Filtro = campo;
}

}  // namespace

void OrdenaColunaGrid(ui::DBGrid& /*Grid*/, ui::DBGridColumn& Column) {
  OrdenaPelaColuna(Column, false, ListaDaGrade(Column.Grid()));
}

TF_EntryGrid2::TF_EntryGrid2(ui::Component* owner) : ui::Form(owner) {
  SetName("F_EntryGrid2");
  SetCaption("F_EntryGrid2");
  SetPosition(ui::Position::poScreenCenter);
  // Lets the form's OnKeyPress see Enter before the focused control does.
  SetKeyPreview(true);

  Panel_ToolBar = ui::New<ui::Panel>(this, "Panel_ToolBar");
  Panel_ToolBar->SetParent(this);
  Panel_ToolBar->SetAlign(ui::Align::Top);
  Panel_ToolBar->SetColor(ui::clWhite);
  Bevel_Panel = ui::New<ui::Bevel>(this, "Bevel_Panel");
  Bevel_Panel->SetParent(Panel_ToolBar);
  Bevel_Panel->SetAlign(ui::Align::Bottom);
  Panel_TopToolBar = ui::New<ui::Panel>(this, "Panel_TopToolBar");
  Panel_TopToolBar->SetParent(Panel_ToolBar);
  ToolBar1 = ui::New<ui::ToolBar>(this, "ToolBar1");
  ToolBar1->SetParent(Panel_ToolBar);

  B_Novo = lista::Botao(this, "B_Novo", ToolBar1, "&Novo", "Cria um novo registro");
  B_Altera = lista::Botao(this, "B_Altera", ToolBar1, "&Altera", "Altera o registro corrente");
  B_Exclui = lista::Botao(this, "B_Exclui", ToolBar1, "&Exclui", "Exclui o registro corrente");
  ToolButton5 = barra::Separador(this, "ToolButton5", ToolBar1, ui::ToolButtonStyle::tbsDivider);
  B_Filtro = lista::Botao(this, "B_Filtro", ToolBar1, "&Filtro", "Filtra os dados");
  B_Print = lista::Botao(this, "B_Print", ToolBar1, "&Imprime", "Imprime relatório de conferência");
  // FormShow sets no state for this button, so it stays disabled until code outside this class
  // enables it.
  B_Print->SetEnabled(false);
  ToolButton6 = barra::Separador(this, "ToolButton6", ToolBar1, ui::ToolButtonStyle::tbsDivider);
  B_Sair = lista::Botao(this, "B_Sair", ToolBar1, "&Sair", "Fechar a tela");
  B_Altera->OnClick = [this](ui::Component* s) { B_AlteraClick(s); };
  B_Exclui->OnClick = [this](ui::Component* s) { B_ExcluiClick(s); };
  B_Filtro->OnClick = [this](ui::Component* s) { B_FiltroClick(s); };
  B_Print->OnClick = [this](ui::Component* s) { B_PrintClick(s); };
  B_Sair->OnClick = [this](ui::Component* s) { B_SairClick(s); };

  CriaMenuDaLista(*this, B_Novo, B_Altera, B_Exclui, B_Filtro, B_Print, B_Sair);
  // Has to follow CriaMenuDaLista, because these two items are added to the end of the menu it
  // fills.
  N3 = PopupMenu1->AddItem("N3", "-");
  Permisses1 = PopupMenu1->AddItem("Permisses1", "Permissões");

  OnCreate = [this](ui::Component* s) { FormCreate(s); };
  OnDestroy = [this](ui::Component* s) { FormDestroy(s); };
  OnKeyPress = [this](ui::Component* s, char32_t& key) { FormKeyPress(s, key); };
  OnShow = [this](ui::Component* s) { FormShow(s); };
}

// --- Window ------------------------------------------------------------------------------

void TF_EntryGrid2::FormCreate(ui::Component*) {}

void TF_EntryGrid2::FormShow(ui::Component*) {
  if (MainTable == nullptr) throw core::Exception(Name() + ": MainTable is not set");
  if (MainTableFiltro == nullptr) SetMaintableFiltro(MainTable);
  // Filtra hands this text to the dialog and AtualizaValueFields wraps it as a subquery, so it is
  // taken before either can run.
  SQL_INICIAL_Filtro = MainTableFiltro->SQL().Text();
  // Lets the window paint before the rights query and the opening of MainTable hold up the UI
  // thread.
  ui::App().ProcessMessages();
  const direitos::TDireitos d = direitos::LeDireitos();
  NO_Insert = d.NO_Insert;
  NO_Update = d.NO_Update;
  NO_Delete = d.NO_Delete;
  B_Novo->SetEnabled(!NO_Insert);
  // A denied change only relabels the button and leaves it enabled, so the row can still be opened
  // for viewing.
  B_Altera->SetCaption(NO_Update ? "&Visualiza" : "&Altera");
  B_Exclui->SetEnabled(!NO_Delete);
  // The menu items copy the buttons' states, so these lines must come after the rights have been
  // applied to the buttons.
  Novo1->SetEnabled(B_Novo->Enabled());
  Altera1->SetEnabled(B_Altera->Enabled());
  Exclui1->SetEnabled(B_Exclui->Enabled());
  // Opened last, so an error while reading the rights leaves MainTable unopened by this show.
  MainTable->Open();
}

void TF_EntryGrid2::FormDestroy(ui::Component*) {
  // A form can be destroyed without ever having been given a MainTable.
  if (MainTable != nullptr) MainTable->Close();
}

void TF_EntryGrid2::FormKeyPress(ui::Component*, char32_t& key) {
  if (key != U'\r') return;
  // Clearing the key consumes it, so the focused control does not act on Enter as well.
  key = 0;
  SelectNext(ActiveControl(), true, true);
}

// --- Buttons -----------------------------------------------------------------------------

void TF_EntryGrid2::B_AlteraClick(ui::Component*) {}

void TF_EntryGrid2::B_ExcluiClick(ui::Component*) {}

void TF_EntryGrid2::B_SairClick(ui::Component*) { Close(); }

void TF_EntryGrid2::B_PrintClick(ui::Component*) {
  lista::ImprimeGradeOuVisao(this, F_Listagem, Grid, cxGridTV, cxGridBandTV, "Listagem " + Caption());
}

// Passes on the extra condition of the last AplicaFiltro, so a filter chosen by the user keeps the
// restriction set by code.
void TF_EntryGrid2::B_FiltroClick(ui::Component*) { Filtra(ULTIMA_CONDICAO_EXTRA, false); }

void TF_EntryGrid2::AplicaFiltro(const std::string& Condicao) { Filtra(Condicao, true); }

void TF_EntryGrid2::Filtra(const std::string& condicaoExtra, bool oculto) {
  if (MainTableFiltro == nullptr) throw core::Exception(Name() + ": the form has not been shown");
  const std::string anterior = MainTableFiltro->SQL().Text();

  std::string novo, criterio, ordem, condicao;
  std::vector<TF_FiltroGlobal::ParameterValue> parametros;
  {
    ui::ScopedForm<TF_FiltroGlobal> dialogo(ui::CreateForm<TF_FiltroGlobal>(this));
    // Starting from the initial SQL makes filters replace each other: after criterion A, applying
    // B gives the initial text with B, not with A and B.
    dialogo->SQL_MAINTABLE = SQL_INICIAL_Filtro;
    dialogo->MemoWhere->SetText(ULTIMO_CRITERIO_Filtro);
    dialogo->CONDICAO_EXTRA = condicaoExtra;
    dialogo->ListFieldOrderSelect->Items().SetCommaText(ULTIMO_ORDER_BY_Filtro);
    novo = dialogo->Filtro(*MainTableFiltro, oculto);
    // The results are copied out here because the dialog is freed at the end of this block, before
    // the query is changed.
    parametros = dialogo->ParametersValues;
    criterio = dialogo->MemoWhere->Text();
    ordem = dialogo->ListFieldOrderSelect->Items().CommaText();
    condicao = dialogo->CONDICAO_EXTRA;
  }
  // The query's text ends its last line with a line break; the dialog's does not.
  if (core::SameText(core::TrimRight(novo), core::TrimRight(anterior))) return;

  ULTIMO_CRITERIO_Filtro = criterio;
  ULTIMO_ORDER_BY_Filtro = ordem;
  // Only a hidden run, that is AplicaFiltro, may change the remembered condition; a run from the
  // button just reuses it.
  if (oculto) ULTIMA_CONDICAO_EXTRA = condicao;
  ui::ScopedCursor hourglass(ui::crHourGlass);
  MainTableFiltro->SQL().SetText(novo);
  // Parameters are looked up by name in the new SQL, so they can be filled only after SetText and
  // must be filled before Open.
  for (const TF_FiltroGlobal::ParameterValue& p : parametros) {
    data::Param& param = MainTableFiltro->ParamByName(p.name);
    param.SetDataType(p.dataType);
    param.SetValue(p.value);
  }
  MainTableFiltro->Open();
}

// --- Title clicks and row refresh -------------------------------------------------------------

void TF_EntryGrid2::OnCliqueTitulo(ui::DBGridColumn& Column) { OrdenaPelaColuna(Column, true, this); }

// The reload applies MainTable's whole cache with a statement that writes
// nothing and then clears it: changes of other rows still pending would be
// dropped (or their inserts and deletes written), so they are refused.
void TF_EntryGrid2::AtualizaValueFields(const std::string& pChaveUnica) {
  if (MainTable == nullptr) throw core::Exception(Name() + ": MainTable is not set");
  data::UpdateSQL* upd = MainTable->UpdateObject();
  if (upd == nullptr) throw core::Exception(Name() + ": MainTable has no update object");
  if (MainTable->UpdatesPending())
    throw core::Exception(Name() + ": MainTable has changes not yet saved; the row is not reloaded");
  // A copy, not a reference, since the statement is replaced below. It must be put back on both
  // the normal and the error path, or later edits would run the statement that writes nothing and
  // never reach the table.
  const core::StringList modifica = upd->ModifySQL();
  auto devolve = [&] { upd->ModifySQL() = modifica; };
  try {
    auto q = std::make_unique<data::Query>("Data_Base");
    q->SQL().Add("SELECT * FROM ( " + SQL_INICIAL_Filtro + " )");
    // For a key field ID the query reads SELECT * FROM ( initial SQL ) WHERE ID = :pChaveUnica.
    q->SQL().Add(" WHERE " + pChaveUnica + " = :pChaveUnica");
    data::Params& params = q->GetParams();
    for (int i = 0; i < params.Count(); ++i) {
      data::Param& p = params[i];
      if (core::SameText(p.Name(), "pChaveUnica")) {
        const data::Field& chave = MainTable->FieldByName(pChaveUnica);
        p.SetDataType(chave.DataType());
        p.SetValue(chave.Value());
      } else if (i < MainTable->ParamCount()) {
        // The other parameters are matched by position. The initial SQL comes first in the text,
        // so with two parameters of its own they sit at 0 and 1, as in MainTable, and the key is
        // at 2.
        const data::Param& origem = MainTable->GetParams()[i];
        p.SetDataType(origem.DataType());
        p.SetValue(origem.Value());
      }
    }
    q->Open();
    if (!q->IsEmpty()) {
      upd->ModifySQL().Clear();
      // DUAL is Oracle's one-row table; setting its column to itself gives the cached update a
      // valid statement to run without altering data.
      upd->ModifySQL().Add("UPDATE DUAL SET DUMMY = DUMMY");
      MainTable->Edit();
      // Fields are copied by position up to the shorter list, which relies on both queries
      // returning their columns in the same order.
      for (int i = 0; i < q->FieldCount() && i < MainTable->FieldCount(); ++i)
        MainTable->Fields()[i].SetValue(q->Fields()[i].Value());
      MainTable->ApplyAndCommitUpdates();
    }
  } catch (...) {
    devolve();
    throw;
  }
  devolve();
}
