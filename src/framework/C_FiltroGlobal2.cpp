/*
 * Lets the person edit rows of criteria in a grid and turns them into the WHERE lines of a query's
 * SQL text. Filtro drives it: it lists the fields of MTable, shows the form, cuts the old filter
 * and the ordering out of a working copy of the text, has MontaCriterio write the new lines, and
 * opens QryTeste with the result. Only a text that opens there reaches MTable, with the ordering
 * lines put back behind it. Q_Criterio holds the rows, the controls edit them through DS_Criterio,
 * and ParametersValues carries the parameter values of MTable across the change of text.
 */
#include "framework/C_FiltroGlobal2.h"

#include "framework/AspasSQL.h"
#include "framework/BarraDeFerramentas.h"
#include "framework/FiltroSQL.h"
#include "framework/MarcasSQL.h"
#include "framework/TabelaDeCriterios.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "platform/ui/Dialogs.h"


namespace {

constexpr const char* kDataInvalida = "Data Inválida!\n\rFormato válido : DD/MM/AAAA";
constexpr const char* kErroCriterio = "Erro no Critério de Seleção!";

// The three LIKE operators differ only in where MontaCriterio puts the % signs. An unknown word
// gives an empty text, which MontaCriterio turns into a failure, so a new operator has to be added
// here as well as to the items of DBComboBox2.
std::string OperadorSQL(const std::string& operador) {
  if (operador == "ENTRE") return "BETWEEN";
  if (operador == "INICIADO" || operador == "FINALIZADO" || operador == "CONTENDO") return "LIKE";
  if (operador == "IGUAL") return "=";
  if (operador == "MAIOR") return ">";
  if (operador == "MAIOR IGUAL") return ">=";
  if (operador == "MENOR") return "<";
  if (operador == "MENOR IGUAL") return "<=";
  if (operador == "DIFERENTE") return "<>";
  if (operador == "NULO") return "IS NULL";
  if (operador == "DENTRO") return "IN";
  return "";
}

// Field types other than these two and ftDateTime end up as quoted literals in FormataValor.
bool CampoNumerico(const data::Field& f) {
  return f.DataType() == data::ftInteger || f.DataType() == data::ftFloat;
}

//! The value as SQL for the field: a number for a numeric field (false when
//! it is none), TO_DATE of the parsed date for a date field (the invalid-date
//! message and the silent abort when it is none), a quoted literal otherwise.
bool FormataValor(const data::Field& campo, const std::string& valor, std::string& out) {
  if (CampoNumerico(campo)) return filtro::NumeroSQL(valor, out);
  if (campo.DataType() == data::ftDateTime) {
    if (!filtro::DataSQL(valor, out)) {
      ui::MessageDlg(kDataInvalida, ui::MsgType::Error, ui::mbOK);
      // Raised rather than returned as false, so it leaves MontaCriterio and Filtro at once: the
      // person sees just the date message, not the general criterion error as well, and MTable is
      // still untouched.
      throw core::EAbort();
    }
    return true;
  }
  out = aspas::Literal(valor);
  return true;
}

}  // namespace

