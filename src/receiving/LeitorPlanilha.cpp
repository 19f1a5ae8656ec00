#include "receiving/LeitorPlanilha.h"

#include <expat.h>
#include <freexl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <functional>
#include <memory>
#include <map>
#include <optional>
#include <set>

#include "platform/core/Env.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Stop.h"
#include "receiving/LeitorPlanilhaXls.h"

namespace planilha {

namespace {

[[noreturn]] void Falha(const std::string& arquivo, const std::string& motivo) {
  throw core::Exception("Não foi possível ler a planilha \"" + arquivo + "\": " + motivo);
}

//! The reference of a cell: "E2".
std::string Referencia(long long linha, long long coluna) {
  std::string letras;
  for (; coluna > 0; coluna = (coluna - 1) / 26)
    letras.insert(letras.begin(), static_cast<char>('A' + (coluna - 1) % 26));
  return letras + std::to_string(linha);
}

// What a cell holding a formula without a stored result holds until the
// sheet is read: no cell text may be it (XML has no character 0, the XLS
// library's texts end at it).
const std::string kSemResultado(1, '\0');

}  // namespace

//! Gathers the cells of a sheet as a reader meets them, in any order; Pronta
//! orders them once, the last write of a cell counting. Counts the bytes of
//! text it holds (a cell written twice counts twice) so that the reader can
//! stop before a bound.
class Montagem {
 public:
  int UltimaLinha() const { return p_.ultimaLinha_; }
  //! The bytes of text held so far.
  long long Bytes() const { return bytes_; }
  //! A row that holds a cell, written or not (a formatted empty cell).
  void Linha(int linha) { p_.ultimaLinha_ = std::max(p_.ultimaLinha_, linha); }
  void Define(int linha, int coluna, std::string texto) {
    Linha(linha);
    bytes_ += static_cast<long long>(texto.size());
    if (ordenada_ && !p_.celulas_.empty()) ordenada_ = Antes(p_.celulas_.back(), linha, coluna);
    p_.celulas_.push_back({linha, coluna, std::move(texto)});
  }
  //! A formula without a stored result in a column read: the sheet is
  //! refused if it is still the cell's last value.
  void SemResultado(int linha, int coluna) { Define(linha, coluna, kSemResultado); }
  //! The cells in order, the last write of each; a formula without a stored
  //! result left refuses the file arquivo, naming the first such cell.
  Planilha Pronta(const std::string& arquivo) && {
    std::vector<Planilha::Texto>& v = p_.celulas_;
    if (!ordenada_) {
      std::stable_sort(v.begin(), v.end(), [](const Planilha::Texto& a, const Planilha::Texto& b) {
        return Antes(a, b.linha, b.coluna);
      });
      size_t o = 0;
      for (size_t i = 0; i < v.size(); ++i) {
        if (i + 1 < v.size() && v[i + 1].linha == v[i].linha && v[i + 1].coluna == v[i].coluna) continue;
        if (o != i) v[o] = std::move(v[i]);
        ++o;
      }
      v.resize(o);
    }
    for (const Planilha::Texto& t : v)
      if (t.texto == kSemResultado) Falha(arquivo, CausaDeFormulaSemResultado(Referencia(t.linha, t.coluna)));
    std::erase_if(v, [](const Planilha::Texto& t) { return t.texto.empty(); });
    v.shrink_to_fit();
    return std::move(p_);
  }

  static bool Antes(const Planilha::Texto& a, int linha, int coluna) {
    return a.linha < linha || (a.linha == linha && a.coluna < coluna);
  }

