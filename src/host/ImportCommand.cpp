// import ORDER FILE: plays a receiving order's import action on a supplier
// file, as a user who answers Yes to every question: the order's batch is
// opened when it has none, the file is read by its layout's reader and, when
// every line passes, stored. Prints the batch's boxes (stored) or the
// inconsistency rows (line, position, content, message), then every message
// shown meanwhile. Exit 0 when stored, 1 when refused.
#include <cstdio>
#include <string>
#include <vector>

#include "fileimport/ImportacaoOrdem.h"
#include "host/CommandFrame.h"
#include "platform/oradb/Display.h"
#include "platform/ui/Interaction.h"

namespace {

// Answers Yes (or OK) to every box and records what was shown.
class RespondeSim : public ui::Interaction {
 public:
  std::vector<std::string> mensagens;

  int ShowModal(ui::Form&) override { return ui::mrOk; }
  int MessageBox(const ui::MessageRequest& r) override {
    mensagens.push_back((r.caption.empty() ? std::string() : "[" + r.caption + "] ") + r.text);
    for (ui::MsgButton b : r.buttons)
      if (b == ui::MsgButton::Yes) return ui::ResultOf(b);
    return r.buttons.empty() ? ui::mrOk : ui::ResultOf(r.buttons.front());
  }
  std::optional<std::string> InputBox(const ui::InputRequest&) override { return std::nullopt; }
  std::optional<ui::FileDialogResult> FileDialog(const ui::FileDialogRequest&) override { return std::nullopt; }
  bool PrinterSetup(ui::PrinterSetupRequest&) override { return false; }
  void Preview(const ui::PreviewDocument&) override {}
  bool OpenDocument(const std::string&) override { return false; }
};

std::string Uma(std::string s) {
  for (char& c : s)
    if (c == '\r') c = ' ';
  return s;
}

void RunImport(host::CommandContext& ctx) {
  const auto& args = ctx.Args();
  if (args.size() != 2) throw host::UsageError("import needs an order and a file");
  int64_t ordem = 0;
  try {
    size_t fim = 0;
    ordem = std::stoll(args[0], &fim);
    if (fim != args[0].size()) throw std::invalid_argument("order");
  } catch (const std::exception&) {
    throw host::UsageError("import takes the receiving order's number, not \"" + args[0] + "\"");
  }
  oradb::Session& sessao = ctx.Host().Session();
  std::FILE* out = ctx.Out();
  RespondeSim respostas;
  ui::SetInteraction(&respostas);
  struct Restaura {
    ~Restaura() { ui::SetInteraction(nullptr); }
  } restaura;

  std::vector<fileimport::Inconsistencia> linhas;
  auto imprimeMensagens = [&]() {
    std::fprintf(out, "messages:\n");
    for (const auto& m : respostas.mensagens) std::fprintf(out, "  %s\n", Uma(m).c_str());
  };
  fileimport::ResultadoImportacaoOrdem res;
  try {
    res = fileimport::ImportaArquivoNaOrdem(sessao, ordem, args[1], {}, &linhas);
  } catch (const core::EAbort&) {
    imprimeMensagens();
    throw;
  } catch (const core::Exception& e) {
    respostas.mensagens.push_back(e.what());
    imprimeMensagens();
    throw core::EAbort();
  }
  std::fprintf(out, "batch %lld, layout %lld\n", static_cast<long long>(res.idImportacaoProduto),
               static_cast<long long>(res.idLayout));
  if (res.gravado) {
    oradb::Result r = sessao.Execute(
        "SELECT IPI.NUMERO_CAIXA, IPI.CODIGO_PRODUTO_ARQUIVO, IPI.SEQUENCIAL_PRODUTO, IPI.DATA_PRODUCAO, "
        "       IPI.QUANTIDADE, IPI.PESO_LIQUIDO, IPI.PESO_BRUTO, IPI.ID_PALLET, IPI.DATA_ABATE, IPA.NOME_ARQUIVO "
        "  FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM IPI, KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO IPA "
        " WHERE IPI.ID_IMPORTACAO_PRODUTO_ARQUIVO = IPA.ID_IMPORTACAO_PRODUTO_ARQUIVO "
        "   AND IPA.ID_IMPORTACAO_PRODUTO = :L ORDER BY IPI.ID_IMPORTACAO_PRODUTO_ITEM",
        {{"L", core::Variant(res.idImportacaoProduto)}});
    std::fprintf(out, "boxes:\n");
    for (size_t i = 0; i < r.columns.size(); ++i) std::fprintf(out, "%s%s", i ? "\t" : "  ", r.columns[i].name.c_str());
    std::fprintf(out, "\n");
    for (const auto& row : r.rows) {
      for (size_t i = 0; i < row.size(); ++i)
        std::fprintf(out, "%s%s", i ? "\t" : "  ",
                     oradb::DisplayValue(row[i], r.columns[i].type, sessao.State()).c_str());
      std::fprintf(out, "\n");
    }
  } else {
    std::fprintf(out, "inconsistencies (line, position, content, message):\n");
    for (const auto& l : linhas)
      std::fprintf(out, "  %d\t%s\t%s\t%s\n", l.linha, l.posicao.c_str(), l.conteudo.c_str(), Uma(l.erro).c_str());
  }
  oradb::Result st = sessao.Execute("SELECT STATUS FROM KAVRO_VEN.IMPORTACAO_PRODUTO WHERE ID_IMPORTACAO_PRODUTO = :L",
                                    {{"L", core::Variant(res.idImportacaoProduto)}});
  std::fprintf(out, "status: %s\n", st.rows.empty() || st.rows[0][0].IsClear() ? "" : st.rows[0][0].AsString().c_str());
  imprimeMensagens();
  if (!res.gravado) throw core::EAbort();
}

}  // namespace

HOST_COMMAND("import", "import ORDER FILE",
             "imports a supplier file into a receiving order's batch, answering Yes to every question", RunImport)
