// import ORDER FILE: a person importing a supplier file into a receiving
// order, answering Yes to every question. The order list is filtered to the
// order's company and day, the order is opened for change, its import button
// opens the order's batch (a new one when it has none) in the batch detail
// form, the file is added there and read by its layout's reader, the batch
// form is closed and the order saved. Prints the batch's boxes (stored) or the
// inconsistency rows of the form's grid (line, position, content, message),
// the batch's status, then every message shown meanwhile. Exit 0 when the
// file was stored, 1 when it was refused.
#include <cstdio>
#include <string>
#include <vector>

#include "fileimport/U_OrdemRecebimentoImportarProduto.h"
#include "fileimport/U_OrdemRecebimentoImportarProdutoDetalhe.h"
#include "host/AmbienteFormularios.h"
#include "host/CommandFrame.h"
#include "platform/oradb/Display.h"
#include "platform/ui/Dispatch.h"
#include "platform/ui/Interaction.h"
#include "receiving/U_OrdemRecebimento.h"
#include "receiving/U_OrdemRecebimentoDetalhe.h"

namespace {

using Lote = TF_OrdemRecebimentoImportarProdutoDetalhe;

struct Inconsistencia {
  int linha = 0;
  std::string posicao, conteudo, erro;
};

// What the person saw and did, for the printout.
struct Resultado {
  bool ordemAberta = false;
  bool loteAberto = false;
  bool gravado = false;
  int64_t lote = 0;
  int64_t layout = 0;
  std::vector<Inconsistencia> linhas;
};

int64_t Inteiro(const core::Variant& v) { return v.IsClear() ? 0 : v.AsInt64(); }

int64_t ArquivosDoLote(oradb::Session& sessao, int64_t lote) {
  return Inteiro(sessao
                     .Execute("SELECT COUNT(*) FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO WHERE ID_IMPORTACAO_PRODUTO = :L",
                              {{"L", core::Variant(lote)}})
                     .rows.at(0)
                     .at(0));
}

// Answers Yes (or OK) to every box, records what was shown, and plays the
// person's part in the order and batch forms.
class Pessoa : public ui::Interaction {
 public:
  Pessoa(oradb::Session& sessao, std::string caminho) : sessao_(sessao), caminho_(std::move(caminho)) {}

  std::vector<std::string> mensagens;
  Resultado resultado;

  int ShowModal(ui::Form& f) override {
    if (f.Name() == "F_OrdemRecebimentoDetalhe") return NaOrdem(static_cast<TF_OrdemRecebimentoDetalhe&>(f));
    if (f.Name() == "F_OrdemRecebimentoImportarProdutoDetalhe") return NoLote(static_cast<Lote&>(f));
    return ui::mrOk;  // the inconsistency report's preview is seen and closed
  }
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

 private:
  int NaOrdem(TF_OrdemRecebimentoDetalhe& ordem) {
    if (resultado.ordemAberta) return Desiste(ordem);  // the order refused to close: leave it unsaved
    resultado.ordemAberta = true;
    if (!ordem.btn_importar->Enabled()) {
      mensagens.push_back("the order cannot be changed: its import button is disabled");
      return Desiste(ordem);
    }
    ui::RunEvent(ordem.btn_importar, [&] { ordem.btn_importarClick(ordem.btn_importar); });
    if (!resultado.loteAberto) return Desiste(ordem);
    // The batch and its layout wait in the order's edit buffer: the order is saved.
    ui::RunEvent(ordem.B_Grava, [&] { ordem.B_GravaClick(ordem.B_Grava); });
    if (ordem.MainTable->State() != data::dsBrowse) return Desiste(ordem);
    return ui::mrOk;
  }

  // Leaves the order as the database holds it, as "No" to saving on close does.
  static int Desiste(TF_OrdemRecebimentoDetalhe& ordem) {
    data::Query& c = *ordem.MainTable;
    if (c.State() != data::dsBrowse) c.Cancel();
    c.CancelUpdates();
    return ui::mrCancel;
  }

  int NoLote(Lote& lote) {
    resultado.loteAberto = true;
    resultado.layout = static_cast<int64_t>(lote.DadosArquivoHeader.id_layout_arquivo_exp_rec);
    auto chave = [&] { return Inteiro(lote.MainTable->FieldByName("ID_IMPORTACAO_PRODUTO").Value()); };
    resultado.lote = chave();
    const int64_t antes = resultado.lote > 0 ? ArquivosDoLote(sessao_, resultado.lote) : 0;
    lote.edtCaminhoArquivo->SetText(caminho_);
    ui::RunEvent(lote.btnAdicionaArquivo, [&] { lote.btnAdicionaArquivoClick(lote.btnAdicionaArquivo); });
    resultado.lote = chave();
    resultado.gravado = resultado.lote > 0 && ArquivosDoLote(sessao_, resultado.lote) > antes;
    data::MemTable& grade = *lote.Q_Inconsistencia;
    if (grade.Active()) {
      for (grade.First(); !grade.Eof(); grade.Next())
        resultado.linhas.push_back({static_cast<int>(grade.FieldByName("LINHA").AsInteger()),
                                    grade.FieldByName("POSICAO").AsString(), grade.FieldByName("CONTEUDO").AsString(),
                                    grade.FieldByName("ERRO").AsString()});
    }
    return lote.ModalResult() != ui::mrNone ? lote.ModalResult() : ui::mrOk;
  }

