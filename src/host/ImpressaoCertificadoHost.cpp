/*
 * Drives a certificate or guide print end to end without a person at the screen. Text settings go
 * through three setters in turn, one for host choices, one for form controls and one for public
 * fields; each answers false for a name it does not know, so that the caller can try the next. The
 * orders are checked and the settings applied first, and only then does a transaction begin. The
 * export reaches its form through a global pointer, set just before the call and cleared after it.
 * The outcome comes back as text, which decides between commit and rollback, and lots are compared
 * from two readings taken outside that transaction.
 */
#include "host/ImpressaoCertificadoHost.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>

#include "certprint/ExportacoesCertificado.h"
#include "hostforms/U_CertificadoInspecao.h"
#include "hostforms/U_CertificadoInspecaoAvulsa.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "platform/data/Database.h"

namespace host {

namespace {

// Turns the two characters backslash and n into one line feed, so a setting kept on a single line
// can fill a control or field with several lines.
std::string Decodifica(const std::string& valor) { return core::StringReplace(valor, "\\n", "\n"); }

int Inteiro(const std::string& membro, const std::string& valor) {
  int n = 0;
  if (!core::TryStrToInt(valor, n)) throw core::Exception(membro + ": \"" + valor + "\" is not a whole number");
  return n;
}

double Numero(const std::string& membro, const std::string& valor) {
  double n = 0;
  if (!core::TryStrToFloat(valor, n)) throw core::Exception(membro + ": \"" + valor + "\" is not a number");
  return n;
}

//! The host's choices that are not form members.
struct Escolhas {
  // Left empty when no setting names it, so that a given 0 stays distinct from "not given";
  // ImprimeCertificado then falls back to the value read from the orders.
  std::optional<int> empresa;
  std::optional<int> romaneio;
  std::string relatorio = "Q_Relatorio";
  // Receives the name of each accepted setting, controls and host choices included. Only the
  // presence of a key is tested, to keep a computed default from overwriting a value the settings
  // gave.
  std::map<std::string, bool> camposDados;  // public fields the settings gave
};

//! Sets a control of form from its text; false when form has no control of that name.
bool AjustaControle(ui::Form& form, const std::string& membro, const std::string& valor) {
  // A dotted name addresses a property of a control: "X.largura" with value 40 sets the wrap width
  // of memo X to 40. Another suffix, or a control that is not a memo, counts as unknown.
  const auto ponto = membro.find('.');
  if (ponto != std::string::npos) {
    auto* memo = dynamic_cast<ui::Memo*>(form.FindComponent(membro.substr(0, ponto)));
    if (memo == nullptr || membro.substr(ponto + 1) != "largura") return false;
    memo->SetWrapWidth(Inteiro(membro, valor));
    return true;
  }
  ui::Component* c = form.FindComponent(membro);
  if (c == nullptr) return false;
  // The first cast that succeeds decides how the text is read, so a class derived from another one
  // tested here has to stand above it.
  if (auto* n = dynamic_cast<TNumEdit*>(c)) {
    n->SetValue(Numero(membro, valor));
  } else if (auto* d = dynamic_cast<ui::DateEdit*>(c)) {
    core::TDateTime t = 0;
    if (!valor.empty() && !core::TryStrToDate(valor, t))
      throw core::Exception(membro + ": \"" + valor + "\" is not a date");
    // An empty text is a valid date setting and clears the control; it must not reach SetDate,
    // where t would still be 0.
    if (valor.empty()) {
      d->Clear();
    } else {
      d->SetDate(t);
    }
  } else if (auto* h = dynamic_cast<ui::TimeEdit*>(c)) {
    core::TDateTime t = 0;
    if (!valor.empty() && !core::TryStrToTime(valor, t))
      throw core::Exception(membro + ": \"" + valor + "\" is not a time");
    // Unlike a date, an empty time is not cleared: t stays 0 and is set as the time.
    h->SetTime(t);
  } else if (auto* e = dynamic_cast<ui::CustomEdit*>(c)) {
    e->SetText(Decodifica(valor));
  } else if (auto* b = dynamic_cast<ui::CheckBox*>(c)) {
    b->SetChecked(Inteiro(membro, valor) != 0);
  } else if (auto* r = dynamic_cast<ui::RadioGroup*>(c)) {
    const int item = Inteiro(membro, valor);
    // With three items, 0 to 2 are accepted; -1 is refused too, so a setting cannot remove the
    // selection.
    if (item < 0 || item >= r->Items().Count()) throw core::Exception(membro + ": no item " + valor);
    r->SetItemIndex(item);
  } else {
    // The control exists but is of a class with no text form here; the caller treats this like a
    // missing name.
    return false;
  }
  return true;
}

bool AjustaCampo(TF_CertificadoInspecao& f, const std::string& membro, const std::string& valor) {
  // The table is rebuilt on each call because its lambdas refer to this call's arguments. Only the
  // entry found is run, so a value is converted by the rule of its own field and no other.
  const std::map<std::string, std::function<void()>> campos{
      {"colunaInicial", [&] { f.colunaInicial = Inteiro(membro, valor); }},
      {"numeroDocumento", [&] { f.numeroDocumento = Inteiro(membro, valor); }},
      {"quantidadeSelecionada", [&] { f.quantidadeSelecionada = Inteiro(membro, valor); }},
      {"modeloGuia", [&] { f.modeloGuia = Inteiro(membro, valor); }},
      {"totalQuantidade", [&] { f.totalQuantidade = Numero(membro, valor); }},
      {"totalPeso", [&] { f.totalPeso = Numero(membro, valor); }},
      {"consignatarioAnterior", [&] { f.consignatarioAnterior = Decodifica(valor); }},
      {"destinoAnterior", [&] { f.destinoAnterior = Decodifica(valor); }},
  };
  auto it = campos.find(membro);
  if (it == campos.end()) return false;
  it->second();
  return true;
}

// Asked before the form, so these three names are taken here even if the form has a control of the
// same name.
bool AjustaEscolha(Escolhas& e, const std::string& membro, const std::string& valor) {
  if (membro == "empresa") {
    e.empresa = Inteiro(membro, valor);
  } else if (membro == "romaneio") {
    e.romaneio = Inteiro(membro, valor);
  } else if (membro == "relatorio") {
    // The check is needed here because the later choice of query treats an unmatched name as
    // Q_Relatorio; a misspelling would print the wrong report without a word.
    if (valor != "Q_Relatorio" && valor != "Q_RelatorioFrig" && valor != "Q_RelatorioQuibra")
      throw core::Exception("relatorio: " + valor + " is not Q_Relatorio, Q_RelatorioFrig or Q_RelatorioQuibra");
    e.relatorio = valor;
  } else {
    return false;
  }
  return true;
}

// Maps each lot's id to its document type and number as one text, for example "X 15".
// ImprimeCertificado compares two such maps, so a change in other columns of a lot goes unnoticed.
std::map<int64_t, std::string> LeLotes(oradb::Session& session) {
  std::map<int64_t, std::string> lotes;
  auto r = session.Execute("SELECT ID_LOTE_ENTRADA, TIPO_DOCUMENTO, NUMERO_DOCUMENTO FROM KAVRO_PCP.LOTE_ENTRADA");
  for (const auto& row : r.rows) lotes[row[0].AsInt64()] = row[1].AsString() + " " + row[2].AsString();
  return lotes;
}

std::string Texto(double v) { return core::FloatToStr(v); }

// Must run while the form is alive and after the export returns, since it copies what the export
// left. Flags become "1" or "0".
AjustesFormulario CamposDevolvidos(const TF_CertificadoInspecao& f) {
  return {{"consignatarioReferencia", f.consignatarioReferencia},
          {"destinoReferencia", f.destinoReferencia},
          {"somaQuantidade", Texto(f.somaQuantidade)},
          {"somaPeso", Texto(f.somaPeso)},
          {"consignatarioAtual", f.consignatarioAtual},
          {"destinoAtual", f.destinoAtual},
          {"imprimeDiversos", f.imprimeDiversos ? "1" : "0"},
          {"diversosVerificado", f.diversosVerificado ? "1" : "0"},
          {"consignatarioAnterior", f.consignatarioAnterior},
          {"destinoAnterior", f.destinoAnterior},
          {"totalQuantidade", Texto(f.totalQuantidade)},
          {"totalPeso", Texto(f.totalPeso)},
          {"colunaInicial", std::to_string(f.colunaInicial)}};
}

//! The company and load of the orders. An order that does not exist, one
//! without a load, or orders of two loads (the certificate screen lists one
//! load's orders) raise core::Exception naming them, before anything is written.
std::pair<int, int> EmpresaERomaneio(oradb::Session& session, const std::vector<int>& pedidos) {
  // Company and load, taken from the first order; later orders are compared by load only. An empty
  // list would return 0 and 0, which the caller rules out beforehand.
  std::pair<int, int> primeiro{0, 0};
  for (size_t i = 0; i < pedidos.size(); ++i) {
    const std::string nome = "order " + std::to_string(pedidos[i]);
    auto r = session.Execute(
        "SELECT CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO FROM KAVRO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P",
        {{"P", core::Variant(pedidos[i])}});
    if (r.rows.empty()) throw core::Exception(nome + " does not exist");
    // Tested before the conversion below, so a null load is reported as such and not read as a
    // number. A null company, by contrast, is accepted and becomes 0.
    if (r.rows[0][1].IsClear()) throw core::Exception(nome + " has no load");
    const int empresa = r.rows[0][0].IsClear() ? 0 : static_cast<int>(r.rows[0][0].AsInt64());
    const int romaneio = static_cast<int>(r.rows[0][1].AsInt64());
    if (i == 0) {
      primeiro = {empresa, romaneio};
    } else if (romaneio != primeiro.second) {
      throw core::Exception("orders of two loads: order " + std::to_string(pedidos[0]) + " is of load " +
                            std::to_string(primeiro.second) + ", " + nome + " of load " + std::to_string(romaneio) +
                            "; print one load's orders at a time");
    }
  }
  return primeiro;
}

//! Runs the export with the report open on impressora; classifies what it raised.
std::string ChamaComRelatorio(print::CharPrinter& impressora, const certificado::ExportacaoCertificado& linha,
                              const std::function<void()>& chamada) {
  // The page size comes from the export's table entry and is set before the report is opened.
  // Opening stands outside the try: a failure there goes to the caller's handler and is not turned
  // into a result text.
  impressora.TamanhoQteLinhas = linha.linhas;
  impressora.TamanhoQteColunas = linha.colunas;
  impressora.OpcoesPreview.Preview = true;
  impressora.Abrir();
  try {
    chamada();
    return "ok";
  } catch (const core::EAbort&) {
    return "abort";
  } catch (const std::exception& e) {
    return std::string("error: ") + e.what();
  }
}

}  // namespace

AjustesFormulario LeAjustes(const std::string& caminho) {
  std::ifstream in(caminho);
  if (!in) throw core::Exception("cannot read " + caminho);
  AjustesFormulario ajustes;
  std::string linha;
  int n = 0;
  while (std::getline(in, linha)) {
    // Counts skipped lines too, so the number in the error message matches the line in the file.
    ++n;
    // Removes the carriage return that a file with Windows line ends leaves after getline; it
    // would otherwise become part of the value.
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    if (core::Trim(linha).empty() || core::Trim(linha)[0] == '#') continue;
    const auto igual = linha.find('=');
    if (igual == std::string::npos)
      throw core::Exception(caminho + ":" + std::to_string(n) + ": \"member=value\" expected");
    // Splits at the first "=", so a value may contain more of them. Only the name is trimmed: "obs
    // = a=b" gives "obs" and " a=b", with its leading space. Repeated names are all kept, in file
    // order.
    ajustes.emplace_back(core::Trim(linha.substr(0, igual)), linha.substr(igual + 1));
  }
  return ajustes;
}

ResultadoImpressao ImprimeCertificado(oradb::Session& session, const PedidoImpressao& pedido,
                                      const std::function<void(void*)>& chamaExportacao,
                                      const std::function<void(const print::CharPrintReport&)>& fechado) {
  const certificado::ExportacaoCertificado* linha = certificado::ProcuraExportacao(pedido.exportacao);
  if (linha == nullptr) throw core::Exception(pedido.exportacao + " is not a certificate or guide export");
  if (pedido.pedidos.empty()) throw core::Exception("no order to print");
  const auto [empresaPedido, romaneioPedido] = EmpresaERomaneio(session, pedido.pedidos);

  // Declared before both forms, which are given its address, so that it is destroyed after them.
  // It works on the caller's session, which puts the direct Execute calls below in the same
  // transaction as the forms' queries.
  data::Database banco;
  banco.AdoptSession(&session);
  ui::ScopedForm<TF_CertificadoInspecao> form(ui::CreateForm<TF_CertificadoInspecao>(nullptr));
  ui::ScopedForm<TF_CertificadoInspecaoAvulsa> avulsa(ui::CreateForm<TF_CertificadoInspecaoAvulsa>(nullptr));
  form->AtribuiBanco(&banco);
  avulsa->AtribuiBanco(&banco);

  // The person's settings: every one is checked before anything is written.
  Escolhas escolhas;
  for (const auto& [membro, valor] : pedido.ajustes) {
    // The order of the tests is the precedence: host choice, then control, then public field. A
    // walk-in export uses its own form and has no public fields to set, so such a name is refused
    // there unless a control bears it.
    const bool feito = AjustaEscolha(escolhas, membro, valor) ||
                       (linha->Avulso() ? AjustaControle(*avulsa, membro, valor)
                                        : AjustaControle(*form, membro, valor) || AjustaCampo(*form, membro, valor));
    if (!feito) throw core::Exception("the form has no member " + membro);
    escolhas.camposDados[membro] = true;
  }
  const int empresa = escolhas.empresa.value_or(empresaPedido);

  // Must be read before the transaction starts, as the state the final comparison is made against.
  const auto lotesAntes = LeLotes(session);
  ResultadoImpressao resultado;
  banco.StartTransaction();
  try {
    // Removes the selection of an earlier print under the same key, which would otherwise be added
    // to this one; a committed print leaves its rows in the table.
    session.Execute("DELETE FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 0");
    for (int p : pedido.pedidos)
      session.Execute("INSERT INTO KAVRO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, :NUMERO)", {{"NUMERO", core::Variant(p)}});

    print::CharPrinter* impressora = nullptr;
    if (linha->Avulso()) {
      avulsa->Q_Certificado_Avulsa->Open();
      avulsa->Q_Empresa->ParamByName("CODIGO_EMPRESA").SetAsInteger(empresa);
      avulsa->Q_Empresa->Open();
      impressora = avulsa->RDprint1;
      // The export gets the address of this variable, not of the form, so the variable has to
      // point to the form before the call. It is cleared afterwards because the form ends with
      // this function.
      F_CertificadoInspecaoAvulsa = avulsa.get();
      resultado.resultado = ChamaComRelatorio(*impressora, *linha, [&] { chamaExportacao(&F_CertificadoInspecaoAvulsa); });
      F_CertificadoInspecaoAvulsa = nullptr;
    } else {
      TF_CertificadoInspecao& f = *form;
      data::Query* relatorio = escolhas.relatorio == "Q_RelatorioFrig"     ? f.Q_RelatorioFrig.get()
                               : escolhas.relatorio == "Q_RelatorioQuibra" ? f.Q_RelatorioQuibra.get()
                                                                           : f.Q_Relatorio.get();
      // The statement has to be replaced before the query is opened; it applies to whichever of
      // the three queries was chosen.
      if (!pedido.sqlRelatorio.empty()) relatorio->SQL().SetText(pedido.sqlRelatorio);
      f.UsaRelatorio(relatorio);
      relatorio->Open();
      f.Q_Empresa->ParamByName("CODIGO_EMPRESA").SetAsInteger(empresa);
      f.Q_Empresa->Open();
      f.Q_Pedidos->ParamByName("SEQUENCIAL_ROMANEIO").SetAsInteger(escolhas.romaneio.value_or(romaneioPedido));
      f.Q_Pedidos->Open();
      // The person's selection in the orders grid: the orders of the print.
      for (f.Q_Pedidos->First(); !f.Q_Pedidos->Eof(); f.Q_Pedidos->Next()) {
        const int64_t p = f.Q_Pedidos->FieldByName("SEQUENCIAL_PEDIDO").AsInteger();
        // Selection works on the current row, hence the walk through the whole query. Orders of
        // the load that were not asked for stay unselected.
        if (std::find(pedido.pedidos.begin(), pedido.pedidos.end(), p) != pedido.pedidos.end())
          f.DBGrid2->SelectedRows().SetCurrentRowSelected(true);
      }
      // The walk above ends past the last row; this puts the cursor back on the first requested
      // order before the export runs.
      f.Q_Pedidos->Locate("SEQUENCIAL_PEDIDO", core::Variant(pedido.pedidos.front()));
      f.Q_Verifica_Imprime_Dados->ParamByName("CODIGO_EMPRESA").SetAsInteger(empresa);
      f.Q_Verifica_Imprime_Dados->Open();
      if (!escolhas.camposDados.count("quantidadeSelecionada"))
        f.quantidadeSelecionada = static_cast<int>(pedido.pedidos.size());
      auto config = session.Execute("SELECT CALCULO_FATURAMENTO FROM KAVRO.CONFIG_KAVRO");
      // A configuration table without rows counts as not using the billing method. When the method
      // is in use, the totals and the consignee and destination fields are left as they stand.
      const bool metodoC = !config.rows.empty() && config.rows[0][0].AsString() == "METODO_C";
      if (!metodoC) {
        // Without the billing method the host gives the totals of the report
        // and the first row's consignee and destination, unless set.
        double quantidade = 0, peso = 0;
        // Rows with quantities 10 and 15.5 give 25.5. The sums are made even if the settings gave
        // totals; the tests below decide whether they are used.
        for (relatorio->First(); !relatorio->Eof(); relatorio->Next()) {
          quantidade += relatorio->FieldByName("QUANTIDADE").AsFloat();
          peso += relatorio->FieldByName("PESO").AsFloat();
        }
        // The loop leaves the query at its end. Going back to the first row is needed for the
        // consignee and destination read below, and for the export, which receives the query at
        // this position.
        relatorio->First();
        if (!escolhas.camposDados.count("totalQuantidade")) f.totalQuantidade = quantidade;
        if (!escolhas.camposDados.count("totalPeso")) f.totalPeso = peso;
        if (!escolhas.camposDados.count("consignatarioAnterior"))
          f.consignatarioAnterior = relatorio->FieldByName("CONSIGNATARIO").AsString();
        if (!escolhas.camposDados.count("destinoAnterior"))
          f.destinoAnterior = relatorio->FieldByName("DESTINO").AsString();
      }
      f.diversosVerificado = false;
      // Only the value 2 selects the second component; all others print on RDprint1.
      impressora = linha->componente == 2 ? f.RDprint2 : f.RDprint1;
      F_CertificadoInspecao = form.get();
      resultado.resultado = ChamaComRelatorio(*impressora, *linha, [&] { chamaExportacao(&F_CertificadoInspecao); });
      F_CertificadoInspecao = nullptr;
      resultado.campos = CamposDevolvidos(f);
      resultado.paginasNovas = f.PaginasNovas();
      resultado.pedidosSelecionados = f.DBGrid2->SelectedRows().Count();
      // Reads RDprint1 even when the print ran on RDprint2, so the format describes that component
      // and not necessarily the one used.
      const print::CharPrinter& rd = *f.RDprint1;
      resultado.formatoRDprint1 = std::to_string(rd.TamanhoQteLinhas) + " lines, " +
                                  std::to_string(rd.TamanhoQteColunas) + " columns, " +
                                  std::to_string(print::LinesPerInch(rd.TamanhoQteLPP)) + " lpi, " +
                                  std::to_string(print::CharsPerInch(rd.FonteTamanhoPadrao)) + " cpi";
    }
    // After the call, also after an abort or an error, the report is closed.
    impressora->Fechar();
    if (const print::CharPrintReport* relatorioFechado = impressora->Sessao().LastReport()) {
      resultado.paginas = relatorioFechado->TextPages();
      // Runs inside the try, before the commit: if the callback raises, the whole print is rolled
      // back.
      if (fechado) fechado(*relatorioFechado);
    }
  } catch (...) {
    // An exception may have passed over the lines that clear these pointers, and both forms are
    // destroyed as it leaves the function.
    F_CertificadoInspecao = nullptr;
    F_CertificadoInspecaoAvulsa = nullptr;
    banco.Rollback();
    banco.DropSession();
    throw;
  }
  // An abort counts as a regular end and keeps what was written up to it; only a result starting
  // with "error: " undoes the print.
  if (resultado.resultado == "ok" || resultado.resultado == "abort")
    banco.Commit();
  else
    banco.Rollback();
  banco.DropSession();

  // Read after the transaction has ended, so a rolled back print adds no lots of its own. New lots
  // and lots with another type or number are listed with their new text; a lot that was deleted is
  // not.
  for (const auto& [id, depois] : LeLotes(session)) {
    auto antes = lotesAntes.find(id);
    if (antes == lotesAntes.end() || antes->second != depois)
      resultado.lotesMarcados.push_back(std::to_string(id) + ": " + depois);
  }
  return resultado;
}

}  // namespace host
