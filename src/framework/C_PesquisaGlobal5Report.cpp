#include "framework/C_PesquisaGlobal5Report.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"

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
  ui::NotifyEvent handler = std::move(caixa->OnClick);
  caixa->OnClick = nullptr;
  caixa->SetChecked(marcada);
  caixa->OnClick = std::move(handler);
}

}  // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(ui::Component* owner) : ui::Form(owner) {
  SetName("F_PesquisaGlobal5Report");
  SetCaption("Pesquisa ");
  SetPosition(ui::Position::poScreenCenter);

  Panel_ToolBar = ui::New<ui::Panel>(this, "Panel_ToolBar");
  Panel_ToolBar->SetParent(this);
  Panel_ToolBar->SetColor(ui::clWhite);
  Panel_ToolBar->SetAlign(ui::Align::Top);
  B_OK = ui::New<ui::SpeedButton>(this, "B_OK");
  B_OK->SetParent(Panel_ToolBar);
  B_OK->SetCaption("&OK");
  B_OK->OnClick = [this](ui::Component* s) { B_OKClick(s); };
  B_Cancela = ui::New<ui::SpeedButton>(this, "B_Cancela");
  B_Cancela->SetParent(Panel_ToolBar);
  B_Cancela->SetCaption("&Cancela");
  B_Cancela->OnClick = [this](ui::Component* s) { B_CancelaClick(s); };
  B_Localiza = ui::New<ui::SpeedButton>(this, "B_Localiza");
  B_Localiza->SetParent(Panel_ToolBar);
  B_Localiza->SetCaption("&Localizar");
  B_Localiza->SetHint("Localiza um registro");
  B_Localiza->SetEnabled(false);
  B_Localiza->OnClick = [this](ui::Component* s) { B_LocalizaClick(s); };
  B_Tabela = ui::New<ui::SpeedButton>(this, "B_Tabela");
  B_Tabela->SetParent(Panel_ToolBar);
  B_Tabela->SetCaption("&Tabela");
  B_Tabela->SetVisible(false);

  Panel1 = ui::New<ui::Panel>(this, "Panel1");
  Panel1->SetParent(this);
  Panel1->SetAlign(ui::Align::Top);
  ComboBox1 = ui::New<ui::ComboBox>(this, "ComboBox1");
  ComboBox1->SetParent(Panel1);
  ComboBox1->Style = ui::ComboBoxStyle::csDropDownList;
  ComboBox2 = ui::New<ui::ComboBox>(this, "ComboBox2");
  ComboBox2->SetParent(Panel1);
  ComboBox2->Style = ui::ComboBoxStyle::csDropDownList;
  for (const char* op : {"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"})
    ComboBox2->Items().Add(op);
  Word_Search = ui::New<ui::Edit>(this, "Word_Search");
  Word_Search->SetParent(Panel1);
  Word_Search->OnChange = [this](ui::Component* s) { Word_SearchChange(s); };
  RadioMaiuscula = ui::New<ui::RadioButton>(this, "RadioMaiuscula");
  RadioMaiuscula->SetParent(Panel1);
  RadioMaiuscula->SetCaption("&Maiúsculas");
  RadioMaiuscula->SetChecked(true);
  RadioMinuscula = ui::New<ui::RadioButton>(this, "RadioMinuscula");
  RadioMinuscula->SetParent(Panel1);
  RadioMinuscula->SetCaption("Mi&núsculas");
  RadioIdentico = ui::New<ui::RadioButton>(this, "RadioIdentico");
  RadioIdentico->SetParent(Panel1);
  RadioIdentico->SetCaption("&Idêntico");
  PopupMenu2 = ui::New<ui::PopupMenu>(this, "PopupMenu2");
  Localizar2 = PopupMenu2->AddItem("Localizar2", "Localizar", ui::ShortCut(ui::VK_RETURN),
                                   [this](ui::Component* s) { Localizar2Click(s); });
  Word_Search->SetPopupMenu(PopupMenu2);

  pnlAtivo = ui::New<ui::Panel>(this, "pnlAtivo");
  pnlAtivo->SetParent(this);
  pnlAtivo->SetAlign(ui::Align::Top);
  chkAtivos = ui::New<ui::CheckBox>(this, "chkAtivos");
  chkAtivos->SetParent(pnlAtivo);
  chkAtivos->SetCaption("Ativos");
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
  Query->SetCachedUpdates(true);
  Query->SetUpdateObject(UPD_Query.get());
  DataSource1 = ui::New<ui::DataSourceComponent>(this, "DataSource1", Query.get());

  cxGrid1 = ui::New<ui::Panel>(this, "cxGrid1");
  cxGrid1->SetParent(this);
  cxGrid1->SetAlign(ui::Align::Client);
  cxGrid1DBTableView1 = ui::New<ui::GridView>(this, "cxGrid1DBTableView1");
  cxGrid1DBTableView1->SetParent(cxGrid1);
  cxGrid1DBTableView1->SetDataSource(DataSource1);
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

  PopupMenu1 = ui::New<ui::PopupMenu>(this, "PopupMenu1");
  Localizar1 = PopupMenu1->AddItem("Localizar1", "&Localizar", ui::ShortCut(ui::VK_F3),
                                   [this](ui::Component* s) { B_LocalizaClick(s); });
  OK1 = PopupMenu1->AddItem("OK1", "OK", ui::ShortCut(ui::VK_RETURN), [this](ui::Component* s) { B_OKClick(s); });
  Cancela1 = PopupMenu1->AddItem("Cancela1", "Cancela", ui::ShortCut(ui::VK_ESCAPE),
                                 [this](ui::Component* s) { B_CancelaClick(s); });
  SetPopupMenu(PopupMenu1);

  OnShow = [this](ui::Component* s) { FormShow(s); };
  LimparParametros();
}

