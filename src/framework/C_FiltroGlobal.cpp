/*
 * Lets a person build a condition and a sort order for a query, tries them on the database and
 * returns the finished SQL text. Filtro fills the field lists and copies the query's parameters,
 * the operator buttons append pieces to MemoWhere, and B_OKClick wraps SQL_MAINTABLE with the
 * condition and the order. SQL_MAINTABLE must be set before OK runs, and Filtro must run before
 * the expression buttons, which look up fields through MTable. A failed trial or an invalid date
 * ends in EAbort, before any result is set.
 */
#include "framework/C_FiltroGlobal.h"

#include <algorithm>
#include <cctype>

#include "framework/AspasSQL.h"
#include "framework/BarraDeFerramentas.h"
#include "framework/FiltroSQL.h"
#include "framework/MarcasSQL.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "platform/ui/Dialogs.h"

namespace {

constexpr const char* kSemCampo = "Selecione um campo disponível!";
// The closing \r puts the exception text that B_OKClick appends on a line of its own.
constexpr const char* kErroFiltro = "Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\r";
constexpr const char* kCriterioAberto = "O critério tem parênteses, aspas ou comentário sem fechar, ou um ';'.";

bool Blank(const std::string& s) { return core::Trim(s).empty(); }

//! Whether the criterion stays inside the parentheses it is written into:
//! its quotes, quoted names and comments close inside it, its parentheses
//! balance without closing one opened before it, and it holds no ";".
//! Literals are read as the database reads them: '' inside quotes, N'...',
//! and the alternative quoting q'[...]' (with any delimiter).
bool CriterioContido(std::string_view t) {
  auto wordChar = [&](size_t k) {
    // The cast keeps isalnum defined for bytes above 0x7F. Those bytes count as word characters,
    // so an accented letter in front of a q makes it part of a longer word.
    unsigned char w = static_cast<unsigned char>(t[k]);
    return std::isalnum(w) || w == '_' || w == '$' || w == '#' || w >= 0x80;
  };
  int depth = 0;
  size_t i = 0, n = t.size();
  while (i < n) {
    char c = t[i];
    // The q was already stepped over as an ordinary character, hence the look back. This branch
    // must come before the plain-quote one, which would end q'[it's]' at the apostrophe.
    if (c == '\'' && i > 0 && (t[i - 1] == 'q' || t[i - 1] == 'Q')) {
      // Alternative quoting, q'[...]': it ends at the closing delimiter
      // followed by a quote, whatever quotes stand inside. Only a q that
      // starts a word opens it; nq'...' and a q glued to another word read
      // differently from one reader to another, so they are refused.
      if (i >= 2 && wordChar(i - 2)) return false;
      if (i + 1 >= n) return false;
      const char open = t[i + 1];
      // The four brackets close with their partner, any other delimiter with itself: q'!it's!'
      // ends at !'.
      const char close = open == '[' ? ']' : open == '(' ? ')' : open == '{' ? '}' : open == '<' ? '>' : open;
      size_t end = i + 2;
      while (end + 1 < n && !(t[end] == close && t[end + 1] == '\'')) ++end;
      if (end + 1 >= n) return false;
      // For q'[it's]' the loop stops at index 7, the ], and scanning goes on at 9, behind the
      // closing quote.
      i = end + 2;
    } else if (c == '\'' || c == '"') {
      size_t end = i + 1;
      while (true) {
        end = t.find(c, end);
        if (end == std::string_view::npos) return false;
        // In 'D''X' the search stops at index 2, sees the second quote at 3, goes on from 4 and
        // finds the real end at 5.
        if (end + 1 < n && t[end + 1] == c) {  // doubled quote inside
          end += 2;
          continue;
        }
        break;
      }
      i = end + 1;
    } else if (c == '-' && i + 1 < n && t[i + 1] == '-') {
      size_t end = t.find_first_of("\r\n", i);
      if (end == std::string_view::npos) return false;  // would swallow what follows
      // Scanning resumes on the line break itself, which is then read as an ordinary character.
      i = end;
    } else if (c == '/' && i + 1 < n && t[i + 1] == '*') {
      size_t end = t.find("*/", i + 2);
      if (end == std::string_view::npos) return false;
      i = end + 2;
    } else {
      if (c == '(') ++depth;
      // Equal counts are not enough: "A = 1) OR (B = 2" has one of each, but its first ) takes
      // depth to -1 and is refused at once.
      if (c == ')' && --depth < 0) return false;
      if (c == ';') return false;
      ++i;
    }
  }
  // A depth above zero means a parenthesis was left open.
  return depth == 0;
}

// Inserts before the first item that does not sort below the new one, using the same CompareText
// order as Filtro. An empty list, or an item above all others, gives an insert at the end.
void InsereOrdenado(ui::ListBox& list, const std::string& item) {
  core::StringList& items = list.Items();
  int i = 0;
  while (i < items.Count() && core::CompareText(items[i], item) < 0) ++i;
  items.Insert(i, item);
}

}  // namespace

