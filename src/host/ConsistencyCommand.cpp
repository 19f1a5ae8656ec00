// consistency ORDER generate|undo: the import batch's button of a receiving
// order: generates the receiving consistency of the order's batch (romaneio,
// one expected box per imported box) or undoes it. Prints the batch status,
// the romaneio and the counts, then the messages shown (also written to the
// transcript). Exit 0 when done, 1 when refused (result.txt holds the
// refusal's text) or when the order does not exist or has no import batch.
#include <cstdio>
#include <memory>
#include <string>

#include "fileimport/ConsistenciaRecepcao.h"
#include "host/CommandFrame.h"
#include "platform/ui/Application.h"
#include "platform/ui/InteractionLog.h"
#include "platform/ui/ScriptedInteraction.h"

namespace {

// NULL becomes 0, so further down 0 stands for "none": no import batch, no invoice number, no
// romaneio.
int64_t Inteiro(const core::Variant& v) { return v.IsClear() ? 0 : v.AsInt64(); }

// Checks the arguments, finds the order's batch, runs the requested action with the message boxes
// captured, and prints what the database holds afterwards. The report is printed before a refusal
// is raised, so a refused run shows the batch's state too.
void RunConsistency(host::CommandContext& ctx) {
  const auto& args = ctx.Args();
  if (args.size() != 2 || (args[1] != "generate" && args[1] != "undo"))
    throw host::UsageError("consistency needs an order and generate or undo");
  int64_t ordem = 0;
  try {
    size_t fim = 0;
    ordem = std::stoll(args[0], &fim);
    // stoll stops at the first character that is no digit: for "12x" it returns 12 with fim at 2,
    // while the size is 3. The throw sends such input to the same usage error as text without a
    // number or a value out of range.
    if (fim != args[0].size()) throw std::invalid_argument("order");
  } catch (const std::exception&) {
    throw host::UsageError("consistency takes the receiving order's number, not \"" + args[0] + "\"");
  }
  oradb::Session& sessao = ctx.Host().Session();
  oradb::Result o = sessao.Execute(
      "SELECT ID_IMPORTACAO_PRODUTO, NUMERO_NOTA_ENTRADA, SERIE FROM KAVRO_VEN.RECEPCAO_PRODUTO "
      " WHERE ID_RECEPCAO_PRODUTO = :ID",
      {{"ID", core::Variant(ordem)}});
  if (o.rows.empty()) throw core::Exception("the receiving order " + args[0] + " does not exist");
  if (Inteiro(o.rows[0][0]) == 0) throw core::Exception("the receiving order " + args[0] + " has no import batch");
  const int64_t lote = Inteiro(o.rows[0][0]);
  // Counted before the action runs. The same figure decides below whether there is anything to do
  // and is printed afterwards as "boxes".
  const auto caixas = Inteiro(sessao.Execute(
      "SELECT COUNT(*) FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM IPI, KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO IPA "
      " WHERE IPI.ID_IMPORTACAO_PRODUTO_ARQUIVO = IPA.ID_IMPORTACAO_PRODUTO_ARQUIVO AND IPA.ID_IMPORTACAO_PRODUTO = :L",
      {{"L", core::Variant(lote)}}).rows[0][0]);

  ui::ScriptedInteraction respostas(ui::ScriptedInteraction::DoNotInstall{});
  respostas.SetLog(std::make_unique<ui::InteractionLog>(ctx.OutPath("transcript.txt")));
  ui::SetInteraction(&respostas);
  // Declared after respostas, so it is destroyed first: the interaction is uninstalled before the
  // object it points to goes away, also when an exception leaves the function.
  struct Restaura {
    ~Restaura() { ui::SetInteraction(nullptr); }
  } restaura;
  bool ok = false;
  // An empty batch stops both generate and undo. ok stays false, so this box's text ends up as the
  // refusal raised at the end.
  if (caixas == 0) {
    ui::App().MessageBox("Não Existem itens a serem importados!", "", ui::MB_ICONERROR);
  } else if (args[1] == "generate") {
    // A missing invoice number is passed as 0 and a missing series as an empty string.
    fileimport::DocumentoRecepcao doc{Inteiro(o.rows[0][1]), o.rows[0][2].IsClear() ? "" : o.rows[0][2].AsString()};
    ok = fileimport::GeraConsistenciaRecepcao(sessao, lote, doc);
  } else {
    ok = fileimport::DesfazImportacao(sessao, lote);
  }
  std::FILE* out = ctx.Out();
  // Read again after the action, so that the printout shows the stored status and romaneio rather
  // than values from before it.
  oradb::Result b = sessao.Execute(
      "SELECT STATUS, SEQUENCIAL_ROMANEIO FROM KAVRO_VEN.IMPORTACAO_PRODUTO WHERE ID_IMPORTACAO_PRODUTO = :L",
      {{"L", core::Variant(lote)}});
  const int64_t romaneio = Inteiro(b.rows[0][1]);
  std::fprintf(out, "batch %lld: status %s, romaneio %lld\n", static_cast<long long>(lote),
               b.rows[0][0].IsClear() ? "" : b.rows[0][0].AsString().c_str(), static_cast<long long>(romaneio));
  // Linked boxes are those of the batch whose ID_CONSISTENCIA_ITEM_RECEPCAO is filled. The last
  // two counts go by the romaneio number just read, so a batch without one is looked up under 0.
  std::fprintf(out, "boxes %lld, linked %lld, consistency rows %lld, romaneio rows %lld\n",
               static_cast<long long>(caixas),
               static_cast<long long>(Inteiro(sessao.Execute(
                   "SELECT COUNT(*) FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM IPI, KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO IPA "
                   " WHERE IPI.ID_IMPORTACAO_PRODUTO_ARQUIVO = IPA.ID_IMPORTACAO_PRODUTO_ARQUIVO "
                   "   AND IPA.ID_IMPORTACAO_PRODUTO = :L AND IPI.ID_CONSISTENCIA_ITEM_RECEPCAO IS NOT NULL",
                   {{"L", core::Variant(lote)}}).rows[0][0])),
               static_cast<long long>(Inteiro(sessao.Execute(
                   "SELECT COUNT(*) FROM KAVRO_VEN.CONSISTENCIA_ITEM_RECEPCAO WHERE SEQUENCIAL_ROMANEIO = :R",
                   {{"R", core::Variant(romaneio)}}).rows[0][0])),
               static_cast<long long>(Inteiro(sessao.Execute(
                   "SELECT COUNT(*) FROM KAVRO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :R",
                   {{"R", core::Variant(romaneio)}}).rows[0][0])));
  std::fprintf(out, "messages:\n");
  for (const auto& m : respostas.Messages())
    std::fprintf(out, "  %s%s\n", m.caption.empty() ? "" : ("[" + m.caption + "] ").c_str(),
                 host::OneLine(m.text).c_str());
  // With no box to quote, a failed action is raised as EAbort, and the empty check also keeps
  // back() from being called on an empty list.
  if (!ok) {
    // The refusal's cause is the last box shown.
    if (respostas.Messages().empty()) throw core::EAbort();
    throw core::Exception(respostas.Messages().back().text);
  }
}

}  // namespace

HOST_COMMAND("consistency", "consistency ORDER generate|undo",
             "generates or undoes the receiving consistency of an order's import batch", RunConsistency)