 private:
  Planilha p_;
  bool ordenada_ = true;
  long long bytes_ = 0;
};

namespace {

// The last column (XFD) and row a spreadsheet program holds.
constexpr long long kUltimaColuna = 16384;
constexpr long long kUltimaLinha = 1048576;
constexpr long long kCelulasPadrao = 2000000;
constexpr long long kCelulasMaximo = 10000000;
constexpr long long kBytesTextoPadrao = 16000000;
constexpr long long kBytesTextoMaximo = 1000000000;
// What one cell may take of a part of a package once inflated, and the
// least a part may take whatever the bound of cells (the package's fixed
// parts: styles, workbook, relations). Writers take 33 to 45 bytes a cell
// of the import's columns with its share of its row's markup: a sheet
// passes the bound of cells well before this one.
constexpr long long kBytesPorCelula = 64;
constexpr long long kBytesParteMinimo = 1000000;
// The 1904 system's day 0, 01/01/1904, is day 1462 of the 1900 system.
constexpr double kDias1904 = 1462;
// The day after 31/12/9999, the last day a spreadsheet program shows (days from 30/12/1899).
constexpr double kDepoisDoUltimoDia = 2958466;
// The longest piece of markup of a part (a tag with its attributes, a
// comment, a declaration, a reference): the XML parser scans an unfinished
// one again at each block it is fed, so a piece is held here until it ends
// and fed whole, and one longer than this is refused.
constexpr size_t kMarcacaoMaxima = 1000000;
// The cause of a refusal for want of memory.
const char* const kSemMemoria = "a planilha precisa de mais memória do que o sistema dá a este programa";

struct Limites {
  long long celulas = kCelulasPadrao;
  long long itens = std::min(kCelulasPadrao, xls::kItensMaximo);  // shared texts, styles, tabs, relations
  long long bytesParte = kCelulasPadrao * kBytesPorCelula;
  long long bytesTexto = kBytesTextoPadrao;  // the text held by all cells together
  int colunas = 0;                           // the columns kept; 0: all
};

//! The whole-number setting nome, from 1 to maximo; padrao when unset or empty.
long long LeAjuste(const char* nome, const char* unidade, long long padrao, long long maximo) {
  const std::optional<std::string> valor = core::CurrentEnv().GetEnv(nome);
  if (!valor || valor->empty()) return padrao;
  long long n = 0;
  const char* fim = valor->data() + valor->size();
  const auto [p, erro] = std::from_chars(valor->data(), fim, n);
  if (erro != std::errc() || p != fim || n < 1 || n > maximo)
    throw core::Exception(std::string(nome) + " must be a number of " + unidade + " from 1 to " +
                          std::to_string(maximo) + ", not \"" + *valor + "\"");
  return n;
}

Limites LeLimites() {
  Limites l;
  l.celulas = LeAjuste("PATCHES_SHEET_MAX_CELLS", "cells", kCelulasPadrao, kCelulasMaximo);
  l.itens = std::min(l.celulas, xls::kItensMaximo);
  l.bytesParte = std::max(l.celulas * kBytesPorCelula, kBytesParteMinimo);
  l.bytesTexto = LeAjuste("PATCHES_SHEET_MAX_TEXT_BYTES", "bytes", kBytesTextoPadrao, kBytesTextoMaximo);
  return l;
}

//! Refuses the file when a cell of n more bytes of text would take what m
//! holds past the bound of text; ref names the cell.
void ContaTexto(const Montagem& m, size_t n, const Limites& limites, const std::string& arquivo,
                const std::string& ref) {
  if (m.Bytes() + static_cast<long long>(n) > limites.bytesTexto)
    Falha(arquivo, "na célula " + ref + " os textos das células passam de " + std::to_string(limites.bytesTexto) +
                       " bytes");
}

//! The whole number a text starts with, held at kSaturado when larger; -1 without digits.
constexpr long long kSaturado = 1000000000000000;
long long Inteiro(const char* s) {
  if (*s < '0' || *s > '9') return -1;
  long long n = 0;
  for (; *s >= '0' && *s <= '9'; ++s) n = std::min(n * 10 + (*s - '0'), kSaturado);
  return n;
}
long long Inteiro(const std::string& s) { return Inteiro(s.c_str()); }

// --- Cell texts -------------------------------------------------------------------------------------

//! "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" or "HH:MM:SS" (an XLSX date cell's forms) as a date-time.
bool LeDataIso(const std::string& texto, core::TDateTime& valor) {
  int a = 0, m = 0, d = 0, h = 0, mi = 0, s = 0;
  if (std::sscanf(texto.c_str(), "%d-%d-%d %d:%d:%d", &a, &m, &d, &h, &mi, &s) >= 3) {
    core::TDateTime data;
    if (!core::TryEncodeDate(a, m, d, data)) return false;
    valor = data + core::EncodeTime(h, mi, s, 0);
    return true;
  }
  if (std::sscanf(texto.c_str(), "%d:%d:%d", &h, &mi, &s) == 3) {
    valor = core::EncodeTime(h, mi, s, 0);
    return true;
  }
  return false;
}

//! The date-time (days from 30/12/1899) a serial number of the workbook's
//! date system names, as the spreadsheet program shows it, to the second.
//! The 1900 system counts a 29/02/1900 that never was: its serials before
//! 60 are one day ahead of the calendar's (1 is 01/01/1900, 59 is
//! 28/02/1900), and the serials of that day, 60 up to 61, name no day. A
//! serial under 1 is a time without a day (the program shows its day as
//! 00/01/1900): the time is kept, on day 0 of a date-time (30/12/1899), as
//! a time alone is held. A serial of 0 (no day, no time) or less names
//! nothing, nor does a serial past 31/12/9999 or an infinite one. What
//! names no day raises core::EConvertError; both readers
//! read a date cell's serial by this rule.
double DataDeSerial(double serial, bool data1904) {
  if (std::isinf(serial)) throw core::EConvertError("um número infinito não é uma data");
  const double segundos = std::round(serial * 86400.0) / 86400.0;
  if (data1904 ? !(segundos >= 0) : !(segundos > 0))
    throw core::EConvertError(core::FloatToStr(serial) + " não é uma data");
  if (!data1904 && segundos >= 60 && segundos < 61)
    throw core::EConvertError(core::FloatToStr(serial) + " é o dia 29/02/1900, que não existe");
  const double dias = data1904 ? segundos + kDias1904 : segundos >= 1 && segundos < 60 ? segundos + 1 : segundos;
  if (dias >= kDepoisDoUltimoDia)
    throw core::EConvertError(core::FloatToStr(serial) + " passa do dia 31/12/9999, o último de uma planilha");
  return dias;
}

//! The text of a cell's number, as a date of the workbook's date system
//! when eData (DataDeSerial).
std::string TextoDoNumero(double valor, bool eData, bool data1904) {
  return eData ? TextoNumero(DataDeSerial(valor, data1904), true) : TextoNumero(valor, false);
}

// --- XLS through libfreexl --------------------------------------------------------------------------

//! What the XLS library's error code means.
std::string ErroXls(int codigo) {
  switch (codigo) {
    case FREEXL_FILE_NOT_FOUND: return "o arquivo não existe ou não pode ser aberto";
    case FREEXL_INSUFFICIENT_MEMORY: return kSemMemoria;
    case FREEXL_INVALID_CFBF_HEADER: return "cabeçalho de arquivo composto inválido";
    case FREEXL_CFBF_READ_ERROR: return "erro de leitura do arquivo composto";
    case FREEXL_CFBF_SEEK_ERROR: return "posição inválida no arquivo composto";
    case FREEXL_CFBF_INVALID_SIGNATURE: return "assinatura de arquivo composto inválida";
    case FREEXL_CFBF_INVALID_SECTOR_SIZE: return "tamanho de setor inválido";
    case FREEXL_CFBF_EMPTY_FAT_CHAIN: return "tabela de setores vazia";
    case FREEXL_CFBF_ILLEGAL_FAT_ENTRY: return "entrada inválida na tabela de setores";
    case FREEXL_BIFF_INVALID_BOF: return "início de fluxo (BOF) inválido";
    case FREEXL_BIFF_INVALID_SST: return "tabela de textos inválida";
    case FREEXL_BIFF_ILLEGAL_SST_INDEX: return "referência a um texto que a tabela de textos não tem";
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND: return "o arquivo não tem o fluxo da pasta de trabalho";
    case FREEXL_BIFF_ILLEGAL_SHEET_INDEX: return "folha inexistente";
    case FREEXL_BIFF_UNSELECTED_SHEET: return "nenhuma folha selecionada";
    case FREEXL_INVALID_CHARACTER: return "caractere inválido num texto";
    case FREEXL_UNSUPPORTED_CHARSET: return "página de código não suportada";
    case FREEXL_ILLEGAL_CELL_ROW_COL: return "célula fora das dimensões da folha";
    case FREEXL_ILLEGAL_RK_VALUE: return "número (RK) inválido";
    case FREEXL_INVALID_MINI_STREAM: return "fluxo pequeno (mini stream) inválido";
    case FREEXL_CFBF_ILLEGAL_MINI_FAT_ENTRY: return "entrada inválida na tabela de setores pequenos";
    case FREEXL_CRAFTED_FILE: return "arquivo corrompido";
    default: return "erro " + std::to_string(codigo);
  }
}

[[noreturn]] void FalhaXls(const std::string& arquivo, const std::string& etapa, int codigo) {
  Falha(arquivo, etapa + ": " + ErroXls(codigo));
}

//! What a failure of the system (errno) means, for a refusal.
std::string CausaDoSistema(int erro) {
  switch (erro) {
    case ENOSPC: return "não há espaço no disco";
    case EDQUOT: return "a cota de disco do usuário acabou";
    case EFBIG: return "o arquivo passa do tamanho que o sistema permite";
    case EACCES:
    case EPERM: return "sem permissão de escrita";
    case EROFS: return "o disco é somente para leitura";
    case ENOENT:
    case ENOTDIR: return "a pasta não existe";
    case EMFILE:
    case ENFILE: return "arquivos abertos demais";
    case EIO: return "erro de entrada e saída";
    default: return "erro " + std::to_string(erro) + " do sistema";
  }
}

//! A file of the private temporary folder holding conteudo, removed with
//! this object; a failure at any step removes what was made and refuses
//! the spreadsheet arquivo.
class ArquivoTemporario {
 public:
  ArquivoTemporario(const std::string& arquivo, const std::string& conteudo) {
    std::string pasta;
    try {
      pasta = core::CurrentEnv().TempFolder();
    } catch (const core::Exception&) {
      Falha(arquivo, "a pasta temporária do usuário não pôde ser criada ou não é só dele");
    }
    std::string modelo = pasta + "/planilha-XXXXXX";
    const int fd = ::mkstemp(modelo.data());
    if (fd < 0)
      Falha(arquivo, "o arquivo temporário não pôde ser criado em \"" + pasta + "\": " + CausaDoSistema(errno));
    size_t escrito = 0;
    int erro = 0;
    while (escrito < conteudo.size() && erro == 0) {
      const ssize_t n = ::write(fd, conteudo.data() + escrito, conteudo.size() - escrito);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) erro = n < 0 ? errno : ENOSPC;
      else escrito += static_cast<size_t>(n);
    }
    if (::close(fd) != 0 && erro == 0) erro = errno;
    if (erro != 0) {
      ::unlink(modelo.c_str());
      Falha(arquivo, "o arquivo temporário \"" + modelo + "\" não pôde ser gravado: " + CausaDoSistema(erro));
    }
    caminho_ = modelo;
  }
  ~ArquivoTemporario() { ::unlink(caminho_.c_str()); }
  ArquivoTemporario(const ArquivoTemporario&) = delete;
  ArquivoTemporario& operator=(const ArquivoTemporario&) = delete;
  const std::string& Caminho() const { return caminho_; }

