/*
 * Collects helpers for the rest of the library: short lookups and commands on the database
 * "Data_Base", text and hex conversion, and checks on datasets and the controls bound to them.
 * Most database helpers create a query of their own, run it and return a copied value, while
 * AbreQuery hands the open query to its caller. Table, column and sequence names are joined into
 * the SQL text, whereas values travel as parameters. The required-field check ties the last group
 * together: it finds the control of an empty field, focuses it, and names it by its label.
 */
#include "services/U_KAVRO.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"

namespace {

// A search without rows gives Null, not an error. When several rows match, the first one fetched
// counts, and MontaBusca sets no order, so the key and condition should identify a single row.
core::Variant PrimeiraColuna(data::Query& q) {
  if (q.IsEmpty() || q.FieldCount() == 0) return core::Variant::Null();
  return q.Fields()[0].Value();
}

// The parentheses keep an OR inside the condition from escaping the key test: "A = 1 OR B = 2"
// becomes "WHERE key = :1 AND (A = 1 OR B = 2)". Only the key value is a parameter; the other
// arguments must be valid SQL text.
void MontaBusca(data::Query& q, const std::string& tabela, const std::string& colunas,
                const std::string& campoChave, const std::string& condicao) {
  q.SQL().Add("SELECT " + colunas + " FROM " + tabela + " WHERE " + campoChave + " = :1");
  if (!condicao.empty()) q.SQL().Add("AND (" + condicao + ")");
}

}  // namespace

core::Variant BuscaValor(const std::string& tabela, const std::string& coluna, const std::string& campoChave,
                         const std::string& condicao, const core::Variant& valor) {
  data::Query q("Data_Base");
  MontaBusca(q, tabela, coluna, campoChave, condicao);
  // The key is bound as text whatever its type, so Oracle converts it when the key column is
  // numeric. BuscaRegistro binds the variant itself instead.
  q.ParamByName("1").SetAsString(valor.AsString());
  q.Open();
  return PrimeiraColuna(q);
}

// Copies the first row into parameters that outlive the query, one per column with the column's
// name and type. The values are stored as text and a null becomes an empty text, so the caller
// cannot tell the two apart; no row at all gives nullptr.
std::unique_ptr<data::Params> BuscaRegistro(const std::string& tabela, const std::string& colunas,
                                            const std::string& campoChave, const std::string& condicao,
                                            const core::Variant& valor) {
  data::Query q("Data_Base");
  MontaBusca(q, tabela, colunas, campoChave, condicao);
  q.ParamByName("1").SetValue(valor);
  q.Open();
  if (q.IsEmpty()) return nullptr;
  auto params = std::make_unique<data::Params>();
  for (int i = 0; i < q.FieldCount(); ++i) {
    const data::Field& f = q.Fields()[i];
    data::Param& p = params->CreateParam(f.DataType(), f.FieldName(), data::ptInputOutput);
    p.SetValue(core::Variant(f.IsNull() ? std::string() : f.AsString()));
  }
  return params;
}

// The argument serves both as the select list and as the field name looked up afterwards, so it
// must be a plain column name, not an expression. The statement has no WHERE and the first row is
// used.
core::Variant GetConfiguracao(const std::string& coluna) {
  data::Query q("Data_Base");
  q.SQL().Add("SELECT " + coluna + " FROM KAVRO.CONFIG_KAVRO");
  q.Open();
  if (q.IsEmpty()) return core::Variant::Null();
  return q.FieldByName(coluna).Value();
}

// The resource name must match whole, the API name only in part, both without regard to case:
// "bol" finds an API named "Boletos". A % or _ in nomeApi acts as a LIKE wildcard. An API without
// a url does not count.
bool ExisteIntegracaoApi(const std::string& nomeApi, const std::string& nomeRecurso) {
  data::Query q("Data_Base");
  q.SQL().Add("SELECT 1");
  q.SQL().Add("  FROM KAVRO_MAT.integracao_api ia, KAVRO_MAT.integracao_recurso ir");
  q.SQL().Add(" WHERE ia.id_integracao_api = ir.id_integracao_api");
  q.SQL().Add("   AND UPPER(ir.nome_recurso) = UPPER(:NomeRecurso)");
  q.SQL().Add("   AND UPPER(ia.nome) LIKE '%' || UPPER(:nomeApi) || '%'");
  q.SQL().Add("   AND ia.url IS NOT NULL");
  q.ParamByName("NomeRecurso").SetAsString(nomeRecurso);
  q.ParamByName("nomeApi").SetAsString(nomeApi);
  q.Open();
  return !q.IsEmpty();
}

