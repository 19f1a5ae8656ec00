// import ORDER FILE: a person importing a supplier file into a receiving
// order, answering Yes to every question. The order list is filtered to the
// order's company and day, the order is opened for change, its import button
// opens the order's batch (a new one when it has none) in the batch detail
// form, the file is added there and read by its layout's reader, the batch
// form is closed and the order saved.
//
// What it tells: every form and message shown, with its caption and the
// answer given, in transcript.txt; the batch's stored boxes in boxes.txt and
// the inconsistency grid's rows in inconsistencies.txt (both tab-separated,
// in the output folder); on standard output the messages and a summary
// (boxes stored, lines read, refusals, the batch's status). While the batch
// form's status line moves, it is shown on standard error as one updating
// line when that is a terminal, and not at all otherwise. Exit 0 when the
// file was stored; 1 when it was refused, result.txt naming the cause; 2
// when ORDER is no number or FILE no regular file.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fileimport/U_OrdemRecebimentoImportarProduto.h"
#include "fileimport/U_OrdemRecebimentoImportarProdutoDetalhe.h"
#include "host/AmbienteFormularios.h"
#include "host/CommandFrame.h"
#include "platform/oradb/Display.h"
#include "platform/ui/Dispatch.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/InteractionLog.h"
#include "platform/ui/InteractionScript.h"
#include "receiving/U_OrdemRecebimento.h"
#include "receiving/U_OrdemRecebimentoDetalhe.h"

namespace {

using Lote = TF_OrdemRecebimentoImportarProdutoDetalhe;

// The largest supplier file taken: ten times the largest delivery seen.
constexpr std::uintmax_t kMaiorArquivo = std::uintmax_t{1} << 30;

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
  std::string recusaLote;  // why the batch took no file, when it refused before reading
  std::vector<Inconsistencia> linhas;
};

int64_t Inteiro(const core::Variant& v) { return v.IsClear() ? 0 : v.AsInt64(); }

std::string Uma(std::string s) {
  for (char& c : s)
    if (c == '\r' || c == '\n') c = ' ';
  return s;
}

// The status line of a long step on standard error, rewritten in place, when
// standard error is a terminal; nothing otherwise.
class LinhaDeProgresso {
 public:
  LinhaDeProgresso() : terminal_(isatty(STDERR_FILENO) == 1) {}
  ~LinhaDeProgresso() { Fecha(); }
  void Mostra(const std::string& texto, int posicao, int maximo) {
    if (!terminal_) return;
    std::string linha = Uma(texto);
    if (maximo > 0 && posicao > 0) linha += " " + std::to_string(posicao * 100 / maximo) + "%";
    std::fprintf(stderr, "\r%s\x1b[K", linha.c_str());
    std::fflush(stderr);
    aberta_ = !linha.empty();
  }
  void Fecha() {
    if (terminal_ && aberta_) std::fprintf(stderr, "\r\x1b[K");
    aberta_ = false;
  }

 private:
  bool terminal_;
  bool aberta_ = false;
};

// Answers Yes (or OK) to every box, writes what was shown and answered to
// the transcript, and plays the person's part in the order and batch forms.
class Pessoa : public ui::Interaction {
 public:
  Pessoa(std::string caminho, const std::string& transcricao)
      : caminho_(std::move(caminho)), log_(transcricao) {}

  std::vector<std::string> mensagens;
  std::vector<std::string> erros;  // the texts of error and warning boxes, in order
  Resultado resultado;

  int ShowModal(ui::Form& f) override {
    log_.Write(ui::InteractionLog::Form(f, true));
    int r = ui::mrOk;  // the inconsistency report's preview is seen and closed
    if (f.Name() == "F_OrdemRecebimentoDetalhe") r = NaOrdem(static_cast<TF_OrdemRecebimentoDetalhe&>(f));
    if (f.Name() == "F_OrdemRecebimentoImportarProdutoDetalhe") r = NoLote(static_cast<Lote&>(f));
    log_.Write(f.Name() + " -> " + ui::ModalResultName(r));
    return r;
  }
  void FormShown(ui::Form& f) override { log_.Write(ui::InteractionLog::Form(f, false)); }
  int MessageBox(const ui::MessageRequest& r) override {
    mensagens.push_back((r.caption.empty() ? std::string() : "[" + r.caption + "] ") + r.text);
    if (r.type == ui::MsgType::Error || r.type == ui::MsgType::Warning) erros.push_back(r.text);
    int resposta = r.buttons.empty() ? ui::mrOk : ui::ResultOf(r.buttons.front());
    for (ui::MsgButton b : r.buttons)
      if (b == ui::MsgButton::Yes) resposta = ui::ResultOf(b);
    log_.Write(ui::InteractionLog::Message(r, resposta));
    return resposta;
  }
  std::optional<std::string> InputBox(const ui::InputRequest& r) override {
    log_.Write(ui::InteractionLog::Input(r, std::nullopt));
    return std::nullopt;
  }
  std::optional<ui::FileDialogResult> FileDialog(const ui::FileDialogRequest& r) override {
    log_.Write(ui::InteractionLog::File(r, std::nullopt));
    return std::nullopt;
  }
  bool PrinterSetup(ui::PrinterSetupRequest& r) override {
    log_.Write(ui::InteractionLog::Printer(r, false));
    return false;
  }
  void Preview(const ui::PreviewDocument& d) override { log_.Write(ui::InteractionLog::Preview(d)); }
  bool OpenDocument(const std::string& path) override {
    log_.Write(ui::InteractionLog::Document(path, false));
    return false;
  }
  void Progress(const ui::Form&, const std::string& texto, int posicao, int maximo) override {
    progresso_.Mostra(texto, posicao, maximo);
  }
  //! Notes a fact of the run in the transcript (not something shown).
  void Anota(const std::string& texto) { log_.Write(texto); }

