// The reader frame of the supplier file import.
//
// Every reader (the built-in fixed-width "Vostrale ERP" file, the TXT, CSV,
// delimited, fixed and JSON layouts) runs the same frame:
//
//   1. the file is read once into memory (its bytes are Windows-1252, one
//      character per byte) and split into lines: LF or CR LF ends a line;
//   2. extension check (the reader's Extensao, upper-cased), empty file;
//   3. structure pass: VerificaEstrutura per line;
//   4. content pass: VerificaConteudo per line;
//   5. any inconsistency row: the import stops with the reader's text;
//   6. the file row (the same bytes as the passes saw), then InsereItem per line;
//   7. commit. Any failure rolls the whole import back, shows it in the "Erro"
//      box and marks the batch divergent ("D") in a transaction of its own.
//
// A reader plugs in from a file of its own with
//
//   FILEIMPORT_LEITOR(5, [](int64_t idLayout) -> std::unique_ptr<fileimport::LeitorArquivo> { ... });
//
// where 5 is the reader number the dispatcher (TipoLayout) gives for its
// layouts. Nothing in the frame names a reader.
//
// Imports are serialised: the transaction starts with an exclusive lock on the
// box table, so two workstations cannot both see a box as new.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/Variant.h"
#include "platform/oradb/Session.h"

namespace fileimport {

//! One line of the file: its number (from 1) and its bytes.
struct LinhaArquivo {
  int numero = 0;
  std::string_view bytes;
  //! Length in characters (one per byte).
  int Tamanho() const { return static_cast<int>(bytes.size()); }
  //! The characters from column (1-based) on, at most largura of them,
  //! as UTF-8; columns past the end give what is there (or "").
  std::string Texto(int coluna, int largura) const;
  //! The same columns as they stand in the file (not converted).
  std::string_view Bytes(int coluna, int largura) const;
  //! The same, blanks removed at both ends.
  std::string Aparado(int coluna, int largura) const;
};

//! The batch the file goes into (a row of KAVRO_VEN.IMPORTACAO_PRODUTO).
struct LoteImportacao {
  int64_t idImportacaoProduto = 0;
  int64_t codigoEmpresa = 0;
  int64_t codigoFornecedor = 0;
  int64_t idLayout = 0;  //!< the batch's layout, written on the file row
  std::string documento;  //!< the receiving order's invoice number, as text
  std::string serie;      //!< and its series
};

//! One row of the inconsistency grid; texts are cut to the grid's widths.
struct Inconsistencia {
  int64_t idArquivo = 0;
  int linha = 0;
  std::string arquivo;   //!< 60 characters
  std::string posicao;   //!< 10
  std::string conteudo;  //!< 30
  std::string erro;      //!< 500
};

class ImportacaoArquivo;

//! What a reader gives the frame.
class LeitorArquivo {
 public:
  virtual ~LeitorArquivo() = default;
  //! The extension its files carry, upper case with the dot (".TXT").
  virtual std::string Extensao() const = 0;
  //! Structure pass: rows through GravaInconsistencia; raise to stop at once.
  virtual void VerificaEstrutura(ImportacaoArquivo& imp, const LinhaArquivo& linha) = 0;
  //! Content pass: every failed check writes one row; checks go on after a failure.
  virtual void VerificaConteudo(ImportacaoArquivo& imp, const LinhaArquivo& linha) = 0;
  //! Insert pass: one box row for the line (imp.InsereCaixa).
  virtual void InsereItem(ImportacaoArquivo& imp, const LinhaArquivo& linha, int64_t idArquivo) = 0;
  //! The text the import stops with when the content pass wrote rows.
  virtual std::string TextoInconsistencias() const;

