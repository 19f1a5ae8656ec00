/*
 * Runs a modal lookup over a caller's SELECT on two datasets: consulta_ holds the marked SQL that
 * searches and title clicks change, exibido_ the rows that the grid shows and Open returns from.
 * The base builds the frame and the handlers but owns neither dataset; a derived constructor links
 * them with LigaDados before Open can run, and its destructor unlinks them with SoltaDados. In
 * TF_PesquisaGlobal5 both are one query, whose AfterOpen hides the ROWID columns again after each
 * search.
 */
#include "framework/C_PesquisaGlobal5.h"

#include "framework/AspasSQL.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "platform/ui/Application.h"

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

namespace {

bool EhRowId(const std::string& nome) { return core::SameText(nome, "ROWID"); }

}  // namespace

TF_PesquisaGlobal5Base::TF_PesquisaGlobal5Base(ui::Component* owner, const std::string& name)
    : TF_PesquisaPorCampoBase(owner, name) {
  CriaBarra();
  B_Localiza = CriaBotaoLocaliza([this](ui::Component* s) { B_LocalizaClick(s); });
  CriaPainel();
  CriaTexto();
  Word_Search->OnChange = [this](ui::Component* s) { Word_SearchChange(s); };
  CriaListas({"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"});
  CriaCaixa();

  // Created without a dataset, because the derived class's query does not exist yet while the base
  // is being built; LigaDados supplies it.
  DataSource1 = ui::New<ui::DataSourceComponent>(this, "DataSource1");
  DBGrid1 = CriaGrade([this](ui::DBGridColumn& c) { DBGrid1TitleClick(c); });

  Localizar1 = CriaMenuForm("Localizar1", "&Localizar", [this](ui::Component* s) { B_LocalizaClick(s); }, *this);
  Localizar2 =
      CriaMenuPesquisa("Localizar2", "Localizar", [this](ui::Component* s) { Localizar2Click(s); }, *Word_Search);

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
  return Escolhe(*exibido_, ResultField, [&] {
    exibido_->Close();
    pesquisa::MontaLayout(*consulta_, SQL);
    const std::string ordem = core::Trim(OrderField);
    // Added after the layout's marker lines, so that a search's WHERE line, written between them,
    // still precedes the ordering. An OrderField of blanks trims to nothing and adds no line.
    if (!ordem.empty()) consulta_->SQL().Add("ORDER BY " + aspas::Identificador(ordem));
    exibido_->Open();

    const bool pesquisa = Style == pgWordSearch;
    MostraPesquisa(pesquisa);
    // Kept in a member because FormShow, which runs when the dialog is shown, needs it to place
    // the focus.
    focaPesquisa_ = pesquisa;
    if (pesquisa) {
      ListaCampos(*exibido_);
      Preseleciona(DefaultField, DefaultOperator);
      // The default field keeps its place in the list once ROWID is gone.
      const std::string escolhido = ComboBox1->Text();
      // Backwards, so that a deletion does not shift entries still to be visited. With CODIGO,
      // ROWID, NOME and NOME chosen, entry 1 goes and NOME is found again at 1 instead of 2.
      for (int i = ComboBox1->Items().Count() - 1; i >= 0; --i)
        if (EhRowId(ComboBox1->Items()[i])) ComboBox1->Items().Delete(i);
      ComboBox1->SetItemIndex(ComboBox1->Items().IndexOf(escolhido));
    }
  });
}

void TF_PesquisaGlobal5Base::FormShow(ui::Component*) { FocaInicio(focaPesquisa_, *DBGrid1); }

void TF_PesquisaGlobal5Base::B_LocalizaClick(ui::Component* sender) {
  {
    ui::ScopedCursor ampulheta;
    AplicaPesquisa(*consulta_);
    // The shown dataset is reopened rather than consulta_, since a derived dialog may show a copy
    // that fetches the rows when it opens.
    exibido_->Close();
    exibido_->Open();
  }
  // Outside the block, so that the wait cursor is gone before this confirms the dialog or raises
  // the silent abort.
  ConfereEncontradas(*exibido_, sender);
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