TF_FiltroGlobal::TF_FiltroGlobal(ui::Component* owner) : ui::Form(owner) {
  SetName("F_FiltroGlobal");
  SetCaption("Filtro");
  SetBorderStyle(ui::BorderStyle::bsDialog);
  SetPosition(ui::Position::poScreenCenter);

  barra::CriaBarraOkCancela(
      *this, "B_OK", [this](ui::Component* s) { B_OKClick(s); }, "B_Cancela",
      [this](ui::Component* s) { B_CancelaClick(s); })
      .Entrega(Panel_ToolBar, ToolBar1, B_OK, B_Cancela);
  auto botao = [this](ui::Control* parent, const char* name, const char* caption, ui::NotifyEvent click) {
    return barra::Botao(this, name, parent, caption, {}, {}, std::move(click));
  };

  // Trials run on this separate query, so MainTable keeps its rows and SQL while a criterion is
  // tested.
  Query1 = std::make_unique<data::Query>("Data_Base");
  Query1->Name = "Query1";

  PageControl1 = ui::New<ui::PageControl>(this, "PageControl1");
  PageControl1->SetParent(this);
  PageControl1->SetAlign(ui::Align::Client);
  TabSheet1 = ui::New<ui::TabSheet>(this, "TabSheet1");
  TabSheet1->SetPageControl(PageControl1);
  TabSheet1->SetCaption("Critério de Seleção");
  TabSheet2 = ui::New<ui::TabSheet>(this, "TabSheet2");
  TabSheet2->SetPageControl(PageControl1);
  TabSheet2->SetCaption("Classificação");
  PageControl1->SetActivePage(TabSheet1);

  auto rotulo = [this](ui::Control* parent, const char* name, const char* caption) {
    auto* l = ui::New<ui::Label>(this, name);
    l->SetParent(parent);
    l->SetCaption(caption);
  };

  // Criterion page.
  rotulo(TabSheet1, "Label1", "Campos disponíveis");
  ListFieldWhere = ui::New<ui::ListBox>(this, "ListFieldWhere");
  ListFieldWhere->SetParent(TabSheet1);
  ListFieldWhere->Sorted = true;
  ListFieldWhere->OnDblClick = [](ui::Component*) {};
  GroupBox1 = ui::New<ui::GroupBox>(this, "GroupBox1");
  GroupBox1->SetParent(TabSheet1);
  GroupBox1->SetCaption("Operadores");
  // The returned handler keeps the bare pointers, not copies of the texts, so pass only string
  // literals or other text that outlives the form.
  auto expressao = [this](const char* titulo, const char* operador) {
    return [this, titulo, operador](ui::Component*) { Expressao(titulo, operador); };
  };
  auto acrescenta = [this](const char* texto) { return [this, texto](ui::Component*) { Acrescenta(texto); }; };
  SpeedButton3 = botao(GroupBox1, "SpeedButton3", "=", expressao("Valor igual a", "="));
  SpeedButton6 = botao(GroupBox1, "SpeedButton6", "<>", expressao("Diferente de", "<>"));
  SpeedButton14 = botao(GroupBox1, "SpeedButton14", "<", expressao("Menor que", "<"));
  SpeedButton16 = botao(GroupBox1, "SpeedButton16", ">", expressao("Maior que", ">"));
  SpeedButton13 = botao(GroupBox1, "SpeedButton13", "<=", expressao("Menor ou igual a", "<="));
  SpeedButton15 = botao(GroupBox1, "SpeedButton15", ">=", expressao("Maior ou igual a", ">="));
  SpeedButton9 = botao(GroupBox1, "SpeedButton9", "E", acrescenta(" AND "));
  SpeedButton8 = botao(GroupBox1, "SpeedButton8", "OU", acrescenta(" OR "));
  SpeedButton4 = botao(GroupBox1, "SpeedButton4", "(", acrescenta(" ( "));
  SpeedButton5 = botao(GroupBox1, "SpeedButton5", ")", acrescenta(" ) "));
  SpeedButton7 = botao(GroupBox1, "SpeedButton7", "Iniciado por", [this](ui::Component*) { ExpressaoLike(1); });
  SpeedButton11 = botao(GroupBox1, "SpeedButton11", "Contendo", [this](ui::Component*) { ExpressaoLike(2); });
  SpeedButton10 = botao(GroupBox1, "SpeedButton10", "Finalizado por", [this](ui::Component*) { ExpressaoLike(3); });
  SpeedButton12 = botao(GroupBox1, "SpeedButton12", "Período", [this](ui::Component*) { Periodo(); });
  SpeedButton1 = botao(TabSheet1, "SpeedButton1", "&Limpar", [this](ui::Component* s) { SpeedButton1Click(s); });
  SpeedButton2 = botao(TabSheet1, "SpeedButton2", "&Restaurar", [this](ui::Component* s) { SpeedButton2Click(s); });
  rotulo(TabSheet1, "Label2", "Critério");
  MemoWhere = ui::New<ui::Memo>(this, "MemoWhere");
  MemoWhere->SetParent(TabSheet1);

  // Sort page.
  rotulo(TabSheet2, "Label3", "Campos disponíveis");
  ListFieldOrder = ui::New<ui::ListBox>(this, "ListFieldOrder");
  ListFieldOrder->SetParent(TabSheet2);
  ListFieldOrder->Sorted = true;
  ListFieldOrder->OnDblClick = [this](ui::Component* s) { B_adicionaClick(s); };
  B_adiciona = botao(TabSheet2, "B_adiciona", "&Adiciona >>", [this](ui::Component* s) { B_adicionaClick(s); });
  B_Remove = botao(TabSheet2, "B_Remove", "<< &Remove", [this](ui::Component* s) { B_RemoveClick(s); });
  rotulo(TabSheet2, "Label4", "Classificar por");
  ListFieldOrderSelect = ui::New<ui::ListBox>(this, "ListFieldOrderSelect");
  ListFieldOrderSelect->SetParent(TabSheet2);
  ListFieldOrderSelect->OnDblClick = [this](ui::Component* s) { B_RemoveClick(s); };
  ckDesc = ui::New<ui::CheckBox>(this, "ckDesc");
  ckDesc->SetParent(TabSheet2);
  ckDesc->SetCaption("Decrescente");
}