TF_PesquisaGlobal5Report::~TF_PesquisaGlobal5Report() {
  // The view and the data source are freed after the query: unlink them first.
  DataSource1->SetDataSet(nullptr);
}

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
    if (p.nomeCampoAtivo.empty() && core::AnsiUpperCase(p.Sql).find("ATIVO") != std::string::npos)
      p.nomeCampoAtivo = "ATIVO";
    pnlAtivo->SetVisible(!p.nomeCampoAtivo.empty());
    Coluna(kColunaAtivo)->FieldName = p.nomeCampoAtivo;

    AbrirConsultaBase();
    B_Localiza->Show();
    Panel1->Show();
    Localizar1->SetEnabled(true);
    PreparaColunas();
    ComboBox1->SetItemIndex(p.DefaultField.AsInteger() - 1);
    ComboBox2->SetItemIndex(p.DefaultOperator.AsInteger() - 1);
    SetTag(1);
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
  Query->SQL().Clear();
  Query->SQL().Add("SELECT T.*  FROM (");
  Query->SQL().Add(parametrosPesquisa.Sql);
  Query->SQL().Add(") T ");
  Query->SQL().Add(pesquisa::kMarcaWhere);
  Query->SQL().Add(pesquisa::kMarcaOrderBy);
  Query->Open();
}

void TF_PesquisaGlobal5Report::PreparaColunas() {
  const bool multipla = parametrosPesquisa.utilizaMultiplasSelecao;
  auto& itens = ComboBox1->Items();
  itens.Clear();
  for (int i = 0; i < Query->FieldCount(); ++i) itens.Add(Query->Fields()[i].FieldName());

  // With multiple selection the tick field lands on the tick column.
  const int deslocamento = multipla ? 0 : 1;
  for (int c = 0; c <= kUltimaColunaVisivel; ++c) {
    Coluna(c)->FieldName.clear();
    Coluna(c)->Caption.clear();
  }
  for (int i = 0; i < Query->FieldCount() && i + deslocamento <= kUltimaColunaVisivel; ++i) {
    Coluna(i + deslocamento)->FieldName = Query->Fields()[i].FieldName();
    Coluna(i + deslocamento)->Caption = Query->Fields()[i].FieldName();
  }

  const int ativo = parametrosPesquisa.nomeCampoAtivo.empty() ? -1 : itens.IndexOf(parametrosPesquisa.nomeCampoAtivo);
  if (ativo >= 0) itens.Delete(ativo);
  const int n = itens.Count();
  const int primeiraOculta = multipla ? n : n + 1;
  for (int c = 1; c <= kUltimaColunaVisivel; ++c) Coluna(c)->Visible = c < primeiraOculta;
  if (multipla) grdColunSelecionado->Caption.clear();

  cxGrid1DBTableView1->ColumnAutoWidth = n <= 3;

  if (multipla) {
    const int sel = itens.IndexOf(kCampoSelecao);
    if (sel >= 0) itens.Delete(sel);
  }
}