 private:
  std::string caminho_;
};

Planilha LeXls(const std::string& arquivo, const Limites& limites, Parada& parada) {
  // The library reads a copy holding the first worksheet alone (LeitorPlanilhaXls.h).
  xls::Copia copia;
  try {
    copia = xls::Prepara(arquivo, limites.colunas, limites.celulas, limites.bytesTexto, parada);
  } catch (const xls::Recusa& e) {
    Falha(arquivo, e.what());
  }
  std::optional<ArquivoTemporario> temporario;
  temporario.emplace(arquivo, xls::Composto(std::move(copia.fluxo)));
  copia.fluxo = std::string();
  // Short of memory the library may stop the program: what it will take is
  // asked for first (the address space, untouched, is given back at once).
  if (void* reserva = std::malloc(static_cast<size_t>(copia.memoriaDaBiblioteca))) std::free(reserva);
  else Falha(arquivo, kSemMemoria);
  const void* h = nullptr;
  struct Fecha {
    const void*& h;
    ~Fecha() {
      if (h != nullptr) freexl_close(h);
    }
  } fecha{h};
  const int aberto = freexl_open(temporario->Caminho().c_str(), &h);
  if (aberto != FREEXL_OK) FalhaXls(arquivo, "o arquivo XLS não pôde ser aberto", aberto);
  // The library stops at a record it cannot read and frees its handle
  // without a code of its own.
  if (h == nullptr) Falha(arquivo, "o arquivo XLS não pôde ser aberto: um registro da pasta de trabalho é ilegível");
  const int selecionada = freexl_select_active_worksheet(h, 0);
  if (selecionada != FREEXL_OK) FalhaXls(arquivo, "a primeira folha não pôde ser selecionada", selecionada);
  unsigned int linhas = 0;
  unsigned short colunas = 0;
  const int dimensoes = freexl_worksheet_dimensions(h, &linhas, &colunas);
  if (dimensoes != FREEXL_OK) FalhaXls(arquivo, "dimensões ilegíveis", dimensoes);
  if (limites.colunas > 0) colunas = static_cast<unsigned short>(std::min<int>(colunas, limites.colunas));
  // Tests stop the process here, the copy read by the library and still on disk.
  core::StopHereForTest("spreadsheet-library");
  Montagem m;
  long long lidas = 0;
  for (unsigned int l = 0; l < linhas; ++l) {
    parada.Confere();
    for (unsigned short c = 0; c < colunas; ++c) {
      FreeXL_CellValue v;
      const int lida = freexl_get_cell_value(h, l, c, &v);
      if (lida != FREEXL_OK) FalhaXls(arquivo, "a célula " + Referencia(l + 1LL, c + 1LL) + " é ilegível", lida);
      const char* texto = nullptr;
      std::string convertido;
      try {
        // The copy holds no number format: a date comes as its serial (LeitorPlanilhaXls.h).
        switch (v.type) {
          case FREEXL_CELL_INT:
            convertido = TextoDoNumero(v.value.int_value, copia.EData(l, c), copia.data1904);
            break;
          case FREEXL_CELL_DOUBLE:
            convertido = TextoDoNumero(v.value.double_value, copia.EData(l, c), copia.data1904);
            break;
          case FREEXL_CELL_TEXT:
          case FREEXL_CELL_SST_TEXT: texto = v.value.text_value; break;
          default: break;
        }
      } catch (const std::exception& e) {
        Falha(arquivo, "a célula " + Referencia(l + 1LL, c + 1LL) + " não pôde ser convertida: " + e.what());
      }
      // A shared text is the library's: counted and copied only for a cell that holds it.
      const size_t n = texto != nullptr ? std::strlen(texto) : convertido.size();
      if (n == 0) continue;
      if (++lidas > limites.celulas)
        Falha(arquivo, CausaDeCelulasDemais(limites.celulas));
      ContaTexto(m, n, limites, arquivo, Referencia(l + 1LL, c + 1LL));
      m.Define(static_cast<int>(l) + 1, c + 1, texto != nullptr ? std::string(texto, n) : std::move(convertido));
    }
  }
  // Every row of the sheet's used range counts, its empty ones too.
  m.Linha(copia.ultimaLinha);
  return std::move(m).Pronta(arquivo);
}

// --- XLSX through libzip and expat ------------------------------------------------------------------

//! What an error code of the ZIP library means.
std::string ErroZip(int codigo) {
  switch (codigo) {
    case ZIP_ER_NOZIP: return "o arquivo não é um pacote ZIP";
    case ZIP_ER_INCONS: return "o pacote ZIP é inconsistente";
    case ZIP_ER_OPEN:
    case ZIP_ER_NOENT: return "o arquivo não existe ou não pode ser aberto";
    case ZIP_ER_READ:
    case ZIP_ER_SEEK: return "erro de leitura do arquivo";
    case ZIP_ER_MEMORY: return kSemMemoria;
    case ZIP_ER_CRC: return "o conteúdo de uma parte do pacote não confere com o seu CRC";
    case ZIP_ER_ZLIB: return "dados compactados inválidos";
    case ZIP_ER_COMPNOTSUPP: return "método de compressão não suportado";
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD: return "a planilha é protegida por senha";
    case ZIP_ER_MULTIDISK: return "pacote ZIP em vários volumes não é suportado";
    default: return "erro " + std::to_string(codigo) + " do pacote ZIP";
  }
}

//! What an error of the XML parser means.
std::string ErroXml(XML_Error codigo) {
  switch (codigo) {
    case XML_ERROR_NO_MEMORY: return kSemMemoria;
    case XML_ERROR_SYNTAX: return "erro de sintaxe no XML";
    case XML_ERROR_NO_ELEMENTS: return "o XML não tem elementos";
    case XML_ERROR_INVALID_TOKEN: return "o XML está malformado (caractere ou marcação inválida)";
    case XML_ERROR_UNCLOSED_TOKEN: return "o XML termina no meio de uma marcação";
    case XML_ERROR_PARTIAL_CHAR: return "o XML termina no meio de um caractere";
    case XML_ERROR_TAG_MISMATCH: return "um elemento do XML fecha outro que não está aberto";
    case XML_ERROR_DUPLICATE_ATTRIBUTE: return "um elemento do XML repete um atributo";
    case XML_ERROR_JUNK_AFTER_DOC_ELEMENT: return "o XML tem conteúdo depois do seu elemento raiz";
    case XML_ERROR_UNDEFINED_ENTITY: return "o XML usa uma entidade não declarada";
    case XML_ERROR_RECURSIVE_ENTITY_REF: return "uma entidade do XML refere-se a si mesma";
    case XML_ERROR_BAD_CHAR_REF: return "o XML refere-se a um caractere inválido";
    case XML_ERROR_MISPLACED_XML_PI: return "a declaração do XML não está no início";
    case XML_ERROR_UNKNOWN_ENCODING:
    case XML_ERROR_INCORRECT_ENCODING: return "a codificação do XML é desconhecida ou não confere";
    case XML_ERROR_UNCLOSED_CDATA_SECTION: return "uma seção CDATA do XML não termina";
    case XML_ERROR_UNBOUND_PREFIX: return "o XML usa um prefixo de espaço de nomes não declarado";
    case XML_ERROR_XML_DECL: return "a declaração do XML está malformada";
    case XML_ERROR_AMPLIFICATION_LIMIT_BREACH:
      return "as entidades do XML se expandem além do limite de amplificação da entrada";
    default: return "o XML está malformado (erro " + std::to_string(static_cast<int>(codigo)) + " do analisador)";
  }
}

class Pacote {
 public:
  Pacote(const std::string& arquivo, const Limites& limites, Parada& parada)
      : arquivo_(arquivo), limites_(limites), parada_(parada) {
    int erro = 0;
    zip_ = zip_open(arquivo.c_str(), ZIP_RDONLY, &erro);
    if (zip_ == nullptr) Falha(arquivo, ErroZip(erro));
  }
  ~Pacote() { zip_discard(zip_); }
  Pacote(const Pacote&) = delete;
  Pacote& operator=(const Pacote&) = delete;

