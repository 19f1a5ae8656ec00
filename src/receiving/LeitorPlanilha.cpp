#include "receiving/LeitorPlanilha.h"

#include <expat.h>
#include <freexl.h>
#include <zip.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"

namespace planilha {

namespace {

[[noreturn]] void Falha(const std::string& arquivo, const std::string& motivo) {
  throw core::Exception("Não foi possível ler a planilha \"" + arquivo + "\": " + motivo);
}

// --- Cell texts -------------------------------------------------------------------------------------

//! "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" or "HH:MM:SS" (the forms both readers meet) as a date-time.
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

// --- XLS through libfreexl --------------------------------------------------------------------------

Planilha LeXls(const std::string& arquivo) {
  const void* h = nullptr;
  struct Fecha {
    const void*& h;
    ~Fecha() {
      if (h != nullptr) freexl_close(h);
    }
  } fecha{h};
  if (freexl_open(arquivo.c_str(), &h) != FREEXL_OK) Falha(arquivo, "arquivo XLS inválido");
  if (freexl_select_active_worksheet(h, 0) != FREEXL_OK) Falha(arquivo, "a planilha não tem folhas");
  unsigned int linhas = 0;
  unsigned short colunas = 0;
  if (freexl_worksheet_dimensions(h, &linhas, &colunas) != FREEXL_OK) Falha(arquivo, "dimensões ilegíveis");
  Planilha p;
  for (unsigned int l = 0; l < linhas; ++l) {
    for (unsigned short c = 0; c < colunas; ++c) {
      FreeXL_CellValue v;
      if (freexl_get_cell_value(h, l, c, &v) != FREEXL_OK) Falha(arquivo, "célula ilegível");
      std::string texto;
      switch (v.type) {
        case FREEXL_CELL_INT: texto = TextoNumero(v.value.int_value, false); break;
        case FREEXL_CELL_DOUBLE: texto = TextoNumero(v.value.double_value, false); break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT: texto = v.value.text_value; break;
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME: {
          core::TDateTime data = 0;
          texto = LeDataIso(v.value.text_value, data) ? TextoNumero(data, true) : std::string(v.value.text_value);
          break;
        }
        default: break;
      }
      p.Define(static_cast<int>(l) + 1, c + 1, std::move(texto));
    }
  }
  return p;
}

// --- XLSX through libzip and expat ------------------------------------------------------------------

class Pacote {
 public:
  explicit Pacote(const std::string& arquivo) : arquivo_(arquivo) {
    int erro = 0;
    zip_ = zip_open(arquivo.c_str(), ZIP_RDONLY, &erro);
    if (zip_ == nullptr) {
      zip_error_t e;
      zip_error_init_with_code(&e, erro);
      const std::string motivo = zip_error_strerror(&e);
      zip_error_fini(&e);
      Falha(arquivo, motivo);
    }
  }
  ~Pacote() { zip_discard(zip_); }
  Pacote(const Pacote&) = delete;
  Pacote& operator=(const Pacote&) = delete;

  bool Existe(const std::string& nome) const { return zip_name_locate(zip_, nome.c_str(), 0) >= 0; }

  //! The member's bytes; a missing or unreadable member raises.
  std::string Le(const std::string& nome) const {
    zip_file_t* f = zip_fopen(zip_, nome.c_str(), 0);
    if (f == nullptr) Falha(arquivo_, "parte " + nome + " ausente");
    std::string bytes;
    char bloco[65536];
    zip_int64_t n;
    while ((n = zip_fread(f, bloco, sizeof bloco)) > 0) bytes.append(bloco, static_cast<size_t>(n));
    zip_fclose(f);
    if (n < 0) Falha(arquivo_, "parte " + nome + " ilegível");
    return bytes;
  }

 private:
  std::string arquivo_;
  zip_t* zip_ = nullptr;
};

//! Element events of one XML part, names without their namespace prefix.
struct LeitorXml {
  std::function<void(const std::string& nome, const char** atributos)> abre;
  std::function<void(const std::string& nome)> fecha;
  std::function<void(const char* texto, int n)> texto;

  static std::string Local(const char* nome) {
    const char* d = std::strrchr(nome, ':');
    return d != nullptr ? d + 1 : nome;
  }

