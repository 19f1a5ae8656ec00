#include "framework/C_PesquisaGlobal5.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keys.h"

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

namespace {

bool EhRowId(const std::string& nome) { return core::SameText(nome, "ROWID"); }

}  // namespace

TF_PesquisaGlobal5Base::TF_PesquisaGlobal5Base(ui::Component* owner, const std::string& name) : ui::Form(owner) {
  SetName(name);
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

  Panel1 = ui::New<ui::Panel>(this, "Panel1");
  Panel1->SetParent(this);
  Panel1->SetAlign(ui::Align::Top);
  Word_Search = ui::New<ui::Edit>(this, "Word_Search");
  Word_Search->SetParent(Panel1);
  Word_Search->OnChange = [this](ui::Component* s) { Word_SearchChange(s); };
  ComboBox1 = ui::New<ui::ComboBox>(this, "ComboBox1");
  ComboBox1->SetParent(Panel1);
  ComboBox1->Style = ui::ComboBoxStyle::csDropDownList;
  ComboBox2 = ui::New<ui::ComboBox>(this, "ComboBox2");
  ComboBox2->SetParent(Panel1);
  ComboBox2->Style = ui::ComboBoxStyle::csDropDownList;
  for (const char* op : {"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"})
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

  DataSource1 = ui::New<ui::DataSourceComponent>(this, "DataSource1");
  DBGrid1 = ui::New<ui::DBGrid>(this, "DBGrid1");
  DBGrid1->SetParent(this);
  DBGrid1->SetAlign(ui::Align::Client);
  DBGrid1->SetReadOnly(true);
  DBGrid1->Options.Editing = false;
  DBGrid1->SetDataSource(DataSource1);
  DBGrid1->OnTitleClick = [this](ui::DBGridColumn& c) { DBGrid1TitleClick(c); };
  DBGrid1->OnDblClick = [this](ui::Component* s) { B_OKClick(s); };

  PopupMenu1 = ui::New<ui::PopupMenu>(this, "PopupMenu1");
  Localizar1 = PopupMenu1->AddItem("Localizar1", "&Localizar", ui::ShortCut(ui::VK_F3),
                                   [this](ui::Component* s) { B_LocalizaClick(s); });
  OK1 = PopupMenu1->AddItem("OK1", "OK", ui::ShortCut(ui::VK_RETURN), [this](ui::Component* s) { B_OKClick(s); });
  Cancela1 = PopupMenu1->AddItem("Cancela1", "Cancela", ui::ShortCut(ui::VK_ESCAPE),
                                 [this](ui::Component* s) { B_CancelaClick(s); });
  SetPopupMenu(PopupMenu1);
  PopupMenu2 = ui::New<ui::PopupMenu>(this, "PopupMenu2");
  Localizar2 = PopupMenu2->AddItem("Localizar2", "&Localizar", ui::ShortCut(ui::VK_RETURN),
                                   [this](ui::Component* s) { Localizar2Click(s); });
  Word_Search->SetPopupMenu(PopupMenu2);

  OnShow = [this](ui::Component* s) { FormShow(s); };
}

TF_PesquisaGlobal5Base::~TF_PesquisaGlobal5Base() = default;

void TF_PesquisaGlobal5Base::LigaDados(data::Query& consulta, data::DataSet& exibido) {
  consulta_ = &consulta;
  exibido_ = &exibido;
  DataSource1->SetDataSet(&exibido);
}

void TF_PesquisaGlobal5Base::SoltaDados() {
  DataSource1->SetDataSet(nullptr);
  consulta_ = nullptr;
  exibido_ = nullptr;
}

