#include "receiving/LeitorPlanilhaXls.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <vector>

namespace planilha::xls {

namespace {

constexpr uint32_t kFimDeCadeia = 0xFFFFFFFE;
constexpr uint32_t kSetorLivre = 0xFFFFFFFF;
constexpr uint32_t kSetorDaFat = 0xFFFFFFFD;
// The positions of a sheet's rectangle a cell of the bound may bring (the
// library takes 16 bytes a position: 64 MB for the default bound).
constexpr long long kPosicoesPorCelula = 2;
// The columns of a sheet of this format (A to IV).
constexpr uint32_t kColunas = 256;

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

//! The streams of a compound file, read sector by sector from the file.
class ArquivoComposto {
 public:
  explicit ArquivoComposto(const std::string& arquivo) : f_(arquivo, std::ios::binary) {
    if (!f_) throw Recusa("o arquivo não pode ser aberto");
    f_.seekg(0, std::ios::end);
    tamanho_ = static_cast<uint64_t>(f_.tellg());
    const std::string c = Le(0, 512, "cabeçalho");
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
    for (uint64_t passos = 0; daFat.size() < setoresFat; ++passos) {
      if (difat >= setores_ || passos >= setores_) throw Recusa("arquivo composto com tabela de setores ilegível");
      const std::string s = LeSetor(difat);
      for (uint32_t i = 0; i + 1 < setor_ / 4 && daFat.size() < setoresFat; ++i) daFat.push_back(U32(s, 4 * i));
      difat = U32(s, setor_ - 4);
    }
    fat_.reserve(static_cast<size_t>(setoresFat) * (setor_ / 4));
    for (uint32_t id : daFat) {
      if (id >= setores_) throw Recusa("arquivo composto com tabela de setores ilegível");
      const std::string s = LeSetor(id);
      for (uint32_t i = 0; i < setor_ / 4; ++i) fat_.push_back(U32(s, 4 * i));
    }
  }