  const std::string& Arquivo() const { return arquivo_; }
  const Limites& Limite() const { return limites_; }
  bool Existe(const std::string& nome) const { return zip_name_locate(zip_, nome.c_str(), 0) >= 0; }

  //! Hands the member's bytes to bloco as they are inflated, a block at a
  //! time; a missing or unreadable member, or one that inflates past the
  //! bound of a part (whatever its header says), raises.
  void Le(const std::string& nome, const std::function<void(const char*, size_t)>& bloco) const {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(zip_, nome.c_str(), 0, &st) != 0) Falha(arquivo_, "parte " + nome + " ausente");
    if ((st.valid & ZIP_STAT_SIZE) != 0 && st.size > static_cast<zip_uint64_t>(limites_.bytesParte))
      Grande(nome);
    const std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> f(zip_fopen(zip_, nome.c_str(), 0), &zip_fclose);
    if (f == nullptr) Falha(arquivo_, "parte " + nome + " ausente");
    std::vector<char> buffer(65536);
    long long total = 0;
    zip_int64_t n;
    while ((n = zip_fread(f.get(), buffer.data(), buffer.size())) > 0) {
      total += n;
      if (total > limites_.bytesParte) Grande(nome);
      parada_.Passa(static_cast<uint64_t>(n));
      bloco(buffer.data(), static_cast<size_t>(n));
    }
    if (n < 0) Falha(arquivo_, "parte " + nome + " ilegível: " + ErroZip(zip_error_code_zip(zip_file_get_error(f.get()))));
  }

 private:
  [[noreturn]] void Grande(const std::string& nome) const {
    Falha(arquivo_,
          "a parte " + nome + " descompactada passa de " + std::to_string(limites_.bytesParte) + " bytes");
  }

  std::string arquivo_;
  Limites limites_;
  Parada& parada_;
  zip_t* zip_ = nullptr;
};

// The namespaces of a part's elements: a workbook's parts (in its
// transitional and strict forms), and a package's relations.
const char* const kEspacosDaPlanilha[] = {"http://schemas.openxmlformats.org/spreadsheetml/2006/main",
                                          "http://purl.oclc.org/ooxml/spreadsheetml/main", nullptr};
const char* const kEspacosDasRelacoes[] = {"http://schemas.openxmlformats.org/package/2006/relationships", nullptr};