TF_FiltroGlobal2::TF_FiltroGlobal2(ui::Component* owner) : ui::Form(owner) {
  SetName("F_FiltroGlobal2");
  SetCaption("Filtro");
  SetBorderStyle(ui::BorderStyle::bsSingle);
  SetPosition(ui::Position::poScreenCenter);

  barra::CriaBarraOkCancela(
      *this, "B_OK", [this](ui::Component* s) { B_OK1Click(s); }, "B_Cancela",
      [this](ui::Component* s) { B_Cancela1Click(s); })
      .Entrega(Panel_ToolBar, ToolBar1, B_OK, B_Cancela);

  Panel_Header = ui::New<ui::Panel>(this, "Panel_Header");
  Panel_Header->SetParent(this);
  Panel_Header->SetAlign(ui::Align::Top);
  const char* titulos[] = {"Critério de Seleção", "Campo", "Operador", "Valor"};
  for (int i = 0; i < 4; ++i) {
    auto* l = ui::New<ui::Label>(this, "Label" + std::to_string(i + 1));
    l->SetParent(Panel_Header);
    l->SetCaption(titulos[i]);
  }

  // Criteria rows: kept in the cache only.
  Q_Criterio = std::make_unique<data::Query>("Data_base");
  Q_Criterio->Name = "Q_Criterio";
  Upd_Criterio = std::make_unique<data::UpdateSQL>();
  Upd_Criterio->Name = "Upd_Criterio";
  criterios::PreparaTabela(*Q_Criterio, *Upd_Criterio);
  // Connected before the first Open, so each inserted row gets its defaults.
  Q_Criterio->AfterInsert = [this](data::DataSet& ds) { Q_CriterioAfterInsert(ds); };
  DS_Criterio = std::make_unique<data::DataSource>(Q_Criterio.get());
  QryTeste = std::make_unique<data::Query>("Data_Base");
  QryTeste->Name = "QryTeste";

  DBNavigator1 = ui::New<ui::DBNavigator>(this, "DBNavigator1");
  DBNavigator1->SetParent(Panel_Header);
  DBNavigator1->DataSource = DS_Criterio.get();
  DBNavigator1->ConfirmDelete = false;

  DBCtrlGrid1 = ui::New<ui::Panel>(this, "DBCtrlGrid1");
  DBCtrlGrid1->SetParent(this);
  DBCtrlGrid1->SetAlign(ui::Align::Client);
  auto combo = [this](const char* name, const char* field) {
    auto* c = ui::New<ui::DBComboBox>(this, name);
    c->SetParent(DBCtrlGrid1);
    // A drop-down list takes no free typing, so a choice is one of the listed words.
    c->Style = ui::ComboBoxStyle::csDropDownList;
    c->SetDataSource(DS_Criterio.get());
    c->SetDataField(field);
    return c;
  };
  auto edit = [this](const char* name, const char* field) {
    auto* e = ui::New<ui::DBEdit>(this, name);
    e->SetParent(DBCtrlGrid1);
    e->SetDataSource(DS_Criterio.get());
    e->SetDataField(field);
    return e;
  };
  DBComboBox3 = combo("DBComboBox3", "CONECTOR");
  // MontaCriterio compares with these exact words, as OperadorSQL does with the operators below; a
  // changed item must be changed there too.
  DBComboBox3->Items().Add("E");
  DBComboBox3->Items().Add("OU");
  DBComboBox1 = combo("DBComboBox1", "CAMPO");
  DBComboBox2 = combo("DBComboBox2", "OPERADOR");
  for (const char* op : {"CONTENDO", "DENTRO", "DIFERENTE", "ENTRE", "FINALIZADO", "IGUAL", "INICIADO", "MAIOR",
                         "MAIOR IGUAL", "MENOR", "MENOR IGUAL", "NULO"})
    DBComboBox2->Items().Add(op);
  DBComboBox2->Sorted = true;
  DBComboBox2->OnChange = [this](ui::Component* s) { DBComboBox2Change(s); };
  DBEdit1 = edit("DBEdit1", "VALOR1");
  DBEdit1->OnClick = [this](ui::Component* s) { DBEdit1Click(s); };
  DBEdit2 = edit("DBEdit2", "VALOR2");
  DBEdit2->OnClick = [this](ui::Component* s) { DBEdit2Click(s); };
  DBEdit2->OnDblClick = [this](ui::Component* s) { DBEdit2Click(s); };
  // Entry by keyboard raises no click, so the read-only state is also refreshed when the focus
  // arrives.
  DBEdit2->OnEnter = [this](ui::Component* s) { DBEdit2Click(s); };
}

// Members are destroyed before the base class, so controls left to ui::Form would outlive the data
// source they point to.
TF_FiltroGlobal2::~TF_FiltroGlobal2() {
  // The controls link to DS_Criterio: they go first.
  DestroyComponents();
}

void TF_FiltroGlobal2::B_OK1Click(ui::Component*) { SetModalResult(ui::mrOk); }

void TF_FiltroGlobal2::B_Cancela1Click(ui::Component*) { SetModalResult(ui::mrCancel); }

void TF_FiltroGlobal2::Q_CriterioAfterInsert(data::DataSet& ds) {
  ds.FieldByName("CONECTOR").SetAsString("E");
  ds.FieldByName("OPERADOR").SetAsString("IGUAL");
  // CampoDefault is the first field of the filtered query, or empty when it has none; a field
  // already selected in the combo is not overwritten.
  if (DBComboBox1->ItemIndex() < 0) ds.FieldByName("CAMPO").SetAsString(CampoDefault);
}

