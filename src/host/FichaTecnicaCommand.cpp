// technical-sheet PRODUCT: the technical-sheet PDF of one product (its
// CODIGO_PRODUTO) in each of the five layouts, written by the report form's
// gerarPDF as the block flow writes it, in this process on the host's
// session. gerarPDF always writes the same file (Produto + key + .pdf in the
// private temporary folder); after each layout the command keeps a copy in
// the output folder as Produto<key>-<layout>.pdf, with the text of its pages
// in Produto<key>-<layout>.txt, and prints the kept file's path and size.
// Exit 1 when the product does not exist or a layout fails.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/AmbienteFormularios.h"
#include "host/CommandFrame.h"
#include "platform/core/Format.h"
#include "platform/ui/Application.h"
#include "products/U_RFichaTecnica.h"

namespace {

struct LayoutDoComando {
  TLayoutType layout;
  const char* nome;
};
constexpr LayoutDoComando kLayouts[] = {
    {.layout = ltComercial, .nome = "comercial"},   {.layout = ltExportacao, .nome = "exportacao"},
    {.layout = ltFabrica, .nome = "fabrica"},       {.layout = ltPD, .nome = "pd"},
    {.layout = ltFiscal, .nome = "fiscal"},
};

void RunFichaTecnica(host::CommandContext& ctx) {
  const auto& args = ctx.Args();
  if (args.size() != 1) throw host::UsageError("technical-sheet needs a product code");
  const int64_t codigo = host::ParseInteger(args[0], "technical-sheet's PRODUCT", 1, 9'999'999'999);
  const oradb::Result r = ctx.Host().Session().Execute(
      "SELECT SEQUENCIAL_PRODUTO FROM KAVRO_VEN.PRODUTO WHERE CODIGO_PRODUTO = :C", {{"C", core::Variant(codigo)}});
  if (r.rows.empty()) throw core::Exception("product " + std::to_string(codigo) + " does not exist");
  const core::Variant chave = r.rows[0][0];
  const std::string base = "Produto" + core::FormatFloat("0", chave.AsFloat());

  host::AmbienteFormularios ambiente(ctx);
  F_RFichaTecnica = ui::CreateForm<TF_RFichaTecnica>(&ui::App());
  struct Libera {
    ~Libera() { ui::Component::FreeInCleanup(F_RFichaTecnica); }
  } libera;
  std::FILE* out = ctx.Out();
  for (const LayoutDoComando& l : kLayouts) {
    const std::string arquivo = F_RFichaTecnica->gerarPDF(chave, l.layout);
    const std::string copia = ctx.OutPath(base + "-" + l.nome + ".pdf");
    std::filesystem::copy_file(arquivo, copia, std::filesystem::copy_options::overwrite_existing);
    const auto tamanho = std::filesystem::file_size(copia);
    std::fprintf(out, "%-10s %s (%ju bytes)\n", l.nome, copia.c_str(), static_cast<uintmax_t>(tamanho));
    print::Report& relatorio = l.layout == ltFiscal ? *F_RFichaTecnica->ppReportFiscal : *F_RFichaTecnica->Relatorio;
    std::ofstream texto(ctx.OutPath(base + "-" + l.nome + ".txt"), std::ios::binary | std::ios::trunc);
    auto doc = relatorio.LastDocument();
    for (int i = 0; doc && i < doc->PageCount(); ++i) texto << "--- page " << i + 1 << "\n" << doc->PageText(i);
    if (!texto) throw core::Exception("cannot write the text of " + copia);
  }
}

}  // namespace

HOST_COMMAND("technical-sheet", "technical-sheet PRODUCT",
             "writes a product's technical-sheet PDF in the five layouts (the report's gerarPDF)", RunFichaTecnica)