  //! Inside the import transaction, before the extension check (a layout
  //! reader reads its fields here).
  virtual void Prepara(ImportacaoArquivo&) {}
  //! The three passes over the file; by default one call per line.
  virtual void Estrutura(ImportacaoArquivo& imp, const std::vector<LinhaArquivo>& linhas);
  virtual void Conteudo(ImportacaoArquivo& imp, const std::vector<LinhaArquivo>& linhas);
  virtual void Insere(ImportacaoArquivo& imp, const std::vector<LinhaArquivo>& linhas, int64_t idArquivo);
  //! The status line of the content pass.
  virtual std::string StatusConteudo() const;
  //! The file's text as the file row stores it: by default its lines read as
  //! Windows-1252, each followed by CR LF. std::nullopt: the file's bytes are
  //! that text as they stand (plain ASCII, every line ending in CR LF). A
  //! reader that does not insert from the lines may take the bytes over
  //! (imp.EntregaBytes) to make the text from them.
  virtual std::optional<std::string> TextoArquivo(ImportacaoArquivo& imp) const;
  //! Whether the insert pass reads the file's lines. A reader that inserts
  //! from what its content pass kept says no: the frame then lets the file's
  //! bytes go once the file row's text is built.
  virtual bool InsereDasLinhas() const { return true; }
};

using FabricaLeitor = std::function<std::unique_ptr<LeitorArquivo>(int64_t idLayout)>;

//! Adds the reader of that number (FILEIMPORT_LEITOR does this at start-up).
bool RegistraLeitor(int tipo, FabricaLeitor fabrica);
//! The reader of that number for the layout, or nullptr when none is registered.
std::unique_ptr<LeitorArquivo> CriaLeitor(int tipo, int64_t idLayout);

//! The dispatcher's rule: the reader number for a layout id (0, the built-in
//! fixed-width reader, when the layout is missing or its format matches none).
int TipoLayout(oradb::Session& sessao, int64_t idLayout);

//! The refusal of a file that holds no box: no line, or a JSON list without objects.
inline constexpr const char* kTextoArquivoVazio = "ERRO! O arquivo está vazio. Por favor verifique.";

//! A failure's text as the import shows it: a quoted value ('...') keeps its
//! first 20 characters followed by "…", and the whole text at most 400, so a
//! huge field makes no huge message while line and field stay named.
std::string MensagemLimitada(std::string_view texto);

//! What the frame shows and asks: message boxes go through ui::App() unless
//! a caller replaces them.
struct AvisosImportacao {
  //! An error box with that caption ("Erro") and text.
  std::function<void(const std::string& caption, const std::string& texto)> erro;
  //! The status line ("Verificando integridade ...", "Importação do Arquivo Concluída!").
  std::function<void(const std::string& texto)> status;
  //! After a failure: mark the batch divergent and save it (own transaction).
  std::function<void()> marcaDivergente;
};

//! One import of one file into one batch.
class ImportacaoArquivo {
 public:
  ImportacaoArquivo(oradb::Session& sessao, LoteImportacao lote, std::string caminho);

  //! The dispatcher: the batch's company and supplier must be set and the file
  //! must exist (raises with the text for each); then the layout's reader runs
  //! the frame. Returns true when the file was stored.
  bool ImportaArquivo(int64_t idLayout);
  //! Runs the frame with that reader; returns true when the file was stored.
  //! Failures are handled (rolled back, shown, batch "D"), never raised.
  bool Executa(LeitorArquivo& leitor);

  AvisosImportacao& Avisos() { return avisos_; }

  // --- for the readers ---------------------------------------------------------
  oradb::Session& Sessao() { return sessao_; }
  const LoteImportacao& Lote() const { return lote_; }
  //! The file name without folder.
  const std::string& NomeArquivo() const { return nome_arquivo_; }
  //! The file's bytes and its lines (read once by the frame; empty during the
  //! insert pass of a reader that does not insert from the lines).
  const std::string& Bytes() const { return bytes_no_bind_ ? bind_arquivo_.back().value.AsBytes() : bytes_; }
  const std::vector<LinhaArquivo>& Linhas() const { return linhas_; }
  //! Hands the file's bytes over, leaving the frame without bytes nor lines:
  //! only for the file row's text of a reader that does not insert from the
  //! lines. The buffer has room for a CR per line beyond the bytes (untouched
  //! until used), so the text can be made in place.
  std::string EntregaBytes();
  //! Appends one row to the inconsistency grid.
  void GravaInconsistencia(int64_t idArquivo, int linha, std::string_view arquivo, std::string_view posicao,
                           std::string_view conteudo, std::string_view erro);
  bool GerouInconsistencia() const { return gerou_inconsistencia_; }
  //! True when the last run was refused for the rows of its content pass; a
  //! structure error also leaves rows, but only these enable the report.
  bool RecusouConteudo() const { return recusou_conteudo_; }
  const std::vector<Inconsistencia>& Inconsistencias() const { return inconsistencias_; }