core::Variant TF_PesquisaGlobal5Base::Open(const std::string& SQL, int ResultField, int DefaultField,
                                           int DefaultOperator, pgStyle Style, const std::string& OrderField) {
  core::Variant resultado = core::Variant::Null();
  try {
    exibido_->Close();
    data::SQLStrings& linhas = consulta_->SQL();
    linhas.Clear();
    linhas.Add("SELECT * FROM (");
    linhas.Add(SQL);
    linhas.Add(")");
    linhas.Add(pesquisa::kMarcaWhere);
    linhas.Add(pesquisa::kMarcaOrderBy);
    const std::string ordem = core::Trim(OrderField);
    if (!ordem.empty()) linhas.Add("ORDER BY \"" + ordem + "\"");
    exibido_->Open();

    const bool pesquisa = Style == pgWordSearch;
    B_Localiza->SetVisible(pesquisa);
    Panel1->SetVisible(pesquisa);
    Localizar1->SetEnabled(pesquisa);
    focaPesquisa_ = pesquisa;
    if (pesquisa) {
      ComboBox1->Items().Clear();
      for (int i = 0; i < exibido_->FieldCount(); ++i) ComboBox1->Items().Add(exibido_->Fields()[i].FieldName());
      ComboBox1->SetItemIndex(DefaultField - 1);
      ComboBox2->SetItemIndex(DefaultOperator - 1);
      // The default field keeps its place in the list once ROWID is gone.
      const std::string escolhido = ComboBox1->Text();
      for (int i = ComboBox1->Items().Count() - 1; i >= 0; --i)
        if (EhRowId(ComboBox1->Items()[i])) ComboBox1->Items().Delete(i);
      ComboBox1->SetItemIndex(ComboBox1->Items().IndexOf(escolhido));
    }
    if (ShowModal() == ui::mrOk) resultado = exibido_->Fields()[ResultField - 1].Value();
  } catch (...) {
    exibido_->Close();
    throw;
  }
  exibido_->Close();
  return resultado;
}

void TF_PesquisaGlobal5Base::FormShow(ui::Component*) {
  if (focaPesquisa_ && Word_Search->CanFocus()) {
    Word_Search->SetFocus();
    Word_Search->SelectAll();
  } else if (DBGrid1->CanFocus()) {
    DBGrid1->SetFocus();
  }
}

void TF_PesquisaGlobal5Base::B_OKClick(ui::Component*) { SetModalResult(ui::mrOk); }

void TF_PesquisaGlobal5Base::B_CancelaClick(ui::Component*) { SetModalResult(ui::mrCancel); }

pesquisa::TCaixa TF_PesquisaGlobal5Base::Caixa() const {
  if (RadioMinuscula->Checked()) return pesquisa::TCaixa::Minusculas;
  if (RadioIdentico->Checked()) return pesquisa::TCaixa::Identico;
  return pesquisa::TCaixa::Maiusculas;
}

void TF_PesquisaGlobal5Base::B_LocalizaClick(ui::Component* sender) {
  {
    ui::ScopedCursor ampulheta;
    pesquisa::AplicaPesquisa(*consulta_, ComboBox1->Text(), Caixa(), ComboBox2->Text(), Word_Search->Text());
    exibido_->Close();
    exibido_->Open();
  }
  const int linhas = exibido_->RecordCount();
  if (linhas == 1) {
    B_OKClick(sender);
  } else if (linhas > 1) {
    exibido_->First();
    throw core::EAbort();
  }
}

void TF_PesquisaGlobal5Base::Localizar2Click(ui::Component* sender) {
  B_LocalizaClick(sender);
  if (DBGrid1->CanFocus()) DBGrid1->SetFocus();
}

void TF_PesquisaGlobal5Base::Word_SearchChange(ui::Component*) { B_Localiza->SetEnabled(!Word_Search->Text().empty()); }

void TF_PesquisaGlobal5Base::DBGrid1TitleClick(ui::DBGridColumn& Column) {
  pesquisa::OrdenaPorCampo(*consulta_, Column.FieldName, *exibido_);
}

void TF_PesquisaGlobal5Base::OcultaRowId(data::DataSet& dataSet) {
  for (int i = 0; i < dataSet.FieldCount(); ++i) {
    data::Field& campo = dataSet.Fields()[i];
    if (!EhRowId(campo.FieldName())) continue;
    campo.SetVisible(false);
    if (ui::DBGridColumn* coluna = DBGrid1->ColumnByFieldName(campo.FieldName())) coluna->Visible = false;
  }
}

// --- TF_PesquisaGlobal5 ------------------------------------------------------------------

TF_PesquisaGlobal5::TF_PesquisaGlobal5(ui::Component* owner) : TF_PesquisaGlobal5Base(owner, "F_PesquisaGlobal5") {
  Query = std::make_unique<data::Query>("Data_Base");
  Query->Name = "Query";
  Query->AfterOpen = [this](data::DataSet& ds) { QueryAfterOpen(ds); };
  LigaDados(*Query, *Query);
}

TF_PesquisaGlobal5::~TF_PesquisaGlobal5() {
  // The grid and the data source are freed after the query: unlink them first.
  SoltaDados();
  Query->AfterOpen = nullptr;
}