  void Le(const std::string& arquivo, const std::string& parte, const std::string& xml) {
    XML_Parser p = XML_ParserCreate("UTF-8");
    XML_SetUserData(p, this);
    XML_SetElementHandler(
        p,
        [](void* u, const char* n, const char** a) {
          auto* l = static_cast<LeitorXml*>(u);
          if (l->abre) l->abre(Local(n), a);
        },
        [](void* u, const char* n) {
          auto* l = static_cast<LeitorXml*>(u);
          if (l->fecha) l->fecha(Local(n));
        });
    XML_SetCharacterDataHandler(p, [](void* u, const char* s, int n) {
      auto* l = static_cast<LeitorXml*>(u);
      if (l->texto) l->texto(s, n);
    });
    const bool ok = XML_Parse(p, xml.data(), static_cast<int>(xml.size()), 1) != XML_STATUS_ERROR;
    const std::string erro = ok ? std::string() : XML_ErrorString(XML_GetErrorCode(p));
    XML_ParserFree(p);
    if (!ok) Falha(arquivo, parte + ": " + erro);
  }
};

//! The attribute named nome (prefix ignored), "" when absent.
std::string Atributo(const char** a, const char* nome) {
  for (; a != nullptr && *a != nullptr; a += 2)
    if (LeitorXml::Local(a[0]) == nome) return a[1];
  return {};
}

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

//! The style indexes whose number format shows a date.
std::set<int> EstilosDeData(const Pacote& pacote, const std::string& arquivo) {
  std::set<int> datas;
  if (!pacote.Existe("xl/styles.xml")) return datas;
  std::map<int, std::string> formatos;
  bool emCellXfs = false;
  int indice = 0;
  LeitorXml x;
  x.abre = [&](const std::string& n, const char** a) {
    if (n == "numFmt") {
      formatos[std::atoi(Atributo(a, "numFmtId").c_str())] = Atributo(a, "formatCode");
    } else if (n == "cellXfs") {
      emCellXfs = true;
    } else if (n == "xf" && emCellXfs) {
      const int id = std::atoi(Atributo(a, "numFmtId").c_str());
      const auto f = formatos.find(id);
      if ((id >= 14 && id <= 22) || (f != formatos.end() && FormatoDeData(f->second))) datas.insert(indice);
      ++indice;
    }
  };
  x.fecha = [&](const std::string& n) {
    if (n == "cellXfs") emCellXfs = false;
  };
  x.Le(arquivo, "xl/styles.xml", pacote.Le("xl/styles.xml"));
  return datas;
}

std::vector<std::string> TextosCompartilhados(const Pacote& pacote, const std::string& arquivo) {
  std::vector<std::string> textos;
  if (!pacote.Existe("xl/sharedStrings.xml")) return textos;
  bool emT = false;
  int fonetico = 0;  // phonetic runs are not part of the text
  LeitorXml x;
  x.abre = [&](const std::string& n, const char**) {
    if (n == "si") textos.emplace_back();
    else if (n == "rPh") ++fonetico;
    else if (n == "t") emT = fonetico == 0;
  };
  x.fecha = [&](const std::string& n) {
    if (n == "t") emT = false;
    else if (n == "rPh") --fonetico;
  };
  x.texto = [&](const char* s, int n) {
    if (emT && !textos.empty()) textos.back().append(s, static_cast<size_t>(n));
  };
  x.Le(arquivo, "xl/sharedStrings.xml", pacote.Le("xl/sharedStrings.xml"));
  return textos;
}

//! The part of the workbook's first sheet.
std::string PrimeiraFolha(const Pacote& pacote, const std::string& arquivo) {
  std::string id;
  LeitorXml w;
  w.abre = [&](const std::string& n, const char** a) {
    if (n == "sheet" && id.empty()) id = Atributo(a, "id");
  };
  w.Le(arquivo, "xl/workbook.xml", pacote.Le("xl/workbook.xml"));
  if (id.empty()) Falha(arquivo, "a planilha não tem folhas");
  std::string alvo;
  LeitorXml r;
  r.abre = [&](const std::string& n, const char** a) {
    if (n == "Relationship" && Atributo(a, "Id") == id) alvo = Atributo(a, "Target");
  };
  r.Le(arquivo, "xl/_rels/workbook.xml.rels", pacote.Le("xl/_rels/workbook.xml.rels"));
  if (alvo.empty()) Falha(arquivo, "folha " + id + " sem parte");
  return alvo[0] == '/' ? alvo.substr(1) : "xl/" + alvo;
}

//! Row and column (from 1) of a reference such as "AB12"; false when it is not one.
bool LeReferencia(const std::string& ref, int& linha, int& coluna) {
  size_t i = 0;
  coluna = 0;
  for (; i < ref.size() && std::isalpha(static_cast<unsigned char>(ref[i])); ++i)
    coluna = coluna * 26 + (std::toupper(static_cast<unsigned char>(ref[i])) - 'A' + 1);
  if (coluna == 0 || i == ref.size()) return false;
  linha = std::atoi(ref.c_str() + i);
  return linha > 0;
}

Planilha LeXlsx(const std::string& arquivo) {
  Pacote pacote(arquivo);
  const std::vector<std::string> compartilhados = TextosCompartilhados(pacote, arquivo);
  const std::set<int> datas = EstilosDeData(pacote, arquivo);
  const std::string folha = PrimeiraFolha(pacote, arquivo);

  Planilha p;
  struct Celula {
    int linha = 0, coluna = 0, estilo = 0;
    std::string tipo, valor;
    bool emValor = false;
  } c;
  int proximaColuna = 1, linhaAtual = 0;
  LeitorXml x;
  x.abre = [&](const std::string& n, const char** a) {
    if (n == "row") {
      linhaAtual = std::atoi(Atributo(a, "r").c_str());
      if (linhaAtual <= 0) linhaAtual = p.UltimaLinha() + 1;
      proximaColuna = 1;
    } else if (n == "c") {
      c = Celula{};
      if (!LeReferencia(Atributo(a, "r"), c.linha, c.coluna)) {
        c.linha = linhaAtual;
        c.coluna = proximaColuna;
      }
      c.tipo = Atributo(a, "t");
      c.estilo = std::atoi(Atributo(a, "s").c_str());
    } else if (n == "v" || n == "t") {
      c.emValor = true;
    }
  };
  x.texto = [&](const char* s, int n) {
    if (c.emValor) c.valor.append(s, static_cast<size_t>(n));
  };
  x.fecha = [&](const std::string& n) {
    if (n == "v" || n == "t") {
      c.emValor = false;
    } else if (n == "c") {
      std::string texto;
      if (c.tipo == "s") {
        const size_t i = static_cast<size_t>(std::atol(c.valor.c_str()));
        if (!c.valor.empty() && i < compartilhados.size()) texto = compartilhados[i];
      } else if (c.tipo == "inlineStr" || c.tipo == "str" || c.tipo == "e") {
        texto = c.valor;
      } else if (c.tipo == "b") {
        texto = c.valor == "1" ? "True" : c.valor.empty() ? "" : "False";
      } else if (c.tipo == "d") {
        core::TDateTime data = 0;
        std::string iso = c.valor;
        for (char& ch : iso)
          if (ch == 'T') ch = ' ';
        texto = LeDataIso(iso, data) ? TextoNumero(data, true) : c.valor;
      } else if (!c.valor.empty()) {
        texto = TextoNumero(std::strtod(c.valor.c_str(), nullptr), datas.count(c.estilo) > 0);
      }
      p.Define(c.linha, c.coluna, std::move(texto));
      proximaColuna = c.coluna + 1;
    }
  };
  x.Le(arquivo, folha, pacote.Le(folha));
  return p;
}

}  // namespace

Formato DetectaFormato(const std::string& arquivo) {
  std::ifstream f(arquivo, std::ios::binary);
  char assinatura[8] = {};
  if (!f.read(assinatura, sizeof assinatura)) return Formato::Nenhum;
  static const unsigned char kComposto[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  if (std::memcmp(assinatura, kComposto, 8) == 0) return Formato::Xls;
  if (std::memcmp(assinatura, "PK\x03\x04", 4) == 0) return Formato::Xlsx;
  return Formato::Nenhum;
}

Planilha Planilha::Abre(const std::string& arquivo) {
  switch (DetectaFormato(arquivo)) {
    case Formato::Xls: return LeXls(arquivo);
    case Formato::Xlsx: return LeXlsx(arquivo);
    default: Falha(arquivo, "formato desconhecido");
  }
}

std::string Planilha::Celula(int linha, int coluna) const {
  if (linha < 1 || linha > UltimaLinha()) return {};
  const std::vector<std::string>& l = linhas_[static_cast<size_t>(linha - 1)];
  return coluna >= 1 && coluna <= static_cast<int>(l.size()) ? l[static_cast<size_t>(coluna - 1)] : std::string();
}

void Planilha::Define(int linha, int coluna, std::string texto) {
  if (linha < 1 || coluna < 1) return;
  if (static_cast<int>(linhas_.size()) < linha) linhas_.resize(static_cast<size_t>(linha));
  std::vector<std::string>& l = linhas_[static_cast<size_t>(linha - 1)];
  if (static_cast<int>(l.size()) < coluna) l.resize(static_cast<size_t>(coluna));
  l[static_cast<size_t>(coluna - 1)] = std::move(texto);
}

std::string TextoNumero(double valor, bool eData) {
  if (!eData) return core::FloatToStr(valor);
  // To the second, as the cell shows it.
  const double segundos = std::round(valor * 86400.0) / 86400.0;
  return core::DateTimeToStr(segundos);
}

}  // namespace planilha