// Each successful call uses up a number of the sequence, and a rollback does not give it back, so
// gaps are normal.
double GetSequencia(const std::string& nome) {
  const std::string nomeLimpo = core::Trim(nome);
  try {
    data::Query q("Data_Base");
    q.SQL().Add("SELECT " + nomeLimpo + ".NEXTVAL SEQUENCIAL FROM DUAL");
    q.Open();
    return q.FieldByName("SEQUENCIAL").AsFloat();
  } catch (const core::EDatabaseError& e) {
    // A wait for a lock given up (its timeout, a cancel) and a failing marks
    // file are told as they are: the sequence is there.
    if (e.OracleCode() == 54 || e.OracleCode() == 1013 || e.OracleCode() == 1114) throw;
    throw core::Exception("Sequence " + nomeLimpo + " não existe!");
  } catch (const std::exception&) {
    // Any other failure: the caller is told the sequence is missing, the
    // only one a generated name can have in practice.
    throw core::Exception("Sequence " + nomeLimpo + " não existe!");
  }
}

core::TDateTime GetDataServidor() {
  data::Query q("Data_Base");
  // The quotes keep the alias in mixed case; Oracle would otherwise turn it into DATA.
  q.SQL().Add("SELECT SYSDATE \"Data\" FROM DUAL");
  q.Open();
  return q.FieldByName("Data").AsDateTime();
}

core::Variant GetEmpresaAtual() {
  data::Query q("Data_Base");
  q.SQL().Add("select KAVRO.PKG_KAVRO.Get_Empresa EMPRESA from dual");
  q.Open();
  return core::Variant(q.FieldByName("EMPRESA").AsInteger());
}

std::string GetNomeEmpresa(double codigoEmpresa) {
  // Zero and negative codes stand for all companies and are answered without a query.
  if (codigoEmpresa <= 0) return "<Todas>";
  data::Query q("Data_Base");
  q.SQL().Add("select RAZAO_SOCIAL NOME from KAVRO_FIS.EMPRESA WHERE Codigo_Empresa=:empresa");
  q.ParamByName("empresa").SetAsFloat(codigoEmpresa);
  q.Open();
  return core::AnsiUpperCase(q.FieldByName("NOME").AsString());
}

// Gives nullptr for a missing row, a null logo, bytes that cannot be read as a picture and a
// failed query alike, so a caller cannot use it to notice a database error.
std::shared_ptr<const print::ReportPicture> GetLogotipoEmpresa() {
  try {
    data::Query q("Data_Base");
    q.SQL().Add("SELECT LOGOTIPO FROM KAVRO_FIS.EMPRESA WHERE CODIGO_EMPRESA = KAVRO.PKG_KAVRO.GET_EMPRESA");
    q.Open();
    if (q.IsEmpty() || q.FieldByName("LOGOTIPO").IsNull()) return nullptr;
    return print::ReportPicture::FromBytes(q.FieldByName("LOGOTIPO").Value().AsBytes());
  } catch (const std::exception&) {
    return nullptr;  // a missing or unreadable logo only leaves the report without it
  }
}

std::string GetUsuarioBanco() {
  data::Query q("Data_Base");
  // USER is a reserved word in Oracle, so it can be an alias only in quotes.
  q.SQL().Add("select user \"USER\" from dual");
  q.Open();
  return q.FieldByName("USER").AsString();
}

