#include "receiving/LeitorPlanilhaXls.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

namespace planilha::xls {

namespace {

constexpr uint32_t kFimDeCadeia = 0xFFFFFFFE;
constexpr uint32_t kSetorLivre = 0xFFFFFFFF;
constexpr uint32_t kSetorDaFat = 0xFFFFFFFD;
// The positions of a sheet's rectangle a cell of the bound may bring (the
// library takes kBytesPorPosicao a position: 64 MB for the default bound).
constexpr long long kPosicoesPorCelula = 2;
constexpr uint64_t kBytesPorPosicao = 16;
// The columns of a sheet of this format (A to IV).
constexpr uint32_t kColunas = 256;
// What the XLS library sets aside for each character of the shared text
// table (its UTF-8 at the longest, whatever the text), and the most
// characters the table may hold: 64 MB in the library, so that every
// workbook read keeps within the 256 MB of the rest of the reading (the
// records of the table, its copy, the cells kept), whatever the bounds.
constexpr uint64_t kBytesPorCaractere = 8;
constexpr uint64_t kCaracteresMaximo = 8000000;

uint16_t U16(const std::string& s, size_t i) {
  return static_cast<uint16_t>(static_cast<unsigned char>(s[i]) | static_cast<unsigned char>(s[i + 1]) << 8);
}
uint32_t U32(const std::string& s, size_t i) { return U16(s, i) | static_cast<uint32_t>(U16(s, i + 2)) << 16; }
void Poe16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
void Poe32(std::string& s, uint32_t v) {
  Poe16(s, v & 0xFFFF);
  Poe16(s, v >> 16);
}

// --- The compound file ------------------------------------------------------------------------------

//! The file, read at any place; a read that follows the last one does not seek.
class Arquivo {
 public:
  explicit Arquivo(const std::string& caminho) : f_(caminho, std::ios::binary) {
    if (!f_) throw Recusa("o arquivo não pode ser aberto");
    f_.seekg(0, std::ios::end);
    tamanho_ = static_cast<uint64_t>(f_.tellg());
  }
  uint64_t Tamanho() const { return tamanho_; }
  //! The n bytes from inicio into destino; past the end of the file raises.
  void Le(uint64_t inicio, char* destino, size_t n, const char* oQue) {
    f_.clear();
    if (inicio != posicao_) f_.seekg(static_cast<std::streamoff>(inicio));
    posicao_ = UINT64_MAX;
    if (!f_.read(destino, static_cast<std::streamsize>(n))) throw Recusa(std::string("arquivo composto truncado (") + oQue + ")");
    posicao_ = inicio + n;
  }

 private:
  std::ifstream f_;
  uint64_t tamanho_ = 0, posicao_ = UINT64_MAX;
};

//! A stream of the compound file, read from the file a block at a time (a
//! sector, or a 64-byte sector of the small streams) as its records are
//! asked for, so that only the places of its blocks are held.
class Fluxo {
 public:
  Fluxo(Arquivo& f, uint32_t bloco, std::vector<uint64_t> posicoes, uint64_t tamanho)
      : f_(&f), bloco_(bloco), posicoes_(std::move(posicoes)), tamanho_(tamanho) {}

  uint64_t Tamanho() const { return tamanho_; }

  //! Appends the n bytes of the stream from posicao to out (the caller keeps
  //! posicao + n within Tamanho()).
  void Le(uint64_t posicao, size_t n, std::string& out) {
    while (n > 0) {
      const uint64_t b = posicao / bloco_;
      const auto dentro = static_cast<size_t>(posicao % bloco_);
      if (b != blocoLido_) Carrega(b);
      const size_t k = std::min<size_t>(n, bloco_ - dentro);
      out.append(lido_, dentro, k);
      posicao += k;
      n -= k;
    }
  }

 private:
  void Carrega(uint64_t b) {
    const uint64_t inicio = posicoes_[static_cast<size_t>(b)];
    // The last sector may be cut short by the end of the file: it reads as zeros.
    const auto n = static_cast<size_t>(std::min<uint64_t>(bloco_, f_->Tamanho() - inicio));
    lido_.assign(bloco_, '\0');
    blocoLido_ = UINT64_MAX;
    f_->Le(inicio, lido_.data(), n, "setor");
    blocoLido_ = b;
  }

  Arquivo* f_;
  uint32_t bloco_;
  std::vector<uint64_t> posicoes_;  // in the file, of each block of the stream
  uint64_t tamanho_;
  std::string lido_;
  uint64_t blocoLido_ = UINT64_MAX;
};

//! The streams of a compound file, found sector by sector in the file.
class ArquivoComposto {
 public:
  explicit ArquivoComposto(const std::string& arquivo) : f_(arquivo), tamanho_(f_.Tamanho()) {
    std::string c(512, '\0');
    f_.Le(0, c.data(), 512, "cabeçalho");
    if (U16(c, 28) != 0xFFFE) throw Recusa("arquivo composto com ordem de bytes inválida");
    const uint16_t potencia = U16(c, 30);
    if (potencia != 9 && potencia != 12) throw Recusa("arquivo composto com tamanho de setor inválido");
    setor_ = 1u << potencia;
    setores_ = tamanho_ / setor_ >= 1 ? (tamanho_ + setor_ - 1) / setor_ - 1 : 0;
    const uint32_t setoresFat = U32(c, 44);
    diretorio_ = U32(c, 48);
    corte_ = U32(c, 56);
    inicioMiniFat_ = U32(c, 60);
    if (setoresFat > setores_) throw Recusa("arquivo composto com mais setores de tabela que o arquivo");
    // The sectors of the table: 109 in the header, the rest in a chain of its own.
    std::vector<uint32_t> daFat;
    for (uint32_t i = 0; i < 109 && daFat.size() < setoresFat; ++i) daFat.push_back(U32(c, 76 + 4 * i));
    uint32_t difat = U32(c, 68);
    std::string s;
    for (uint64_t passos = 0; daFat.size() < setoresFat; ++passos) {
      if (difat >= setores_ || passos >= setores_) throw Recusa("arquivo composto com tabela de setores ilegível");
      LeSetor(difat, s);
      for (uint32_t i = 0; i + 1 < setor_ / 4 && daFat.size() < setoresFat; ++i) daFat.push_back(U32(s, 4 * i));
      difat = U32(s, setor_ - 4);
    }
    // The table's entries past the file's sectors name no sector a chain may
    // take: only those the file has are kept (a table at most 1/128 of the file).
    entradasFat_ = static_cast<uint64_t>(setoresFat) * (setor_ / 4);
    fat_.reserve(static_cast<size_t>(std::min<uint64_t>(entradasFat_, setores_)));
    for (uint32_t id : daFat) {
      if (id >= setores_) throw Recusa("arquivo composto com tabela de setores ilegível");
      if (fat_.size() >= setores_) break;
      LeSetor(id, s);
      for (uint32_t i = 0; i < setor_ / 4 && fat_.size() < setores_; ++i) fat_.push_back(U32(s, 4 * i));
    }
  }

