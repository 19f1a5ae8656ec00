/*
 * Takes one delivery file into the database as a single transaction, so its boxes are stored
 * together or not at all. ImportaArquivo picks a registered reader by the layout's type; Executa
 * runs it and turns a failure into a rollback, a message and a divergent batch. Passos fixes the
 * order: table lock, reading, structure, content, file row, boxes. Readers record problems with
 * GravaInconsistencia, which lets checking go on and makes Passos refuse the file after the
 * content pass, while an exception stops at once. Lines are views into the file buffer, so code
 * that moves or frees it must deal with them too.
 */
#include "fileimport/ImportacaoArquivo.h"

#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

namespace fileimport {

namespace {

namespace fs = std::filesystem;

// The map is built on first use, so a reader that registers during static initialisation finds it
// ready, whatever the order of the source files.
std::map<int, FabricaLeitor>& Leitores() {
  static std::map<int, FabricaLeitor> leitores;
  return leitores;
}

// Cuts a UTF-8 text to at most n characters.
std::string Corta(std::string_view texto, size_t n) {
  size_t chars = 0;
  for (size_t i = 0; i < texto.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a character and are not counted. The cut falls just
    // before a leading byte, so no character is split: "ção" has 5 bytes and 3 characters, and
    // with n = 2 the first 4 bytes are kept.
    if ((static_cast<unsigned char>(texto[i]) & 0xC0) != 0x80) {
      if (chars == n) return std::string(texto.substr(0, i));
      ++chars;
    }
  }
  return std::string(texto);
}

// Changes a to z alone and leaves the bytes of accented UTF-8 letters intact, independent of the
// locale.
std::string Maiusculas(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// The box-already-imported statement: batches not cancelled, of any supplier
// or of the batch's supplier only.
#define FILEIMPORT_SQL_CAIXA                                                       \
  " SELECT IPA.NOME_ARQUIVO "                                                      \
  "   FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM IPI "                                 \
  "       ,KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO IPA "                              \
  "       ,KAVRO_VEN.IMPORTACAO_PRODUTO IP "                                       \
  "  WHERE IPI.ID_IMPORTACAO_PRODUTO_ARQUIVO = IPA.ID_IMPORTACAO_PRODUTO_ARQUIVO " \
  "    AND IP.ID_IMPORTACAO_PRODUTO = IPA.ID_IMPORTACAO_PRODUTO "                  \
  "    AND IP.STATUS <> 'C'  "
const char* const kSqlCaixaImportada = FILEIMPORT_SQL_CAIXA "    AND IPI.NUMERO_CAIXA = :NUMERO_CAIXA ";
const char* const kSqlCaixaDoFornecedor = FILEIMPORT_SQL_CAIXA
    "    AND IP.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR  "
    "    AND IPI.NUMERO_CAIXA = :NUMERO_CAIXA           ";
#undef FILEIMPORT_SQL_CAIXA

// Goes from the supplier's own code for a material to the product's sequence number. The same code
// under another supplier does not match.
const char* const kSqlProduto =
    "SELECT /*PRG# 0000*/ PR.SEQUENCIAL_PRODUTO                        "
    "  FROM KAVRO_VEN.PRODUTO PR                                       "
    "      ,KAVRO_MAT.MATERIAL M                                       "
    "      ,KAVRO_MAT.MATERIAL_FORNECEDOR MF                           "
    " WHERE PR.CODIGO_MATERIAL = M.CODIGO_MATERIAL                     "
    "   AND M.CODIGO_MATERIAL = MF.CODIGO_MATERIAL                     "
    "   AND MF.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR                  "
    "   AND MF.CODIGO_MATERIAL_FORNECEDOR = :CODIGO_MATERIAL_FORNECEDOR";

}  // namespace

// Windows-1252 bytes as UTF-8; plain ASCII (nearly every field) is copied as it is.
static std::string ComoUtf8(std::string_view bytes) {
  return core::IsAscii(bytes) ? std::string(bytes) : core::Cp1252ToUtf8(bytes);
}

// Shortens the quoted values first and the whole text last, so one long value read from a file
// does not push the rest of the message out. A quoted value of 25 characters keeps 20 and gains an
// ellipsis.
std::string MensagemLimitada(std::string_view texto) {
  constexpr int kCitacao = 20;    // characters of a quoted value kept
  constexpr int kMensagem = 400;  // characters of the whole text kept
  std::string curto;
  size_t i = 0;
  while (i < texto.size()) {
    const size_t abre = texto.find('\'', i);
    // When there is no opening quote the missing position is passed on, so the single test below
    // covers both a text without quotes and a quote that is not closed. The rest is then copied as
    // it is.
    const size_t fecha = abre == std::string_view::npos ? abre : texto.find('\'', abre + 1);
    if (fecha == std::string_view::npos) {
      curto.append(texto.substr(i));
      break;
    }
    // In "campo 'abc' x" the quotes stand at 6 and 10, the value is the 3 characters from 7, and
    // the scan goes on at 11. The opening quote is copied with the text before it.
    const std::string_view valor = texto.substr(abre + 1, fecha - abre - 1);
    curto.append(texto.substr(i, abre + 1 - i));
    curto += core::Length(valor) > kCitacao ? core::Copy(valor, 1, kCitacao) + "…" : std::string(valor);
    curto += '\'';
    i = fecha + 1;
  }
  if (core::Length(curto) > kMensagem) curto = core::Copy(curto, 1, kMensagem) + "…";
  return curto;
}

// Columns count from 1 and in bytes of the file, not in UTF-8 characters. A cut starting past the
// end is empty, and one running over the end is shorter: columns 10 to 14 of a 12-byte line give 3
// bytes. The result points into the file buffer and is valid as long as that buffer is.
std::string_view LinhaArquivo::Bytes(int coluna, int largura) const {
  if (coluna < 1 || largura <= 0 || static_cast<size_t>(coluna - 1) >= bytes.size()) return {};
  return bytes.substr(static_cast<size_t>(coluna - 1), static_cast<size_t>(largura));
}

std::string LinhaArquivo::Texto(int coluna, int largura) const { return ComoUtf8(Bytes(coluna, largura)); }

// Blanks are ASCII in the file's bytes and in UTF-8 alike: they are cut off
// before the conversion, and the text is copied once.
std::string LinhaArquivo::Aparado(int coluna, int largura) const {
  return ComoUtf8(core::TrimView(Bytes(coluna, largura)));
}

std::string LeitorArquivo::TextoInconsistencias() const {
  return "Existem inconsistências no arquivo. Por favor verifique.\rProcessamento Cancelado !";
}

// These defaults of the three passes go line by line through the matching virtual method; a reader
// that needs the file as a whole overrides the pass itself. An exception from one line ends the
// pass.
void LeitorArquivo::Estrutura(ImportacaoArquivo& imp, const std::vector<LinhaArquivo>& linhas) {
  for (const auto& linha : linhas) VerificaEstrutura(imp, linha);
}

void LeitorArquivo::Conteudo(ImportacaoArquivo& imp, const std::vector<LinhaArquivo>& linhas) {
  for (const auto& linha : linhas) VerificaConteudo(imp, linha);
}

void LeitorArquivo::Insere(ImportacaoArquivo& imp, const std::vector<LinhaArquivo>& linhas, int64_t idArquivo) {
  for (const auto& linha : linhas) InsereItem(imp, linha, idArquivo);
}

std::string LeitorArquivo::StatusConteudo() const { return "Verificando integridade do conteúdo do arquivo..."; }

// Gives the text for the file row: UTF-8, with CR LF after each line. No value means that the
// bytes already have that form, which lets Passos hand them over without building a second copy.
std::optional<std::string> LeitorArquivo::TextoArquivo(ImportacaoArquivo& imp) const {
  const std::string_view bytes = imp.Bytes();
  bool ascii = true;
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  bool crlf = ascii;
  for (size_t i = 0; crlf && i < imp.Linhas().size(); ++i) {
    const std::string_view linha = imp.Linhas()[i].bytes;
    // The line's offset comes from subtracting pointers, which holds because the lines are views
    // into these same bytes.
    const size_t fim = static_cast<size_t>(linha.data() - bytes.data()) + linha.size();
    const size_t seguinte = i + 1 < imp.Linhas().size()
                                ? static_cast<size_t>(imp.Linhas()[i + 1].bytes.data() - bytes.data())
                                : bytes.size();
    // In "AB" CR LF "CD" the first text ends at 2 and the next line starts at 4, exactly two bytes
    // on. A last line without a break fails the length test, which also keeps the two byte reads
    // inside the buffer.
    crlf = seguinte == fim + 2 && bytes[fim] == '\r' && bytes[fim + 1] == '\n';
  }
  if (crlf) return std::nullopt;
  std::string texto;
  // One extra byte per line is enough to turn LF into CR LF in an ASCII file; accented text may
  // still make the string grow.
  texto.reserve(bytes.size() + imp.Linhas().size());
  for (const auto& linha : imp.Linhas()) {
    if (ascii)
      texto.append(linha.bytes);
    else
      texto += ComoUtf8(linha.bytes);
    texto += "\r\n";
  }
  return texto;
}

// A second registration under the same number replaces the first.
bool RegistraLeitor(int tipo, FabricaLeitor fabrica) {
  Leitores()[tipo] = std::move(fabrica);
  return true;
}

// Gives null for a number that has no reader, and the caller must test for it. Otherwise the
// factory is called anew.
std::unique_ptr<LeitorArquivo> CriaLeitor(int tipo, int64_t idLayout) {
  auto it = Leitores().find(tipo);
  if (it == Leitores().end() || !it->second) return nullptr;
  return it->second(idLayout);
}

// Chooses the reader's number. The built-in names are tested first and count just for layouts
// marked as internal; a user layout that happens to be called "CSV" is judged by its FORMATO. A
// layout that is not found, or a format not listed, falls to 0, the built-in fixed-width reader.
int TipoLayout(oradb::Session& sessao, int64_t idLayout) {
  oradb::Result r = sessao.Execute(
      "SELECT DESCRICAO, NVL(USO_INTERNO, 0) USO_INTERNO, FORMATO "
      "  FROM KAVRO_VEN.LAYOUT_ARQUIVO_EXP_REC "
      " WHERE ID_LAYOUT_ARQUIVO_EXP_REC = :ID_LAYOUT",
      {{"ID_LAYOUT", core::Variant(idLayout)}});
  if (r.rows.empty()) return 0;
  const auto& row = r.rows[0];
  const std::string descricao = row[0].IsClear() ? "" : row[0].AsString();
  const bool interno = !row[1].IsClear() && row[1].AsInteger() == 1;
  const std::string formato = row[2].IsClear() ? "" : row[2].AsString();
  if (interno && descricao == "Vostrale ERP") return 0;
  if (interno && descricao == "CSV") return 1;
  if (interno && descricao == "TXT - 218 Posições") return 2;
  if (interno && descricao == "TXT - 251 Posições") return 3;
  if (formato == "J") return 4;
  if (formato == "P" || formato == "E") return 5;
  if (formato == "T") return 6;
  if (formato == "F") return 7;
  return 0;
}

ImportacaoArquivo::ImportacaoArquivo(oradb::Session& sessao, LoteImportacao lote, std::string caminho)
    : sessao_(sessao), lote_(lote), caminho_(std::move(caminho)) {
  nome_arquivo_ = fs::path(caminho_).filename().string();
  // Default notices: errors open a message box, and status texts are dropped.
  avisos_.erro = [](const std::string& caption, const std::string& texto) {
    ui::App().MessageBox(texto, caption, ui::MB_ICONERROR);
  };
  avisos_.status = [](const std::string&) {};
  // The handler captures this object, so it must not be called after the object is gone.
  avisos_.marcaDivergente = [this]() {
    sessao_.Execute("UPDATE KAVRO_VEN.IMPORTACAO_PRODUTO SET STATUS = 'D' WHERE ID_IMPORTACAO_PRODUTO = :ID",
                    {{"ID", core::Variant(lote_.idImportacaoProduto)}});
  };
}

// The exceptions thrown here go straight to the caller: they come before Executa, so no error box
// is shown and the batch is not marked as divergent. False means either a missing reader or a run
// that failed.
bool ImportacaoArquivo::ImportaArquivo(int64_t idLayout) {
  if (lote_.codigoEmpresa == 0) throw core::Exception("ATENÇÃO! É necessário informar a empresa. Por favor verifique.");
  if (lote_.codigoFornecedor == 0)
    throw core::Exception("ATENÇÃO! É necessário informar o fornecedor. Por favor verifique.");
  // With the error code, a path that cannot be examined counts as a missing file instead of
  // raising a filesystem error.
  std::error_code ec;
  if (!fs::is_regular_file(caminho_, ec))
    throw core::Exception("ATENÇÃO! Aquivo informado não existe. Por favor verifique.");
  const int tipo = TipoLayout(sessao_, idLayout);
  auto leitor = CriaLeitor(tipo, idLayout);
  if (!leitor) return false;  // a reader number without a reader calls nothing
  return Executa(*leitor);
}

// Texts are cut to 60, 10, 30 and 500 characters, counted as characters and not bytes. A position
// such as "91 a 96 e 97 a 102" is therefore kept as "91 a 96 e ".
void ImportacaoArquivo::GravaInconsistencia(int64_t idArquivo, int linha, std::string_view arquivo,
                                            std::string_view posicao, std::string_view conteudo,
                                            std::string_view erro) {
  inconsistencias_.push_back(
      {idArquivo, linha, Corta(arquivo, 60), Corta(posicao, 10), Corta(conteudo, 30), Corta(erro, 500)});
  // This flag is what makes Passos refuse the file, so one recorded row is enough to keep all the
  // boxes out.
  gerou_inconsistencia_ = true;
}

void ImportacaoArquivo::LeArquivo() {
  // Binary mode keeps the line breaks as they are in the file, which TextoArquivo needs to tell CR
  // LF from LF.
  std::ifstream f(caminho_, std::ios::binary);
  if (!f) throw core::Exception("ATENÇÃO! Aquivo informado não existe. Por favor verifique.");
  // One pass over the file, appended to a buffer of its size (no zero fill first).
  f.seekg(0, std::ios::end);
  const std::streamoff tamanho = f.tellg();
  f.seekg(0, std::ios::beg);
  bytes_.clear();
  // Room for a CR per line of eight bytes or more (see EntregaBytes); the
  // part not written is never touched, so it costs no memory.
  const size_t n = tamanho > 0 ? static_cast<size_t>(tamanho) : 0;
  // A file of 800 bytes reserves 800 + 100 + 2 = 902.
  bytes_.reserve(n + n / 8 + 2);
  // The last read usually comes up short and reports failure; the byte count in the loop condition
  // still lets that partial block in.
  char bloco[1 << 16];
  while (f.read(bloco, sizeof bloco) || f.gcount() > 0) bytes_.append(bloco, static_cast<size_t>(f.gcount()));
  if (f.bad()) throw core::Exception("ATENÇÃO! Aquivo informado não existe. Por favor verifique.");
  linhas_.clear();
  // The views are taken after the buffer has stopped growing. An append that moved it would leave
  // them pointing at freed memory.
  std::string_view tudo(bytes_);
  size_t inicio = 0;
  int numero = 0;
  // "A" CR LF "B" LF gives two lines, "A" and "B": a break at the very end opens no further line.
  // Empty lines in between are kept and numbered, so the numbers match the file, starting at 1.
  while (inicio < tudo.size()) {
    size_t fim = tudo.find('\n', inicio);
    size_t proximo = fim == std::string_view::npos ? tudo.size() : fim + 1;
    if (fim == std::string_view::npos) fim = tudo.size();
    size_t corte = fim;
    // One CR before the break is removed, and the comparison with the start keeps an empty line
    // from reaching back into the previous one.
    if (corte > inicio && tudo[corte - 1] == '\r') --corte;
    linhas_.push_back({++numero, tudo.substr(inicio, corte - inicio)});
    inicio = proximo;
  }
}

// Gives the file's bytes away and leaves this object without bytes or lines. The lines go first
// because they point into the buffer that is leaving.
std::string ImportacaoArquivo::EntregaBytes() {
  std::vector<LinhaArquivo>().swap(linhas_);
  std::string bytes;
  bytes.swap(bytes_);
  return bytes;
}

// Clears what the previous run left, so one object can run again. Standard exceptions do not leave
// this method: they end in false, with the shortened text in falha_.
bool ImportacaoArquivo::Executa(LeitorArquivo& leitor) {
  gerou_inconsistencia_ = false;
  recusou_conteudo_ = false;
  inconsistencias_.clear();
  produtos_.clear();
  caixas_do_arquivo_.clear();
  datas_.clear();
  linhas_.clear();
  bytes_no_bind_ = false;
  bind_arquivo_.clear();
  caixas_gravadas_ = 0;
  falha_.clear();
  try {
    Passos(leitor);
    avisos_.status("Importação do Arquivo Concluída!");
    return true;
  } catch (const std::exception& e) {
    // The rollback comes before the batch is marked, since a mark made inside the failed
    // transaction would be undone with it. It also releases the table lock.
    if (sessao_.InTransaction()) sessao_.Rollback();
    falha_ = MensagemLimitada(e.what());
    avisos_.status("");
    avisos_.erro("Erro", falha_);
    // If marking the batch fails as well, that is reported on its own and the run still ends with
    // false.
    try {
      avisos_.marcaDivergente();
    } catch (const std::exception& e2) {
      avisos_.erro("Erro", e2.what());
    }
    return false;
  }
}

void ImportacaoArquivo::Passos(LeitorArquivo& leitor) {
  sessao_.StartTransaction();
  // Taken before the content pass and held until commit or rollback. Without it another session
  // could store the same box between the duplicate check and the insert.
  sessao_.Execute("LOCK TABLE KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM IN EXCLUSIVE MODE");
  leitor.Prepara(*this);
  // The file's extension is raised to capitals with its dot, so "x.txt" matches a reader that
  // answers ".TXT"; Extensao must therefore return capitals.
  if (Maiusculas(fs::path(caminho_).extension().string()) != leitor.Extensao()) {
    ui::MessageDlg("Extensão de arquivo inválida!", ui::MsgType::Error, ui::mbOK);
    throw core::EAbort();
  }
  LeArquivo();
  caixas_do_arquivo_.reserve(linhas_.size());
  avisos_.status("Verificando integridade da estrutura do arquivo...");
  if (linhas_.empty()) throw core::Exception(kTextoArquivoVazio);
  // Structure is checked on the whole file before any content, so the content pass can rely on the
  // lengths the reader demands.
  leitor.Estrutura(*this, linhas_);
  avisos_.status(leitor.StatusConteudo());
  leitor.Conteudo(*this, linhas_);
  // Tested after the last line and not at the first problem, so that the list shows what is wrong
  // in the whole file.
  if (gerou_inconsistencia_) {
    recusou_conteudo_ = true;
    avisos_.status("");
    throw core::Exception(leitor.TextoInconsistencias());
  }
  // The boxes seen in the file only serve the content pass.
  std::unordered_set<std::string>().swap(caixas_do_arquivo_);
  avisos_.status("Importando Arquivo...");
  int64_t idArquivo = 0;
  // Database errors up to the file row get their own message. The box insert stays outside this
  // block because InsereCaixa wraps its own errors.
  try {
    oradb::Result r = sessao_.Execute("SELECT KAVRO_VEN.SQ_IMPORTACAO_PRODUTO_ARQUIVO.NEXTVAL FROM DUAL");
    idArquivo = r.rows.at(0).at(0).AsInt64();
    std::optional<std::string> texto = leitor.TextoArquivo(*this);
    if (texto && !leitor.InsereDasLinhas()) {  // the file's text now lives in the file row's bind
      std::vector<LinhaArquivo>().swap(linhas_);
      std::string().swap(bytes_);
    }
    // What the passes freed goes back to the system before the file row is
    // written, which holds the whole text once more: freed memory would
    // otherwise stay with the process, beside that copy.
    malloc_trim(0);
    // The binds are moved into place: the file's text is not copied again.
    // When the bytes are the text, they move into the bind itself (a string
    // long enough to live on the heap keeps its buffer when moved, so the
    // lines still point into it) and the binds are kept for the insert pass.
    core::Variant arquivo;
    // A rebuilt text is moved in. Bytes above 4096 are moved too; smaller ones are copied, because
    // a short string may sit inside the string object itself, and moving it would leave the lines
    // pointing at the old place.
    if (texto)
      arquivo = core::Variant(std::move(*texto));
    else if (bytes_.size() > 4096)
      arquivo = core::Variant(std::move(bytes_));
    else
      arquivo = core::Variant(bytes_);
    // True when the bytes went into the bind while lines still point at them. The binds must then
    // live through the insert pass, and bytes_no_bind_ records that.
    const bool movidos = !texto && bytes_.empty() && !linhas_.empty();
    oradb::Binds& binds = bind_arquivo_;
    binds.clear();
    binds.reserve(5);
    binds.push_back({"ID_IMPORTACAO_PRODUTO_ARQUIVO", core::Variant(idArquivo)});
    binds.push_back({"ID_IMPORTACAO_PRODUTO", core::Variant(lote_.idImportacaoProduto)});
    // The name is the file system's, UTF-8 already: stored as it is. Only a
    // name that is no UTF-8 (bytes of an older system) is read as Windows-1252.
    binds.push_back({"NOME_ARQUIVO", core::Variant(core::IsValidUtf8(nome_arquivo_) ? nome_arquivo_
                                                                                     : core::Cp1252ToUtf8(nome_arquivo_))});
    binds.push_back({"ID_LAYOUT_ARQUIVO_EXP_REC", core::Variant(lote_.idLayout)});
    binds.push_back({"ARQUIVO", std::move(arquivo), oradb::ColumnType::Clob});
    bytes_no_bind_ = movidos;
    sessao_.Execute(
        "INSERT INTO KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO "
        "(ID_IMPORTACAO_PRODUTO_ARQUIVO, ID_IMPORTACAO_PRODUTO, NOME_ARQUIVO, ID_LAYOUT_ARQUIVO_EXP_REC, ARQUIVO) "
        "VALUES (:ID_IMPORTACAO_PRODUTO_ARQUIVO, :ID_IMPORTACAO_PRODUTO, :NOME_ARQUIVO, :ID_LAYOUT_ARQUIVO_EXP_REC, "
        ":ARQUIVO)",
        binds);
    // The insert pass needs the text no more, unless it is also the file's bytes.
    if (!movidos) oradb::Binds().swap(bind_arquivo_);
  } catch (const core::Exception& e) {
    avisos_.status("");
    throw core::Exception("Falha ao gravar o arquivo.\rErro: " + std::string(e.what()) + "\rProcessamento Cancelado !");
  }
  // The file row already exists at this point, so the boxes can refer to idArquivo. The commit
  // follows the last box; an error before it takes the file row back as well.
  leitor.Insere(*this, linhas_, idArquivo);
  sessao_.Commit();
}

// True means that the box is new both in this file and in the batches searched. The number is
// remembered even when it turns out to be imported already.
bool ImportacaoArquivo::VerificaCaixa(const LinhaArquivo& linha, const std::string& caixa, std::string_view posicao,
                                      bool doFornecedor, std::string_view conteudo) {
  std::string arquivo;
  // A repeat inside the file is reported under this file's own name and needs no query.
  if (!caixas_do_arquivo_.insert(caixa).second) {
    arquivo = NomeArquivo();
  } else {
    // The binds keep their names from box to box; only the box changes.
    oradb::Binds& binds = binds_caixa_;
    // The number of binds tells which statement they were built for: two with the supplier, one
    // without. They are rebuilt when the other form is asked for.
    if (binds.size() != (doFornecedor ? 2u : 1u)) {
      binds.clear();
      binds.push_back({"NUMERO_CAIXA", core::Variant()});
      if (doFornecedor) binds.push_back({"CODIGO_FORNECEDOR", core::Variant()});
    }
    binds[0].value = core::Variant(caixa);
    if (doFornecedor) binds[1].value = core::Variant(lote_.codigoFornecedor);
    const oradb::Result r = sessao_.Execute(doFornecedor ? kSqlCaixaDoFornecedor : kSqlCaixaImportada, binds);
    if (r.rows.empty()) return true;
    arquivo = r.rows[0][0].IsClear() ? "" : r.rows[0][0].AsString();
  }
  // A caller that normalised the number passes the original text in conteudo, which is shown in
  // the row; the message names the number that was tested.
  GravaInconsistencia(0, linha.numero, NomeArquivo(), posicao, conteudo.empty() ? std::string_view(caixa) : conteudo,
                      "A Caixa número (" + caixa + ") já foi importada no arquivo (" + arquivo + ")");
  return false;
}

// Misses are cached as well as hits: an unknown code is stored without a value, so a thousand
// lines with it cost one query. A null sequence in the database counts as not found.
std::optional<int64_t> ImportacaoArquivo::SequencialProduto(const std::string& codigo) {
  auto it = produtos_.find(codigo);
  if (it != produtos_.end()) return it->second;
  oradb::Result r = sessao_.Execute(kSqlProduto, {{"CODIGO_FORNECEDOR", core::Variant(lote_.codigoFornecedor)},
                                                  {"CODIGO_MATERIAL_FORNECEDOR", core::Variant(codigo)}});
  std::optional<int64_t> seq;
  if (!r.rows.empty() && !r.rows[0][0].IsClear()) seq = r.rows[0][0].AsInt64();
  produtos_[codigo] = seq;
  return seq;
}

bool ImportacaoArquivo::VerificaProduto(const LinhaArquivo& linha, const std::string& codigo,
                                        std::string_view posicao) {
  if (SequencialProduto(codigo)) return true;
  GravaInconsistencia(0, linha.numero, NomeArquivo(), posicao, codigo,
                      TextoProdutoNaoConfigurado(codigo, linha.numero));
  return false;
}

// For the insert pass, where a missing product can no longer be recorded as an inconsistency and
// has to end the import.
int64_t ImportacaoArquivo::SequencialGravacao(const LinhaArquivo& linha, const std::string& codigo) {
  const auto sequencial = SequencialProduto(codigo);
  if (!sequencial) throw core::Exception(TextoProdutoNaoConfigurado(codigo, linha.numero));
  return *sequencial;
}

std::string ImportacaoArquivo::TextoProdutoNaoConfigurado(const std::string& codigo, int linha) {
  return "Produto (" + codigo +
         ") não configurado para o fornecedor (Cadastro de Materiais -> Aba Compra -> Grupo Fornecedores)!  "
         "Linha (" +
         std::to_string(linha) + ")";
}

// Throws in all cases, which is why Numero and Data return nothing after calling it.
void ImportacaoArquivo::FalhaConversao(const LinhaArquivo& linha, std::string_view posicao,
                                       const std::string& texto) const {
  throw core::EConvertError("Linha " + std::to_string(linha.numero) + ", posição " + std::string(posicao) + ": " +
                            texto);
}

// Gives the number as written, "000150" as 150; scaling is left to the caller. A text that is not
// a number ends the import with its line and position.
double ImportacaoArquivo::Numero(const LinhaArquivo& linha, int coluna, int largura, std::string_view posicao) const {
  try {
    // A field of plain ASCII (nearly every one) is read where it stands, without a copy.
    std::string_view campo = linha.Bytes(coluna, largura);
    for (char c : campo)
      if (static_cast<unsigned char>(c) >= 0x80) return core::StrToFloat(linha.Aparado(coluna, largura));
    return core::StrToFloat(core::TrimView(campo));
  } catch (const core::Exception& e) {
    FalhaConversao(linha, posicao, e.what());
  }
}

core::TDateTime ImportacaoArquivo::Data(const LinhaArquivo& linha, int coluna, std::string_view posicao) const {
  // Files carry few distinct dates: each 8-character text is converted once per import.
  const std::string chave = linha.Texto(coluna, 8);
  if (auto it = datas_.find(chave); it != datas_.end()) return it->second;
  // The local fs hides the filesystem alias of that name within this method. Separator and order
  // are set here so that the machine's regional settings do not matter.
  core::FormatSettings fs = core::DefaultFormatSettings();
  fs.DateSeparator = '/';
  fs.ShortDateFormat = "dd/mm/yyyy";
  // The eight characters are day, month and year: "05032024" becomes "05/03/2024".
  const std::string texto = linha.Texto(coluna, 2) + "/" + linha.Aparado(coluna + 2, 2) + "/" +
                            linha.Aparado(coluna + 4, 4);
  try {
    const core::TDateTime d = core::StrToDate(texto, fs);
    // Stored after a successful conversion only; a bad date throws and leaves no entry.
    datas_.emplace(chave, d);
    return d;
  } catch (const core::Exception& e) {
    FalhaConversao(linha, posicao, e.what());
  }
}

void ImportacaoArquivo::InsereCaixa(int64_t idArquivo,
                                    const std::vector<std::pair<const char*, core::Variant>>& colunas) {
  // For callers that keep their list: the other overload empties the values it is given, so it
  // receives a copy.
  auto copia = colunas;
  InsereCaixa(idArquivo, std::move(copia));
}

void ImportacaoArquivo::InsereCaixa(int64_t idArquivo, std::vector<std::pair<const char*, core::Variant>>&& colunas) {
  // Lines of one reader mostly store the same columns: the statement is built again only when they change.
  bool mesmas = colunas_insercao_.size() == colunas.size();
  for (size_t i = 0; mesmas && i < colunas.size(); ++i)
    mesmas = std::strcmp(colunas_insercao_[i], colunas[i].first) == 0;
  if (!mesmas) {
    // Columns A and B give ", A, B" in the list and ", :A, :B" in the values. The names become
    // part of the SQL text, while the values travel as binds.
    std::string sql =
        "INSERT INTO KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM (ID_IMPORTACAO_PRODUTO_ITEM, ID_IMPORTACAO_PRODUTO_ARQUIVO";
    std::string valores = ") VALUES (KAVRO_VEN.SQ_IMPORTACAO_PRODUTO_ITEM.NEXTVAL, :ID_IMPORTACAO_PRODUTO_ARQUIVO";
    colunas_insercao_.clear();
    for (const auto& c : colunas) {
      sql += ", ";
      sql += c.first;
      valores += ", :";
      valores += c.first;
      colunas_insercao_.push_back(c.first);
    }
    sql_insercao_ = sql + valores + ")";
  }
  // The binds keep their names from line to line; only their values change.
  if (!mesmas || binds_insercao_.empty() || binds_insercao_[0].value.AsInt64() != idArquivo) {
    // Also rebuilt for another file id, because the first bind holds it and the loop below does
    // not touch that one.
    binds_insercao_.clear();
    binds_insercao_.reserve(colunas.size() + 1);
    binds_insercao_.push_back({"ID_IMPORTACAO_PRODUTO_ARQUIVO", core::Variant(idArquivo)});
    for (const auto& c : colunas) binds_insercao_.push_back({c.first, c.second});
  }
  const std::string& sql = sql_insercao_;
  oradb::Binds& binds = binds_insercao_;
  for (size_t i = 0; i < colunas.size(); ++i) {
    // Shifted by one, since position 0 is the file id.
    oradb::Bind& b = binds[i + 1];
    // Set again for each box, as the binds are reused and a column may hold a date in one line and
    // something else in the next.
    b.type = colunas[i].second.IsDateTime() ? oradb::ColumnType::Date : oradb::ColumnType::Unknown;
    b.value = std::move(colunas[i].second);
  }
  try {
    sessao_.Execute(sql, binds);
  } catch (const core::Exception& e) {
    FalhaGravacaoItens(e.what());
  }
  // Counts boxes whose insert succeeded; a failure has already thrown.
  ++caixas_gravadas_;
}

// Clears the progress text and throws, so the boxes inserted before the failing one are rolled
// back by Executa.
void ImportacaoArquivo::FalhaGravacaoItens(const std::string& erro) {
  avisos_.status("");
  throw core::Exception("Falha ao gravar os itens do arquivo.\rErro: " + erro + "\rProcessamento Cancelado !");
}

}  // namespace fileimport
