// print-entry: prints entry invoices through an entry-invoice export of
// supplypatch, as the host's entry-invoice screens do. The session is handed
// over, the list form's RDprint component and the entry-invoice form are made
// once, and for every invoice the form opens it (the options are the screen's
// unsaved values) and the export is called --calls times through that one
// component. Each call writes, in the folder <invoice>-<call>:
//   page-001.txt ...  the pages printed (none when nothing was printed),
//   report.pdf        the same pages as PDF,
//   messages.txt      what the library showed meanwhile (its transcript lines),
//   result.txt        ok, abort or "error: <text>" (an abort after a message
//                     is "error: " and the last message's text),
//   screen.txt        the form's "nota_entrada" and whether updates are pending.
// The printer jobs go to the spool folder named by PATCHES_PRINTER_SPOOL, else
// to <out>/spool with the printer "Matricial". A run in which no call
// printed a page fails naming the first call's cause (the silent abort when
// every call ended so); a run in which some call ended in an error fails
// naming the first such call and its message, whatever the others printed.
// Calls are numbered per invoice over the whole run, so an invoice named
// twice writes 123-1 and then 123-2.
//
// The layouts that print the screen's header (Pradomi, Tavelmo) take the
// client and the carrier from the screen: an invoice without them needs
// --client and --carrier, or nothing would be printed.
//
// --cancel-setup K: the run's K-th printer dialog (counted over the whole run,
// whichever call shows it) is cancelled and every other one accepted; when
// the dialogs show is the layouts' own rule (the component's Tag is left to
// them). The Interaction script of the run (written to
// <out>/cancel-setup.script; not with --script, whose own printer steps say
// the same) holds those printer steps.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/CommandFrame.h"
#include "hostforms/U_Nota_Entrada.h"
#include "platform/core/Format.h"
#include "platform/data/Database.h"
#include "platform/print/CharPrintPdf.h"
#include "platform/ui/InteractionLog.h"

namespace {

namespace fs = std::filesystem;

using ExportNotaEntrada = void (*)(ui::Component*, print::CharPrinter*, double);

// The entry-invoice exports of supplypatch: only these take the three
// arguments the command passes, so no other symbol of the library is called.
constexpr const char* kExportsNotaEntrada[] = {
    "ex_ImpressaoNotaEntradaMorvidel",          "ex_imprime_nota_entrada_fenlora",
    "ex_ImpressaoNotaEntradaTesqualsDaduradezadi", "ex_imprime_nota_entrada_lumbrava",
    "ex_ImprimeNotaEntradaLumbravaNovo",        "ex_imprime_nota_entrada_vastori",
    "ex_imprime_nota_entrada_vastori_continuo", "ex_imprime_nota_entrada_vastori_vudozu",
    "ex_imprime_nota_entrada_vastori_vivuzezo", "ex_imprime_nota_entrada_vastori_duvore",
    "ex_imprime_nota_entrada_vastori_zuvezoze", "ex_imprime_nota_entrada_dramenCP",
    "ex_imprime_nota_entrada_celvano",          "ex_imprime_nota_entrada_pradomi",
    "ex_ImprimeNotaEntradaOlvesa",              "ex_imprime_nota_entrada_ternalux",
    "ex_imprime_nota_entrada_quibra",           "ex_imprime_nota_entrada_tavelmo",
};

// The exports whose layout prints the screen's header, with the screen's
// client and carrier.
constexpr const char* kExportsCabecalhoTela[] = {"ex_imprime_nota_entrada_pradomi", "ex_imprime_nota_entrada_tavelmo"};

bool ExportDeNotaEntrada(const std::string& nome) {
  for (const char* e : kExportsNotaEntrada)
    if (nome == e) return true;
  return false;
}

struct Opcoes {
  std::string exportName;
  std::vector<int64_t> notas;
  int chamadas = 1;
  std::string cliente, transportadora, propriedade;
  int cancelaSetup = 0;  // the printer dialog (1-based, counted over the whole run) that is cancelled
};

// Keys and codes of the database are whole numbers of at most twelve digits.
constexpr int64_t kMaiorCodigo = 999'999'999'999;

int64_t Codigo(const std::string& texto, const std::string& opcao) {
  return host::ParseInteger(texto, opcao, 1, kMaiorCodigo);
}

Opcoes LeOpcoes(const std::vector<std::string>& args) {
  Opcoes o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto valor = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw host::UsageError(a + " needs a value");
      return args[++i];
    };
    if (a == "--calls") {
      o.chamadas = static_cast<int>(host::ParseInteger(valor(), a, 1, 1000));
    } else if (a == "--client") {
      o.cliente = valor();
      Codigo(o.cliente, a);
    } else if (a == "--carrier") {
      o.transportadora = valor();
      Codigo(o.transportadora, a);
    } else if (a == "--property") {
      o.propriedade = valor();
      Codigo(o.propriedade, a);
    } else if (a == "--cancel-setup") {
      o.cancelaSetup = static_cast<int>(host::ParseInteger(valor(), a, 1, 1'000'000));
    } else if (a.rfind("--", 0) == 0) {
      throw host::UsageError("unknown option " + a);
    } else if (o.exportName.empty()) {
      o.exportName = a;
    } else {
      o.notas.push_back(Codigo(a, "an invoice"));
    }
  }
  if (o.exportName.empty() || o.notas.empty()) throw host::UsageError("print-entry needs an export and one invoice or more");
  return o;
}

