/*
 * Shows a modal lookup whose caller fills parametrosPesquisa and gets back a list of result
 * values, or null after a cancel or a failure. Open sets the dialog up from the parameters and
 * opens the query, FormShow resets the check boxes and runs a first search, and each search
 * rebuilds the marked SQL before reopening. With multiple selection the ticks live in the query's
 * own SEL field, which the mark buttons and a double click write and MontaResultado reads. Open
 * clears the parameters at its end, so they must be filled again before each call.
 */
#include "framework/C_PesquisaGlobal5Report.h"

#include "platform/core/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;

namespace {

const char* kInformeSituacao = "Informe uma das situações, \"Ativo\" ou \"Inativo\" !";
const char* kCampoSelecao = "SEL";
//! The plain columns 1 to 9 show the fields; column 10 carries the active column.
constexpr int kUltimaColunaVisivel = 9;
constexpr int kColunaAtivo = 10;
const ui::Color kFundoSelecionado = ui::RGB(10, 36, 106);

//! Sets a check box without running its click handler.
void MarcaSemEvento(ui::CheckBox* caixa, bool marcada) {
  // A moved-from handler is not guaranteed to be empty, hence the explicit nullptr before
  // SetChecked.
  ui::NotifyEvent handler = std::move(caixa->OnClick);
  caixa->OnClick = nullptr;
  caixa->SetChecked(marcada);
  caixa->OnClick = std::move(handler);
}

}  // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(ui::Component* owner)
    : TF_PesquisaPorCampoBase(owner, "F_PesquisaGlobal5Report") {
  CriaBarra();
  B_Localiza = CriaBotaoLocaliza([this](ui::Component* s) { B_LocalizaClick(s); });
  B_Tabela = ui::New<ui::SpeedButton>(this, "B_Tabela");
  B_Tabela->SetParent(Panel_ToolBar);
  B_Tabela->SetCaption("&Tabela");
  B_Tabela->SetVisible(false);

  CriaPainel();
  CriaListas({"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"});
  CriaTexto();
  Word_Search->OnChange = [this](ui::Component* s) { Word_SearchChange(s); };
  CriaCaixa();
  Localizar2 =
      CriaMenuPesquisa("Localizar2", "Localizar", [this](ui::Component* s) { Localizar2Click(s); }, *Word_Search);

  pnlAtivo = ui::New<ui::Panel>(this, "pnlAtivo");
  pnlAtivo->SetParent(this);
  pnlAtivo->SetAlign(ui::Align::Top);
  chkAtivos = ui::New<ui::CheckBox>(this, "chkAtivos");
  chkAtivos->SetParent(pnlAtivo);
  chkAtivos->SetCaption("Ativos");
  // Ticked before OnClick is assigned, so that building the form starts no search.
  chkAtivos->SetChecked(true);
  chkAtivos->OnClick = [this](ui::Component* s) { chkAtivosClick(s); };
  chkInativos = ui::New<ui::CheckBox>(this, "chkInativos");
  chkInativos->SetParent(pnlAtivo);
  chkInativos->SetCaption("Inativos");
  chkInativos->OnClick = [this](ui::Component* s) { chkInativosClick(s); };

  pnlMultiplasSelecao = ui::New<ui::Panel>(this, "pnlMultiplasSelecao");
  pnlMultiplasSelecao->SetParent(this);
  pnlMultiplasSelecao->SetAlign(ui::Align::Top);
  b_SelecionarTodos = ui::New<ui::SpeedButton>(this, "b_SelecionarTodos");
  b_SelecionarTodos->SetParent(pnlMultiplasSelecao);
  b_SelecionarTodos->SetHint("Selecionar Todos");
  b_SelecionarTodos->OnClick = [this](ui::Component* s) { b_SelecionarTodosClick(s); };
  b_DesmarcarTodos = ui::New<ui::SpeedButton>(this, "b_DesmarcarTodos");
  b_DesmarcarTodos->SetParent(pnlMultiplasSelecao);
  b_DesmarcarTodos->SetHint("Desmarcar Todos");
  b_DesmarcarTodos->OnClick = [this](ui::Component* s) { b_DesmarcarTodosClick(s); };
  b_InverterSelecao = ui::New<ui::SpeedButton>(this, "b_InverterSelecao");
  b_InverterSelecao->SetParent(pnlMultiplasSelecao);
  b_InverterSelecao->SetHint("Inverter Seleção");
  b_InverterSelecao->OnClick = [this](ui::Component* s) { b_InverterSelecaoClick(s); };

  Query = std::make_unique<data::Query>("Data_Base");
  Query->Name = "Query";
  UPD_Query = std::make_unique<data::UpdateSQL>();
  UPD_Query->Name = "UPD_Query";
  // Ticks are posted to rows of a derived table; cached updates keep them in the query instead of
  // sending them to the database.
  Query->SetCachedUpdates(true);
  Query->SetUpdateObject(UPD_Query.get());
  DataSource1 = ui::New<ui::DataSourceComponent>(this, "DataSource1", Query.get());

  cxGrid1 = ui::New<ui::Panel>(this, "cxGrid1");
  cxGrid1->SetParent(this);
  cxGrid1->SetAlign(ui::Align::Client);
  cxGrid1DBTableView1 = ui::New<ui::GridView>(this, "cxGrid1DBTableView1");
  cxGrid1DBTableView1->SetParent(cxGrid1);
  cxGrid1DBTableView1->SetDataSource(DataSource1);
  // The creation order matches the numbers passed to Coluna: 0 is the tick column, 1 to 9 show
  // fields, 10 is grdAtivo. A column inserted between them would shift the bindings.
  grdColunSelecionado = cxGrid1DBTableView1->CreateColumn("grdColunSelecionado");
  grdColunSelecionado->Kind = ui::ColumnKind::CheckBox;
  grdColunSelecionado->ValueChecked = core::Variant(1);
  grdColunSelecionado->ValueUnchecked = core::Variant(0);
  for (int i = 1; i <= kUltimaColunaVisivel; ++i)
    cxGrid1DBTableView1->CreateColumn("grdColuna" + std::to_string(i))->Editable = false;
  grdAtivo = cxGrid1DBTableView1->CreateColumn("grdAtivo");
  grdAtivo->Editable = false;
  grdAtivo->Visible = false;
  cxGrid1DBTableView1->OnCellDblClick = [this](ui::GridView& v, int row, ui::GridColumn* c) {
    cxGrid1DBTableView1DblClick(v, row, c);
  };
  cxGrid1DBTableView1->OnCustomDrawCell = [this](ui::GridView& v, const ui::GridCell& cell, ui::CellStyle& st) {
    cxGrid1DBTableView1CustomDrawCell(v, cell, st);
  };

  Localizar1 = CriaMenuForm("Localizar1", "&Localizar", [this](ui::Component* s) { B_LocalizaClick(s); }, *this);

  OnShow = [this](ui::Component* s) { FormShow(s); };
  LimparParametros();
}

