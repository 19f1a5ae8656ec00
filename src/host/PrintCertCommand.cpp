// print-cert: prints one certificate or guide through its salespatch export,
// as the host's certificate screen does (ImpressaoCertificadoHost), and
// writes the closed report: page-001.txt ... (the text pages), <EXPORT>.txt
// (every text page, a form feed between pages), <EXPORT>.pdf, and
// summary.txt (the outcome, the lots the print stamped and the form's public
// fields as the print left them). <EXPORT>.txt and <EXPORT>.pdf are written
// under a temporary name and renamed when complete, so a reader never finds
// half a document. The frame writes result.txt. A --report-sql file holds
// one SELECT (its ";" may end it); anything else is a usage error.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include "certprint/ExportacoesCertificado.h"
#include "host/CommandFrame.h"
#include "host/ImpressaoCertificadoHost.h"
#include "platform/core/Format.h"
#include "platform/oradb/Parser.h"
#include "platform/oradb/ScriptReader.h"
#include "platform/print/CharPrintPdf.h"

namespace {

// The largest --form and --report-sql files taken: a form's settings and one
// statement are a few kilobytes.
constexpr std::uintmax_t kMaiorArquivo = 1 << 20;

void Grava(const std::string& caminho, const std::string& texto) {
  std::ofstream out(caminho, std::ios::binary);
  out << texto;
  if (!out) throw core::Exception("cannot write " + caminho);
}

//! Writes caminho through escreve(temporary name), then renames it into place.
void GravaCompleto(const std::string& caminho, const std::function<void(const std::string&)>& escreve) {
  const std::string temporario = caminho + ".part";
  try {
    escreve(temporario);
    std::filesystem::rename(temporario, caminho);
  } catch (...) {
    std::error_code ignorado;
    std::filesystem::remove(temporario, ignorado);
    throw;
  }
}

// The statement of a --report-sql file: one SELECT, else a usage error
// naming what the file holds.
std::string UmSelect(const std::string& texto, const std::string& caminho) {
  const std::vector<std::string> comandos = oradb::ReadStatements(texto);
  const std::string arquivo = "--report-sql " + caminho;
  if (comandos.empty()) throw host::UsageError(arquivo + " holds no statement: give one SELECT");
  if (comandos.size() > 1)
    throw host::UsageError(arquivo + " holds " + std::to_string(comandos.size()) + " statements: give one SELECT");
  oradb::ast::StmtP comando;
  try {
    comando = oradb::ParseStatement(comandos[0]);
  } catch (const core::EDatabaseError& e) {
    throw host::UsageError(arquivo + " is not a statement the database reads: " + e.what());
  }
  if (comando->kind != oradb::ast::SK::Select)
    throw host::UsageError(arquivo + " holds a statement that is not a SELECT: give one SELECT");
  return comandos[0];
}

std::vector<int> Pedidos(const std::string& lista) {
  std::vector<int> pedidos;
  std::stringstream s(lista);
  std::string item;
  while (std::getline(s, item, ',')) {
    const int n = static_cast<int>(host::ParseInteger(core::Trim(item), "--orders", 1, 999'999'999));
    // An order is selected once: a repeated one would count twice as selected.
    if (std::find(pedidos.begin(), pedidos.end(), n) != pedidos.end())
      throw host::UsageError("--orders names order " + std::to_string(n) + " twice");
    pedidos.push_back(n);
  }
  if (pedidos.empty()) throw host::UsageError("--orders needs at least one order");
  return pedidos;
}

host::PedidoImpressao LeArgumentos(const std::vector<std::string>& args) {
  if (args.empty()) throw host::UsageError("print-cert needs an export name");
  host::PedidoImpressao pedido;
  pedido.exportacao = args[0];
  bool comPedidos = false;
  for (size_t i = 1; i < args.size(); i += 2) {
    if (i + 1 >= args.size()) throw host::UsageError(args[i] + " needs a value");
    const std::string& valor = args[i + 1];
    if (args[i] == "--orders") {
      pedido.pedidos = Pedidos(valor);
      comPedidos = true;
    } else if (args[i] == "--form") {
      host::RequireInputFile(valor, "--form", kMaiorArquivo);
      pedido.ajustes = host::LeAjustes(valor);
    } else if (args[i] == "--report-sql") {
      pedido.sqlRelatorio = UmSelect(host::ReadInputFile(valor, "--report-sql", kMaiorArquivo), valor);
    } else {
      throw host::UsageError("print-cert does not take " + args[i]);
    }
  }
  if (!comPedidos) throw host::UsageError("print-cert needs --orders");
  return pedido;
}

// A certificate or guide of the certificate form stamps the orders' lots
// with its number: the number must come from the form's settings, so that no
// lot is stamped with 0.
void ExigeNumeroDocumento(const host::PedidoImpressao& pedido, const certificado::ExportacaoCertificado& linha) {
  if (linha.Avulso()) return;
  std::string numero;
  for (const auto& [membro, valor] : pedido.ajustes)
    if (membro == "numeroDocumento") numero = core::Trim(valor);
  const std::string falta = std::string(linha.documento == 'G' ? "the guide's" : "the certificate's") +
                            " number: give numeroDocumento=N (N from 1) in the --form file";
  if (numero.empty()) throw host::UsageError(pedido.exportacao + " needs " + falta);
  host::ParseInteger(numero, "numeroDocumento", 1, 2'147'483'647);
}

void RunPrintCert(host::CommandContext& ctx) {
  const host::PedidoImpressao pedido = LeArgumentos(ctx.Args());
  const certificado::ExportacaoCertificado* linha = certificado::ProcuraExportacao(pedido.exportacao);
  if (linha == nullptr) throw core::Exception(pedido.exportacao + " is not one of the certificate and guide exports");
  ExigeNumeroDocumento(pedido, *linha);
  host::PatchLibrary lib(host::HostStandIn::SalesPatchPath());
  using Exportacao = void (*)(void*);
  auto exportacao = reinterpret_cast<Exportacao>(lib.Symbol(pedido.exportacao));
  if (exportacao == nullptr) throw core::Exception(lib.Path() + " has no " + pedido.exportacao);
  ctx.Connect(lib);

  host::ResultadoImpressao r;
  try {
    r = host::ImprimeCertificado(
        ctx.Host().Session(), pedido, [&](void* formulario) { exportacao(formulario); },
        [&](const print::CharPrintReport& relatorio) {
          if (relatorio.PageCount() == 0) return;
          GravaCompleto(ctx.OutPath(pedido.exportacao + ".pdf"),
                        [&](const std::string& caminho) { print::SaveCharPrintPdf(relatorio, caminho); });
        });
  } catch (...) {
    lib.LibExit();
    throw;
  }
  lib.LibExit();

  std::string documento;
  for (size_t i = 0; i < r.paginas.size(); ++i) {
    Grava(ctx.OutPath(core::FormatFloat("'page-'000'.txt'", static_cast<double>(i + 1))), r.paginas[i]);
    documento += (i > 0 ? "\f" : "") + r.paginas[i];
  }
  if (!r.paginas.empty())
    GravaCompleto(ctx.OutPath(pedido.exportacao + ".txt"),
                  [&](const std::string& caminho) { Grava(caminho, documento); });
  std::string resumo = "export: " + pedido.exportacao + "\nresult: " + r.resultado +
                       "\norders selected: " + std::to_string(r.pedidosSelecionados) + "\npages: " +
                       std::to_string(r.paginas.size()) + "\nnew pages: " + std::to_string(r.paginasNovas) +
                       "\nlots stamped: " + std::to_string(r.lotesMarcados.size()) + "\n";
  for (const auto& lote : r.lotesMarcados) resumo += "  lot " + lote + "\n";
  if (!r.formatoRDprint1.empty()) resumo += "RDprint1: " + r.formatoRDprint1 + "\n";
  if (!r.campos.empty()) resumo += "fields:\n";
  for (const auto& [campo, valor] : r.campos) resumo += "  " + campo + "=" + valor + "\n";
  Grava(ctx.OutPath("summary.txt"), resumo);
  std::fprintf(ctx.Out(), "%s", resumo.c_str());

  if (r.resultado == "abort") throw core::EAbort();
  if (r.resultado != "ok") throw core::Exception(r.resultado.substr(std::string("error: ").size()));
}

}  // namespace

HOST_COMMAND("print-cert", "print-cert EXPORT --orders N[,N...] [--form FILE] [--report-sql FILE]",
             "prints a certificate or guide export to text pages and PDF", RunPrintCert)