//! Element events of one part of a package, parsed as the part is inflated:
//! the elements of the part's namespaces (espacos), by their local name;
//! others (an extension's) are passed over, their text still given. An
//! exception raised by a handler stops the parser; the parser is freed and
//! the exception goes on from Le.
class LeitorXml {
 public:
  std::function<void(const std::string& nome, const char** atributos)> abre;
  std::function<void(const std::string& nome)> fecha;
  std::function<void(const char* texto, int n)> texto;

  LeitorXml(const Pacote& pacote, std::string parte, const char* const* espacos = kEspacosDaPlanilha)
      : pacote_(pacote), parte_(std::move(parte)), espacos_(espacos) {}

  // The parser gives a name in a namespace as the namespace, this
  // character, and the local name (no XML text holds the character 1).
  static constexpr char kSeparador = '\1';

  //! The local name of an attribute's name, whatever its namespace.
  static std::string Local(const char* nome) {
    const char* d = std::strrchr(nome, kSeparador);
    return d != nullptr ? d + 1 : nome;
  }

  //! The local name of an element of one of espacos, or nullptr.
  const char* Elemento(const char* nome) const {
    const char* d = std::strrchr(nome, kSeparador);
    if (d == nullptr) return nullptr;
    for (const char* const* e = espacos_; *e != nullptr; ++e)
      if (std::strlen(*e) == static_cast<size_t>(d - nome) && std::memcmp(*e, nome, d - nome) == 0) return d + 1;
    return nullptr;
  }

  //! One more of what the part stores (its cells, or its texts, styles,
  //! tabs or relations); past limite the file is refused.
  void Conta(const char* oQue, long long limite) {
    if (++itens_ > limite) Falha(pacote_.Arquivo(), parte_ + ": mais de " + std::to_string(limite) + " " + oQue);
  }

  void Le() {
    const std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> p(XML_ParserCreateNS("UTF-8", kSeparador),
                                                                    &XML_ParserFree);
    if (p == nullptr) Falha(pacote_.Arquivo(), kSemMemoria);
    parser_ = p.get();
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(
        parser_,
        [](void* u, const char* n, const char** a) {
          auto* l = static_cast<LeitorXml*>(u);
          const char* local = l->Elemento(n);
          if (l->abre && local != nullptr) l->Protegido([&] { l->abre(local, a); });
        },
        [](void* u, const char* n) {
          auto* l = static_cast<LeitorXml*>(u);
          const char* local = l->Elemento(n);
          if (l->fecha && local != nullptr) l->Protegido([&] { l->fecha(local); });
        });
    XML_SetCharacterDataHandler(parser_, [](void* u, const char* s, int n) {
      auto* l = static_cast<LeitorXml*>(u);
      if (l->texto) l->Protegido([&] { l->texto(s, n); });
    });
    pacote_.Le(parte_, [&](const char* s, size_t n) { Recebe(s, n); });
    Analisa(espera_.data(), espera_.size(), true);
  }

 private:
  // No exception may cross the parser's C code: the first one is kept and
  // the parser stopped; the handlers it may still call are skipped.
  template <class F>
  void Protegido(F&& f) {
    if (erro_) return;
    try {
      f();
    } catch (...) {
      erro_ = std::current_exception();
      XML_StopParser(parser_, XML_FALSE);
    }
  }

  // The parser is fed what comes before a piece of markup not yet ended;
  // the piece waits in espera_ until its end is seen (kMarcacaoMaxima), so
  // that the parser takes each piece once and the time follows the part.
  enum class Estado { Conteudo, Menor, Exclamacao, ExclamacaoHifen, Marca, Comentario, Instrucao, CdataAbre,
                      CdataTexto, Declaracao, Subconjunto, Referencia };

  //! A block of the part as it is inflated.
  void Recebe(const char* s, size_t n) {
    const size_t de = espera_.size();
    espera_.append(s, n);
    Varre(de);
    const bool texto = estado_ == Estado::Conteudo || estado_ == Estado::CdataTexto;
    const size_t pronto = texto ? espera_.size() : inicio_;
    if (!texto && espera_.size() - inicio_ > kMarcacaoMaxima)
      Falha(pacote_.Arquivo(), parte_ + ": uma marcação do XML (um elemento, um comentário, uma declaração) passa de " +
                                   std::to_string(kMarcacaoMaxima) + " bytes");
    if (pronto == 0) return;
    Analisa(espera_.data(), pronto, false);
    espera_.erase(0, pronto);
    inicio_ = 0;
  }

  //! Follows the markup of espera_ from de by the rules of XML: where a
  //! piece starts (inicio_) and whether it has ended. Quotes delimit a
  //! value only where XML has them (in a tag or a declaration, not in a
  //! comment or a processing instruction); a DOCTYPE is one piece with its
  //! internal subset, whose declarations, comments and instructions are
  //! followed each by its own rule; the text of a CDATA section is text,
  //! fed as it comes (the parser takes it a run at a time).
  void Varre(size_t de) {
    const char* const base = espera_.data();
    const char* p = base + de;
    const char* const fim = base + espera_.size();
    while (p < fim) {
      const char c = *p;
      const Estado fora = subconjunto_ ? Estado::Subconjunto : Estado::Conteudo;  // where a piece ends
      switch (estado_) {
        case Estado::Conteudo:
          while (p < fim && *p != '<' && *p != '&') ++p;
          if (p == fim) return;
          inicio_ = static_cast<size_t>(p - base);
          estado_ = *p == '<' ? Estado::Menor : Estado::Referencia;
          break;
        case Estado::Menor:
          estado_ = c == '?' ? Estado::Instrucao : c == '!' ? Estado::Exclamacao : Estado::Marca;
          anterior_ = 0;
          aspas_ = 0;
          if (estado_ == Estado::Marca) continue;  // c is the tag's own
          break;
        case Estado::Exclamacao:
          estado_ = c == '-' ? Estado::ExclamacaoHifen
                    : c == '[' && !subconjunto_ ? Estado::CdataAbre
                                                : Estado::Declaracao;
          if (estado_ == Estado::Declaracao) continue;
          break;
        case Estado::ExclamacaoHifen:
          estado_ = c == '-' ? Estado::Comentario : Estado::Declaracao;
          if (estado_ == Estado::Declaracao) continue;
          break;
        case Estado::Marca:
        case Estado::Declaracao:
          if (aspas_ != 0) {
            if (c == aspas_) aspas_ = 0;
          } else if (c == '"' || c == '\'') {
            aspas_ = c;
          } else if (c == '[' && estado_ == Estado::Declaracao && !subconjunto_) {
            subconjunto_ = true;  // a DOCTYPE's internal subset
            estado_ = Estado::Subconjunto;
          } else if (c == '>') {
            estado_ = fora;
          }
          break;
        case Estado::Subconjunto:
          if (c == '<') {
            estado_ = Estado::Menor;
          } else if (c == ']') {
            subconjunto_ = false;  // the DOCTYPE goes on to its '>'
            estado_ = Estado::Declaracao;
            aspas_ = 0;
          }
          break;
        case Estado::Comentario:  // ends at "-->"
          if (c == '>' && anterior_ >= 2) estado_ = fora;
          anterior_ = c == '-' ? anterior_ + 1 : 0;
          break;
        case Estado::Instrucao:  // ends at "?>"
          if (c == '>' && anterior_ >= 1) estado_ = fora;
          anterior_ = c == '?' ? 1 : 0;
          break;
        case Estado::CdataAbre:  // "<![CDATA[": its text begins after the second '['
          if (c == '[') {
            estado_ = Estado::CdataTexto;
            anterior_ = 0;
          }
          break;
        case Estado::CdataTexto:  // ends at "]]>"
          if (c == '>' && anterior_ >= 2) estado_ = Estado::Conteudo;
          anterior_ = c == ']' ? anterior_ + 1 : 0;
          break;
        case Estado::Referencia:
          if (c == ';' || c == '<') estado_ = Estado::Conteudo;
          if (c == '<') continue;  // a broken reference: the parser refuses it
          break;
      }
      ++p;
    }
  }