std::unique_ptr<core::StringList> TF_PesquisaGlobal5Report::MontaResultado() {
  auto lista = std::make_unique<core::StringList>();
  const int campo = parametrosPesquisa.ResultField.AsInteger();
  Query->CheckBrowseMode();
  if (!parametrosPesquisa.utilizaMultiplasSelecao) {
    lista->Add(Query->Fields()[campo - 1].AsString());
    return lista;
  }
  // The result field counts from the first field after the tick.
  if (Query->RecordCount() == 1) {
    Query->First();
    lista->Add(Query->Fields()[campo].AsString());
    return lista;
  }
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

void TF_PesquisaGlobal5Report::FormShow(ui::Component*) {
  if (Tag() == 1 && Word_Search->CanFocus()) {
    Word_Search->SetFocus();
    Word_Search->SelectAll();
  } else if (cxGrid1DBTableView1->CanFocus()) {
    cxGrid1DBTableView1->SetFocus();
  }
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

void TF_PesquisaGlobal5Report::B_OKClick(ui::Component*) { SetModalResult(ui::mrOk); }

void TF_PesquisaGlobal5Report::B_CancelaClick(ui::Component*) { SetModalResult(ui::mrCancel); }

void TF_PesquisaGlobal5Report::B_LocalizaClick(ui::Component* sender) {
  const bool filtraAtivo = pnlAtivo->Visible();
  if (filtraAtivo && !chkAtivos->Checked() && !chkInativos->Checked()) {
    ui::MessageDlg(kInformeSituacao, ui::MsgType::Information, ui::mbOK);
    return;
  }
  {
    ui::ScopedCursor ampulheta;
    AbrirConsultaBase();
    pesquisa::TCaixa caixa = pesquisa::TCaixa::Maiusculas;
    if (RadioMinuscula->Checked()) caixa = pesquisa::TCaixa::Minusculas;
    if (RadioIdentico->Checked()) caixa = pesquisa::TCaixa::Identico;
    pesquisa::AplicaPesquisa(*Query, ComboBox1->Text(), caixa, ComboBox2->Text(), Word_Search->Text());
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
  const int linhas = Query->RecordCount();
  if (linhas == 1) {
    B_OKClick(sender);
  } else if (linhas > 1) {
    Query->First();
    throw core::EAbort();
  }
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
  const data::Bookmark atual = Query->GetBookmark();
  Query->DisableControls();
  try {
    for (Query->First(); !Query->Eof(); Query->Next()) {
      data::Field& sel = Query->FieldByName(kCampoSelecao);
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
  if (cell.Selected) {
    style.Color = kFundoSelecionado;
    style.Font.Color = ui::clWhite;
    return;
  }
  const bool inativo = pnlAtivo->Visible() &&
                       view.Value(cell.Row, parametrosPesquisa.nomeCampoAtivo).AsString() != "1";
  style.Font.Color = inativo ? ui::clRed : ui::clBlack;
}

void TF_PesquisaGlobal5Report::DBGrid1DblClick(ui::Component* sender) { B_OKClick(sender); }

void TF_PesquisaGlobal5Report::DBGrid3D1DblClick(ui::Component* sender) { B_OKClick(sender); }

void TF_PesquisaGlobal5Report::B_SairClick(ui::Component*) { Close(); }

void TF_PesquisaGlobal5Report::B_SairClick2(ui::Component*) { Close(); }