// Every invoice named must exist before anything is printed: a missing one
// fails the command naming it.
void VerificaNotas(oradb::Session& sessao, const std::vector<int64_t>& notas) {
  for (int64_t nota : notas) {
    const oradb::Result r = sessao.Execute(
        "SELECT COUNT(*) FROM KAVRO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :S", {{"S", core::Variant(nota)}});
    if (r.rows.empty() || r.rows[0][0].AsInt64() == 0)
      throw core::Exception("invoice " + std::to_string(nota) + " does not exist");
  }
}

// A client or carrier given for the screen must exist: an unknown code is a
// usage error naming it, before anything is printed.
void VerificaCodigosTela(oradb::Session& sessao, const Opcoes& o) {
  struct CodigoTela {
    const std::string& valor;
    const char* opcao;
    const char* oque;
    const char* sql;
  } codigos[] = {
      {o.cliente, "--client", "client", "SELECT COUNT(*) FROM KAVRO_FIN.CLIENTE WHERE CODIGO_CLIENTE = :C"},
      {o.transportadora, "--carrier", "carrier",
       "SELECT COUNT(*) FROM KAVRO_VEN.TRANSPORTADORA WHERE SEQUENCIAL_TRANSPORTADORA = :C"},
  };
  for (const CodigoTela& c : codigos) {
    if (c.valor.empty()) continue;
    const oradb::Result r = sessao.Execute(c.sql, {{"C", core::Variant(Codigo(c.valor, c.opcao))}});
    if (r.rows.empty() || r.rows[0][0].AsInt64() == 0)
      throw host::UsageError(std::string(c.opcao) + " " + c.valor + ": no " + c.oque + " has that code");
  }
}

// An export that prints the screen's header needs a client and a carrier
// for every invoice: the invoice's own, or the one given for the screen.
void VerificaCabecalhoTela(oradb::Session& sessao, const Opcoes& o) {
  if (std::find(std::begin(kExportsCabecalhoTela), std::end(kExportsCabecalhoTela), o.exportName) ==
      std::end(kExportsCabecalhoTela))
    return;
  for (int64_t nota : o.notas) {
    const oradb::Result r = sessao.Execute(
        "SELECT CODIGO_CLIENTE, SEQUENCIAL_TRANSPORTADORA FROM KAVRO_MAT.NOTA_ENTRADA "
        "WHERE SEQUENCIAL_NOTA_ENTRADA = :S", {{"S", core::Variant(nota)}});
    const auto falta = [&](const char* oque, const char* opcao) {
      throw host::UsageError(o.exportName + " prints the screen's " + oque + ": invoice " + std::to_string(nota) +
                             " has none; give " + opcao);
    };
    if (o.cliente.empty() && r.rows.at(0).at(0).IsClear()) falta("client", "--client C");
    if (o.transportadora.empty() && r.rows.at(0).at(1).IsClear()) falta("carrier", "--carrier T");
  }
}