TF_PesquisaGlobal5Report::~TF_PesquisaGlobal5Report() {
  // The view and the data source are freed after the query: unlink them first.
  DataSource1->SetDataSet(nullptr);
}

// Sets the defaults a caller starts from. DefaultField 2 and DefaultOperator 3 count from 1, so
// they preselect the second listed field and "Contendo"; ResultField 1 returns the first field, or
// the first one after the tick with multiple selection.
void TF_PesquisaGlobal5Report::LimparParametros() {
  parametrosPesquisa.utilizaMultiplasSelecao = false;
  parametrosPesquisa.nomeCampoAtivo.clear();
  parametrosPesquisa.ResultField = 1;
  parametrosPesquisa.DefaultField = 2;
  parametrosPesquisa.DefaultOperator = 3;
  parametrosPesquisa.Style = pgWordSearch;
  parametrosPesquisa.Sql.clear();
}

std::unique_ptr<core::StringList> TF_PesquisaGlobal5Report::Open() {
  std::unique_ptr<core::StringList> lista;
  TParametrosPesquisa& p = parametrosPesquisa;
  try {
    const bool multipla = p.utilizaMultiplasSelecao;
    pnlMultiplasSelecao->SetVisible(multipla);
    grdColunSelecionado->Visible = multipla;
    // A name set by the caller wins; otherwise the word ATIVO in the SELECT, in any letter case,
    // turns the active filter on.
    if (p.nomeCampoAtivo.empty() && core::AnsiUpperCase(p.Sql).find("ATIVO") != std::string::npos)
      p.nomeCampoAtivo = "ATIVO";
    pnlAtivo->SetVisible(!p.nomeCampoAtivo.empty());
    Coluna(kColunaAtivo)->FieldName = p.nomeCampoAtivo;

    AbrirConsultaBase();
    MostraPesquisa(true);
    PreparaColunas();
    // Follows PreparaColunas because DefaultField counts in the list that is left once SEL and the
    // active field are gone: of SEL, CODIGO, NOME, field 2 is NOME.
    Preseleciona(p.DefaultField.AsInteger(), p.DefaultOperator.AsInteger());
    SetTag(1);
    // The list is built before the parameters are cleared and the query is closed, since
    // MontaResultado needs both. Without OK it stays null.
    if (ShowModal() == ui::mrOk) lista = MontaResultado();
    LimparParametros();
  } catch (const std::exception&) {
    // The dialog's contract: a failed lookup is no lookup. The caller sees no
    // list, exactly as after a cancel, and the next caller starts afresh.
    LimparParametros();
    lista.reset();
  }
  Query->Close();
  return lista;
}