// Can be called repeatedly on one form: the parameters and field lists are rebuilt each time,
// while the memo and the chosen order carry over. MainTable is kept by pointer and must stay alive
// as long as the dialog's buttons can be used.
std::string TF_FiltroGlobal::Filtro(data::Query& MainTable, bool Oculto) {
  MTable = &MainTable;
  ParametersValues.clear();
  ParametersCount = MainTable.ParamCount();
  for (int i = 0; i < ParametersCount; ++i) {
    const data::Param& p = MainTable.GetParams()[i];
    ParametersValues.push_back({p.Value(), p.Name(), p.DataType()});
  }

  std::vector<std::string> campos;
  for (int i = 0; i < MainTable.FieldCount(); ++i) campos.push_back(MainTable.Fields()[i].FieldName());
  std::vector<std::string> ordenados = campos;
  std::sort(ordenados.begin(), ordenados.end(),
            [](const std::string& a, const std::string& b) { return core::CompareText(a, b) < 0; });
  ListFieldWhere->Items().Clear();
  ListFieldOrder->Items().Clear();
  const core::StringList& escolhidos = ListFieldOrderSelect->Items();
  for (const std::string& campo : ordenados) {
    ListFieldWhere->Items().Add(campo);
    // A field already chosen for sorting is left out of the available list, whether it was stored
    // plain or with " desc", so it cannot be added twice.
    if (std::find(escolhidos.Lines().begin(), escolhidos.Lines().end(), campo) == escolhidos.Lines().end() &&
        std::find(escolhidos.Lines().begin(), escolhidos.Lines().end(), campo + " desc") == escolhidos.Lines().end())
      ListFieldOrder->Items().Add(campo);
  }

  // SpeedButton2Click brings back this text, the criterion as it stood when Filtro was called.
  StrWhere = MemoWhere->Text();

  // Runs the OK step without showing the form. A failed trial still shows its message, and the
  // EAbort then leaves Filtro, so the caller gets no text back.
  if (Oculto) {
    B_OKClick(B_OK);
    return ResultCommand;
  }
  if (ShowModal() == ui::mrOk) return ResultCommand;
  // Without OK the caller gets the query's present SQL, so it can assign the returned text in
  // either case.
  return MainTable.SQL().Text();
}