  //! The stream named nome (or outro), or nothing.
  std::optional<std::string> Fluxo(const char* nome, const char* outro) {
    const std::string diretorio = LeCadeia(fat_, diretorio_, setores_, UINT64_MAX, [&](uint32_t s) { return LeSetor(s); });
    std::optional<Entrada> raiz, achada;
    for (size_t i = 0; i + 128 <= diretorio.size(); i += 128) {
      Entrada e{diretorio.substr(i, 128)};
      if (e.Tipo() == 5 && !raiz) raiz = e;
      if (e.Tipo() == 2 && !achada && (e.Nome() == nome || e.Nome() == outro)) achada = e;
    }
    if (!achada) return std::nullopt;
    const uint64_t tamanho = achada->Tamanho();
    if (tamanho > tamanho_) throw Recusa("o fluxo da pasta de trabalho declara mais bytes que o arquivo");
    if (tamanho >= corte_) return LeCadeia(fat_, achada->Inicio(), setores_, tamanho, [&](uint32_t s) { return LeSetor(s); });
    // A small stream: 64-byte sectors inside the root's stream, chained by their own table.
    if (!raiz) throw Recusa("arquivo composto sem entrada raiz");
    const std::string mini = LeCadeia(fat_, raiz->Inicio(), setores_, raiz->Tamanho(), [&](uint32_t s) { return LeSetor(s); });
    const std::string tabela = LeCadeia(fat_, inicioMiniFat_, setores_, UINT64_MAX, [&](uint32_t s) { return LeSetor(s); });
    std::vector<uint32_t> miniFat;
    for (size_t i = 0; i + 4 <= tabela.size(); i += 4) miniFat.push_back(U32(tabela, i));
    return LeCadeia(miniFat, achada->Inicio(), mini.size() / 64, tamanho, [&](uint32_t s) {
      if (static_cast<uint64_t>(s + 1) * 64 > mini.size()) throw Recusa("fluxo pequeno fora da área de fluxos pequenos");
      return mini.substr(static_cast<size_t>(s) * 64, 64);
    });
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

  std::string Le(uint64_t posicao, uint32_t n, const char* oQue) {
    std::string s(n, '\0');
    f_.clear();
    f_.seekg(static_cast<std::streamoff>(posicao));
    if (!f_.read(s.data(), n)) throw Recusa(std::string("arquivo composto truncado (") + oQue + ")");
    return s;
  }
  std::string LeSetor(uint32_t s) {
    // The last sector may be cut short by the end of the file: it reads as zeros.
    const uint64_t inicio = (static_cast<uint64_t>(s) + 1) * setor_;
    if (inicio >= tamanho_) throw Recusa("arquivo composto truncado (setor)");
    std::string r = Le(inicio, static_cast<uint32_t>(std::min<uint64_t>(setor_, tamanho_ - inicio)), "setor");
    r.resize(setor_, '\0');
    return r;
  }

  //! The bytes of the chain from inicio in tabela, cut to tamanho; a chain
  //! that leaves the table, takes more than maxPassos blocks (the blocks
  //! there are: it loops) or ends before tamanho raises.
  template <class LeBloco>
  static std::string LeCadeia(const std::vector<uint32_t>& tabela, uint32_t inicio, uint64_t maxPassos,
                              uint64_t tamanho, LeBloco&& le) {
    std::string r;
    uint64_t passos = 0;
    for (uint32_t s = inicio; s != kFimDeCadeia && r.size() < tamanho; s = tabela[s]) {
      if (s >= tabela.size() || ++passos > maxPassos) throw Recusa("arquivo composto com cadeia de setores inválida");
      r += le(s);
    }
    if (tamanho != UINT64_MAX) {
      if (r.size() < tamanho) throw Recusa("arquivo composto com fluxo mais curto que o declarado");
      r.resize(static_cast<size_t>(tamanho));
    }
    return r;
  }

  std::ifstream f_;
  uint64_t tamanho_ = 0, setores_ = 0;
  uint32_t setor_ = 512, diretorio_ = 0, corte_ = 4096, inicioMiniFat_ = kFimDeCadeia;
  std::vector<uint32_t> fat_;
};

// --- The records of the workbook stream ---------------------------------------------------------------

constexpr uint16_t kBof = 0x0809, kEof = 0x000A, kFolha = 0x0085, kTextos = 0x00FC, kDimensao = 0x0200,
                   kOpcoesDaFolha = 0x0081, kFormula = 0x0006, kTextoDaFormula = 0x0207, kMulRk = 0x00BD,
                   kMulBlank = 0x00BE, kContinuacao = 0x003C, kNumero = 0x0203, kRk = 0x027E, kXf = 0x00E0,
                   kFormato = 0x041E, kFormatoAntigo = 0x001E, kSistemaDeDatas = 0x0022;

//! Whether a record of this type is a cell: row at 0, column at 2.
bool ECelula(uint16_t tipo) {
  switch (tipo) {
    case 0x0201:  // BLANK
    case 0x0203:  // NUMBER
    case 0x0204:  // LABEL
    case 0x0205:  // BOOLERR
    case kFormula:
    case 0x027E:  // RK
    case 0x00FD:  // LABELSST
    case 0x00D6:  // RSTRING
    case kMulRk:
    case kMulBlank: return true;
    default: return false;
  }
}

struct Registro {
  uint16_t tipo;
  size_t inicio;  // of its header in the stream
  std::string dados;
};

//! The records of fluxo from posicao, one at a time; a record cut by the end
//! of the stream raises, a zero header (padding) ends them.
class Registros {
 public:
  Registros(const std::string& fluxo, size_t posicao) : f_(fluxo), p_(posicao) {}
  std::optional<Registro> Proximo() {
    if (p_ + 4 > f_.size()) return std::nullopt;
    const uint16_t tipo = U16(f_, p_), n = U16(f_, p_ + 2);
    if (tipo == 0 && n == 0) return std::nullopt;
    if (p_ + 4 + n > f_.size()) throw Recusa("registro truncado na posição " + std::to_string(p_) + " do fluxo");
    Registro r{tipo, p_, f_.substr(p_ + 4, n)};
    p_ += 4 + n;
    return r;
  }