void TF_PesquisaGlobal5Report::AbrirConsultaBase() {
  Query->Close();
  // The prefix and suffix turn the caller's SELECT into the derived table T, so that conditions
  // name its output columns, aliases included.
  pesquisa::MontaLayout(*Query, parametrosPesquisa.Sql, "SELECT T.*  FROM (", ") T ");
  Query->Open();
}

void TF_PesquisaGlobal5Report::PreparaColunas() {
  const bool multipla = parametrosPesquisa.utilizaMultiplasSelecao;
  ListaCampos(*Query);
  auto& itens = ComboBox1->Items();

  // With multiple selection the tick field lands on the tick column.
  const int deslocamento = multipla ? 0 : 1;
  // Cleared first, so that a lookup with fewer fields than the previous one keeps none of its
  // bindings.
  for (int c = 0; c <= kUltimaColunaVisivel; ++c) {
    Coluna(c)->FieldName.clear();
    Coluna(c)->Caption.clear();
  }
  // Without ticks field 0 goes to column 1 and nine fields fit; with ticks field 0 goes to column
  // 0 and ten fit. Further fields get no column.
  for (int i = 0; i < Query->FieldCount() && i + deslocamento <= kUltimaColunaVisivel; ++i) {
    Coluna(i + deslocamento)->FieldName = Query->Fields()[i].FieldName();
    Coluna(i + deslocamento)->Caption = Query->Fields()[i].FieldName();
  }

  const int ativo = parametrosPesquisa.nomeCampoAtivo.empty() ? -1 : itens.IndexOf(parametrosPesquisa.nomeCampoAtivo);
  if (ativo >= 0) itens.Delete(ativo);
  const int n = itens.Count();
  // With multiple selection n still counts SEL, which sits in column 0. SEL, CODIGO, NOME, ATIVO
  // gives n = 3, so columns 1 and 2 show and the rest hide; CODIGO, NOME, ATIVO gives n = 2, and n
  // + 1 = 3 shows the same two.
  const int primeiraOculta = multipla ? n : n + 1;
  for (int c = 1; c <= kUltimaColunaVisivel; ++c) Coluna(c)->Visible = c < primeiraOculta;
  if (multipla) grdColunSelecionado->Caption.clear();

  cxGrid1DBTableView1->ColumnAutoWidth = n <= 3;

  if (multipla) {
    // SEL may leave the list only after n was taken, because the column count above relies on it.
    const int sel = itens.IndexOf(kCampoSelecao);
    if (sel >= 0) itens.Delete(sel);
  }
}

std::unique_ptr<core::StringList> TF_PesquisaGlobal5Report::MontaResultado() {
  auto lista = std::make_unique<core::StringList>();
  const int campo = parametrosPesquisa.ResultField.AsInteger();
  // Settles an edit still pending in the view, such as a tick just clicked, before the rows are
  // read.
  Query->CheckBrowseMode();
  if (!parametrosPesquisa.utilizaMultiplasSelecao) {
    lista->Add(Query->Fields()[campo - 1].AsString());
    return lista;
  }
  // The result field counts from the first field after the tick.
  if (Query->RecordCount() == 1) {
    // A single row is the answer whether it is ticked or not. With several rows and no tick the
    // list comes back empty, which differs from the null of a cancel.
    Query->First();
    lista->Add(Query->Fields()[campo].AsString());
    return lista;
  }
  // Keeps the view from following the cursor through the rows; both ways out of the loop enable
  // the controls again.
  Query->DisableControls();
  try {
    for (Query->First(); !Query->Eof(); Query->Next())
      if (Query->FieldByName(kCampoSelecao).AsInteger() == 1) lista->Add(Query->Fields()[campo].AsString());
  } catch (...) {
    Query->EnableControls();
    throw;
  }
  Query->EnableControls();
  return lista;
}

// Each showing starts over with active rows only and searches at once, so that the rows agree with
// the boxes.
void TF_PesquisaGlobal5Report::FormShow(ui::Component*) {
  FocaInicio(Tag() == 1, *cxGrid1DBTableView1);
  // Set quietly: each box's click would search on its own, once per box.
  MarcaSemEvento(chkInativos, false);
  MarcaSemEvento(chkAtivos, true);
  try {
    B_LocalizaClick(this);
  } catch (...) {
    // As for any show handler: the error (or the silent abort of a search
    // with several rows) goes to the application, and the dialog shows.
    ui::App().HandleException(this, std::current_exception());
  }
}