  //! The stream named nome (or outro), or nothing.
  std::optional<Fluxo> Procura(const char* nome, const char* outro) {
    Fluxo diretorio = Grande(diretorio_, UINT64_MAX);
    std::optional<Entrada> raiz, achada;
    std::string b;
    for (uint64_t i = 0; i + 128 <= diretorio.Tamanho() && !(achada && raiz); i += 128) {
      b.clear();
      diretorio.Le(i, 128, b);
      Entrada e{b};
      if (e.Tipo() == 5 && !raiz) raiz = e;
      if (e.Tipo() == 2 && !achada && (e.Nome() == nome || e.Nome() == outro)) achada = e;
    }
    if (!achada) return std::nullopt;
    const uint64_t tamanho = achada->Tamanho();
    if (tamanho > tamanho_) throw Recusa("o fluxo da pasta de trabalho declara mais bytes que o arquivo");
    if (tamanho >= corte_) return Grande(achada->Inicio(), tamanho);
    // A small stream: 64-byte sectors inside the root's stream, chained by their own table.
    if (!raiz) throw Recusa("arquivo composto sem entrada raiz");
    const std::vector<uint32_t> daRaiz = Cadeia(raiz->Inicio(), raiz->Tamanho(), setor_, [this](uint32_t s) { return Proximo(s); });
    const uint64_t tamanhoRaiz = std::min<uint64_t>(raiz->Tamanho(), static_cast<uint64_t>(daRaiz.size()) * setor_);
    Fluxo tabela = Grande(inicioMiniFat_, UINT64_MAX);
    const uint64_t pequenos = tabela.Tamanho() / 4;
    std::string e;
    const std::vector<uint32_t> blocos = Cadeia(
        achada->Inicio(), tamanho, 64,
        [&](uint32_t s) {
          e.clear();
          tabela.Le(4ull * s, 4, e);
          return U32(e, 0);
        },
        pequenos, tamanhoRaiz / 64);
    std::vector<uint64_t> posicoes;
    posicoes.reserve(blocos.size());
    for (uint32_t s : blocos) {
      if ((static_cast<uint64_t>(s) + 1) * 64 > tamanhoRaiz) throw Recusa("fluxo pequeno fora da área de fluxos pequenos");
      const uint64_t naRaiz = static_cast<uint64_t>(s) * 64;
      posicoes.push_back((static_cast<uint64_t>(daRaiz[static_cast<size_t>(naRaiz / setor_)]) + 1) * setor_ + naRaiz % setor_);
    }
    return Fluxo(f_, 64, std::move(posicoes), tamanho);
  }

 private:
  struct Entrada {
    std::string b;
    uint8_t Tipo() const { return static_cast<uint8_t>(b[66]); }
    uint32_t Inicio() const { return U32(b, 116); }
    uint64_t Tamanho() const { return U32(b, 120); }
    std::string Nome() const {
      std::string n;
      const size_t bytes = std::min<size_t>(U16(b, 64), 64);
      for (size_t i = 0; i + 1 < bytes && U16(b, i) != 0; i += 2)
        n += U16(b, i) < 0x80 ? static_cast<char>(U16(b, i)) : '?';
      return n;
    }
  };

  void LeSetor(uint32_t s, std::string& r) {
    const uint64_t inicio = (static_cast<uint64_t>(s) + 1) * setor_;
    if (inicio >= tamanho_) throw Recusa("arquivo composto truncado (setor)");
    r.assign(setor_, '\0');
    f_.Le(inicio, r.data(), static_cast<size_t>(std::min<uint64_t>(setor_, tamanho_ - inicio)), "setor");
  }

  //! The sector after s in the chains of the table; a sector the table names but the file lacks raises.
  uint32_t Proximo(uint32_t s) const {
    if (s >= fat_.size()) throw Recusa("arquivo composto truncado (setor)");
    return fat_[s];
  }

  //! The blocks of the chain from inicio, as many as tamanho bytes take (the
  //! whole chain for UINT64_MAX); a block past the entries of its table
  //! (entradas), a chain of more blocks than there are (maxPassos: it loops)
  //! or one that ends before tamanho raises.
  template <class Proxima>
  std::vector<uint32_t> Cadeia(uint32_t inicio, uint64_t tamanho, uint32_t bloco, Proxima&& proxima,
                               uint64_t entradas = UINT64_MAX, uint64_t maxPassos = UINT64_MAX) const {
    if (entradas == UINT64_MAX) entradas = entradasFat_;
    if (maxPassos == UINT64_MAX) maxPassos = setores_;
    std::vector<uint32_t> r;
    uint64_t bytes = 0;
    for (uint32_t s = inicio; s != kFimDeCadeia && bytes < tamanho; s = proxima(s)) {
      if (s >= entradas || r.size() >= maxPassos) throw Recusa("arquivo composto com cadeia de setores inválida");
      if (bloco == setor_ && s >= setores_) throw Recusa("arquivo composto truncado (setor)");
      r.push_back(s);
      bytes += bloco;
    }
    if (tamanho != UINT64_MAX && bytes < tamanho) throw Recusa("arquivo composto com fluxo mais curto que o declarado");
    return r;
  }

  //! The stream of sectors from inicio, tamanho bytes (the whole chain for UINT64_MAX).
  Fluxo Grande(uint32_t inicio, uint64_t tamanho) {
    const std::vector<uint32_t> setores = Cadeia(inicio, tamanho, setor_, [this](uint32_t s) { return Proximo(s); });
    std::vector<uint64_t> posicoes;
    posicoes.reserve(setores.size());
    for (uint32_t s : setores) posicoes.push_back((static_cast<uint64_t>(s) + 1) * setor_);
    const uint64_t total = static_cast<uint64_t>(setores.size()) * setor_;
    return Fluxo(f_, setor_, std::move(posicoes), tamanho == UINT64_MAX ? total : tamanho);
  }

  Arquivo f_;
  uint64_t tamanho_ = 0, setores_ = 0, entradasFat_ = 0;
  uint32_t setor_ = 512, diretorio_ = 0, corte_ = 4096, inicioMiniFat_ = kFimDeCadeia;
  std::vector<uint32_t> fat_;
};

// --- The records of the workbook stream ---------------------------------------------------------------

// The records the copy holds, all the XLS library reads of a workbook:
//   globals: BOF, CODEPAGE and DATEMODE (the last of each), SST and the
//   CONTINUE records right after it (the shared texts), the first
//   worksheet's BOUNDSHEET, EOF;
//   sheet: BOF, DIMENSION (worked out from the cells), the last value of
//   each kept cell as NUMBER, RK (a MULRK's cells one by one), LABEL or
//   LABELSST, EOF; a BOOLERR, a FORMULA's cached result and its STRING
//   (with the CONTINUE records that carry the rest of a long text) become
//   a LABEL or NUMBER of what the cell shows (GuardaCelula); a BLANK,
//   MULBLANK or empty text removes the value before it.
// RECALCID is looked for (whether a spreadsheet program calculated the
// workbook: FormulaSemResultado) and left out.
// FORMAT and XF records are checked and read here (which styles show dates)
// but left out: the reader converts the dates itself. Everything else
// (fonts, names, other tabs, a BIFF5 SST, drawings...) is left out.
// FILEPASS (an encrypted workbook) is refused.
constexpr uint16_t kBof = 0x0809, kEof = 0x000A, kFolha = 0x0085, kTextos = 0x00FC, kDimensao = 0x0200,
                   kOpcoesDaFolha = 0x0081, kFormula = 0x0006, kMulRk = 0x00BD, kMulBlank = 0x00BE,
                   kContinuacao = 0x003C, kPaginaDeCodigo = 0x0042, kSistemaDeDatas = 0x0022, kSenha = 0x002F,
                   kFormato = 0x041E, kEstilo = 0x00E0, kNumero = 0x0203, kRotulo = 0x0204, kBoolErr = 0x0205,
                   kRk = 0x027E, kRotuloSst = 0x00FD, kBranco = 0x0201, kFormatoAntigo = 0x001E,
                   kTextoDaFormula = 0x0207, kIdDoCalculo = 0x01C1;
// The largest record of the format, and of the XLS library's record buffer.
constexpr size_t kRegistroMaximo = 8224;

//! Whether a record of this type is a cell: row at 0, column at 2.
bool ECelula(uint16_t tipo) {
  switch (tipo) {
    case kBranco:
    case kNumero:
    case kRotulo:
    case kBoolErr:
    case kFormula:
    case kRk:
    case kRotuloSst:
    case 0x00D6:  // RSTRING
    case kMulRk:
    case kMulBlank: return true;
    default: return false;
  }
}

struct Registro {
  uint16_t tipo;
  uint64_t inicio;  // of its header in the stream
  std::string dados;
};

//! The records of fluxo from posicao, one at a time; a record cut by the end
//! of the stream raises, a zero header (padding) ends them.
class Registros {
 public:
  Registros(Fluxo& fluxo, uint64_t posicao, Parada& parada) : f_(fluxo), p_(posicao), parada_(parada) {}
  uint64_t Posicao() const { return p_; }
  std::optional<Registro> Proximo() {
    if (p_ + 4 > f_.Tamanho()) return std::nullopt;
    cabecalho_.clear();
    f_.Le(p_, 4, cabecalho_);
    const uint16_t tipo = U16(cabecalho_, 0), n = U16(cabecalho_, 2);
    if (tipo == 0 && n == 0) return std::nullopt;
    if (p_ + 4 + n > f_.Tamanho()) throw Recusa("registro truncado na posição " + std::to_string(p_) + " do fluxo");
    Registro r{tipo, p_, {}};
    f_.Le(p_ + 4, n, r.dados);
    p_ += 4 + n;
    parada_.Passa(4 + n);
    return r;
  }

