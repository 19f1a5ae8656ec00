#include "framework/C_PesquisaGlobal2.h"

#include "platform/ui/Application.h"
#include "platform/ui/Keys.h"

TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

TF_PesquisaGlobal2::TF_PesquisaGlobal2(ui::Component* owner) : ui::Form(owner) {
  SetName("F_PesquisaGlobal2");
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

  Panel1 = ui::New<ui::Panel>(this, "Panel1");
  Panel1->SetParent(this);
  Panel1->SetAlign(ui::Align::Top);
  Word_Search = ui::New<ui::Edit>(this, "Word_Search");
  Word_Search->SetParent(Panel1);
  ComboBox1 = ui::New<ui::ComboBox>(this, "ComboBox1");
  ComboBox1->SetParent(Panel1);
  ComboBox1->Style = ui::ComboBoxStyle::csDropDownList;
  ComboBox2 = ui::New<ui::ComboBox>(this, "ComboBox2");
  ComboBox2->SetParent(Panel1);
  ComboBox2->Style = ui::ComboBoxStyle::csDropDownList;
  for (const char* op : {"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"})
    ComboBox2->Items().Add(op);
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
  B_Pesquisa = ui::New<ui::SpeedButton>(this, "B_Pesquisa");
  B_Pesquisa->SetParent(Panel1);
  B_Pesquisa->SetCaption("&Pesquisar");
  B_Pesquisa->OnClick = [this](ui::Component* s) { B_PesquisaClick(s); };

  Query = std::make_unique<data::Query>("Data_Base");
  Query->Name = "Query";
  DataSource1 = ui::New<ui::DataSourceComponent>(this, "DataSource1", Query.get());
  DBGrid1 = ui::New<ui::DBGrid>(this, "DBGrid1");
  DBGrid1->SetParent(this);
  DBGrid1->SetAlign(ui::Align::Client);
  DBGrid1->SetReadOnly(true);
  DBGrid1->Options.Editing = false;
  DBGrid1->SetDataSource(DataSource1);
  DBGrid1->OnTitleClick = [this](ui::DBGridColumn& c) { DBGrid1TitleClick(c); };
  DBGrid1->OnDblClick = [this](ui::Component* s) { B_OKClick(s); };

  PopupMenu1 = ui::New<ui::PopupMenu>(this, "PopupMenu1");
  Pesquisa1 = PopupMenu1->AddItem("Pesquisa1", "&Pesquisar", ui::ShortCut(ui::VK_F3),
                                  [this](ui::Component* s) { B_PesquisaClick(s); });
  OK1 = PopupMenu1->AddItem("OK1", "OK", ui::ShortCut(ui::VK_RETURN), [this](ui::Component* s) { B_OKClick(s); });
  Cancela1 = PopupMenu1->AddItem("Cancela1", "Cancela", ui::ShortCut(ui::VK_ESCAPE),
                                 [this](ui::Component* s) { B_CancelaClick(s); });
  SetPopupMenu(PopupMenu1);
  PopupMenu2 = ui::New<ui::PopupMenu>(this, "PopupMenu2");
  Localiza2 = PopupMenu2->AddItem("Localiza2", "&Pesquisar", ui::ShortCut(ui::VK_RETURN),
                                  [this](ui::Component* s) { Localiza2Click(s); });
  Panel1->SetPopupMenu(PopupMenu2);

  OnShow = [this](ui::Component* s) { FormShow(s); };
}

TF_PesquisaGlobal2::~TF_PesquisaGlobal2() {
  // The grid and the data source are freed after the query: unlink them first.
  DataSource1->SetDataSet(nullptr);
}

core::Variant TF_PesquisaGlobal2::Open(const std::string& SQL, int ResultField, int DefaultField,
                                       int DefaultOperator, pgStyle Style) {
  core::Variant resultado = core::Variant::Null();
  try {
    Query->Close();
    Query->SQL().Clear();
    Query->SQL().Add("SELECT * FROM (");
    Query->SQL().Add(SQL);
    Query->SQL().Add(")");
    Query->SQL().Add(pesquisa::kMarcaWhere);
    Query->SQL().Add(pesquisa::kMarcaOrderBy);
    Query->Open();

    const bool pesquisa = Style == pgWordSearch;
    B_Pesquisa->SetVisible(pesquisa);
    Panel1->SetVisible(pesquisa);
    Pesquisa1->SetEnabled(pesquisa);
    if (pesquisa) {
      ComboBox1->Items().Clear();
      for (int i = 0; i < Query->FieldCount(); ++i) ComboBox1->Items().Add(Query->Fields()[i].FieldName());
      ComboBox1->SetItemIndex(DefaultField - 1);
      ComboBox2->SetItemIndex(DefaultOperator - 1);
    }
    if (ShowModal() == ui::mrOk) resultado = Query->Fields()[ResultField - 1].Value();
  } catch (...) {
    Query->Close();
    throw;
  }
  Query->Close();
  return resultado;
}

void TF_PesquisaGlobal2::FormShow(ui::Component*) {
  if (Word_Search->CanFocus()) Word_Search->SetFocus();
}

void TF_PesquisaGlobal2::B_OKClick(ui::Component*) { SetModalResult(ui::mrOk); }

void TF_PesquisaGlobal2::B_CancelaClick(ui::Component*) { SetModalResult(ui::mrCancel); }

pesquisa::TCaixa TF_PesquisaGlobal2::Caixa() const {
  if (RadioMinuscula->Checked()) return pesquisa::TCaixa::Minusculas;
  if (RadioIdentico->Checked()) return pesquisa::TCaixa::Identico;
  return pesquisa::TCaixa::Maiusculas;
}

void TF_PesquisaGlobal2::B_PesquisaClick(ui::Component*) {
  ui::ScopedCursor ampulheta;
  pesquisa::AplicaPesquisa(*Query, ComboBox1->Text(), Caixa(), ComboBox2->Text(), Word_Search->Text());
  Query->Open();
}

void TF_PesquisaGlobal2::Localiza2Click(ui::Component* sender) {
  B_PesquisaClick(sender);
  if (DBGrid1->CanFocus()) DBGrid1->SetFocus();
}

void TF_PesquisaGlobal2::DBGrid1TitleClick(ui::DBGridColumn& Column) {
  pesquisa::OrdenaPorCampo(*Query, Column.FieldName);
}