// Each part gets its own parentheses so that an OR inside cannot change how the parts combine:
// memo "A = 1 OR B = 2" and extra "C = 3" give "(A = 1 OR B = 2) AND (C = 3)". A part of blanks
// only counts as missing.
std::string TF_FiltroGlobal::Condicao() const {
  std::string memo = MemoWhere->Text();
  if (!Blank(CONDICAO_EXTRA) && !Blank(memo)) return "(" + memo + ") AND (" + CONDICAO_EXTRA + ")";
  if (!Blank(memo)) return "(" + memo + ")";
  if (!Blank(CONDICAO_EXTRA)) return "(" + CONDICAO_EXTRA + ")";
  return "";
}

// Turns the chosen fields into the list behind "order by", keeping the order in which they were
// added.
std::string TF_FiltroGlobal::Ordenacao() const {
  if (ListFieldOrderSelect->Items().Count() == 0) return "";
  std::string o = core::Trim(ListFieldOrderSelect->Items().CommaText());
  // A "field desc" entry comes quoted whole; the quote moves before " desc".
  std::string lower = core::LowerCase(o);
  std::string out;
  size_t i = 0;
  while (i < o.size()) {
    // The entry "NOME desc" with its quotes becomes "NOME" desc: at the blank, the six characters
    // up to the closing quote match, so the quote is written first and the five of " desc" follow.
    // Matching on the lower-case copy keeps the original spelling in the output.
    if (lower.compare(i, 6, " desc\"") == 0) {
      out += '"';
      out += o.substr(i, 5);
      i += 6;
    } else {
      out += o[i++];
    }
  }
  return out;
}

// Builds two statements that differ only in the added false condition: one is run as a trial, the
// other is handed out. ResultCommand and the modal result are set only after the trial succeeds.
void TF_FiltroGlobal::B_OKClick(ui::Component*) {
  std::string c = core::Trim(Condicao());
  std::string o = Ordenacao();
  std::string base = "SELECT * FROM ( " + SQL_MAINTABLE + ") X";
  std::string ordem = o.empty() ? "" : std::string(marcas::kOrderBy) + " order by " + o;
  // "1 = 0" lets the database check the whole statement without returning rows. With criterion "A
  // = 1 OR B = 2" the end reads "where (A = 1 OR B = 2) and 1 = 0"; the parentheses make the false
  // part apply to both sides of the OR.
  std::string teste = base + (c.empty() ? " where 1 = 0" : " where " + c + " and 1 = 0") + ordem;
  std::string resultado = base + (c.empty() ? "" : " where " + c) + ordem;

  try {
    // Checked before anything is sent. The parentheses added by Condicao hold the criterion
    // together only if its text cannot close them.
    if (!CriterioContido(MemoWhere->Text())) throw core::Exception(kCriterioAberto);
    Query1->Close();
    Query1->SQL().SetText(teste);
    // The wrapped statement still contains the parameters of SQL_MAINTABLE, so the values saved by
    // Filtro are set by name on the new text. A name that the statement lacks is reported like any
    // other failure here.
    for (const ParameterValue& p : ParametersValues) {
      data::Param& param = Query1->ParamByName(p.name);
      param.SetValue(p.value);
      param.SetDataType(p.dataType);
    }
    Query1->Open();
    Query1->Close();
  } catch (const core::EAbort&) {
    // Passed on as it is, so an abort does not bring up the error message.
    throw;
  } catch (const std::exception& e) {
    Query1->Close();
    ui::MessageDlg(kErroFiltro + std::string(e.what()), ui::MsgType::Error, ui::mbOK);
    // The person has already seen the reason, so the click ends with an abort. The modal result is
    // untouched and a shown dialog stays open for correction.
    throw core::EAbort();
  }
  ResultCommand = resultado;
  SetModalResult(ui::mrOk);
}

void TF_FiltroGlobal::B_CancelaClick(ui::Component*) { SetModalResult(ui::mrCancel); }

void TF_FiltroGlobal::SpeedButton1Click(ui::Component*) { MemoWhere->SetText(""); }

void TF_FiltroGlobal::SpeedButton2Click(ui::Component*) { MemoWhere->SetText(StrWhere); }

// Text is added at the end of the memo, wherever the caret stands.
void TF_FiltroGlobal::Acrescenta(const std::string& texto) { MemoWhere->SetText(MemoWhere->Text() + texto); }

// An empty string means that no field is selected; the callers test for it before building an
// expression.
std::string TF_FiltroGlobal::CampoSelecionado() const {
  int i = ListFieldWhere->ItemIndex();
  return i < 0 ? "" : ListFieldWhere->Items()[i];
}