  oradb::Session& sessao_;
  std::string caminho_;
};

std::string Uma(std::string s) {
  for (char& c : s)
    if (c == '\r') c = ' ';
  return s;
}

// Opens order idOrdem from the order list filtered to its company and day,
// as a person finds it; false when there is no such order.
bool AbreOrdem(oradb::Session& sessao, int64_t idOrdem) {
  oradb::Result o = sessao.Execute(
      "SELECT CODIGO_EMPRESA, DATA_RECEPCAO FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = :ID",
      {{"ID", core::Variant(idOrdem)}});
  if (o.rows.empty()) return false;
  TF_OrdemRecebimento& lista = *F_OrdemRecebimento;
  lista.Show();
  lista.cbEmpresas->SetKeyValue(o.rows[0][0]);
  lista.cbEmpresasCloseUp(lista.cbEmpresas);
  const core::TDateTime dia = o.rows[0][1].IsClear() ? 0 : o.rows[0][1].AsDateTime();
  lista.EdtDataInicio->SetDate(dia);
  lista.EdtDataFinal->SetDate(dia);
  for (ui::CheckBox* situacao : {lista.CbAbertos, lista.CbEncerrada, lista.cbLiberadas, lista.CbFinalizada})
    situacao->SetChecked(true);
  lista.B_LocalizaClick(lista.B_Localiza);
  if (!lista.MainTable->Locate("ID_RECEPCAO_PRODUTO", core::Variant(idOrdem))) return false;
  ui::RunEvent(lista.B_Altera, [&] { lista.B_AlteraClick(lista.B_Altera); });
  return true;
}

void RunImport(host::CommandContext& ctx) {
  const auto& args = ctx.Args();
  if (args.size() != 2) throw host::UsageError("import needs an order and a file");
  int64_t idOrdem = 0;
  try {
    size_t fim = 0;
    idOrdem = std::stoll(args[0], &fim);
    if (fim != args[0].size()) throw std::invalid_argument("order");
  } catch (const std::exception&) {
    throw host::UsageError("import takes the receiving order's number, not \"" + args[0] + "\"");
  }
  oradb::Session& sessao = ctx.Host().Session();
  std::FILE* out = ctx.Out();
  host::AmbienteFormularios ambiente(ctx);
  Pessoa pessoa(sessao, args[1]);
  ui::SetInteraction(&pessoa);
  F_OrdemRecebimento = ui::CreateForm<TF_OrdemRecebimento>(&ui::App());
  struct Restaura {
    ~Restaura() {
      if (F_OrdemRecebimento != nullptr) F_OrdemRecebimento->Free();
      F_OrdemRecebimento = nullptr;
      ui::SetInteraction(nullptr);
    }
  } restaura;

  auto imprimeMensagens = [&]() {
    std::fprintf(out, "messages:\n");
    for (const auto& m : pessoa.mensagens) std::fprintf(out, "  %s\n", Uma(m).c_str());
  };
  bool existe = false;
  ui::RunEvent(F_OrdemRecebimento, [&] { existe = AbreOrdem(sessao, idOrdem); });
  if (!existe && !pessoa.resultado.ordemAberta) pessoa.mensagens.push_back("Ordem de Recebimento " + std::to_string(idOrdem) + " não encontrada.");
  const Resultado& res = pessoa.resultado;
  if (!res.loteAberto) {
    imprimeMensagens();
    throw core::EAbort();
  }
  std::fprintf(out, "batch %lld, layout %lld\n", static_cast<long long>(res.lote), static_cast<long long>(res.layout));
  if (res.gravado) {
    oradb::Result r = sessao.Execute(
        "SELECT IPI.NUMERO_CAIXA, IPI.CODIGO_PRODUTO_ARQUIVO, IPI.SEQUENCIAL_PRODUTO, IPI.DATA_PRODUCAO, "
        "       IPI.QUANTIDADE, IPI.PESO_LIQUIDO, IPI.PESO_BRUTO, IPI.ID_PALLET, IPI.DATA_ABATE, IPA.NOME_ARQUIVO "
        "  FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM IPI, KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO IPA "
        " WHERE IPI.ID_IMPORTACAO_PRODUTO_ARQUIVO = IPA.ID_IMPORTACAO_PRODUTO_ARQUIVO "
        "   AND IPA.ID_IMPORTACAO_PRODUTO = :L ORDER BY IPI.ID_IMPORTACAO_PRODUTO_ITEM",
        {{"L", core::Variant(res.lote)}});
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
    for (const auto& l : res.linhas)
      std::fprintf(out, "  %d\t%s\t%s\t%s\n", l.linha, l.posicao.c_str(), l.conteudo.c_str(), Uma(l.erro).c_str());
  }
  oradb::Result st = sessao.Execute("SELECT STATUS FROM KAVRO_VEN.IMPORTACAO_PRODUTO WHERE ID_IMPORTACAO_PRODUTO = :L",
                                    {{"L", core::Variant(res.lote)}});
  std::fprintf(out, "status: %s\n", st.rows.empty() || st.rows[0][0].IsClear() ? "" : st.rows[0][0].AsString().c_str());
  imprimeMensagens();
  if (!res.gravado) throw core::EAbort();
}

}  // namespace

HOST_COMMAND("import", "import ORDER FILE",
             "imports a supplier file into a receiving order through its import button and the batch form, "
             "answering Yes to every question",
             RunImport)
