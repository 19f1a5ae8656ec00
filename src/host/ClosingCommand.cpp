// closing ORDER [--company N]: the receiving-order register run in this
// process and driven by --script as a person would drive it, for what a
// closing from the office does to the session: the order's import, its
// consistency view, its closing or the closing's undo through the order's
// button. With --company the session's company is set to N first. Prints the
// session's company before and after the register ran, and the order's
// received boxes, their entry lots and its label-reading log rows.
//
// Exit 0 when the register ran and the script was followed; 1 when the order
// or the company does not exist (refused before the register runs) or the
// script failed; 2 when ORDER or N is no number.
#include <cstdio>
#include <string>

#include "host/AmbienteFormularios.h"
#include "host/CommandFrame.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dispatch.h"
#include "receiving/U_OrdemRecebimento.h"

namespace {

int64_t Valor(oradb::Session& sessao, const std::string& sql, int64_t ordem = 0) {
  const oradb::Result r = sessao.Execute(sql, {{"ID", core::Variant(ordem)}});
  return r.rows.empty() || r.rows[0][0].IsClear() ? 0 : r.rows[0][0].AsInt64();
}

// The order's import batch as a stopped run compares it: its number, its
// files and its status.
struct LoteDaOrdem {
  int64_t lote = 0, arquivos = 0;
  std::string status;
  bool operator==(const LoteDaOrdem&) const = default;
};

LoteDaOrdem LeLote(oradb::Session& sessao, int64_t ordem) {
  const oradb::Result r = sessao.Execute(
      "SELECT R.ID_IMPORTACAO_PRODUTO, "
      "       (SELECT COUNT(*) FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO A "
      "         WHERE A.ID_IMPORTACAO_PRODUTO = R.ID_IMPORTACAO_PRODUTO), "
      "       (SELECT I.STATUS FROM KAVRO_VEN.IMPORTACAO_PRODUTO I "
      "         WHERE I.ID_IMPORTACAO_PRODUTO = R.ID_IMPORTACAO_PRODUTO) "
      "  FROM KAVRO_VEN.RECEPCAO_PRODUTO R WHERE R.ID_RECEPCAO_PRODUTO = :ID",
      {{"ID", core::Variant(ordem)}});
  if (r.rows.empty() || r.rows[0][0].IsClear()) return {};
  return {r.rows[0][0].AsInt64(), r.rows[0][1].AsInt64(), r.rows[0][2].IsClear() ? "" : r.rows[0][2].AsString()};
}

int64_t EmpresaDaSessao(oradb::Session& sessao) {
  return Valor(sessao, "SELECT KAVRO.PKG_KAVRO.GET_EMPRESA FROM DUAL WHERE :ID = :ID");
}

void RunClosing(host::CommandContext& ctx) {
  const auto& args = ctx.Args();
  if (args.size() != 1 && !(args.size() == 3 && args[1] == "--company"))
    throw host::UsageError("closing needs an order and, optionally, --company N");
  const int64_t ordem = host::ParseInteger(args[0], "closing's ORDER", 1, 999'999'999'999);
  const int64_t empresa = args.size() == 3 ? host::ParseInteger(args[2], "--company", 0, 99'999) : -1;
  oradb::Session& sessao = ctx.Host().Session();
  std::FILE* out = ctx.Out();
  if (Valor(sessao, "SELECT COUNT(*) FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = :ID", ordem) == 0)
    throw core::Exception("receiving order " + std::to_string(ordem) + " does not exist");
  if (empresa >= 0 &&
      Valor(sessao, "SELECT COUNT(*) FROM KAVRO_FIS.EMPRESA WHERE CODIGO_EMPRESA = :ID", empresa) == 0)
    throw core::Exception("company " + std::to_string(empresa) + " does not exist");
  // For a run stopped by a signal: each kind of work stored, by the order's
  // closing date and its import batch before and after (the register may
  // import a file through the order's button before it closes the order).
  const char* encerrada = "SELECT COUNT(*) FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = :ID "
                          "AND DATA_ENCERRAMENTO IS NOT NULL";
  ctx.DescribeStored([&sessao, ordem, encerrada, antes = Valor(sessao, encerrada, ordem),
                      loteAntes = LeLote(sessao, ordem)]() -> std::string {
    const std::string daOrdem = " of order " + std::to_string(ordem);
    std::string guardado;
    if (const LoteDaOrdem lote = LeLote(sessao, ordem); lote.lote != 0 && !(lote == loteAntes))
      guardado = "import batch " + std::to_string(lote.lote) + daOrdem + " (" + std::to_string(lote.arquivos) +
                 (lote.arquivos == 1 ? " file" : " files") + ", status " + lote.status + ")";
    if (const int64_t depois = Valor(sessao, encerrada, ordem); depois != antes)
      guardado += std::string(guardado.empty() ? "" : " and ") +
                  (depois != 0 ? "the closing" : "the undo of the closing") + daOrdem;
    return guardado;
  });
  host::AmbienteFormularios ambiente(ctx);
  if (empresa >= 0)
    sessao.Execute("BEGIN KAVRO.PKG_KAVRO.SET_EMPRESA(:E); END;", {{"E", core::Variant(empresa)}});
  std::fprintf(out, "session company before: %lld\n", static_cast<long long>(EmpresaDaSessao(sessao)));

  struct Libera {
    ~Libera() {
      ui::Component::FreeInCleanup(F_OrdemRecebimento);
      F_OrdemRecebimento = nullptr;
    }
  } libera;
  ui::RunEvent(nullptr, [] { ExibeOrdemRecebimento(true); });

  std::fprintf(out, "session company after: %lld\n", static_cast<long long>(EmpresaDaSessao(sessao)));
  std::fprintf(out, "received boxes of order %lld: %lld\n", static_cast<long long>(ordem),
               static_cast<long long>(Valor(
                   sessao, "SELECT COUNT(*) FROM KAVRO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = :ID",
                   ordem)));
  std::fprintf(out, "their entry lots: %lld\n",
               static_cast<long long>(Valor(sessao,
                                            "SELECT COUNT(*) FROM KAVRO_PCP.LOTE_ENTRADA L, "
                                            "KAVRO_VEN.ITEM_RECEPCAO_PRODUTO I WHERE I.ID_ITEM_RECEPCAO_PRODUTO = "
                                            "L.ID_ITEM_RECEPCAO_PRODUTO AND I.ID_RECEPCAO_PRODUTO = :ID",
                                            ordem)));
  std::fprintf(out, "label-reading log rows of the order: %lld\n",
               static_cast<long long>(Valor(sessao,
                                            "SELECT COUNT(*) FROM KAVRO.LOG_LEITURA_ETIQUETA WHERE PROCESSO = "
                                            "'RECEPCAO' AND CHAVE = TO_CHAR(:ID)",
                                            ordem)));
}

}  // namespace

HOST_COMMAND("closing", "closing ORDER [--company N]",
             "runs the receiving-order register in process, driven by --script, and prints the session's company "
             "before and after and the order's received boxes and label-log rows",
             RunClosing)