// Writes a typed value in the form its field type needs: strings and memos become quoted literals,
// dates go through DataSQL, and other types keep the text as typed, so 10 stays 10. An invalid
// date shows a message and aborts, so the calling method appends nothing.
std::string TF_FiltroGlobal::FormataValor(const std::string& campo, const std::string& valor) {
  const data::Field& f = MTable->FieldByName(campo);
  if (f.DataType() == data::ftString || f.DataType() == data::ftMemo) return aspas::Literal(valor);
  if (f.DataType() == data::ftDateTime) {
    std::string out;
    if (!filtro::DataSQL(valor, out)) {
      ui::MessageDlg("Data Inválida!\n\rEstilo válido : DD/MM/AAAA", ui::MsgType::Error, ui::mbOK);
      throw core::EAbort();
    }
    return out;
  }
  return valor;
}

// The value is asked for before the field is checked, so the input box appears even with no field
// selected. An empty value adds nothing. For a numeric field, operator ">=" and value 10, the
// field's identifier followed by ">= 10" is appended.
void TF_FiltroGlobal::Expressao(const std::string& titulo, const std::string& operador) {
  std::string valor = ui::InputBox(titulo, "", "");
  std::string campo = CampoSelecionado();
  if (campo.empty()) {
    ui::MessageDlg(kSemCampo, ui::MsgType::Error, ui::mbOK);
    return;
  }
  if (valor.empty()) return;
  Acrescenta(" " + aspas::Identificador(campo) + " " + core::Trim(operador) + " " + FormataValor(campo, valor));
}

void TF_FiltroGlobal::ExpressaoLike(int opcao) {
  std::string campo = CampoSelecionado();
  if (campo.empty()) throw core::Exception("Nenhum campo foi selecionado !");
  const char* titulos[] = {"Iniciado por", "Contendo", "Finalizado por"};
  // The clamp keeps the title index between 0 and 2 for any opcao.
  std::string valor = ui::InputBox(titulos[std::clamp(opcao, 1, 3) - 1], "", "");
  if (valor.empty()) return;
  std::string v = core::Trim(valor);
  // For the value "ab" the options give "ab%", "%ab%" and "%ab". The pattern is written as a
  // string literal whatever the field's type, so FormataValor is not used here.
  if (opcao == 1) v = v + "%";
  if (opcao == 2) v = "%" + v + "%";
  if (opcao == 3) v = "%" + v;
  Acrescenta(" " + aspas::Identificador(campo) + " like " + aspas::Literal(v));
}

void TF_FiltroGlobal::Periodo() {
  std::string campo = CampoSelecionado();
  if (campo.empty()) {
    ui::MessageDlg(kSemCampo, ui::MsgType::Error, ui::mbOK);
    return;
  }
  // Both values are asked before either is checked.
  std::string inicial = ui::InputBox("Valor Inicial", "", "");
  std::string final_ = ui::InputBox("Valor Final", "", "");
  // Both values are formatted before anything is appended, so an invalid date in either one leaves
  // the memo unchanged.
  inicial = FormataValor(campo, inicial);
  final_ = FormataValor(campo, final_);
  Acrescenta(" " + aspas::Identificador(campo) + " BETWEEN " + inicial + " AND " + final_);
}

// Moves the selected field to the sort list. The direction is fixed at this moment from ckDesc;
// ticking the box later does not change entries already added.
void TF_FiltroGlobal::B_adicionaClick(ui::Component*) {
  int i = ListFieldOrder->ItemIndex();
  if (i < 0) return;
  std::string campo = ListFieldOrder->Items()[i];
  ListFieldOrderSelect->Items().Add(ckDesc->Checked() ? campo + " desc" : campo);
  ListFieldOrder->Items().Delete(i);
  // With the selection cleared, another click does nothing until a field is picked again.
  ListFieldOrder->SetItemIndex(-1);
}

void TF_FiltroGlobal::B_RemoveClick(ui::Component*) {
  int i = ListFieldOrderSelect->ItemIndex();
  if (i < 0) return;
  std::string campo = ListFieldOrderSelect->Items()[i];
  // The size test comes first because size() - 5 would wrap around for shorter names. "NOME desc"
  // has nine characters: the last five match and are cut, leaving "NOME" for the available list.
  if (campo.size() >= 5 && core::LowerCase(campo.substr(campo.size() - 5)) == " desc")
    campo.erase(campo.size() - 5);
  ListFieldOrderSelect->Items().Delete(i);
  ListFieldOrderSelect->SetItemIndex(-1);
  InsereOrdenado(*ListFieldOrder, campo);
}