// Hands the parameters over once: the rows are read into "name=value" lines and then deleted, so a
// second call finds only rows written since. A row named "*BDE*LANG" with the value "PT" gives
// "LANG=PT". In LIKE the asterisks are ordinary characters; only the % is a wildcard.
std::string LeParametrosSessaoBDE() {
  auto q = std::make_unique<data::Query>("data_base");
  q->SQL().Add("select * from kavro.kavro_session where name like '*BDE*%' order by n_value");
  q->Open();
  core::StringList linhas;
  for (q->First(); !q->Eof(); q->Next()) {
    linhas.Add(SubstituiTexto(q->FieldByName("name").AsString(), "*BDE*", "") + "=" +
               q->FieldByName("c_value").AsString());
  }
  q->Close();
  q->SQL().Clear();
  // Uses the same pattern as the select above; if the two differed, rows would be deleted unread
  // or returned again.
  q->SQL().Add("delete kavro.kavro_session where name like '*BDE*%'");
  q->ExecSQL();
  return linhas.Text();
}

// Stores one value per call under the key, in the column that fits its type: an integer 5 with key
// 10 fills CHAVE with 10 and NUMERO with 5. Any type not listed raises before a statement runs.
void GravaClausulaIn(int chave, const core::Variant& valor) {
  std::string coluna;
  switch (valor.Type()) {
    case core::VarType::Integer:
    case core::VarType::Double:
    case core::VarType::Currency:
      coluna = "NUMERO ) ";
      break;
    case core::VarType::DateTime:
      coluna = "DATA )";
      break;
    case core::VarType::String:
      coluna = "CARACTER ) ";
      break;
    default:
      throw core::Exception("Tipo de dado inválido!");
  }
  data::Query q("Data_Base");
  q.SQL().Add("INSERT INTO KAVRO.CLAUSULA_IN ( CHAVE , ");
  q.SQL().Add(coluna);
  q.SQL().Add("VALUES ( :CHAVE , :DADOS )");
  q.ParamByName("CHAVE").SetAsInteger(chave);
  // Bound as text also for numbers and dates, so the session's NLS settings decide how Oracle
  // reads them.
  q.ParamByName("DADOS").SetAsString(valor.AsString());
  q.ExecSQL();
}

// Removes every value stored under the key. Without it, values written later under the same key
// would join the old ones.
void LimpaClausulaIn(int chave) {
  data::Query q("Data_Base");
  q.SQL().Add("DELETE KAVRO.CLAUSULA_IN WHERE CHAVE = :Chave");
  q.ParamByName("Chave").SetAsInteger(chave);
  q.ExecSQL();
}

// Opens the new query in a local first, so if the SQL fails the caller's query stays untouched. On
// success the previous query is destroyed and pointers to it become invalid; the returned pointer
// is owned by the query argument.
data::Query* AbreQuery(std::unique_ptr<data::Query>& query, const std::string& sql) {
  auto q = std::make_unique<data::Query>("data_base");
  q->SQL().Clear();
  q->SQL().Add(sql);
  q->Open();
  query = std::move(q);
  return query.get();
}

// Works in one pass from left to right and does not search the inserted text again, so replacing
// "a" by "aa" ends. Matches do not overlap: "aaa" with "aa" replaced by "b" gives "ba".
std::string SubstituiTexto(std::string_view texto, std::string_view antigo, std::string_view novo) {
  // An empty search text would be found at the same position for ever, since pos would not
  // advance.
  if (antigo.empty()) return std::string(texto);
  std::string resultado;
  size_t pos = 0;
  for (;;) {
    size_t achado = texto.find(antigo, pos);
    if (achado == std::string_view::npos) break;
    resultado.append(texto.substr(pos, achado - pos));
    resultado.append(novo);
    pos = achado + antigo.size();
  }
  resultado.append(texto.substr(pos));
  return resultado;
}

// Each SQL line is handled alone, so a text that runs over a line break is not found.
void SubstituiTextoSQL(data::Query& query, std::string_view antigo, std::string_view novo) {
  for (int i = 0; i < query.SQL().Count(); ++i) query.SQL().Set(i, SubstituiTexto(query.SQL()[i], antigo, novo));
}

// Every line is trimmed and followed by one blank, and the last blank is trimmed off. An empty
// line still adds its blank: "a", "" and "b" give "a  b" with two blanks.
std::string JuntaLinhas(std::string_view texto) {
  core::StringList linhas;
  linhas.SetText(texto);
  std::string resultado;
  for (const std::string& linha : linhas.Lines()) resultado += core::Trim(linha) + " ";
  return core::Trim(resultado);
}