// The second value counts only for ENTRE. The state is worked out from the operator shown at that
// moment, because the same edit serves every row.
void TF_FiltroGlobal2::AjustaValor2() {
  bool entre = core::Trim(DBComboBox2->Text()) == "ENTRE";
  DBEdit2->SetReadOnly(!entre);
  DBEdit2->SetCursor(entre ? ui::crIBeam : ui::crNo);
}

void TF_FiltroGlobal2::DBEdit2Click(ui::Component*) { AjustaValor2(); }

void TF_FiltroGlobal2::DBEdit1Click(ui::Component*) {
  // NULO takes no value, so the first edit is locked for it.
  bool nulo = core::Trim(DBComboBox2->Text()) == "NULO";
  DBEdit1->SetReadOnly(nulo);
  DBEdit1->SetCursor(nulo ? ui::crNo : ui::crIBeam);
}

void TF_FiltroGlobal2::DBComboBox2Change(ui::Component*) {
  // With no row to work on there is nothing to edit. An empty set that is in the middle of an
  // insert is not in browse state and passes.
  if (!Q_Criterio->Active() || (Q_Criterio->State() == data::dsBrowse && Q_Criterio->IsEmpty())) return;
  std::string operador = core::Trim(DBComboBox2->Text());
  // ENTRE needs both values, so nothing is cleared. Changing from ENTRE with 10 and 20 to MAIOR
  // keeps 10 and drops 20; changing to NULO drops both.
  if (operador == "ENTRE") return;
  DS_Criterio->Edit();
  if (operador == "NULO") Q_Criterio->FieldByName("VALOR1").SetAsString("");
  Q_Criterio->FieldByName("VALOR2").SetAsString("");
}

bool TF_FiltroGlobal2::MontaCriterio(data::Query& MTable, std::vector<std::string>& lines) {
  lines.clear();
  data::DataSet& q = *Q_Criterio;
  // Settles a row still being edited, so that the walk reads it as the person left it.
  q.CheckBrowseMode();
  q.First();
  bool primeira = true;
  while (!q.Eof()) {
    std::string conector = core::Trim(q.FieldByName("CONECTOR").AsString());
    std::string operador = core::Trim(q.FieldByName("OPERADOR").AsString());
    std::string valor1 = core::Trim(q.FieldByName("VALOR1").AsString());
    std::string valor2 = core::Trim(q.FieldByName("VALOR2").AsString());
    data::Field& campo = MTable.FieldByName(core::Trim(q.FieldByName("CAMPO").AsString()));

    std::string sqlConector;
    // The first row follows WHERE directly, so its connector is ignored whatever it holds.
    if (!primeira) sqlConector = conector == "E" ? "AND" : conector == "OU" ? "OR" : "";
    std::string sqlOperador = OperadorSQL(operador);
    if (sqlOperador.empty()) return false;

    // Stays empty for NULO, whose line ends after IS NULL.
    std::string valor;
    if (operador == "DENTRO") {
      std::vector<std::string> itens;
      if (!filtro::SeparaLista(valor1, itens)) return false;
      std::string lista;
      for (const std::string& item : itens) {
        // Items are formatted one by one, so a single bad item rejects the whole list. Items 1, 2
        // and 3 on a numeric field give (1, 2, 3).
        std::string v;
        if (!FormataValor(campo, item, v)) return false;
        lista += (lista.empty() ? "" : ", ") + v;
      }
      valor = "(" + lista + ")";
    } else if (operador != "NULO") {
      std::string v1 = valor1;
      // The % signs go in before formatting so that they fall inside the quoted literal: ana
      // becomes %ana% for CONTENDO, ana% for INICIADO and %ana for FINALIZADO.
      if (operador == "INICIADO") v1 = v1 + "%";
      if (operador == "FINALIZADO") v1 = "%" + v1;
      if (operador == "CONTENDO") v1 = "%" + v1 + "%";
      if (!FormataValor(campo, v1, valor)) return false;
      // BETWEEN takes its second bound after AND, as in 10 AND 20; both bounds go through the same
      // check.
      if (operador == "ENTRE") {
        std::string v2;
        if (!FormataValor(campo, valor2, v2)) return false;
        valor += " AND " + v2;
      }
    }

    // Written with the first row, so an empty set gives no lines at all. The next Filtro finds the
    // marker line and cuts the filter from there.
    if (primeira) {
      lines.push_back(marcas::kWhere);
      lines.push_back("WHERE ");
    }
    // A second row with OU, NOME, CONTENDO and ana becomes OR, two spaces, the quoted field, LIKE
    // and the quoted %ana%. Each row stays on its own line.
    lines.push_back(sqlConector + "  " + aspas::Identificador(campo.FieldName()) + " " + sqlOperador + " " + valor);
    primeira = false;
    q.Next();
  }
  return true;
}