  //! Box already imported: in a batch that is not cancelled (of the batch's
  //! supplier only, when doFornecedor), or earlier in this file. Writes the
  //! row and returns false when so.
  //! The row's content is conteudo when given, else the box.
  bool VerificaCaixa(const LinhaArquivo& linha, const std::string& caixa, std::string_view posicao,
                     bool doFornecedor = false, std::string_view conteudo = {});
  //! The supplier's mapping of a product code (cached for this import).
  std::optional<int64_t> SequencialProduto(const std::string& codigo);
  //! Product mapping check: writes the row and returns false when the code has no mapping.
  bool VerificaProduto(const LinhaArquivo& linha, const std::string& codigo, std::string_view posicao);
  //! The insert pass's product key: a mapping lost since the content pass
  //! fails the import with the product row's text.
  int64_t SequencialGravacao(const LinhaArquivo& linha, const std::string& codigo);
  //! The product row's text, naming the line.
  static std::string TextoProdutoNaoConfigurado(const std::string& codigo, int linha);

  //! A number of the line; a text that is not one raises naming the line and the position.
  double Numero(const LinhaArquivo& linha, int coluna, int largura, std::string_view posicao) const;
  //! A date DDMMYYYY at coluna, read as the libraries read dd/mm/yyyy.
  core::TDateTime Data(const LinhaArquivo& linha, int coluna, std::string_view posicao) const;
  //! Wraps a conversion error with the line and the position.
  [[noreturn]] void FalhaConversao(const LinhaArquivo& linha, std::string_view posicao, const std::string& texto) const;

  //! Inserts one box row of KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM: the key and the
  //! file key are added; colunas are the other columns with their values.
  void InsereCaixa(int64_t idArquivo, const std::vector<std::pair<const char*, core::Variant>>& colunas);
  //! The same, the values moved into the binds instead of copied: colunas
  //! keeps its names and capacity, its values are left empty.
  void InsereCaixa(int64_t idArquivo, std::vector<std::pair<const char*, core::Variant>>&& colunas);
  //! Ends the import as a failed box insert does, with that reason.
  [[noreturn]] void FalhaGravacaoItens(const std::string& erro);

  //! Boxes stored by the last successful run.
  int CaixasGravadas() const { return caixas_gravadas_; }
  //! The message of the last failure ("" after success).
  const std::string& Falha() const { return falha_; }

 private:
  void LeArquivo();
  void Passos(LeitorArquivo& leitor);

  oradb::Session& sessao_;
  LoteImportacao lote_;
  std::string caminho_;
  std::string nome_arquivo_;
  std::string bytes_;
  std::vector<LinhaArquivo> linhas_;
  AvisosImportacao avisos_;
  bool gerou_inconsistencia_ = false;
  bool recusou_conteudo_ = false;
  std::vector<Inconsistencia> inconsistencias_;
  std::unordered_map<std::string, std::optional<int64_t>> produtos_;
  std::unordered_set<std::string> caixas_do_arquivo_;
  mutable std::unordered_map<std::string, core::TDateTime> datas_;  //!< Data's conversions of this import
  std::vector<const char*> colunas_insercao_;                        //!< columns of sql_insercao_
  std::string sql_insercao_;
  oradb::Binds binds_insercao_;  //!< the binds of sql_insercao_, their values those of the last line
  oradb::Binds binds_caixa_;     //!< the binds of the box look-up, their values those of the last box
  //! The file row's binds, kept after its insert: when the file's bytes are its
  //! text they were moved into the last bind, and the lines point into them.
  oradb::Binds bind_arquivo_;
  bool bytes_no_bind_ = false;
  int caixas_gravadas_ = 0;
  std::string falha_;
};

}  // namespace fileimport

#define FILEIMPORT_CONCAT2(a, b) a##b
#define FILEIMPORT_CONCAT(a, b) FILEIMPORT_CONCAT2(a, b)
//! Registers a reader from its own file: FILEIMPORT_LEITOR(number, factory).
#define FILEIMPORT_LEITOR(tipo, fabrica)                                                    \
  namespace {                                                                               \
  [[maybe_unused]] const bool FILEIMPORT_CONCAT(fileimport_leitor_registrado_, __LINE__) = \
      ::fileimport::RegistraLeitor(tipo, fabrica);                                          \
  }