namespace {

std::u16string ParaUtf16(std::string_view texto) {
  std::u16string out;
  for (char32_t cp : core::ToCodePoints(texto)) {
    // Code points above 0xFFFF need two units: 0x1F600 less 0x10000 is 0xF600, whose upper bits
    // give 0xD83D and whose lower ten bits give 0xDE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string DeUtf16(const std::u16string& unidades) {
  std::u32string cps;
  for (size_t i = 0; i < unidades.size(); ++i) {
    char32_t u = unidades[i];
    // Joins a high unit only with a low unit right after it, reversing ParaUtf16: 0xD83D and
    // 0xDE00 give 0x1F600 again. A unit without its partner is passed on alone.
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < unidades.size() && unidades[i + 1] >= 0xDC00 &&
        unidades[i + 1] < 0xE000) {
      u = 0x10000 + ((u - 0xD800) << 10) + (unidades[i + 1] - 0xDC00);
      ++i;
    }
    cps.push_back(u);
  }
  return core::FromCodePoints(cps);
}

int DigitoHex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

// Writes four digits for each UTF-16 unit, low byte first: "A" is 0x0041 and becomes "4100".
// HexParaTexto relies on this byte order.
std::string TextoParaHex(std::string_view texto) {
  static const char* kDigitos = "0123456789ABCDEF";
  std::string hex;
  for (char16_t u : ParaUtf16(texto)) {
    for (unsigned byte : {static_cast<unsigned>(u & 0xFF), static_cast<unsigned>(u >> 8)}) {
      hex.push_back(kDigitos[byte >> 4]);
      hex.push_back(kDigitos[byte & 0xF]);
    }
  }
  return hex;
}

// Reverses TextoParaHex and accepts digits in either case. It stops at the first pair that is not
// hex and keeps what it has; an odd last digit or a last byte without its partner is dropped, so
// "41004" gives "A".
std::string HexParaTexto(std::string_view hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    int alto = DigitoHex(hex[i]), baixo = DigitoHex(hex[i + 1]);
    if (alto < 0 || baixo < 0) break;
    bytes.push_back(static_cast<char>(alto * 16 + baixo));
  }
  std::u16string unidades;
  // The casts to unsigned char matter where char is signed: a byte such as 0xE9 would otherwise be
  // extended with ones and spoil the upper half of the unit.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    unidades.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                             (static_cast<unsigned char>(bytes[i + 1]) << 8)));
  return DeUtf16(unidades);
}

// Both values are computed before the call, unlike with the ?: operator, so neither argument may
// depend on the condition to be valid.
core::Variant IIF(const core::Variant& condicao, const core::Variant& verdadeiro, const core::Variant& falso) {
  return condicao.AsBoolean() ? verdadeiro : falso;
}

bool RegistroAlterado(const data::DataSet* query) {
  // A record being inserted counts as a record, also in an empty list.
  if (query == nullptr || !query->Active() || (query->IsEmpty() && query->State() != data::dsInsert)) return false;
  for (int i = 0; i < query->FieldCount(); ++i) {
    const data::Field& f = query->Fields()[i];
    // Blob and memo fields are judged by their modified flag, not by comparing contents.
    if (f.DataType() == data::ftBlob || f.DataType() == data::ftMemo) {
      if (f.Modified()) return true;
    } else if (query->State() == data::dsEdit) {
      // Compares the texts, so a value changed and then typed back counts as unchanged.
      if (f.NewValue().AsString() != f.OldValue().AsString()) return true;
    } else if (query->State() == data::dsInsert) {
      // In a new record any field with a value counts, including one filled in by code and not by
      // the user.
      if (!f.IsNull()) return true;
    }
  }
  return false;
}

namespace {

//! The field a control of the kinds the required-field check knows is bound
//! to, tested in the check's order; nullptr for any other control.
const std::string* CampoDoControle(ui::Control* c) {
  if (auto* e = dynamic_cast<ui::DBEdit*>(c)) return &e->DataField();
  if (auto* m = dynamic_cast<ui::DBMemo*>(c)) return &m->DataField();
  if (auto* l = dynamic_cast<ui::DBLookupComboBox*>(c)) return &l->DataField();
  if (auto* s = dynamic_cast<ui::DBSpinEdit*>(c)) return &s->DataField();
  return nullptr;
}

}  // namespace