 private:
  Fluxo& f_;
  uint64_t p_;
  Parada& parada_;
  std::string cabecalho_;
};

void Escreve(std::string& s, uint16_t tipo, const std::string& dados) {
  Poe16(s, tipo);
  Poe16(s, static_cast<uint32_t>(dados.size()));
  s += dados;
}

//! The name of a record type in a refusal.
std::string NomeDoRegistro(uint16_t tipo) {
  switch (tipo) {
    case kBof: return "BOF";
    case kFolha: return "BOUNDSHEET";
    case kTextos: return "SST";
    case kContinuacao: return "CONTINUE";
    case kPaginaDeCodigo: return "CODEPAGE";
    case kSistemaDeDatas: return "DATEMODE";
    case kFormato:
    case kFormatoAntigo: return "FORMAT";
    case kEstilo: return "XF";
    case kNumero: return "NUMBER";
    case kRotulo: return "LABEL";
    case kBoolErr: return "BOOLERR";
    case kRk: return "RK";
    case kRotuloSst: return "LABELSST";
    case kMulRk: return "MULRK";
    case kMulBlank: return "MULBLANK";
    case kBranco: return "BLANK";
    case kFormula: return "FORMULA";
    case kTextoDaFormula: return "STRING";
    default: return "de tipo " + std::to_string(tipo);
  }
}

//! Refuses a record whose bytes do not hold what it declares.
[[noreturn]] void Mente(const Registro& r, const std::string& causa) {
  throw Recusa("o registro " + NomeDoRegistro(r.tipo) + " na posição " + std::to_string(r.inicio) +
               " do fluxo " + causa);
}

//! A record kept in the copy is no larger than the library's buffer.
void ConfereTamanho(const Registro& r) {
  if (r.dados.size() > kRegistroMaximo)
    Mente(r, "tem " + std::to_string(r.dados.size()) + " bytes, mais que os " + std::to_string(kRegistroMaximo) +
                 " que o formato permite");
}
void Guarda(std::string& s, const Registro& r) {
  ConfereTamanho(r);
  Escreve(s, r.tipo, r.dados);
}

//! Checks a text of a BIFF8 record as the XLS library reads it: its
//! characters (caracteres, 8 or 16 bits by the option byte at posicao) and
//! the option fields before them within the record.
void ConfereTexto(const Registro& r, size_t posicao, uint32_t caracteres) {
  if (posicao >= r.dados.size()) Mente(r, "termina antes do seu texto");
  const auto opcoes = static_cast<uint8_t>(r.dados[posicao]);
  const size_t inicio = posicao + 1 + ((opcoes & 0x08) != 0 ? 2 : 0) + ((opcoes & 0x04) != 0 ? 4 : 0);
  const uint64_t bytes = static_cast<uint64_t>(caracteres) * ((opcoes & 0x01) != 0 ? 2 : 1);
  if (inicio > r.dados.size() || bytes > r.dados.size() - inicio)
    Mente(r, "declara um texto de " + std::to_string(caracteres) + ((opcoes & 0x01) != 0 ? " caracteres de 16 bits" : " caracteres") +
                 " em " + std::to_string(r.dados.size()) + " bytes");
}

//! Checks a FORMAT record: its code's characters within the record.
void ConfereFormato(const Registro& r, bool biff8) {
  if (biff8) {
    if (r.dados.size() < 5) Mente(r, "é curto demais");
    const uint16_t caracteres = U16(r.dados, 2);
    if (caracteres == 0) Mente(r, "tem um texto vazio");
    ConfereTexto(r, 4, caracteres);
    return;
  }
  if (r.dados.size() < 4) Mente(r, "é curto demais");
  const auto caracteres = static_cast<uint8_t>(r.dados[2]);
  if (3u + caracteres > r.dados.size())
    Mente(r, "declara um texto de " + std::to_string(caracteres) + " caracteres em " + std::to_string(r.dados.size()) +
                 " bytes");
}

// --- Dates ----------------------------------------------------------------------------------------------

//! The code of a FORMAT record's number format as far as the record holds
//! it, a character past ASCII read as '?' (no letter of a date).
std::string CodigoDoFormato(const std::string& d, bool biff8) {
  std::string codigo;
  const size_t inicio = biff8 ? 5 : 3;
  if (d.size() < inicio) return codigo;
  const size_t n = biff8 ? U16(d, 2) : static_cast<unsigned char>(d[2]);
  const size_t largura = biff8 && (d[4] & 0x01) != 0 ? 2 : 1;
  for (size_t i = 0, p = inicio; i < n && p + largura <= d.size(); ++i, p += largura) {
    const uint32_t c = largura == 2 ? U16(d, p) : static_cast<unsigned char>(d[p]);
    codigo += c < 0x80 ? static_cast<char>(c) : '?';
  }
  return codigo;
}

//! Which XF of the globals shows its numbers as dates: a cell names its XF
//! by a 16-bit index, so the first 65,536 count.
class FormatosDeData {
 public:
  void Le(const Registro& r, bool biff8) {
    if ((r.tipo == kFormato || r.tipo == kFormatoAntigo) && r.dados.size() >= 2 &&
        FormatoDeData(CodigoDoFormato(r.dados, biff8)))
      codigosDeData_[U16(r.dados, 0)] = true;
    else if (r.tipo == kEstilo && formatoDoXf_.size() < 65536)
      formatoDoXf_.push_back(r.dados.size() >= 4 ? U16(r.dados, 2) : 0);
  }
  //! Once the globals are read: whether the XF xf shows a date.
  bool EData(uint32_t xf) {
    if (xfDeData_.size() != formatoDoXf_.size()) {
      xfDeData_.resize(formatoDoXf_.size());
      for (size_t i = 0; i < formatoDoXf_.size(); ++i)
        xfDeData_[i] = FormatoEmbutidoDeData(formatoDoXf_[i]) || codigosDeData_[formatoDoXf_[i]];
    }
    return xf < xfDeData_.size() && xfDeData_[xf];
  }

