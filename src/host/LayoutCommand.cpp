// layouts: the file-layout list, shown modally in this process and driven by
// --script as a person would use it (new layouts, their fields, copies).
// layout-report LAYOUT: the layout report of one layout, printed to
// layout-LAYOUT.pdf in the output folder (the report's file output), with
// the text of its pages on standard output; a layout that does not exist is
// refused (exit 1) and no file is written.
#include <cstdio>
#include <string>

#include "fileimport/U_LayoutArquivoExpedicaoRecepcao.h"
#include "host/AmbienteFormularios.h"
#include "host/CommandFrame.h"
#include "platform/data/Database.h"
#include "platform/ui/Application.h"

namespace {

void RunLayouts(host::CommandContext& ctx) {
  if (!ctx.Args().empty()) throw host::UsageError("layouts takes no arguments");
  host::AmbienteFormularios ambiente(ctx);
  F_LayoutArquivoExpedicaoRecepcao = ui::CreateForm<TF_LayoutArquivoExpedicaoRecepcao>(&ui::App());
  struct Libera {
    ~Libera() { ui::Component::FreeInCleanup(F_LayoutArquivoExpedicaoRecepcao); }
  } libera;
  F_LayoutArquivoExpedicaoRecepcao->ShowModal();
}

void RunLayoutReport(host::CommandContext& ctx) {
  const auto& args = ctx.Args();
  if (args.size() != 1) throw host::UsageError("layout-report needs a layout number");
  long long id = 0;
  try {
    size_t fim = 0;
    id = std::stoll(args[0], &fim);
    if (fim != args[0].size() || id <= 0) throw std::invalid_argument("layout");
  } catch (const std::exception&) {
    throw host::UsageError("layout-report takes the layout's number, not \"" + args[0] + "\"");
  }
  const oradb::Result layout = ctx.Host().Session().Execute(
      "SELECT COUNT(*) FROM KAVRO_VEN.LAYOUT_ARQUIVO_EXP_REC WHERE ID_LAYOUT_ARQUIVO_EXP_REC = :ID",
      {{"ID", core::Variant(static_cast<int64_t>(id))}});
  if (layout.rows.at(0).at(0).AsInt64() == 0) throw core::Exception("layout " + std::to_string(id) + " does not exist");
  host::AmbienteFormularios ambiente(ctx);
  F_LayoutArquivoExpedicaoRecepcao = ui::CreateForm<TF_LayoutArquivoExpedicaoRecepcao>(&ui::App());
  struct Libera {
    ~Libera() { ui::Component::FreeInCleanup(F_LayoutArquivoExpedicaoRecepcao); }
  } libera;
  TF_LayoutArquivoExpedicaoRecepcao& lista = *F_LayoutArquivoExpedicaoRecepcao;
  lista.AbreRelatorio(static_cast<double>(id));
  if (lista.Q_ReatorioLayoutEtiqExpedRecp->IsEmpty())
    std::fprintf(ctx.Out(), "layout %lld has no field of the catalogue\n", id);
  const std::string pdf = ctx.OutPath("layout-" + std::to_string(id) + ".pdf");
  lista.RelLayoutEtiqExpedRecp->PrintToPdf(pdf);
  auto doc = lista.RelLayoutEtiqExpedRecp->LastDocument();
  for (int i = 0; i < doc->PageCount(); ++i) std::fprintf(ctx.Out(), "--- page %d\n%s\n", i + 1, doc->Page(i).Text().c_str());
  std::fprintf(ctx.Out(), "pdf: %s\n", pdf.c_str());
  lista.Q_ReatorioLayoutEtiqExpedRecp->Close();
}

}  // namespace

HOST_COMMAND("layouts", "layouts", "the file-layout list, driven by --script", RunLayouts)
HOST_COMMAND("layout-report", "layout-report LAYOUT", "prints a file layout's report to layout-LAYOUT.pdf", RunLayoutReport)