 private:
  int NaOrdem(TF_OrdemRecebimentoDetalhe& ordem) {
    if (resultado.ordemAberta) return Desiste(ordem);  // the order refused to close: leave it unsaved
    resultado.ordemAberta = true;
    if (!ordem.btn_importar->Enabled()) {
      resultado.recusaLote = "the order cannot be changed: its import button is disabled";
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

  // Why a batch takes no file before one is read: its status.
  static std::string RecusaDoStatus(int64_t lote, const std::string& status) {
    const std::string qual = status == "I"   ? "processed (its receiving consistency was generated)"
                             : status == "C" ? "cancelled"
                                             : "\"" + status + "\"";
    return "batch " + std::to_string(lote) + " is " + qual + ": it takes no more files";
  }

  int NoLote(Lote& lote) {
    // The batch form back after a close it refused: the file was added
    // already, so the person closes it again.
    if (resultado.loteAberto) return ui::mrOk;
    resultado.loteAberto = true;
    resultado.layout = static_cast<int64_t>(lote.DadosArquivoHeader.id_layout_arquivo_exp_rec);
    auto chave = [&] { return Inteiro(lote.MainTable->FieldByName("ID_IMPORTACAO_PRODUTO").Value()); };
    resultado.lote = chave();
    if (!lote.btnAdicionaArquivo->Enabled()) {
      resultado.recusaLote = RecusaDoStatus(resultado.lote, lote.MainTable->FieldByName("STATUS").AsString());
      return ui::mrCancel;
    }
    lote.edtCaminhoArquivo->SetText(caminho_);
    ui::RunEvent(lote.btnAdicionaArquivo, [&] { lote.btnAdicionaArquivoClick(lote.btnAdicionaArquivo); });
    progresso_.Fecha();
    resultado.lote = chave();
    // Stored is what this import says: another process's file may land in the batch meanwhile.
    resultado.gravado = resultado.lote > 0 && lote.arquivoGravado;
    data::MemTable& grade = *lote.Q_Inconsistencia;
    if (grade.Active()) {
      for (grade.First(); !grade.Eof(); grade.Next())
        resultado.linhas.push_back({static_cast<int>(grade.FieldByName("LINHA").AsInteger()),
                                    grade.FieldByName("POSICAO").AsString(), grade.FieldByName("CONTEUDO").AsString(),
                                    grade.FieldByName("ERRO").AsString()});
    }
    return lote.ModalResult() != ui::mrNone ? lote.ModalResult() : ui::mrOk;
  }

  std::string caminho_;
  ui::InteractionLog log_;
  LinhaDeProgresso progresso_;
};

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

// The batch the order points at (0 for none).
int64_t LoteDaOrdem(oradb::Session& sessao, int64_t idOrdem) {
  const oradb::Result r = sessao.Execute(
      "SELECT ID_IMPORTACAO_PRODUTO FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = :ID",
      {{"ID", core::Variant(idOrdem)}});
  return r.rows.empty() ? 0 : Inteiro(r.rows[0][0]);
}

// The file's lines, as a person counts them (a last line without a line break counts).
int64_t LinhasDoArquivo(const std::string& caminho) {
  std::ifstream f(caminho, std::ios::binary);
  int64_t linhas = 0;
  char anterior = '\n';
  char buf[1 << 16];
  while (f.read(buf, sizeof buf) || f.gcount() > 0) {
    const auto n = f.gcount();
    for (std::streamsize i = 0; i < n; ++i)
      if (buf[i] == '\n') ++linhas;
    anterior = buf[n - 1];
  }
  return linhas + (anterior != '\n' ? 1 : 0);
}

// boxes.txt: the batch's stored boxes, a header line, then one tab-separated row a box.
int64_t GravaCaixas(oradb::Session& sessao, int64_t lote, const std::string& caminho) {
  oradb::Result r = sessao.Execute(
      "SELECT IPI.NUMERO_CAIXA, IPI.CODIGO_PRODUTO_ARQUIVO, IPI.SEQUENCIAL_PRODUTO, IPI.DATA_PRODUCAO, "
      "       IPI.QUANTIDADE, IPI.PESO_LIQUIDO, IPI.PESO_BRUTO, IPI.ID_PALLET, IPI.DATA_ABATE, IPA.NOME_ARQUIVO "
      "  FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM IPI, KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO IPA "
      " WHERE IPI.ID_IMPORTACAO_PRODUTO_ARQUIVO = IPA.ID_IMPORTACAO_PRODUTO_ARQUIVO "
      "   AND IPA.ID_IMPORTACAO_PRODUTO = :L ORDER BY IPI.ID_IMPORTACAO_PRODUTO_ITEM",
      {{"L", core::Variant(lote)}});
  std::ofstream f(caminho, std::ios::binary | std::ios::trunc);
  for (size_t i = 0; i < r.columns.size(); ++i) f << (i ? "\t" : "") << r.columns[i].name;
  f << "\n";
  for (const auto& row : r.rows) {
    for (size_t i = 0; i < row.size(); ++i)
      f << (i ? "\t" : "") << Uma(oradb::DisplayValue(row[i], r.columns[i].type, sessao.State()));
    f << "\n";
  }
  if (!f) throw core::Exception("cannot write " + caminho);
  return static_cast<int64_t>(r.rows.size());
}

// inconsistencies.txt: the inconsistency grid's rows (line, position, content, message).
void GravaInconsistencias(const std::vector<Inconsistencia>& linhas, const std::string& caminho) {
  std::ofstream f(caminho, std::ios::binary | std::ios::trunc);
  f << "LINHA\tPOSICAO\tCONTEUDO\tERRO\n";
  for (const auto& l : linhas) f << l.linha << "\t" << Uma(l.posicao) << "\t" << Uma(l.conteudo) << "\t" << Uma(l.erro) << "\n";
  if (!f) throw core::Exception("cannot write " + caminho);
}

// The cause of a refused file, as the person read it: the batch's refusal,
// else the last error box that said more than the silent abort, with the
// first inconsistency row when the grid holds any.
std::string CausaDaRecusa(const Pessoa& pessoa) {
  const Resultado& r = pessoa.resultado;
  if (!r.recusaLote.empty()) return r.recusaLote;
  std::string causa;
  for (const auto& e : pessoa.erros)
    if (e != core::EAbort().what()) causa = Uma(e);
  if (!r.linhas.empty()) {
    const Inconsistencia& l = r.linhas.front();
    causa += (causa.empty() ? "" : " ") + std::string("(") + std::to_string(r.linhas.size()) +
             " inconsistencies; the first: line " + std::to_string(l.linha) + ", " + Uma(l.posicao) + ": " +
             Uma(l.erro) + ")";
  }
  return causa.empty() ? "the file was not stored" : causa;
}

// The order's batch and what it holds of a file of this name: compared
// before the run and after a signal, to tell what the run stored.
struct Guardado {
  int64_t lote = 0;
  int64_t arquivos = 0;  // file rows of that name in the batch
  int64_t caixas = 0;    // their boxes
};

Guardado LeGuardado(oradb::Session& sessao, int64_t idOrdem, const std::string& nome) {
  const oradb::Result r = sessao.Execute(
      "SELECT R.ID_IMPORTACAO_PRODUTO, "
      "       (SELECT COUNT(*) FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO A "
      "         WHERE A.ID_IMPORTACAO_PRODUTO = R.ID_IMPORTACAO_PRODUTO AND A.NOME_ARQUIVO = :NOME), "
      "       (SELECT COUNT(*) FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO A, KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM I "
      "         WHERE A.ID_IMPORTACAO_PRODUTO = R.ID_IMPORTACAO_PRODUTO AND A.NOME_ARQUIVO = :NOME "
      "           AND I.ID_IMPORTACAO_PRODUTO_ARQUIVO = A.ID_IMPORTACAO_PRODUTO_ARQUIVO) "
      "  FROM KAVRO_VEN.RECEPCAO_PRODUTO R WHERE R.ID_RECEPCAO_PRODUTO = :ID",
      {{"ID", core::Variant(idOrdem)}, {"NOME", core::Variant(nome)}});
  if (r.rows.empty()) return {};
  return {Inteiro(r.rows[0][0]), Inteiro(r.rows[0][1]), Inteiro(r.rows[0][2])};
}

// What the import stored, for a run stopped by a signal: the file in the
// order's batch, or a new batch of the order without it.
std::string DescreveGuardado(oradb::Session& sessao, int64_t idOrdem, const std::string& nome, const Guardado& antes) {
  const Guardado depois = LeGuardado(sessao, idOrdem, nome);
  const std::string ordem = "order " + std::to_string(idOrdem);
  if (depois.arquivos > antes.arquivos)
    return "the file " + nome + " (" + std::to_string(depois.caixas - antes.caixas) + " boxes) in batch " +
           std::to_string(depois.lote) + " of " + ordem;
  if (depois.lote != antes.lote && depois.lote != 0)
    return "batch " + std::to_string(depois.lote) + " of " + ordem + ", without the file " + nome;
  return "";
}

void RunImport(host::CommandContext& ctx) {
  const auto& args = ctx.Args();
  if (args.size() != 2) throw host::UsageError("import needs an order and a file");
  const int64_t idOrdem = host::ParseInteger(args[0], "import's ORDER", 1, 999'999'999'999);
  host::RequireInputFile(args[1], "the import file", kMaiorArquivo);
  oradb::Session& sessao = ctx.Host().Session();
  std::FILE* out = ctx.Out();
  const std::string nome = std::filesystem::path(args[1]).filename().string();
  ctx.DescribeStored([&sessao, idOrdem, nome, antes = LeGuardado(sessao, idOrdem, nome)] {
    return DescreveGuardado(sessao, idOrdem, nome, antes);
  });
  host::AmbienteFormularios ambiente(ctx);
  Pessoa pessoa(args[1], ctx.OutPath("transcript.txt"));
  ui::SetInteraction(&pessoa);
  F_OrdemRecebimento = ui::CreateForm<TF_OrdemRecebimento>(&ui::App());
  struct Restaura {
    ~Restaura() {
      ui::Component::FreeInCleanup(F_OrdemRecebimento);
      F_OrdemRecebimento = nullptr;
      ui::SetInteraction(nullptr);
    }
  } restaura;

  bool existe = false;
  ui::RunEvent(F_OrdemRecebimento, [&] { existe = AbreOrdem(sessao, idOrdem); });
  if (!pessoa.mensagens.empty()) std::fprintf(out, "messages:\n");
  for (const auto& m : pessoa.mensagens) std::fprintf(out, "  %s\n", Uma(m).c_str());
  const Resultado& res = pessoa.resultado;
  if (!existe && !res.ordemAberta) throw core::Exception("receiving order " + std::to_string(idOrdem) + " does not exist");
  if (!res.loteAberto) {
    if (!res.recusaLote.empty()) throw core::Exception(res.recusaLote);
    if (!pessoa.erros.empty()) throw core::Exception(Uma(pessoa.erros.back()));
    throw core::EAbort();
  }
  // Stored means the order points at the batch that holds the file: a batch
  // taken away again (its link could not be saved) is a refusal.
  pessoa.resultado.gravado = res.gravado && LoteDaOrdem(sessao, idOrdem) == res.lote;
  const int64_t caixas = res.gravado ? GravaCaixas(sessao, res.lote, ctx.OutPath("boxes.txt")) : 0;
  GravaInconsistencias(res.linhas, ctx.OutPath("inconsistencies.txt"));
  oradb::Result st = sessao.Execute("SELECT STATUS FROM KAVRO_VEN.IMPORTACAO_PRODUTO WHERE ID_IMPORTACAO_PRODUTO = :L",
                                    {{"L", core::Variant(res.lote)}});
  const std::string status = st.rows.empty() || st.rows[0][0].IsClear() ? "" : st.rows[0][0].AsString();
  const std::string resumo =
      "batch " + std::to_string(res.lote) + ", layout " + std::to_string(res.layout) + ": " +
      (res.gravado ? "file stored" : "file refused") + "\nboxes stored: " + std::to_string(caixas) +
      "\nlines read: " + std::to_string(LinhasDoArquivo(args[1])) + "\nrefusals: " + std::to_string(res.linhas.size()) +
      "\nbatch status: " + status + "\n";
  std::fprintf(out, "%s", resumo.c_str());
  std::fprintf(out, "boxes: %s\ninconsistencies: %s\n", res.gravado ? ctx.OutPath("boxes.txt").c_str() : "-",
               ctx.OutPath("inconsistencies.txt").c_str());
  pessoa.Anota("import: " + Uma(resumo));
  if (!res.gravado) throw core::Exception(CausaDaRecusa(pessoa));
}

}  // namespace

HOST_COMMAND("import", "import ORDER FILE",
             "imports a supplier file into a receiving order through its import button and the batch form, "
             "answering Yes to every question",
             RunImport)