void Escreve(const fs::path& path, const std::string& texto) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << texto;
  if (!f) throw core::Exception("cannot write " + path.string());
}

std::uintmax_t Tamanho(const std::string& path) {
  std::error_code ec;
  auto n = fs::file_size(path, ec);
  return ec ? 0 : n;
}

// What the transcript gained since offset.
std::string Trecho(const std::string& path, std::uintmax_t desde) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return "";
  f.seekg(static_cast<std::streamoff>(desde));
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

std::string Tela(const data::Query& q) {
  const data::Field& f = q.FieldByName("nota_entrada");
  return "nota_entrada=" + (f.IsNull() ? std::string("null") : f.AsString()) +
         "\nupdates pending=" + (q.UpdatesPending() || q.Modified() ? "yes" : "no") + "\n";
}

void RunPrintEntry(host::CommandContext& ctx) {
  const Opcoes o = LeOpcoes(ctx.Args());
  if (!ExportDeNotaEntrada(o.exportName)) throw core::Exception(o.exportName + " is not an entry-invoice print export");
  VerificaNotas(ctx.Host().Session(), o.notas);
  VerificaCodigosTela(ctx.Host().Session(), o);
  VerificaCabecalhoTela(ctx.Host().Session(), o);
  if (!std::getenv("PATCHES_PRINTER_SPOOL")) {
    const fs::path spool = ctx.OutPath("spool");
    fs::create_directories(spool / "Matricial");
    setenv("PATCHES_PRINTER_SPOOL", spool.c_str(), 1);
  }

  if (o.cancelaSetup > 0) {
    if (!ctx.Options().script.empty())
      throw host::UsageError("--cancel-setup goes without --script: give the script a printer step answered null");
    // Dialogs K-1 and those after K accept what is offered; a print shows at
    // most two dialogs (one after opening its report, one at its end).
    const int dialogos = std::max(o.cancelaSetup, 2 * o.chamadas * static_cast<int>(o.notas.size()));
    std::string passos;
    for (int d = 1; d <= dialogos; ++d)
      passos += d == o.cancelaSetup
                    ? "{\"printer\": \"\", \"answer\": null, \"step\": \"printer dialog " + std::to_string(d) + ", cancelled\"}\n"
                    : "{\"printer\": \"\", \"step\": \"printer dialog " + std::to_string(d) + "\"}\n";
    const std::string script = ctx.OutPath("cancel-setup.script");
    Escreve(script, passos);
    setenv("PATCHES_INTERACTION_SCRIPT", script.c_str(), 1);
  }

  host::PatchLibrary lib(host::HostStandIn::SupplyPatchPath());
  auto exportado = reinterpret_cast<ExportNotaEntrada>(lib.Symbol(o.exportName));
  if (!exportado) throw core::Exception("supplypatch has no export " + o.exportName);
  ctx.Connect(lib);

  // The host's own "Data_Base" on its session, for the form's query.
  data::Database banco("Data_Base");
  banco.DriverName = "ORACLE";
  banco.AdoptSession(&ctx.Host().Session());
  const std::string transcript = ctx.OutPath("transcript.txt");

  std::string falha;      // the first call that ended in an error, with its cause
  bool abortou = false;   // some call ended with the silent abort
  int impressas = 0;      // pages printed by the whole run
  std::map<int64_t, int> chamadasDaNota;  // calls made so far, per invoice
  {
    TF_Nota_Entrada_Lista lista;
    TF_Nota_Entrada form;
    for (const int64_t codigo : o.notas) {
      const double nota = static_cast<double>(codigo);
      form.AbreNota(nota, &banco);
      if (!form.Q_Nota_Entrada.IsEmpty() && (!o.cliente.empty() || !o.transportadora.empty())) {
        form.Q_Nota_Entrada.Edit();
        if (!o.cliente.empty()) form.Q_Nota_Entrada.FieldByName("codigo_cliente").SetAsString(o.cliente);
        if (!o.transportadora.empty())
          form.Q_Nota_Entrada.FieldByName("sequencial_transportadora").SetAsString(o.transportadora);
      }
      if (!o.propriedade.empty()) form.idPropriedadeRural = static_cast<double>(Codigo(o.propriedade, "--property"));

      for (int vez = 1; vez <= o.chamadas; ++vez) {
        host::CheckInterrupted();
        const int n = ++chamadasDaNota[codigo];
        const fs::path pasta = ctx.OutPath(core::FloatToStr(nota) + "-" + std::to_string(n));
        fs::create_directories(pasta);
        const auto antes = Tamanho(transcript);
        const auto serial = lista.RDprint->Sessao().Serial();
        std::string resultado = "ok";
        try {
          exportado(&form, lista.RDprint, nota);
        } catch (const core::EAbort&) {
          resultado = "abort";
        } catch (const std::exception& e) {
          resultado = std::string("error: ") + host::OneLine(e.what());
        }
        const std::string mostrado = Trecho(transcript, antes);
        if (resultado == "abort") {
          // An abort after a message: the message was its cause.
          const auto mensagens = ui::InteractionLog::MessageTexts(mostrado);
          if (!mensagens.empty()) resultado = "error: " + host::OneLine(mensagens.back());
        }
        if (resultado == "abort") abortou = true;
        if (resultado != "ok" && resultado != "abort") {
          const std::string chamada = "invoice " + core::FloatToStr(nota) + ", call " + std::to_string(n) + ": " +
                                      resultado.substr(std::string("error: ").size());
          if (falha.empty()) falha = chamada;
        }
        const print::CharPrintReport* relatorio = lista.RDprint->Sessao().LastReport();
        int paginas = 0;
        if (relatorio && lista.RDprint->Sessao().Serial() != serial) {
          const auto textos = relatorio->TextPages();
          for (size_t p = 0; p < textos.size(); ++p) {
            char nome[32];
            std::snprintf(nome, sizeof nome, "page-%03zu.txt", p + 1);
            Escreve(pasta / nome, textos[p]);
          }
          paginas = static_cast<int>(textos.size());
          print::SaveCharPrintPdf(*relatorio, (pasta / "report.pdf").string());
        }
        impressas += paginas;
        Escreve(pasta / "messages.txt", mostrado);
        Escreve(pasta / "result.txt", resultado + "\n");
        Escreve(pasta / "screen.txt", Tela(form.Q_Nota_Entrada));
        const auto& job = lista.RDprint->Sessao().LastJob();
        std::fprintf(ctx.Out(), "%s call %d: %s, %d page(s)%s%s\n", core::FloatToStr(nota).c_str(), n,
                     resultado.c_str(), paginas, paginas && job ? ", job " : "",
                     paginas && job ? job->jobId.c_str() : "");
      }
      if (form.Q_Nota_Entrada.State() == data::dsEdit) form.Q_Nota_Entrada.Cancel();
    }
  }
  banco.DropSession();
  lib.LibExit();
  if (impressas == 0) {
    if (!falha.empty()) throw core::Exception("nothing was printed (" + falha + ")");
    if (abortou) throw core::EAbort();
    throw core::Exception("nothing was printed");
  }
  if (!falha.empty()) throw core::Exception("a call failed (" + falha + ")");
}

}  // namespace

HOST_COMMAND("print-entry",
             "print-entry EXPORT SEQ... [--calls N] [--client C] [--carrier T] [--property P] [--cancel-setup K]",
             "prints entry invoices through a supplypatch export, writing each call's pages, PDF and outcome",
             RunPrintEntry)