 private:
  std::vector<bool> codigosDeData_ = std::vector<bool>(65536);  // by the index of a FORMAT
  std::vector<uint16_t> formatoDoXf_;
  std::vector<bool> xfDeData_;
};

//! Checks the shared text table (its record, then the continuation records
//! in partes) against what the XLS library reads: the count of texts it
//! declares is there, and the characters of a text go on into one more
//! record at most, its formatting ending where its characters end.
//! Gives the characters of all its texts.
uint64_t ConfereTextos(const std::vector<std::string>& partes) {
  uint64_t total = 0;
  if (partes[0].size() < 8) throw Recusa("tabela de textos truncada");
  const uint32_t textos = U32(partes[0], 4);
  size_t k = 0, p = 8;
  auto truncada = [] { return Recusa("tabela de textos truncada"); };
  for (uint32_t i = 0; i < textos; ++i) {
    if (p == partes[k].size()) {  // a text may open the next record
      if (++k == partes.size()) throw truncada();
      p = 0;
    }
    if (p + 3 > partes[k].size()) throw truncada();
    const uint16_t caracteres = U16(partes[k], p);
    total += caracteres;
    uint8_t opcoes = static_cast<uint8_t>(partes[k][p + 2]);
    p += 3;
    uint64_t extra = 0;
    if ((opcoes & 0x08) != 0) {
      if (p + 2 > partes[k].size()) throw truncada();
      extra += 4ull * U16(partes[k], p);
      p += 2;
    }
    if ((opcoes & 0x04) != 0) {
      if (p + 4 > partes[k].size()) throw truncada();
      extra += U32(partes[k], p);
      p += 4;
    }
    uint32_t faltam = caracteres;
    int continuacoes = 0;
    for (;;) {
      const size_t largura = (opcoes & 0x01) != 0 ? 2 : 1;
      const size_t cabem = (partes[k].size() - p) / largura;
      const size_t lidos = std::min<size_t>(faltam, cabem);
      p += lidos * largura;
      faltam -= static_cast<uint32_t>(lidos);
      if (faltam == 0) break;
      if (++k == partes.size() || partes[k].empty()) throw truncada();
      if (++continuacoes > 1)
        throw Recusa("o texto " + std::to_string(i + 1) + " da tabela de textos, de " + std::to_string(caracteres) +
                     " caracteres, continua por mais de dois registros, o que o leitor de XLS não lê");
      opcoes = static_cast<uint8_t>(partes[k][0]);  // each continued piece says its width again
      p = 1;
    }
    if (p + extra > partes[k].size())
      throw Recusa("a formatação do texto " + std::to_string(i + 1) +
                   " da tabela de textos continua no registro seguinte, o que o leitor de XLS não lê");
    p += static_cast<size_t>(extra);
  }
  return total;
}

//! The reference of a cell from 0: "E2".
std::string Referencia(uint32_t linha, uint32_t coluna) {
  std::string letras;
  for (uint32_t c = coluna + 1; c > 0; c = (c - 1) / 26) letras.insert(letras.begin(), static_cast<char>('A' + (c - 1) % 26));
  return letras + std::to_string(linha + 1);
}

//! A worksheet's substream as the copy keeps it.
struct Folha {
  std::string bof;
  struct Celula {
    uint16_t tipo;
    std::string dados;
    uint64_t texto;  // the bytes of text of a LABEL
  };
  std::unordered_map<uint32_t, Celula> celulas;  // by row << 8 | column: the last value of each
  uint64_t bytesTexto = 0;                      // of the LABELs kept
  uint32_t linhasGuardadas = 0, colunasGuardadas = 0, linhasDeclaradas = 0;
  int ultimaLinha = 0;  // of any cell, also past the columns kept
  //! A kept formula whose text result its STRING record brings: the cell
  //! (row << 8 | column, its style) and the formula's record, for a refusal.
  struct FormulaDeTexto {
    uint32_t posicao;
    uint16_t estilo;
    Registro formula;
  };
  std::optional<FormulaDeTexto> formulaDeTexto;
  //! A formula's text whose STRING record declares more characters than it
  //! holds: the rest comes in the CONTINUE records after it.
  struct TextoContinuado {
    FormulaDeTexto formula;
    Registro string;              // its type and position, for a refusal
    bool largo = false;           // the STRING's own characters are of 16 bits
    uint16_t caracteres = 0;      // declared
    uint64_t bytes = 0;           // of the STRING and its CONTINUEs so far
    std::vector<uint16_t> lidos;  // the characters read so far
  };
  std::optional<TextoContinuado> textoContinuado;
};

//! Refuses a formula of a text result whose STRING record does not follow it.
[[noreturn]] void FormulaSemTexto(const Folha::FormulaDeTexto& f) {
  Mente(f.formula, "(célula " + Referencia(f.posicao >> 8, f.posicao & 0xFF) +
                       ") tem um resultado de texto sem o registro STRING que o traz");
}

//! Refuses a formula's text cut short: its STRING declares more characters
//! than it and the CONTINUE records after it hold.
[[noreturn]] void TextoCortado(const Folha::TextoContinuado& t) {
  Mente(t.string, "declara um texto de " + std::to_string(t.caracteres) +
                      (t.largo ? " caracteres de 16 bits" : " caracteres") + " em " + std::to_string(t.bytes) +
                      " bytes");
}

struct Limites {
  uint32_t colunas;      // the columns kept
  long long celulas;     // the cells kept
  long long bytesTexto;  // the bytes of text kept
  bool biff8;
  uint32_t textos;  // in the shared text table
  bool calculado;   // the workbook holds a RECALCID record
};

//! Whether the FORMULA record d (checked to hold its 22 bytes) has no result
//! its writer calculated: its options ask for it to be calculated on
//! opening (bit 1), or it holds the empty text a writer that calculates
//! nothing stores in every formula, in a BIFF8 workbook no spreadsheet
//! program calculated (no RECALCID: such a program calculates it all again
//! on opening). Of a BIFF5 workbook, which has no RECALCID, an empty text
//! is taken as it stands.
bool FormulaSemResultado(const std::string& d, const Limites& l) {
  if ((U16(d, 14) & 0x0002) != 0) return true;
  return l.biff8 && !l.calculado && U16(d, 12) == 0xFFFF && static_cast<uint8_t>(d[6]) == 3;
}

//! The data of a LABEL record of the cell (row, column, style) holding
//! texto, whose characters (and, in BIFF8, option byte) are caracteres.
std::string DadosDeRotulo(uint32_t linha, uint32_t coluna, uint16_t estilo, const std::string& caracteres) {
  std::string d;
  Poe16(d, linha);
  Poe16(d, coluna);
  Poe16(d, estilo);
  return d + caracteres;
}

//! The characters of an ASCII text as a LABEL holds them after its style.
std::string TextoDeRotulo(const std::string& texto, bool biff8) {
  std::string d;
  Poe16(d, static_cast<uint32_t>(texto.size()));
  if (biff8) d += '\0';  // 8-bit characters
  return d + texto;
}

//! The text a boolean or error value shows (a BOOLERR cell, or a formula's
//! cached result): an error code the format does not have is a lie of r.
std::string TextoDeBoolErr(const Registro& r, const std::string& celula, uint8_t valor, bool erro) {
  if (!erro) return TextoLogico(valor != 0);
  const char* texto = TextoDeErro(valor);
  if (texto == nullptr) Mente(r, celula + " declara o erro de código " + std::to_string(valor) + ", que o formato não tem");
  return texto;
}

//! Keeps the cell record x in f, checked as the library reads it. The last
//! record of a cell wins, one that empties it (BLANK, MULBLANK, an empty
//! LABEL, a formula of an empty text) included. What the library does not
//! read is kept as it would show: a BOOLERR, or a formula's boolean or error
//! result, as a LABEL of its text; a formula's number as a NUMBER; its text
//! as a LABEL from the STRING record that follows it (GuardaTextoDeFormula).
void GuardaCelula(Folha& f, Registro& x, const Limites& l) {
  ConfereTamanho(x);
  const bool multipla = x.tipo == kMulRk || x.tipo == kMulBlank;
  if (x.dados.size() < (multipla ? 6u : 4u)) throw Recusa("registro de célula truncado");
  const uint32_t linha = U16(x.dados, 0), coluna = U16(x.dados, 2);
  const uint32_t ultimaColuna = multipla ? U16(x.dados, x.dados.size() - 2) : coluna;
  if (std::max(coluna, ultimaColuna) >= kColunas)
    throw Recusa("a célula da linha " + std::to_string(linha + 1) + ", coluna " +
                 std::to_string(std::max(coluna, ultimaColuna) + 1) + ", está além da coluna IV");
  f.ultimaLinha = std::max(f.ultimaLinha, static_cast<int>(linha) + 1);
  if (f.formulaDeTexto) FormulaSemTexto(*f.formulaDeTexto);
  if (coluna >= l.colunas) return;
  auto guarda = [&](uint32_t c, uint16_t tipo, std::string dados, uint64_t texto) {
    auto [it, nova] = f.celulas.try_emplace(linha << 8 | c);
    if (nova && static_cast<long long>(f.celulas.size()) > l.celulas)
      throw Recusa(CausaDeCelulasDemais(l.celulas));
    f.bytesTexto = f.bytesTexto - (nova ? 0 : it->second.texto) + texto;
    if (static_cast<long long>(f.bytesTexto) > l.bytesTexto)
      throw Recusa("na célula " + Referencia(linha, c) + " os textos das células passam de " +
                   std::to_string(l.bytesTexto) + " bytes");
    it->second = {tipo, std::move(dados), texto};
    f.linhasGuardadas = std::max(f.linhasGuardadas, linha + 1);
    f.colunasGuardadas = std::max(f.colunasGuardadas, c + 1);
  };
  auto apaga = [&](uint32_t c) {
    const auto it = f.celulas.find(linha << 8 | c);
    if (it == f.celulas.end()) return;
    f.bytesTexto -= it->second.texto;
    f.celulas.erase(it);
  };
  const std::string celula = "(célula " + Referencia(linha, coluna) + ")";
  auto minimo = [&](size_t bytes) {
    if (x.dados.size() < bytes)
      Mente(x, celula + " tem " + std::to_string(x.dados.size()) + " bytes, menos que os " + std::to_string(bytes) +
                   " de uma célula");
  };
  switch (x.tipo) {
    case kNumero:
    case kRk: {
      const size_t bytes = x.tipo == kNumero ? 14 : 10;
      minimo(bytes);
      x.dados.resize(bytes);
      guarda(coluna, x.tipo, std::move(x.dados), 0);
      return;
    }
    case kBoolErr: {
      minimo(8);
      const std::string texto = TextoDeBoolErr(x, celula, static_cast<uint8_t>(x.dados[6]), x.dados[7] != 0);
      guarda(coluna, kRotulo, DadosDeRotulo(linha, coluna, U16(x.dados, 4), TextoDeRotulo(texto, l.biff8)),
             texto.size());
      return;
    }
    case kFormula: {
      // The cached result: a number, or below 0xFFFF its kind at byte 6.
      minimo(22);
      const uint16_t estilo = U16(x.dados, 4);
      if (FormulaSemResultado(x.dados, l)) {  // refused if it is still the cell's last value (Prepara)
        guarda(coluna, kFormula, {}, 0);
        return;
      }
      if (U16(x.dados, 12) != 0xFFFF) {
        x.dados.resize(14);
        guarda(coluna, kNumero, std::move(x.dados), 0);
        return;
      }
      switch (static_cast<uint8_t>(x.dados[6])) {
        case 0: f.formulaDeTexto = Folha::FormulaDeTexto{linha << 8 | coluna, estilo, std::move(x)}; return;
        case 1:
        case 2: {
          const std::string texto = TextoDeBoolErr(x, celula, static_cast<uint8_t>(x.dados[8]), x.dados[6] == 2);
          guarda(coluna, kRotulo, DadosDeRotulo(linha, coluna, estilo, TextoDeRotulo(texto, l.biff8)), texto.size());
          return;
        }
        case 3: apaga(coluna); return;
        default:
          Mente(x, celula + " declara um resultado de tipo " + std::to_string(static_cast<uint8_t>(x.dados[6])) +
                       ", que o formato não tem");
      }
    }
    case kBranco: minimo(6); apaga(coluna); return;
    case kMulBlank: {
      // Two bytes (a style) a cell between the first column and the last one.
      const size_t n = (x.dados.size() - 6) / 2;
      if (n == 0 || (x.dados.size() - 6) % 2 != 0 || ultimaColuna != coluna + n - 1)
        Mente(x, celula + " declara as colunas " + std::to_string(coluna + 1) + " a " + std::to_string(ultimaColuna + 1) +
                     " em " + std::to_string(x.dados.size()) + " bytes");
      for (size_t k = 0; k < n && coluna + k < l.colunas; ++k) apaga(static_cast<uint32_t>(coluna + k));
      return;
    }
    case kMulRk: {
      // Six bytes a cell between the first column and the last one.
      const size_t n = (x.dados.size() - 6) / 6;
      if (n == 0 || (x.dados.size() - 6) % 6 != 0 || ultimaColuna != coluna + n - 1)
        Mente(x, celula + " declara as colunas " + std::to_string(coluna + 1) + " a " + std::to_string(ultimaColuna + 1) +
                     " em " + std::to_string(x.dados.size()) + " bytes");
      for (size_t k = 0; k < n && coluna + k < l.colunas; ++k) {
        const auto c = static_cast<uint32_t>(coluna + k);
        std::string rk;
        Poe16(rk, linha);
        Poe16(rk, c);
        rk.append(x.dados, 4 + 6 * k, 6);
        guarda(c, kRk, std::move(rk), 0);
      }
      return;
    }
    case kRotulo: {
      if (x.dados.size() < 8) Mente(x, celula + " é curto demais");
      const uint16_t caracteres = U16(x.dados, 6);
      if (l.biff8) {
        if (caracteres > 0) ConfereTexto(x, 8, caracteres);
      } else if (8u + caracteres > x.dados.size()) {
        Mente(x, celula + " declara um texto de " + std::to_string(caracteres) + " caracteres em " +
                     std::to_string(x.dados.size()) + " bytes");
      }
      if (caracteres == 0) {  // an empty text: an empty cell
        apaga(coluna);
        return;
      }
      const uint64_t texto = x.dados.size() - 8;
      guarda(coluna, x.tipo, std::move(x.dados), texto);
      return;
    }
    case kRotuloSst: {
      if (!l.biff8) return;  // not a record of BIFF5
      if (x.dados.size() < 10) Mente(x, celula + " é curto demais");
      const uint32_t indice = U32(x.dados, 6);
      if (indice >= l.textos)
        Mente(x, celula + " mostra o texto " + std::to_string(indice) + " de uma tabela de " + std::to_string(l.textos) +
                     " textos");
      x.dados.resize(10);
      guarda(coluna, x.tipo, std::move(x.dados), 0);
      return;
    }
    default: return;  // rich texts: the library reads none of them
  }
}

//! The text of a formula, all its characters read: kept as a LABEL of the
//! formula's cell, of 8-bit characters when each fits in 8 bits. A text
//! longer than such a LABEL holds within the library's buffer is refused.
void GuardaTextoLido(Folha& f, const Folha::FormulaDeTexto& formula, const std::vector<uint16_t>& texto,
                     const Limites& l) {
  const uint32_t linha = formula.posicao >> 8, coluna = formula.posicao & 0xFF;
  const bool largo = std::any_of(texto.begin(), texto.end(), [](uint16_t c) { return c > 0xFF; });
  const size_t cabem = largo ? kTextoMaximo / 2 : kTextoMaximo;
  if (texto.size() > cabem)
    throw Recusa("o texto da célula " + Referencia(linha, coluna) + ", resultado de uma fórmula, tem " +
                 std::to_string(texto.size()) + " caracteres, mais do que a importação lê de uma célula de XLS (" +
                 std::to_string(kTextoMaximo) + " caracteres, ou " + std::to_string(kTextoMaximo / 2) +
                 " quando algum não é do Latin-1)");
  std::string caracteres;
  Poe16(caracteres, static_cast<uint32_t>(texto.size()));
  if (l.biff8) caracteres += largo ? '\1' : '\0';
  for (uint16_t c : texto) {
    if (largo) Poe16(caracteres, c);
    else caracteres += static_cast<char>(c);
  }
  // Kept as a LABEL record of the cell, so that the last record of the cell wins and its text is counted.
  Registro rotulo{kRotulo, 0, DadosDeRotulo(linha, coluna, formula.estilo, caracteres)};
  GuardaCelula(f, rotulo, l);
}

//! Reads the characters of a BIFF8 text from d's byte de, 16 bits each
//! when largo, into t.lidos: as many as d holds, up to those declared.
void LeCaracteres(Folha::TextoContinuado& t, const std::string& d, size_t de, bool largo) {
  const size_t largura = largo ? 2 : 1;
  const size_t n = std::min<size_t>(t.caracteres - t.lidos.size(), (d.size() - std::min(de, d.size())) / largura);
  for (size_t i = 0; i < n; ++i)
    t.lidos.push_back(largo ? U16(d, de + 2 * i) : static_cast<unsigned char>(d[de + i]));
}

//! The STRING record x, the text result of the formula before it: kept as
//! a LABEL of the formula's cell (none when no kept formula waits for it).
//! A BIFF8 text longer than the record goes on in the CONTINUE records
//! after it (ContinuaTextoDeFormula), each opening with a byte that gives
//! the width of its characters, which may change from record to record.
void GuardaTextoDeFormula(Folha& f, Registro& x, const Limites& l) {
  ConfereTamanho(x);
  if (!f.formulaDeTexto) return;
  Folha::FormulaDeTexto formula = std::move(*f.formulaDeTexto);
  f.formulaDeTexto.reset();
  const uint32_t linha = formula.posicao >> 8, coluna = formula.posicao & 0xFF;
  const std::string celula = "(célula " + Referencia(linha, coluna) + ")";
  if (x.dados.size() < (l.biff8 ? 3u : 2u)) Mente(x, celula + " é curto demais");
  const uint16_t caracteres = U16(x.dados, 0);
  if (!l.biff8) {
    if (2u + caracteres > x.dados.size())
      Mente(x, celula + " declara um texto de " + std::to_string(caracteres) + " caracteres em " +
                   std::to_string(x.dados.size()) + " bytes");
    const std::vector<uint16_t> texto(reinterpret_cast<const unsigned char*>(x.dados.data()) + 2,
                                      reinterpret_cast<const unsigned char*>(x.dados.data()) + 2 + caracteres);
    GuardaTextoLido(f, formula, texto, l);
    return;
  }
  const auto opcoes = static_cast<uint8_t>(x.dados[2]);
  const size_t inicio = 3 + ((opcoes & 0x08) != 0 ? 2 : 0) + ((opcoes & 0x04) != 0 ? 4 : 0);
  Folha::TextoContinuado t{std::move(formula), {x.tipo, x.inicio, {}}, (opcoes & 0x01) != 0, caracteres,
                           x.dados.size(), {}};
  t.lidos.reserve(caracteres);
  LeCaracteres(t, x.dados, inicio, t.largo);
  if (t.lidos.size() < caracteres) {
    f.textoContinuado = std::move(t);
    return;
  }
  GuardaTextoLido(f, t.formula, t.lidos, l);
}

//! A CONTINUE record x after a formula's text cut short (f.textoContinuado).
void ContinuaTextoDeFormula(Folha& f, const Registro& x, const Limites& l) {
  ConfereTamanho(x);
  Folha::TextoContinuado& t = *f.textoContinuado;
  t.bytes += x.dados.size();
  if (x.dados.empty()) TextoCortado(t);
  LeCaracteres(t, x.dados, 1, (x.dados[0] & 0x01) != 0);
  if (t.lidos.size() < t.caracteres) return;
  const Folha::TextoContinuado lido = std::move(t);
  f.textoContinuado.reset();
  GuardaTextoLido(f, lido.formula, lido.lidos, l);
}

struct Aba {
  uint64_t registro;  // the position of its record in the stream
  uint32_t offset;    // of its first record in the stream
  uint8_t tipo;       // 0 worksheet (or dialog), 1 macros, 2 chart, 6 code
};

}  // namespace

Copia Prepara(const std::string& arquivo, int colunas, long long celulas, long long bytesTexto, Parada& parada) {
  ArquivoComposto composto(arquivo);
  std::optional<Fluxo> encontrado = composto.Procura("Workbook", "Book");
  if (!encontrado) throw Recusa("o arquivo composto não tem o fluxo da pasta de trabalho");
  Fluxo& fluxo = *encontrado;

  // The globals, up to their end: the records the library reads, checked.
  Registros globais(fluxo, 0, parada);
  const std::optional<Registro> bof = globais.Proximo();
  if (!bof || bof->tipo != kBof || bof->dados.size() < 4 || (U16(bof->dados, 0) != 0x0600 && U16(bof->dados, 0) != 0x0500))
    throw Recusa("a pasta de trabalho não começa por um registro BOF de Excel 5 a 2003");
  const bool biff8 = U16(bof->dados, 0) == 0x0600;
  const long long itens = std::min(celulas, kItensMaximo);
  std::string copiaGlobais;
  Guarda(copiaGlobais, *bof);
  std::optional<Registro> paginaDeCodigo, sistemaDeDatas;
  bool calculado = false;
  FormatosDeData formatos;
  std::vector<std::string> textos;    // the shared text table and its continuations
  std::vector<Registro> registrosTextos;
  std::vector<Aba> abas;
  // The records of the shared texts kept may take twice the bound of text:
  // they hold the texts of the columns left out too, and a text of 16-bit
  // characters takes two bytes a character.
  uint64_t bytesGlobais = 0;
  const uint64_t maximoGlobais = 2 * static_cast<uint64_t>(bytesTexto);
  bool emTextos = false;
  auto contaTexto = [&](const Registro& r) {
    bytesGlobais += r.dados.size();
    if (bytesGlobais > maximoGlobais)
      throw Recusa("os textos da pasta de trabalho (tabela de textos) passam de " +
                   std::to_string(maximoGlobais) + " bytes");
  };
  for (;;) {
    std::optional<Registro> r = globais.Proximo();
    if (!r) throw Recusa("a pasta de trabalho termina antes do fim dos seus registros globais");
    if (r->tipo == kContinuacao && emTextos) {
      contaTexto(*r);
      ConfereTamanho(*r);
      textos.push_back(std::move(r->dados));
      registrosTextos.push_back({r->tipo, r->inicio, {}});
      continue;
    }
    emTextos = false;
    if (r->tipo == kEof) break;
    switch (r->tipo) {
      case kFolha:
        if (r->dados.size() < 6) throw Recusa("registro de folha truncado");
        if (static_cast<long long>(abas.size()) >= itens) throw Recusa("mais de " + std::to_string(itens) + " folhas");
        abas.push_back({r->inicio, U32(r->dados, 0), static_cast<uint8_t>(r->dados[5])});
        break;
      case kTextos:
        // BIFF5 keeps its texts in the cells: a table there is no part of the copy.
        if (!biff8 || !registrosTextos.empty()) break;  // a second table: the library would take it for a continuation
        if (biff8 && r->dados.size() >= 8 && U32(r->dados, 4) > itens)
          throw Recusa("mais de " + std::to_string(itens) + " textos");
        contaTexto(*r);
        ConfereTamanho(*r);
        emTextos = true;
        registrosTextos.push_back({r->tipo, r->inicio, {}});
        textos.push_back(std::move(r->dados));
        break;
      case kPaginaDeCodigo:
      case kSistemaDeDatas:
        if (r->dados.size() < 2) Mente(*r, "é curto demais");
        r->dados.resize(2);
        (r->tipo == kPaginaDeCodigo ? paginaDeCodigo : sistemaDeDatas) = std::move(*r);
        break;
      case kSenha: throw Recusa("a planilha é protegida por senha");
      case kIdDoCalculo: calculado = true; break;
      case kFormato:
      case kFormatoAntigo:
        ConfereFormato(*r, biff8);
        formatos.Le(*r, biff8);
        break;
      case kEstilo:
        if (r->dados.size() < 4) Mente(*r, "é curto demais");
        ConfereTamanho(*r);
        formatos.Le(*r, biff8);
        break;
      default: break;  // left out
    }
  }
  const uint64_t fimGlobais = globais.Posicao();
  uint64_t caracteres = 0;
  if (!textos.empty()) {
    caracteres = ConfereTextos(textos);
    if (caracteres > kCaracteresMaximo)
      throw Recusa("a tabela de textos tem " + std::to_string(caracteres) + " caracteres, mais que os " +
                   std::to_string(kCaracteresMaximo) + " que cabem na memória da leitura (" +
                   std::to_string(kBytesPorCaractere) + " bytes por caractere)");
  }
  const uint32_t quantosTextos = !textos.empty() ? U32(textos[0], 4) : 0;
  if (abas.empty()) throw Recusa("a planilha não tem folhas");
  for (size_t i = 0; i < abas.size(); ++i)
    if (abas[i].offset < fimGlobais || abas[i].offset >= fluxo.Tamanho())
      throw Recusa("o registro BOUNDSHEET da folha " + std::to_string(i + 1) + " aponta para a posição " +
                   std::to_string(abas[i].offset) + ", fora das folhas da pasta de trabalho (posições " +
                   std::to_string(fimGlobais) + " a " + std::to_string(fluxo.Tamanho() - 1) + ")");

  // The substreams, each read once in the order of the stream, until the
  // first worksheet in tab order is known: the worksheet tabs by the
  // position of their substream, the lowest tab kept for each.
  std::unordered_map<uint32_t, std::vector<size_t>> porOffset;  // in tab order
  std::set<size_t> pendentes;  // worksheet tabs whose substream was not met yet
  for (size_t i = 0; i < abas.size(); ++i) {
    if (abas[i].tipo != 0) continue;
    porOffset[abas[i].offset].push_back(i);
    pendentes.insert(i);
  }
  const Limites limites{colunas > 0 ? static_cast<uint32_t>(colunas) : kColunas, celulas, bytesTexto, biff8,
                        quantosTextos, calculado};
  constexpr size_t kNenhuma = SIZE_MAX;
  size_t escolhida = kNenhuma;
  Folha folha;
  Registros r(fluxo, fimGlobais, parada);
  while (!pendentes.empty() && (escolhida == kNenhuma || *pendentes.begin() < escolhida)) {
    std::optional<Registro> x = r.Proximo();
    if (!x) break;
    if (x->tipo != kBof) continue;  // between substreams
    size_t aba = kNenhuma;
    if (x->inicio <= UINT32_MAX) {
      const auto achada = porOffset.find(static_cast<uint32_t>(x->inicio));
      if (achada != porOffset.end()) {
        aba = achada->second.front();
        for (size_t i : achada->second) pendentes.erase(i);
        porOffset.erase(achada);
      }
    }
    bool guarda = aba < escolhida && x->dados.size() >= 4 && U16(x->dados, 2) == 0x0010;
    Folha nova;
    if (guarda) {
      ConfereTamanho(*x);
      nova.bof = std::move(x->dados);
    }
    int nivel = 1;
    while (std::optional<Registro> y = r.Proximo()) {
      if (y->tipo == kBof) ++nivel;
      if (y->tipo == kEof && --nivel == 0) break;
      if (nivel > 1 || !guarda) continue;  // a chart drawn on the sheet, or a substream not read
      if (nova.textoContinuado) {
        if (y->tipo != kContinuacao) TextoCortado(*nova.textoContinuado);
        ContinuaTextoDeFormula(nova, *y, limites);
        continue;
      }
      if (y->tipo == kOpcoesDaFolha && !y->dados.empty() && (y->dados[0] & 0x10) != 0) {
        guarda = false;  // a dialog
      } else if (y->tipo == kDimensao && y->dados.size() >= (biff8 ? 8u : 4u)) {
        nova.linhasDeclaradas = std::max(nova.linhasDeclaradas, biff8 ? U32(y->dados, 4) : U16(y->dados, 2));
      } else if (ECelula(y->tipo)) {
        GuardaCelula(nova, *y, limites);
      } else if (y->tipo == kTextoDaFormula) {
        GuardaTextoDeFormula(nova, *y, limites);
      }
    }
    if (guarda && nova.formulaDeTexto) FormulaSemTexto(*nova.formulaDeTexto);
    if (guarda && nova.textoContinuado) TextoCortado(*nova.textoContinuado);
    if (guarda) {
      escolhida = aba;
      folha = std::move(nova);
    }
  }
  if (escolhida == kNenhuma && pendentes.empty())
    throw Recusa("a planilha não tem folha de células, só gráficos ou diálogos");
  if (!pendentes.empty() && (escolhida == kNenhuma || *pendentes.begin() < escolhida)) {
    const size_t i = *pendentes.begin();
    throw Recusa("o registro BOUNDSHEET da folha " + std::to_string(i + 1) + " aponta para a posição " +
                 std::to_string(abas[i].offset) + ", onde não começa uma folha");
  }

  // The library reserves a cell for each position of the rectangle.
  if (static_cast<uint64_t>(folha.linhasGuardadas) * folha.colunasGuardadas >
      static_cast<uint64_t>(celulas) * kPosicoesPorCelula)
    throw Recusa("a folha ocupa " + std::to_string(folha.linhasGuardadas) + " linhas por " +
                 std::to_string(folha.colunasGuardadas) + " colunas, mais de " +
                 std::to_string(celulas * kPosicoesPorCelula) + " posições");
  Copia copia;
  // The declared rows count as the spreadsheet program's used range; cell rows stop at 65,536.
  copia.ultimaLinha = std::max(folha.ultimaLinha, static_cast<int>(std::min<uint32_t>(folha.linhasDeclaradas, 65536)));

  // The chosen tab's record, its name checked as the library reads it.
  Registros daAba(fluxo, abas[escolhida].registro, parada);
  std::optional<Registro> lido = daAba.Proximo();
  if (!lido) throw Recusa("registro de folha truncado");
  Registro& registroAba = *lido;
  {
    const size_t nome = biff8 ? 8 : 7;
    const auto caracteres = registroAba.dados.size() > 6 ? static_cast<uint8_t>(registroAba.dados[6]) : 0;
    const size_t largura = biff8 && registroAba.dados.size() > 7 && registroAba.dados[7] != 0 ? 2 : 1;
    if (caracteres == 0 || registroAba.dados.size() < nome || nome + caracteres * largura > registroAba.dados.size())
      Mente(registroAba, "declara um nome de " + std::to_string(caracteres) +
                             (largura == 2 ? " caracteres de 16 bits" : " caracteres") + " em " +
                             std::to_string(registroAba.dados.size()) + " bytes");
  }

  // The copy: the globals kept with this tab alone, then the sheet with its rectangle.
  std::string& s = copia.fluxo;
  s = std::move(copiaGlobais);
  if (paginaDeCodigo) Escreve(s, paginaDeCodigo->tipo, paginaDeCodigo->dados);
  if (sistemaDeDatas) Escreve(s, sistemaDeDatas->tipo, sistemaDeDatas->dados);
  for (size_t i = 0; i < textos.size(); ++i) Escreve(s, registrosTextos[i].tipo, textos[i]);
  textos = {};
  const auto offset = static_cast<uint32_t>(s.size() + 4 + registroAba.dados.size() + 4);
  for (int b = 0; b < 4; ++b) registroAba.dados[static_cast<size_t>(b)] = static_cast<char>((offset >> (8 * b)) & 0xFF);
  Guarda(s, registroAba);
  Escreve(s, kEof, {});
  Escreve(s, kBof, folha.bof);
  std::string dimensao;
  if (biff8) {
    Poe32(dimensao, 0);
    Poe32(dimensao, folha.linhasGuardadas);
  } else {
    Poe16(dimensao, 0);
    Poe16(dimensao, folha.linhasGuardadas);
  }
  Poe16(dimensao, 0);
  Poe16(dimensao, folha.colunasGuardadas);
  Poe16(dimensao, 0);
  Escreve(s, kDimensao, dimensao);
  std::vector<uint32_t> posicoes;
  posicoes.reserve(folha.celulas.size());
  for (const auto& [posicao, celula] : folha.celulas) posicoes.push_back(posicao);
  std::sort(posicoes.begin(), posicoes.end());
  // The dates: a number kept under a style that shows a date.
  copia.data1904 = sistemaDeDatas && U16(sistemaDeDatas->dados, 0) == 1;
  for (uint32_t p : posicoes) {
    const Folha::Celula& c = folha.celulas.at(p);
    if (c.tipo == kFormula) throw Recusa(CausaDeFormulaSemResultado(Referencia(p >> 8, p & 0xFF)));
    if ((c.tipo == kNumero || c.tipo == kRk) && formatos.EData(U16(c.dados, 4))) {
      if (copia.datas.empty()) {
        copia.largura = limites.colunas;
        copia.datas.resize(static_cast<size_t>(65536) * copia.largura);
      }
      copia.datas[static_cast<size_t>(p >> 8) * copia.largura + (p & 0xFF)] = true;
    }
    Escreve(s, c.tipo, c.dados);
    parada.Passa(4 + c.dados.size());
  }
  Escreve(s, kEof, {});
  copia.memoriaDaBiblioteca = caracteres * kBytesPorCaractere +
                              static_cast<uint64_t>(folha.linhasGuardadas) * folha.colunasGuardadas * kBytesPorPosicao +
                              s.size();
  return copia;
}

std::string Composto(std::string fluxo) {
  constexpr uint32_t kSetor = 512;
  if (fluxo.size() < 4096) fluxo.resize(4096, '\0');
  const auto setoresFluxo = static_cast<uint32_t>((fluxo.size() + kSetor - 1) / kSetor);
  // The sectors of the table first (with the sectors of the rest of the table
  // past the 109 the header lists), then the directory, then the stream.
  uint32_t setoresFat = 1, setoresDifat = 0;
  for (;;) {
    setoresDifat = setoresFat > 109 ? (setoresFat - 109 + (kSetor / 4 - 2)) / (kSetor / 4 - 1) : 0;
    if (setoresFat * (kSetor / 4) >= setoresFat + setoresDifat + 1 + setoresFluxo) break;
    ++setoresFat;
  }
  std::vector<uint32_t> fat(static_cast<size_t>(setoresFat) * (kSetor / 4), kSetorLivre);
  for (uint32_t i = 0; i < setoresFat; ++i) fat[i] = kSetorDaFat;
  for (uint32_t i = 0; i < setoresDifat; ++i) fat[setoresFat + i] = 0xFFFFFFFC;
  const uint32_t diretorio = setoresFat + setoresDifat, inicio = diretorio + 1;
  fat[diretorio] = kFimDeCadeia;
  for (uint32_t i = 0; i < setoresFluxo; ++i) fat[inicio + i] = i + 1 < setoresFluxo ? inicio + i + 1 : kFimDeCadeia;

  std::string s;
  const unsigned char assinatura[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  s.append(reinterpret_cast<const char*>(assinatura), 8);
  s.append(16, '\0');
  for (uint32_t v : {0x003Eu, 3u, 0xFFFEu, 9u, 6u}) Poe16(s, v);
  s.append(6, '\0');
  for (uint32_t v : {0u, setoresFat, diretorio, 0u, 4096u, kFimDeCadeia, 0u,
                     setoresDifat > 0 ? setoresFat : kFimDeCadeia, setoresDifat})
    Poe32(s, v);
  for (uint32_t i = 0; i < 109; ++i) Poe32(s, i < setoresFat ? i : kSetorLivre);
  for (uint32_t v : fat) Poe32(s, v);
  for (uint32_t d = 0; d < setoresDifat; ++d) {
    for (uint32_t i = 0; i < kSetor / 4 - 1; ++i) {
      const uint32_t id = 109 + d * (kSetor / 4 - 1) + i;
      Poe32(s, id < setoresFat ? id : kSetorLivre);
    }
    Poe32(s, d + 1 < setoresDifat ? setoresFat + d + 1 : kFimDeCadeia);
  }
  auto entrada = [&](const std::string& nome, uint8_t tipo, uint32_t filho, uint32_t setor, uint32_t tamanho) {
    std::string e;
    for (char c : nome) Poe16(e, static_cast<unsigned char>(c));
    Poe16(e, 0);
    e.resize(64, '\0');
    Poe16(e, static_cast<uint32_t>((nome.size() + 1) * 2));
    e += static_cast<char>(tipo);
    e += '\1';  // black
    Poe32(e, kSetorLivre);
    Poe32(e, kSetorLivre);
    Poe32(e, filho);
    e.resize(116, '\0');
    Poe32(e, setor);
    Poe32(e, tamanho);
    Poe32(e, 0);
    return e;
  };
  s += entrada("Root Entry", 5, 1, kFimDeCadeia, 0);
  s += entrada("Workbook", 2, kSetorLivre, inicio, static_cast<uint32_t>(fluxo.size()));
  for (int i = 0; i < 2; ++i) s += entrada("", 0, kSetorLivre, 0, 0);
  s += fluxo;
  s.resize(512 + static_cast<size_t>(inicio + setoresFluxo) * kSetor, '\0');
  return s;
}

}  // namespace planilha::xls
