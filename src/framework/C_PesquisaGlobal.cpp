/*
 * Runs a modal lookup over Query and sorts a grid when one of its column titles is clicked.
 * Showing the form runs the query, with the search panel when WordSearch is set and without it
 * otherwise; Open then returns the chosen field and keeps the whole row in Results. The text of
 * Query has to be in place before Open, with a parameter named WordSearch if the search is used.
 * OrdenaPorTitulo works for any grid over a data::Query: it rewrites the ordering in the SQL text,
 * reopens, and goes back to the old text if that fails.
 */
#include "framework/C_PesquisaGlobal.h"

#include <utility>

#include "framework/AspasSQL.h"
#include "framework/OrdenacaoSQL.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;

namespace {

const char* kErroFiltro = "Erro no filtro!";

//! The text without its final line break.
std::string SemQuebraFinal(const std::string& texto) {
  std::string t = texto;
  if (!t.empty() && t.back() == '\n') t.pop_back();
  if (!t.empty() && t.back() == '\r') t.pop_back();
  return t;
}

//! The new SQL text of a title click on campo (see OrdenaPorTitulo).
std::string TextoOrdenado(const std::string& texto, const std::string& campo) {
  const std::string minusculo = core::LowerCase(texto);  // ASCII only: byte positions stay
  const size_t posWhere = minusculo.find("where");
  const size_t posOrder = minusculo.find("order by");
  const std::string semQuebra = SemQuebraFinal(texto);
  const bool temWhere = posWhere != std::string::npos;
  const bool temOrder = posOrder != std::string::npos;

  // A clause word at the very end of the text has nothing behind it, and the first test then gives
  // an empty part instead of a position out of range.
  auto trecho = [&](size_t inicio, size_t fim) {
    if (inicio >= fim || inicio >= semQuebra.size() + 2) return std::string();
    return texto.substr(inicio, fim - inicio);
  };
  std::string clausulaWhere;
  if (temWhere) {
    // Skips the five letters of the word and one separator. In "select * from t where a = 1 order
    // by b" the word is at 16, so the condition starts at 22 and ends at 28, where the order by
    // begins; the sort field is at 28 + 8 + 1 = 37.
    const size_t inicio = posWhere + 5 + 1;
    const size_t fim = temOrder && posOrder > posWhere ? posOrder : semQuebra.size();
    clausulaWhere = trecho(inicio, fim);
  }
  std::string clausulaOrder;
  if (temOrder) clausulaOrder = trecho(posOrder + 8 + 1, semQuebra.size());

  // A text without either clause keeps all of it as its head.
  std::string cabeca = temWhere ? texto.substr(0, posWhere) : temOrder ? texto.substr(0, posOrder) : semQuebra;

  std::string novo = cabeca;
  const std::string condicao = core::Trim(clausulaWhere);
  // The head stops before the first clause found, so both clauses have to be written again here.
  if (!condicao.empty()) novo += " where " + condicao;

  const std::string quoted = aspas::Identificador(campo);
  const std::string direcao = ordenacao::Alterna(texto, " order by " + quoted);
  // If the old clause is exactly this quoted field with no direction behind it, no order by is
  // written and the new text has no ordering.
  if (clausulaOrder != quoted) novo += " order by " + quoted + direcao;
  return novo;
}

void Reabre(data::DataSet& query) {
  query.Close();
  query.Open();
}

}  // namespace

// --- OrdenaPorTitulo ------------------------------------------------------------

void OrdenaPorTitulo(ui::DBGrid* Grid, ui::DBGridColumn* Column) {
  ui::ScopedCursor ampulheta;
  // The cast gives null for a data set that is no data::Query, and the click then does nothing.
  auto* query = Grid != nullptr ? dynamic_cast<data::Query*>(Grid->DataSet()) : nullptr;
  if (query == nullptr || Column == nullptr) return;
  // Copied: the grid's default columns go when the query closes.
  const std::string campo = Column->FieldName;

  // The text and the parameter values are saved before the change, both to refill the new text and
  // to return to the old one.
  const std::string anterior = query->SQL().Text();
  data::Params valores;
  if (query->ParamCount() > 0) valores.Assign(query->GetParams());

  query->SQL().SetText(TextoOrdenado(anterior, campo));
  query->GetParams().AssignValues(valores);
  try {
    Reabre(*query);
  } catch (const core::EAbort&) {
    // A silent abort passes through as it is, without the message or the return to the old text.
    throw;
  } catch (const std::exception&) {
    ui::MessageDlg(kErroFiltro, ui::MsgType::Error, ui::mbOK);
    // Restores the last working order and reopens, so the grid still has rows; the abort then ends
    // the click without a second message. An error in this reopening goes to the caller.
    query->SQL().SetText(anterior);
    query->GetParams().AssignValues(valores);
    Reabre(*query);
    throw core::EAbort();
  }
}

// --- TF_PesquisaGlobal ------------------------------------------------------------------