  void Analisa(const char* s, size_t n, bool final) {
    const bool ok = XML_Parse(parser_, s, static_cast<int>(n), final ? 1 : 0) != XML_STATUS_ERROR;
    if (erro_) std::rethrow_exception(erro_);
    if (!ok)
      Falha(pacote_.Arquivo(), parte_ + ": " + ErroXml(XML_GetErrorCode(parser_)) + " (linha " +
                                   std::to_string(XML_GetCurrentLineNumber(parser_)) + ", coluna " +
                                   std::to_string(XML_GetCurrentColumnNumber(parser_) + 1) + ")");
  }

  const Pacote& pacote_;
  std::string parte_;
  const char* const* espacos_;
  XML_Parser parser_ = nullptr;
  std::exception_ptr erro_;
  long long itens_ = 0;
  std::string espera_;  // inflated, not yet fed: from the start of the piece of markup not ended
  Estado estado_ = Estado::Conteudo;
  size_t inicio_ = 0;  // in espera_, of that piece
  int anterior_ = 0;
  char aspas_ = 0;
  bool subconjunto_ = false;  // in a DOCTYPE's internal subset
};

//! The attribute named nome (prefix ignored), "" when absent.
std::string Atributo(const char** a, const char* nome) {
  for (; a != nullptr && *a != nullptr; a += 2)
    if (LeitorXml::Local(a[0]) == nome) return a[1];
  return {};
}

//! For each style index, whether its number format shows a date.
std::vector<bool> EstilosDeData(const Pacote& pacote) {
  std::vector<bool> datas;
  if (!pacote.Existe("xl/styles.xml")) return datas;
  std::set<long long> formatosDeData;
  bool emCellXfs = false;
  LeitorXml x(pacote, "xl/styles.xml");
  x.abre = [&](const std::string& n, const char** a) {
    if (n == "numFmt") {
      x.Conta("estilos", pacote.Limite().itens);
      if (FormatoDeData(Atributo(a, "formatCode"))) formatosDeData.insert(Inteiro(Atributo(a, "numFmtId")));
    } else if (n == "cellXfs") {
      emCellXfs = true;
    } else if (n == "xf" && emCellXfs) {
      x.Conta("estilos", pacote.Limite().itens);
      const long long id = Inteiro(Atributo(a, "numFmtId"));
      datas.push_back(FormatoEmbutidoDeData(id) || formatosDeData.count(id) > 0);
    }
  };
  x.fecha = [&](const std::string& n) {
    if (n == "cellXfs") emCellXfs = false;
  };
  x.Le();
  return datas;
}

//! The shared texts of a package. A text no cell could hold (longer than
//! the bound of text) is kept cut there, its length counted whole, so a
//! cell that shows it is refused by its length.
struct Compartilhados {
  std::vector<std::string> textos;
  std::vector<long long> bytes;  // the length of each text
  bool existe = false;           // the package holds the table
};

Compartilhados TextosCompartilhados(const Pacote& pacote) {
  Compartilhados c;
  c.existe = pacote.Existe("xl/sharedStrings.xml");
  if (!c.existe) return c;
  const auto cabe = static_cast<size_t>(pacote.Limite().bytesTexto) + 1;
  bool emT = false;
  int fonetico = 0;  // phonetic runs are not part of the text
  LeitorXml x(pacote, "xl/sharedStrings.xml");
  x.abre = [&](const std::string& n, const char**) {
    if (n == "si") {
      x.Conta("textos", pacote.Limite().itens);
      c.textos.emplace_back();
      c.bytes.push_back(0);
    } else if (n == "rPh") {
      ++fonetico;
    } else if (n == "t") {
      emT = fonetico == 0;
    }
  };
  x.fecha = [&](const std::string& n) {
    if (n == "t") emT = false;
    else if (n == "rPh") --fonetico;
  };
  x.texto = [&](const char* s, int n) {
    if (!emT || c.textos.empty()) return;
    std::string& t = c.textos.back();
    t.append(s, std::min(static_cast<size_t>(n), cabe - std::min(cabe, t.size())));
    c.bytes.back() += n;
  };
  x.Le();
  return c;
}

struct Livro {
  std::string folha;      // the part of the first worksheet
  bool data1904 = false;  // serial dates count from 01/01/1904
};