void TF_FiltroGlobal2::Filtro(data::Query& MTable) {
  // 1-3: the field list, the parameter values and the text as it stands.
  DBComboBox1->Items().Clear();
  for (int i = 0; i < MTable.FieldCount(); ++i) DBComboBox1->Items().Add(MTable.Fields()[i].FieldName());
  CampoDefault = MTable.FieldCount() > 0 ? MTable.Fields()[0].FieldName() : "";
  // A cancelled dialog or a raised error leaves old values here, so they are dropped before the
  // new ones are collected.
  ParametersValues.clear();
  for (int i = 0; i < MTable.ParamCount(); ++i) ParametersValues.push_back(MTable.GetParams()[i].Value());
  // The cuts and additions below work on this list; MTable gets it only after the test has passed.
  core::StringList texto = MTable.SQL().Strings();
  core::StringList ordem;

  // 4: the person edits the criteria.
  if (!Q_Criterio->Active()) Q_Criterio->Open();
  Q_Criterio->First();
  OK = false;
  if (ShowModal() != ui::mrOk) return;

  // 5-7: keep the ordering part, drop the old filter.
  const int w = marcas::UltimaLinhaCom(texto, marcas::kWhere);
  const int o = marcas::UltimaLinhaCom(texto, marcas::kOrderBy);
  if (o >= 0) {
    while (texto.Count() > o) {
      ordem.Add(texto[o]);
      // The lines behind close up after each deletion, so the next one to move is again at o.
      texto.Delete(o);
    }
  }
  if (w >= 0)
    while (texto.Count() > w) texto.Delete(w);

  // 8: the new criterion.
  std::vector<std::string> criterio;
  // A failure can leave some lines in criterio. They reach only texto, which is then discarded
  // because montado skips the test.
  bool montado = MontaCriterio(MTable, criterio);
  for (const std::string& l : criterio) texto.Add(l);

  // 9: the database judges the text on a query that returns no row.
  bool passou = false;
  if (montado) {
    QryTeste->Close();
    QryTeste->SQL().Assign(texto);
    QryTeste->SQL().Add(criterio.empty() ? "WHERE 1 = 0" : "AND 1 = 0");
    try {
      // Values are matched by position, so the parameters must keep their order in the new text.
      for (int i = 0; i < QryTeste->ParamCount() && i < static_cast<int>(ParametersValues.size()); ++i)
        QryTeste->GetParams()[i].SetValue(ParametersValues[static_cast<size_t>(i)]);
      QryTeste->Open();
    } catch (const std::exception&) {
      // A rejected criterion is reported below by its own message.
    }
    // The state of the query decides, so an opening that raised an error counts as a rejection.
    passou = QryTeste->Active();
    QryTeste->Close();
  }

  // 10-11: apply it, or tell the person.
  if (passou) {
    MTable.SQL().Assign(texto);
    for (int i = 0; i < ordem.Count(); ++i) MTable.SQL().Add(ordem[i]);
    // The text was replaced, so the saved values are put back before the query opens.
    for (int i = 0; i < MTable.ParamCount() && i < static_cast<int>(ParametersValues.size()); ++i)
      MTable.GetParams()[i].SetValue(ParametersValues[static_cast<size_t>(i)]);
    MTable.Open();
    // Set last: an error while opening MTable leaves OK false.
    OK = true;
  } else {
    ui::MessageDlg(kErroCriterio, ui::MsgType::Error, ui::mbOK);
  }
  ParametersValues.clear();
}