// Stops at the first field that is null or empty, in the order of campos, so the user sees one
// message at a time. Without a matching control the message shows the column name; with one, its
// label's caption when a label is linked to it. The focus moves before the message opens, and
// EAbort then keeps the caller from going on.
void ValidaCamposObrigatorios(data::DataSet& dataSet, const std::vector<std::string>& campos,
                              ui::Control* parent) {
  for (const std::string& campo : campos) {
    const data::Field& field = dataSet.FieldByName(campo);
    if (!field.IsNull() && !field.AsString().empty()) continue;
    std::string nome = campo;
    if (ui::Control* controle = LocalizaControleCampo(parent, campo)) {
      FocaControle(controle);
      if (ui::Label* label = LocalizaLabelControle(controle->Parent(), controle)) nome = label->Caption();
    }
    ui::MessageDlg("Atenção! O Campo " + nome + " deve ser preenchido. Por favor verifique!", ui::MsgType::Error,
                   ui::mbOK);
    throw core::EAbort();
  }
}

// Searches depth first, the children of a container before the container itself, and returns the
// first match. The field name is compared exactly, so "Codigo" does not find a control bound to
// "CODIGO".
ui::Control* LocalizaControleCampo(ui::Control* parent, const std::string& campo) {
  if (parent == nullptr) return nullptr;
  for (ui::Control* child : parent->Children()) {
    if (child->IsWindowed() && child->ControlCount() > 0) {
      if (ui::Control* achado = LocalizaControleCampo(child, campo)) return achado;
    }
    const std::string* field = CampoDoControle(child);
    if (field != nullptr && *field == campo) return child;
  }
  return nullptr;
}

// Walks the tree as LocalizaControleCampo does, but a label matches only through its FocusControl
// link, not by standing next to the control.
ui::Label* LocalizaLabelControle(ui::Control* parent, ui::Control* controle) {
  if (parent == nullptr) return nullptr;
  for (ui::Control* child : parent->Children()) {
    if (child->IsWindowed() && child->ControlCount() > 0) {
      if (ui::Label* achado = LocalizaLabelControle(child, controle)) return achado;
    }
    auto* label = dynamic_cast<ui::Label*>(child);
    if (label != nullptr && label->FocusControl() == controle) return label;
  }
  return nullptr;
}

// Collects the control and its parents up to the form, then visits them from the outermost
// inwards. For an edit on a tab sheet the order is page control, sheet, edit: the sheet has to be
// the active page before the edit is asked whether it can take the focus. The control itself comes
// last and so ends up focused.
void FocaControle(ui::Control* controle) {
  std::vector<ui::Control*> cadeia;
  for (ui::Control* c = controle; c != nullptr && dynamic_cast<ui::Form*>(c) == nullptr; c = c->Parent())
    cadeia.push_back(c);
  for (auto it = cadeia.rbegin(); it != cadeia.rend(); ++it) {
    ui::Control* c = *it;
    if (auto* sheet = dynamic_cast<ui::TabSheet*>(c); sheet != nullptr && sheet->PageControl() != nullptr &&
                                                       sheet->Parent() == sheet->PageControl())
      sheet->PageControl()->SetActivePage(sheet);
    if (c->CanFocus()) c->SetFocus();
  }
}

void FocaSePossivel(ui::Control* controle) {
  if (controle != nullptr && controle->CanFocus()) controle->SetFocus();
}

// Places the visible controls side by side in the order of their Tag, from 0 to the number of
// controls less one. With tags 0, 1 and 2, widths of 20 and the second hidden, the first lands at
// 0 and the third at 20. Controls with a Tag outside that range keep their position.
void OrganizaToolBar(ui::ToolBar* toolBar) {
  const int total = toolBar->ControlCount();
  int esquerda = 0;
  for (int tag = 0; tag < total; ++tag) {
    for (ui::Control* c : toolBar->Children()) {
      if (c->Tag() != tag) continue;
      if (c->Visible()) {
        c->SetLeft(esquerda);
        esquerda += c->Width();
      }
      // Only the first control with a given Tag is considered; a second one with the same Tag is
      // not moved.
      break;
    }
  }
}