 private:
  const std::string& f_;
  size_t p_;
};

void Escreve(std::string& s, uint16_t tipo, const std::string& dados) {
  Poe16(s, tipo);
  Poe16(s, static_cast<uint32_t>(dados.size()));
  s += dados;
}

struct Aba {
  Registro registro;  // its entry in the globals
  uint32_t offset;    // of its first record in the stream
  uint8_t tipo;       // 0 worksheet (or dialog), 1 macros, 2 chart, 6 code
};

//! Whether the tab at offset is a worksheet: its substream opens as one, and
//! its sheet options do not mark it a dialog.
bool EPlanilha(const std::string& fluxo, const Aba& aba) {
  if (aba.tipo != 0) return false;
  Registros r(fluxo, aba.offset);
  const std::optional<Registro> bof = r.Proximo();
  if (!bof || bof->tipo != kBof || bof->dados.size() < 4 || U16(bof->dados, 2) != 0x0010) return false;
  int nivel = 1;
  while (const std::optional<Registro> x = r.Proximo()) {
    if (x->tipo == kBof) ++nivel;
    else if (x->tipo == kEof && --nivel == 0) break;
    else if (nivel == 1 && x->tipo == kOpcoesDaFolha && !x->dados.empty() && (x->dados[0] & 0x10) != 0) return false;
  }
  return true;
}

//! Checks the shared text table (its record, then the continuation records
//! in partes) against what the XLS library reads: the count of texts it
//! declares is there, and the characters of a text go on into one more
//! record at most, its formatting ending where its characters end.
void ConfereTextos(const std::vector<std::string>& partes, bool biff8) {
  if (!biff8) return;  // BIFF5 keeps its texts in the cells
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
    else if (r.tipo == kXf && formatoDoXf_.size() < 65536)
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

//! Marks in copia whether each cell the record x writes (as the copy holds
//! it) holds a date: a number under a date XF (a MULRK names one a cell, a
//! FORMULA counts when its result is a number); any other value clears it.
void MarcaDatas(const Registro& x, FormatosDeData& formatos, uint32_t largura, Copia& copia) {
  const std::string& d = x.dados;
  const uint32_t linha = U16(d, 0), coluna = U16(d, 2);
  auto marca = [&](uint32_t c, bool eData) {
    if (copia.datas.empty()) {
      if (!eData) return;
      copia.largura = largura;
      copia.datas.resize(static_cast<size_t>(65536) * largura);
    }
    if (c < largura) copia.datas[static_cast<size_t>(linha) * largura + c] = eData;
  };
  if (x.tipo == kMulRk) {
    for (size_t k = 0; 4 + 6 * k + 6 <= d.size() - 2; ++k)
      marca(coluna + static_cast<uint32_t>(k), formatos.EData(U16(d, 4 + 6 * k)));
    return;
  }
  const bool numero = ((x.tipo == kNumero || x.tipo == kRk) && d.size() >= 6) ||
                      (x.tipo == kFormula && d.size() >= 14 && U16(d, 12) != 0xFFFF);
  marca(coluna, numero && formatos.EData(U16(d, 4)));
}

}  // namespace

Copia Prepara(const std::string& arquivo, int colunas, long long celulas) {
  std::string fluxo;
  {
    ArquivoComposto composto(arquivo);
    std::optional<std::string> f = composto.Fluxo("Workbook", "Book");
    if (!f) throw Recusa("o arquivo composto não tem o fluxo da pasta de trabalho");
    fluxo = std::move(*f);
  }
  // The globals, up to their end.
  Registros globais(fluxo, 0);
  const std::optional<Registro> bof = globais.Proximo();
  if (!bof || bof->tipo != kBof || bof->dados.size() < 4 || (U16(bof->dados, 0) != 0x0600 && U16(bof->dados, 0) != 0x0500))
    throw Recusa("a pasta de trabalho não começa por um registro BOF de Excel 5 a 2003");
  const bool biff8 = U16(bof->dados, 0) == 0x0600;
  const long long itens = std::min(celulas, kItensMaximo);
  std::vector<Registro> registrosGlobais{*bof};
  std::vector<Aba> abas;
  std::vector<std::string> textos;  // the shared text table and its continuations
  bool emTextos = false;
  FormatosDeData formatos;
  bool data1904 = false;
  for (;;) {
    std::optional<Registro> r = globais.Proximo();
    if (!r) throw Recusa("a pasta de trabalho termina antes do fim dos seus registros globais");
    if (r->tipo == kTextos && textos.empty()) {
      emTextos = true;
      textos.push_back(r->dados);
    } else if (r->tipo == kContinuacao && emTextos) {
      textos.push_back(r->dados);
    } else {
      emTextos = false;
    }
    if (r->tipo == kFolha) {
      if (r->dados.size() < 6) throw Recusa("registro de folha truncado");
      if (static_cast<long long>(abas.size()) >= itens) throw Recusa("mais de " + std::to_string(itens) + " folhas");
      abas.push_back({*r, U32(r->dados, 0), static_cast<uint8_t>(r->dados[5])});
    } else if (r->tipo == kTextos && r->dados.size() >= 8 && U32(r->dados, 4) > itens) {
      throw Recusa("mais de " + std::to_string(itens) + " textos");
    }
    formatos.Le(*r, biff8);
    if (r->tipo == kSistemaDeDatas && r->dados.size() >= 2) data1904 = U16(r->dados, 0) == 1;
    const bool fim = r->tipo == kEof;
    registrosGlobais.push_back(std::move(*r));
    if (fim) break;
  }
  if (!textos.empty()) ConfereTextos(textos, biff8);
  textos.clear();
  if (abas.empty()) throw Recusa("a planilha não tem folhas");
  const Aba* primeira = nullptr;
  for (const Aba& a : abas) {
    if (a.offset < fluxo.size() && EPlanilha(fluxo, a)) {
      primeira = &a;
      break;
    }
  }
  if (primeira == nullptr) throw Recusa("a planilha não tem folha de células, só gráficos ou diálogos");

  // The worksheet: its cells of the columns kept, and the rows of all of them.
  Copia copia;
  copia.data1904 = data1904;
  std::string celulasGuardadas;
  uint32_t linhasGuardadas = 0, colunasGuardadas = 0, linhasDeclaradas = 0;
  {
    Registros r(fluxo, primeira->offset);
    r.Proximo();  // its BOF, checked above
    const uint32_t limite = colunas > 0 ? static_cast<uint32_t>(colunas) : UINT32_MAX;
    int nivel = 1;
    bool formulaGuardada = false;
    while (std::optional<Registro> x = r.Proximo()) {
      if (x->tipo == kBof) ++nivel;
      if (x->tipo == kEof && --nivel == 0) break;
      if (nivel > 1) continue;  // a chart drawn on the sheet
      if (x->tipo == kDimensao && x->dados.size() >= (biff8 ? 8u : 4u))
        linhasDeclaradas = std::max(linhasDeclaradas, biff8 ? U32(x->dados, 4) : U16(x->dados, 2));
      if (x->tipo == kTextoDaFormula && formulaGuardada) Escreve(celulasGuardadas, x->tipo, x->dados);
      if (!ECelula(x->tipo)) continue;
      formulaGuardada = false;
      const bool multipla = x->tipo == kMulRk || x->tipo == kMulBlank;
      if (x->dados.size() < (multipla ? 6u : 4u)) throw Recusa("registro de célula truncado");
      const uint32_t linha = U16(x->dados, 0), coluna = U16(x->dados, 2);
      const uint32_t ultimaColuna = x->tipo == kMulRk || x->tipo == kMulBlank ? U16(x->dados, x->dados.size() - 2) : coluna;
      if (std::max(coluna, ultimaColuna) >= kColunas)
        throw Recusa("a célula da linha " + std::to_string(linha + 1) + ", coluna " +
                     std::to_string(std::max(coluna, ultimaColuna) + 1) + ", está além da coluna IV");
      copia.ultimaLinha = std::max(copia.ultimaLinha, static_cast<int>(linha) + 1);
      if (coluna >= limite || x->tipo == 0x0201 || x->tipo == kMulBlank) continue;  // blanks hold no text
      if (x->tipo == kMulRk) {
        // Six bytes a cell between the first column and the last one.
        const size_t n = (x->dados.size() - 6) / 6;
        const size_t guardadas = std::min<size_t>(n, limite - coluna);
        if (guardadas == 0) continue;
        std::string d = x->dados.substr(0, 4 + 6 * guardadas);
        Poe16(d, static_cast<uint32_t>(coluna + guardadas - 1));
        x->dados = std::move(d);
        colunasGuardadas = std::max(colunasGuardadas, static_cast<uint32_t>(coluna + guardadas));
      } else {
        colunasGuardadas = std::max(colunasGuardadas, coluna + 1);
      }
      linhasGuardadas = std::max(linhasGuardadas, linha + 1);
      formulaGuardada = x->tipo == kFormula;
      MarcaDatas(*x, formatos, std::min(limite, kColunas), copia);
      Escreve(celulasGuardadas, x->tipo, x->dados);
    }
  }
  // The library reserves a cell for each position of the rectangle.
  if (static_cast<uint64_t>(linhasGuardadas) * colunasGuardadas > static_cast<uint64_t>(celulas) * kPosicoesPorCelula)
    throw Recusa("a folha ocupa " + std::to_string(linhasGuardadas) + " linhas por " + std::to_string(colunasGuardadas) +
                 " colunas, mais de " + std::to_string(celulas * kPosicoesPorCelula) + " posições");
  // The declared rows count as the spreadsheet program's used range; cell rows stop at 65,536.
  copia.ultimaLinha = std::max(copia.ultimaLinha, static_cast<int>(std::min<uint32_t>(linhasDeclaradas, 65536)));

  // The copy: the globals with this tab alone, then the sheet with its rectangle.
  std::string& s = copia.fluxo;
  size_t posicaoOffset = 0;
  bool abaEscrita = false;
  for (const Registro& r : registrosGlobais) {
    if (r.tipo == kXf || r.tipo == kFormato || r.tipo == kFormatoAntigo) continue;  // the dates are the reader's
    if (r.tipo == kFolha) {
      if (abaEscrita) continue;
      abaEscrita = true;
      posicaoOffset = s.size() + 4;
      Escreve(s, kFolha, primeira->registro.dados);
    } else {
      Escreve(s, r.tipo, r.dados);
    }
  }
  const auto offset = static_cast<uint32_t>(s.size());
  for (int b = 0; b < 4; ++b) s[posicaoOffset + b] = static_cast<char>((offset >> (8 * b)) & 0xFF);
  Registros sheetBof(fluxo, primeira->offset);
  const Registro bofFolha = *sheetBof.Proximo();
  Escreve(s, kBof, bofFolha.dados);
  std::string dimensao;
  if (biff8) {
    Poe32(dimensao, 0);
    Poe32(dimensao, linhasGuardadas);
  } else {
    Poe16(dimensao, 0);
    Poe16(dimensao, linhasGuardadas);
  }
  Poe16(dimensao, 0);
  Poe16(dimensao, colunasGuardadas);
  Poe16(dimensao, 0);
  Escreve(s, kDimensao, dimensao);
  s += celulasGuardadas;
  Escreve(s, kEof, {});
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