TF_PesquisaGlobal::TF_PesquisaGlobal(ui::Component* owner) : TF_PesquisaBase(owner, "F_PesquisaGlobal") {
  CriaBarra();
  CriaPainel();
  Label1 = ui::New<ui::Label>(this, "Label1");
  Label1->SetParent(Panel1);
  Label1->SetCaption("Modo de Pesquisa:");
  CriaTexto();
  Word_Search->SetText("%");
  RadioButton1 = ui::New<ui::RadioButton>(this, "RadioButton1");
  RadioButton1->SetParent(Panel1);
  RadioButton1->SetCaption("Conteúdo");
  RadioButton1->SetHint("Considera o conteúdo do campo para executar a pesquisa");
  RadioButton1->SetChecked(true);
  RadioButton2 = ui::New<ui::RadioButton>(this, "RadioButton2");
  RadioButton2->SetParent(Panel1);
  RadioButton2->SetCaption("Iniciado por");
  RadioButton2->SetHint("Considera o início do campo para executar a pesquisa");
  RadioButton3 = ui::New<ui::RadioButton>(this, "RadioButton3");
  RadioButton3->SetParent(Panel1);
  RadioButton3->SetCaption("Finalizado por");
  RadioButton3->SetHint("Considera o final do campo para executar a pesquisa");
  B_Pesquisa = CriaBotaoPesquisa([this](ui::Component* s) { B_PesquisaClick(s); });

  Query = std::make_unique<data::Query>("Data_Base");
  Query->Name = "Query";
  // CriaGrade links the grid to DataSource1, so this comes first.
  DataSource1 = ui::New<ui::DataSourceComponent>(this, "DataSource1", Query.get());
  DBGrid1 = CriaGrade([this](ui::DBGridColumn& c) { DBGrid1TitleClick(c); });

  // The first generation's menu belongs to the grid.
  Pesquisa1 = CriaMenuForm("Pesquisa1", "&Pesquisar", [this](ui::Component* s) { B_PesquisaClick(s); }, *DBGrid1);
  Localiza2 = CriaMenuPesquisa("Localiza2", "&Pesquisar", [this](ui::Component* s) { Localiza2Click(s); }, *Panel1);

  OnShow = [this](ui::Component* s) { FormShow(s); };
}

TF_PesquisaGlobal::~TF_PesquisaGlobal() {
  // The grid and the data source are freed after the query: unlink them first.
  DataSource1->SetDataSet(nullptr);
}

core::Variant TF_PesquisaGlobal::Open() {
  core::Variant resultado = core::Variant::Null();
  try {
    if (ShowModal() == ui::mrOk) {
      resultado = Query->Fields()[ResultField - 1].Value();
      // Copied before the query closes, so GetResults still works afterwards. Cancel leaves
      // Results as the last accepted choice filled it.
      Results.resize(Query->FieldCount());
      for (int i = 0; i < Query->FieldCount(); ++i) Results[i] = Query->Fields()[i].Value();
    }
  } catch (...) {
    Query->Close();
    throw;
  }
  Query->Close();
  return resultado;
}

core::Variant TF_PesquisaGlobal::GetResults(int index) const {
  // The index counts from 1: 1 gives the first field, while 0 or a number beyond the last field
  // gives Null.
  if (index < 1 || index > static_cast<int>(Results.size())) return core::Variant::Null();
  return Results[index - 1];
}

void TF_PesquisaGlobal::FormShow(ui::Component*) {
  // F3 must not search when the panel is hidden, so the menu entry follows WordSearch.
  Pesquisa1->SetEnabled(WordSearch);
  Word_Search->SetText("");
  if (WordSearch) {
    Panel1->Show();
    if (Word_Search->CanFocus()) Word_Search->SetFocus();
    B_PesquisaClick(this);  // binds the empty text: every row matches
    return;
  }
  Panel1->Hide();
  // Without the search the query runs as it stands, and no parameter is bound here.
  Reabre(*Query);
}

void TF_PesquisaGlobal::B_PesquisaClick(ui::Component*) {
  // The text is trimmed and put in upper case before the % signs are added: " ana " gives %ANA% by
  // default, ANA% for the second button and %ANA for the third.
  const std::string texto = core::Trim(core::AnsiUpperCase(Word_Search->Text()));
  std::string valor;
  if (RadioButton2->Checked())
    valor = texto + "%";
  else if (RadioButton3->Checked())
    valor = "%" + texto;
  else
    valor = "%" + texto + "%";
  Query->ParamByName("WordSearch").SetAsString(valor);
  // A parameter value counts only from the next opening, so the query is closed and opened again.
  Reabre(*Query);
}

void TF_PesquisaGlobal::Localiza2Click(ui::Component* sender) {
  // The search runs before the focus moves, so if it raises an error the focus stays where it was.
  B_PesquisaClick(sender);
  if (DBGrid1->CanFocus()) DBGrid1->SetFocus();
}

void TF_PesquisaGlobal::DBGrid1TitleClick(ui::DBGridColumn& Column) { OrdenaPorTitulo(DBGrid1, &Column); }