//! The first worksheet of the workbook, in the order of its tabs: chart and
//! dialog tabs (and macro sheets) are not worksheets and are passed over.
Livro LeLivro(const Pacote& pacote) {
  Livro livro;
  std::vector<std::string> ids;
  LeitorXml w(pacote, "xl/workbook.xml");
  w.abre = [&](const std::string& n, const char** a) {
    if (n == "workbookPr") {
      const std::string v = Atributo(a, "date1904");
      livro.data1904 = v == "1" || v == "true";
    } else if (n == "sheet") {
      w.Conta("folhas", pacote.Limite().itens);
      ids.push_back(Atributo(a, "id"));
    }
  };
  w.Le();
  if (ids.empty()) Falha(pacote.Arquivo(), "a planilha não tem folhas");
  struct Relacao {
    std::string tipo, alvo;
  };
  std::map<std::string, Relacao> relacoes;
  LeitorXml r(pacote, "xl/_rels/workbook.xml.rels", kEspacosDasRelacoes);
  r.abre = [&](const std::string& n, const char** a) {
    if (n != "Relationship") return;
    r.Conta("relações", pacote.Limite().itens);
    relacoes.emplace(Atributo(a, "Id"), Relacao{Atributo(a, "Type"), Atributo(a, "Target")});
  };
  r.Le();
  static const std::string kPlanilha = "/worksheet";
  for (const std::string& id : ids) {
    const auto i = relacoes.find(id);
    if (i == relacoes.end()) Falha(pacote.Arquivo(), "folha " + id + " sem parte");
    const std::string& tipo = i->second.tipo;
    if (tipo.size() < kPlanilha.size() || tipo.compare(tipo.size() - kPlanilha.size(), kPlanilha.size(), kPlanilha) != 0)
      continue;
    const std::string& alvo = i->second.alvo;
    if (alvo.empty()) Falha(pacote.Arquivo(), "folha " + id + " sem parte");
    livro.folha = alvo[0] == '/' ? alvo.substr(1) : "xl/" + alvo;
    return livro;
  }
  Falha(pacote.Arquivo(), "a planilha não tem folha de células, só gráficos ou diálogos");
}

//! Row and column (from 1) of a reference such as "AB12"; false when it is
//! not one. A column past the last one is held at the last + 1.
bool LeReferencia(const std::string& ref, long long& linha, long long& coluna) {
  size_t i = 0;
  coluna = 0;
  for (; i < ref.size() && std::isalpha(static_cast<unsigned char>(ref[i])); ++i)
    coluna = std::min(coluna * 26 + (std::toupper(static_cast<unsigned char>(ref[i])) - 'A' + 1),
                      kUltimaColuna + 1);
  if (coluna == 0 || i == ref.size()) return false;
  linha = Inteiro(ref.c_str() + i);
  return linha > 0 && ref.find_first_not_of("0123456789", i) == std::string::npos;
}

//! The shared text a cell (ref) shows by its index, and its length; an
//! index outside the table (or without one) refuses the file.
const std::string& Compartilhado(const std::string& arquivo, const Compartilhados& c, const std::string& indice,
                                 const std::string& ref, long long& bytes) {
  const long long i = indice.find_first_not_of("0123456789") == std::string::npos ? Inteiro(indice) : -1;
  const auto n = static_cast<long long>(c.textos.size());
  if (i < 0 || i >= n)
    Falha(arquivo, "a célula " + ref + " mostra o texto " +
                          (indice.empty() ? "\"\"" : indice.size() <= 20 ? indice : indice.substr(0, 20) + "...") +
                          (c.existe ? " de uma tabela de " + std::to_string(n) + " textos"
                                    : ", e a planilha não tem tabela de textos"));
  bytes = c.bytes[static_cast<size_t>(i)];
  return c.textos[static_cast<size_t>(i)];
}

Planilha LeXlsx(const std::string& arquivo, const Limites& limites, Parada& parada) {
  const Pacote pacote(arquivo, limites, parada);
  const Compartilhados compartilhados = TextosCompartilhados(pacote);
  const std::vector<bool> datas = EstilosDeData(pacote);
  const Livro livro = LeLivro(pacote);

  Montagem m;
  struct Celula {
    long long linha = 0, coluna = 0, estilo = 0;
    std::string ref, tipo, valor;
    bool emValor = false;
    bool formula = false, temValor = false;  // it holds an <f>; a <v> (or an inline <t>)
  } c;
  long long proximaColuna = 1, linhaAtual = 0, celulas = 0;
  LeitorXml x(pacote, livro.folha);
  x.abre = [&](const std::string& n, const char** a) {
    if (n == "row") {
      linhaAtual = Inteiro(Atributo(a, "r"));
      if (linhaAtual <= 0) linhaAtual = m.UltimaLinha() + 1;
      proximaColuna = 1;
    } else if (n == "c") {
      c = Celula{};
      c.ref = Atributo(a, "r");
      if (!LeReferencia(c.ref, c.linha, c.coluna)) {
        c.linha = linhaAtual;
        c.coluna = proximaColuna;
        c.ref = Referencia(c.linha, std::min(c.coluna, kUltimaColuna + 1));
      } else if (c.ref.size() > 20) {
        c.ref = Referencia(c.linha, c.coluna);  // a message names the cell, never a long text of the file
      }
      if (c.coluna > kUltimaColuna) Falha(arquivo, "a célula " + c.ref + " está além da coluna XFD");
      if (c.linha > kUltimaLinha)
        Falha(arquivo, "a célula " + c.ref + " está além da linha " + std::to_string(kUltimaLinha));
      if (++celulas > limites.celulas) Falha(arquivo, CausaDeCelulasDemais(limites.celulas));
      c.tipo = Atributo(a, "t");
      c.estilo = std::max(Inteiro(Atributo(a, "s")), 0LL);  // none: the first style
    } else if (n == "v" || n == "t") {
      c.emValor = c.temValor = true;
    } else if (n == "f") {
      c.formula = true;
    }
  };
  // A cell past the columns kept holds no text, only its row.
  auto guardada = [&] { return limites.colunas <= 0 || c.coluna <= limites.colunas; };
  x.texto = [&](const char* s, int n) {
    if (!c.emValor || !guardada()) return;
    ContaTexto(m, c.valor.size() + static_cast<size_t>(n), limites, arquivo, c.ref);
    c.valor.append(s, static_cast<size_t>(n));
  };
  x.fecha = [&](const std::string& n) {
    if (n == "v" || n == "t") {
      c.emValor = false;
    } else if (n == "c") {
      proximaColuna = c.coluna + 1;
      if (!guardada()) {
        m.Linha(static_cast<int>(c.linha));
        return;
      }
      // A formula whose writer stored no result: no <v>, or an empty one
      // where the result is no text (a text result may be empty).
      if (c.formula && (!c.temValor || (c.valor.empty() && c.tipo != "str"))) {
        m.SemResultado(static_cast<int>(c.linha), static_cast<int>(c.coluna));
        return;
      }
      std::string texto;
      const std::string* compartilhado = nullptr;  // copied once it is known to fit
      long long bytesCompartilhado = 0;
      if (c.tipo == "s" && c.temValor)
        compartilhado = &Compartilhado(arquivo, compartilhados, c.valor, c.ref, bytesCompartilhado);
      try {
        if (c.tipo == "s") {
          // its shared text, found above
        } else if (c.tipo == "inlineStr" || c.tipo == "str" || c.tipo == "e") {
          texto = c.valor;
        } else if (c.tipo == "b") {
          texto = c.valor.empty() ? "" : TextoLogico(c.valor == "1");
        } else if (c.tipo == "d") {
          core::TDateTime data = 0;
          std::string iso = c.valor;
          for (char& ch : iso)
            if (ch == 'T') ch = ' ';
          texto = LeDataIso(iso, data) ? TextoNumero(data, true) : c.valor;
        } else if (!c.valor.empty()) {
          const bool eData =
              c.estilo < static_cast<long long>(datas.size()) && datas[static_cast<size_t>(c.estilo)];
          texto = TextoDoNumero(std::strtod(c.valor.c_str(), nullptr), eData, livro.data1904);
        }
      } catch (const std::exception& e) {
        Falha(arquivo, "a célula " + c.ref + " não pôde ser convertida: " + e.what());
      }
      c.valor.clear();
      ContaTexto(m, compartilhado != nullptr ? static_cast<size_t>(bytesCompartilhado) : texto.size(), limites,
                 arquivo, c.ref);
      m.Define(static_cast<int>(c.linha), static_cast<int>(c.coluna),
               compartilhado != nullptr ? *compartilhado : std::move(texto));
    }
  };
  x.Le();
  return std::move(m).Pronta(arquivo);
}

}  // namespace