void TF_PesquisaGlobal5Report::B_LocalizaClick(ui::Component* sender) {
  const bool filtraAtivo = pnlAtivo->Visible();
  // With neither box ticked there is no state to look for, so the user is told and the query stays
  // untouched. With both ticked no restriction on the state is added.
  if (filtraAtivo && !chkAtivos->Checked() && !chkInativos->Checked()) {
    ui::MessageDlg(kInformeSituacao, ui::MsgType::Information, ui::mbOK);
    return;
  }
  {
    ui::ScopedCursor ampulheta;
    // The layout is built afresh because the active condition is added at the end of the text;
    // otherwise each search would leave its condition behind for the next.
    AbrirConsultaBase();
    AplicaPesquisa(*Query);
    if (filtraAtivo) {
      const std::string& coluna = parametrosPesquisa.nomeCampoAtivo;
      if (chkAtivos->Checked() && !chkInativos->Checked())
        Query->SQL().Add(" AND " + coluna + " = 1 ");
      else if (chkInativos->Checked() && !chkAtivos->Checked())
        Query->SQL().Add(" AND " + coluna + " = 0 ");
      else
        Query->SQL().Add("");
    }
    Query->Close();
    Query->Open();
  }
  // Runs last, as it may confirm the dialog or raise the silent abort.
  ConfereEncontradas(*Query, sender);
}

void TF_PesquisaGlobal5Report::Localizar2Click(ui::Component* sender) {
  B_LocalizaClick(sender);
  if (cxGrid1DBTableView1->CanFocus()) cxGrid1DBTableView1->SetFocus();
}

void TF_PesquisaGlobal5Report::Word_SearchChange(ui::Component*) {
  B_Localiza->SetEnabled(!Word_Search->Text().empty());
}

void TF_PesquisaGlobal5Report::chkAtivosClick(ui::Component* sender) { B_LocalizaClick(sender); }

void TF_PesquisaGlobal5Report::chkInativosClick(ui::Component* sender) { B_LocalizaClick(sender); }

void TF_PesquisaGlobal5Report::MarcaLinhas(Marca marca) {
  if (!Query->Active() || Query->IsEmpty()) return;
  Query->CheckBrowseMode();
  // The loop moves the query's cursor, so the user's current row is remembered and restored.
  const data::Bookmark atual = Query->GetBookmark();
  Query->DisableControls();
  try {
    for (Query->First(); !Query->Eof(); Query->Next()) {
      data::Field& sel = Query->FieldByName(kCampoSelecao);
      // Inverte turns 1 into 0 and any other value into 1.
      const int valor = marca == Marca::Todos ? 1 : marca == Marca::Nenhum ? 0 : (sel.AsInteger() == 1 ? 0 : 1);
      Query->Edit();
      sel.SetAsInteger(valor);
      Query->Post();
    }
    Query->GotoBookmark(atual);
  } catch (...) {
    Query->EnableControls();
    throw;
  }
  Query->EnableControls();
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick(ui::Component*) { MarcaLinhas(Marca::Todos); }

void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick(ui::Component*) { MarcaLinhas(Marca::Nenhum); }

void TF_PesquisaGlobal5Report::b_InverterSelecaoClick(ui::Component*) { MarcaLinhas(Marca::Inverte); }

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick(ui::GridView& view, int row, ui::GridColumn*) {
  // The row is focused first because Edit works on the query's current row. Its tick adds it to
  // the rows already ticked, and the dialog is then confirmed; a negative row is not ticked, but
  // still confirms.
  if (parametrosPesquisa.utilizaMultiplasSelecao && row >= 0) {
    view.SetFocusedRow(row);
    Query->Edit();
    Query->FieldByName(kCampoSelecao).SetAsInteger(1);
    Query->Post();
  }
  B_OKClick(this);
}

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1CustomDrawCell(ui::GridView& view, const ui::GridCell& cell,
                                                                 ui::CellStyle& style) {
  // Selection is settled first, so a selected inactive row is white on the dark background and not
  // red.
  if (cell.Selected) {
    style.Color = kFundoSelecionado;
    style.Font.Color = ui::clWhite;
    return;
  }
  // Only the text "1" counts as active; a row with 0 or any other value is drawn red. While the
  // active panel is hidden, no row counts as inactive.
  const bool inativo = pnlAtivo->Visible() &&
                       view.Value(cell.Row, parametrosPesquisa.nomeCampoAtivo).AsString() != "1";
  style.Font.Color = inativo ? ui::clRed : ui::clBlack;
}

void TF_PesquisaGlobal5Report::DBGrid1DblClick(ui::Component* sender) { B_OKClick(sender); }

void TF_PesquisaGlobal5Report::DBGrid3D1DblClick(ui::Component* sender) { B_OKClick(sender); }

void TF_PesquisaGlobal5Report::B_SairClick(ui::Component*) { Close(); }

void TF_PesquisaGlobal5Report::B_SairClick2(ui::Component*) { Close(); }