//! Whether a number format code shows a date or time: d, m, y, h or s outside
//! quoted text, escaped characters and bracketed sections ([Red], [$-416]).
bool FormatoDeData(const std::string& codigo) {
  bool aspas = false;
  int colchetes = 0;
  for (size_t i = 0; i < codigo.size(); ++i) {
    const char c = codigo[i];
    if (aspas) {
      aspas = c != '"';
      continue;
    }
    if (c == '"') aspas = true;
    else if (c == '\\' || c == '_' || c == '*') ++i;
    else if (c == '[') ++colchetes;
    else if (c == ']' && colchetes > 0) --colchetes;
    else if (colchetes == 0 && std::strchr("dmyhsDMYHS", c) != nullptr) return true;
  }
  return false;
}

//! Whether a built-in number format shows a date or time: 14 to 22 (dates,
//! times, both) and 45 to 47 (minutes and seconds, elapsed hours).
bool FormatoEmbutidoDeData(long long id) { return (id >= 14 && id <= 22) || (id >= 45 && id <= 47); }

std::string TextoLogico(bool valor) { return valor ? "True" : "False"; }

const char* TextoDeErro(uint8_t codigo) {
  switch (codigo) {
    case 0x00: return "#NULL!";
    case 0x07: return "#DIV/0!";
    case 0x0F: return "#VALUE!";
    case 0x17: return "#REF!";
    case 0x1D: return "#NAME?";
    case 0x24: return "#NUM!";
    case 0x2A: return "#N/A";
    default: return nullptr;
  }
}

std::string CausaDeFormulaSemResultado(const std::string& ref) {
  return "a célula " + ref + " tem uma fórmula sem resultado guardado; abra e salve a planilha num programa de planilhas";
}

std::string CausaDeCelulasDemais(long long celulas) {
  return "a folha tem mais de " + std::to_string(celulas) +
         " células, o limite da leitura (o ajuste PATCHES_SHEET_MAX_CELLS o aumenta, até " +
         std::to_string(kCelulasMaximo) + ")";
}

Formato DetectaFormato(const std::string& arquivo) {
  std::ifstream f(arquivo, std::ios::binary);
  char assinatura[8] = {};
  f.read(assinatura, sizeof assinatura);
  if (f.gcount() == 0) return Formato::Ilegivel;
  if (f.gcount() < static_cast<std::streamsize>(sizeof assinatura)) return Formato::Nenhum;
  static const unsigned char kComposto[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  if (std::memcmp(assinatura, kComposto, 8) == 0) return Formato::Xls;
  if (std::memcmp(assinatura, "PK\x03\x04", 4) == 0) return Formato::Xlsx;
  return Formato::Nenhum;
}

namespace {

//! Refuses a file that cannot be read, or that holds nothing, by its own
//! cause: a file missing, a folder, one this user may not read, an empty one.
void ConfereArquivo(const std::string& arquivo) {
  struct stat st {};
  if (::stat(arquivo.c_str(), &st) != 0) {
    const int erro = errno;
    Falha(arquivo, erro == ENOENT || erro == ENOTDIR ? "o arquivo não existe"
                   : erro == EACCES                  ? "sem permissão para chegar ao arquivo (a uma pasta do caminho)"
                                                     : CausaDoSistema(erro));
  }
  if (S_ISDIR(st.st_mode)) Falha(arquivo, "o caminho é de uma pasta, não de um arquivo");
  const int fd = ::open(arquivo.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const int erro = errno;
    Falha(arquivo, erro == EACCES || erro == EPERM ? "sem permissão para ler o arquivo" : CausaDoSistema(erro));
  }
  ::close(fd);
  if (S_ISREG(st.st_mode) && st.st_size == 0) Falha(arquivo, "o arquivo está vazio");
}

}  // namespace

void Parada::Confere() {
  if (++vezes_ == 2) core::StopHereForTest("spreadsheet-reading");
  core::AbortIfStopped();
  proxima_ = lidos_ + kBytes;
}

Planilha Planilha::Abre(const std::string& arquivo, int colunas) {
  Limites limites = LeLimites();
  limites.colunas = colunas;
  Parada parada;
  try {
    ConfereArquivo(arquivo);
    switch (DetectaFormato(arquivo)) {
      case Formato::Xls: return LeXls(arquivo, limites, parada);
      case Formato::Xlsx: return LeXlsx(arquivo, limites, parada);
      default: Falha(arquivo, "formato desconhecido");
    }
  } catch (const std::bad_alloc&) {
    Falha(arquivo, kSemMemoria);
  }
}

std::string Planilha::Celula(int linha, int coluna) const {
  const auto i = std::lower_bound(celulas_.begin(), celulas_.end(), 0,
                                  [&](const Texto& t, int) { return Montagem::Antes(t, linha, coluna); });
  return i != celulas_.end() && i->linha == linha && i->coluna == coluna ? i->texto : std::string();
}

std::string TextoNumero(double valor, bool eData) {
  if (!eData) return core::FloatToStr(valor);
  // To the second, as the cell shows it.
  const double segundos = std::round(valor * 86400.0) / 86400.0;
  return core::DateTimeToStr(segundos);
}

}  // namespace planilha
