// The XLS part of the spreadsheet reader on hostile workbooks: records that
// declare more than their bytes hold are refused, or left out of the copy
// handed to the XLS library, before the library is called (the copy is
// looked at record by record); a cell written twice reaches the library
// once; a tab pointing outside the sheets is a fault of the file; the
// temporary copy is removed at any failure (a full and a read-only
// temporary folder).
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/core/Stop.h"
#include "receiving/EscritorXls.h"
#include "receiving/EscritorXlsx.h"
#include "receiving/LeitorPlanilha.h"
#include "receiving/LeitorPlanilhaXls.h"
#include "receiving/PlanilhaRastreados.h"

namespace leitor_xls_teste {

using escritor_xls::detalhe::U16;
using escritor_xls::detalhe::U32;

// The copy of a file's first worksheet, readied by a reading of its own.
planilha::xls::Copia Prepara(const std::string& arquivo, int colunas, long long celulas, long long bytesTexto) {
  planilha::Parada parada;
  return planilha::xls::Prepara(arquivo, colunas, celulas, bytesTexto, parada);
}

uint16_t U16Em(const std::string& s, size_t i) {
  return static_cast<uint16_t>(static_cast<unsigned char>(s[i]) | static_cast<unsigned char>(s[i + 1]) << 8);
}
uint32_t U32Em(const std::string& s, size_t i) { return U16Em(s, i) | static_cast<uint32_t>(U16Em(s, i + 2)) << 16; }

std::string R(uint16_t tipo, const std::string& dados) {
  std::string s;
  escritor_xls::detalhe::Registro(s, tipo, dados);
  return s;
}
std::string Bof(uint16_t tipo) { return R(0x0809, escritor_xls::Bof(tipo)); }
using escritor_xlsx::Vezes;
std::string Celula(uint32_t linha, uint32_t coluna) {
  std::string d;
  U16(d, linha);
  U16(d, coluna);
  return d;
}
//! A text of a BIFF8 record: its count of characters (declarados), its option byte, its bytes.
std::string Texto(uint16_t declarados, uint8_t opcoes, const std::string& bytes) {
  std::string d;
  U16(d, declarados);
  d += static_cast<char>(opcoes);
  return d + bytes;
}
//! n characters "a" of 16 bits.
std::string Utf16(size_t n) {
  std::string r;
  for (size_t i = 0; i < n; ++i) r += std::string("a\0", 2);
  return r;
}
std::string Numero(uint32_t l, uint32_t c, double v) {
  std::string d = Celula(l, c);
  U16(d, 0);
  char b[8];
  std::memcpy(b, &v, 8);
  return R(0x0203, d.append(b, 8));
}
std::string Rk(uint32_t l, uint32_t c, int32_t v) {
  std::string d = Celula(l, c);
  U16(d, 0);
  U32(d, static_cast<uint32_t>(v) << 2 | 0x02);
  return R(0x027E, d);
}
std::string MulRk(uint32_t l, uint32_t c, const std::vector<int32_t>& vs) {
  std::string d = Celula(l, c);
  for (int32_t v : vs) {
    U16(d, 0);
    U32(d, static_cast<uint32_t>(v) << 2 | 0x02);
  }
  U16(d, static_cast<uint32_t>(c + vs.size() - 1));
  return R(0x00BD, d);
}
std::string LabelSst(uint32_t l, uint32_t c, uint32_t indice) {
  std::string d = Celula(l, c);
  U16(d, 0);
  U32(d, indice);
  return R(0x00FD, d);
}
std::string Label(uint32_t l, uint32_t c, uint16_t declarados, uint8_t opcoes, const std::string& bytes) {
  std::string d = Celula(l, c);
  U16(d, 0);
  return R(0x0204, d + Texto(declarados, opcoes, bytes));
}
//! A FORMULA record of the cell under the style xf whose cached result is
//! resultado (8 bytes: a number, or a kind of result below 0xFFFF); no formula.
std::string Formula(uint32_t l, uint32_t c, uint16_t xf, const std::string& resultado) {
  std::string d = Celula(l, c);
  U16(d, xf);
  d += resultado;
  U16(d, 0);  // options
  U32(d, 0);
  U16(d, 0);  // the formula's bytes
  return R(0x0006, d);
}
std::string ResultadoNumero(double v) {
  char b[8];
  std::memcpy(b, &v, 8);
  return std::string(b, 8);
}
//! A result that is no number: kind 0 a text (in the STRING record after it), 1 a boolean, 2 an error, 3 an empty text.
std::string ResultadoDeTipo(uint8_t tipo, uint8_t valor = 0) {
  return std::string(1, static_cast<char>(tipo)) + '\0' + static_cast<char>(valor) + std::string(3, '\0') + "\xFF\xFF";
}
//! The STRING record of a formula's text result (8-bit characters, Latin-1).
std::string Str(const std::string& latin1) { return R(0x0207, Texto(static_cast<uint16_t>(latin1.size()), 0, latin1)); }
//! The RECALCID record a spreadsheet program writes in a workbook it calculated.
std::string RecalcId() { return R(0x01C1, std::string("\xC1\x01\0\0\x80\x38\x01\0", 8)); }
std::string BoolErr(uint32_t l, uint32_t c, uint8_t valor, bool erro) {
  std::string d = Celula(l, c);
  U16(d, 0);
  d += static_cast<char>(valor);
  d += static_cast<char>(erro ? 1 : 0);
  return R(0x0205, d);
}
std::string Branco(uint32_t l, uint32_t c) {
  std::string d = Celula(l, c);
  U16(d, 0);
  return R(0x0201, d);
}
std::string MulBlank(uint32_t l, uint32_t c, uint32_t n) {
  std::string d = Celula(l, c);
  for (uint32_t i = 0; i < n; ++i) U16(d, 0);
  U16(d, c + n - 1);
  return R(0x00BE, d);
}
//! A shared text table of 8-bit texts, whole in its record.
std::string Sst(const std::vector<std::string>& textos, uint32_t declarados) {
  std::string d;
  U32(d, declarados);
  U32(d, declarados);
  for (const std::string& t : textos) d += Texto(static_cast<uint16_t>(t.size()), 0, t);
  return R(0x00FC, d);
}
std::string Formato(uint16_t indice, uint16_t declarados, uint8_t opcoes, const std::string& bytes) {
  std::string d;
  U16(d, indice);
  return R(0x041E, d + Texto(declarados, opcoes, bytes));
}
std::string Xf(uint16_t formato, size_t tamanho = 20) {
  std::string d(tamanho, '\0');
  if (tamanho >= 4) d[2] = static_cast<char>(formato);
  return R(0x00E0, d);
}
//! A sheet record: offset (filled by Fluxo when it is kNaFolha), type, name (its count and option byte, its bytes).
constexpr uint32_t kNaFolha = 0xFFFFFFF0;
std::string Aba(uint32_t offset, uint8_t tipo, uint8_t declarados, uint8_t opcoes, const std::string& nome) {
  std::string d;
  U32(d, offset);
  d += '\0';
  d += static_cast<char>(tipo);
  d += static_cast<char>(declarados);
  d += static_cast<char>(opcoes);
  return R(0x0085, d + nome);
}

//! A workbook of one worksheet: the globals' records between the BOF and
//! the EOF (tabs among them; a tab at kNaFolha points at the worksheet),
//! then the worksheet's records.
struct Livro {
  std::vector<std::string> globais;
  std::vector<std::string> folha;
};
std::string Fluxo(const Livro& l) {
  std::string g = Bof(0x0005);
  std::string cp;
  U16(cp, 1200);
  g += R(0x0042, cp);
  std::vector<size_t> posicoes;
  for (const std::string& r : l.globais) {
    if (U16Em(r, 0) == 0x0085 && U32Em(r, 4) == kNaFolha) posicoes.push_back(g.size() + 4);
    g += r;
  }
  g += R(0x000A, {});
  const auto offset = static_cast<uint32_t>(g.size());
  for (size_t p : posicoes)
    for (int b = 0; b < 4; ++b) g[p + b] = static_cast<char>((offset >> (8 * b)) & 0xFF);
  g += Bof(0x0010);
  for (const std::string& r : l.folha) g += r;
  return g + R(0x000A, {});
}

std::string Pasta() {
  const auto p = std::filesystem::temp_directory_path() /
                 ("leitor_xls_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::create_directories(p);
  return p.string();
}
std::string Escreve(const std::string& nome, const std::string& fluxo) {
  const std::string x = Pasta() + "/" + nome;
  std::ofstream(x, std::ios::binary) << planilha::xls::Composto(fluxo);
  return x;
}

//! The records of the copy the library reads, by type, checking that it
//! holds only the types the library reads and each cell once.
std::map<uint16_t, std::vector<std::string>> Registros(const std::string& fluxo) {
  static const std::set<uint16_t> lidos = {0x0809, 0x000A, 0x0042, 0x0022, 0x041E, 0x00E0, 0x00FC, 0x003C,
                                           0x0085, 0x0200, 0x0203, 0x027E, 0x0205, 0x0204, 0x00FD};
  std::map<uint16_t, std::vector<std::string>> r;
  std::set<std::pair<uint16_t, uint16_t>> celulas;
  bool naFolha = false;
  for (size_t p = 0; p + 4 <= fluxo.size();) {
    const uint16_t tipo = U16Em(fluxo, p), n = U16Em(fluxo, p + 2);
    if (tipo == 0 && n == 0) break;
    EXPECT_LE(p + 4 + n, fluxo.size());
    EXPECT_LE(n, 8224);
    EXPECT_TRUE(lidos.count(tipo)) << "record type " << tipo;
    const std::string d = fluxo.substr(p + 4, n);
    if (tipo == 0x0809 && p > 0) naFolha = true;
    if (naFolha && tipo != 0x0809 && tipo != 0x000A && tipo != 0x0200) {
      EXPECT_TRUE(celulas.insert({U16Em(d, 0), U16Em(d, 2)}).second) << "cell " << U16Em(d, 0) << "," << U16Em(d, 2);
    }
    r[tipo].push_back(d);
    p += 4 + n;
  }
  return r;
}

//! The cause of the reader's refusal of arquivo, or "lida" with the texts of its cells A1 to C2.
std::string Le(const std::string& arquivo) {
  try {
    const planilha::Planilha p = planilha::Planilha::Abre(arquivo, 13);
    std::string r = "lida";
    for (int l = 1; l <= 2; ++l)
      for (int c = 1; c <= 3; ++c) r += "|" + p.Celula(l, c);
    return r;
  } catch (const core::Exception& e) {
    const std::string antes = "Não foi possível ler a planilha \"" + arquivo + "\": ";
    const std::string m = e.what();
    return m.rfind(antes, 0) == 0 ? m.substr(antes.size()) : m;
  }
}

//! The environment variable nome (TMPDIR, a setting of the reader) set to valor for the life of this object.
class ComVariavel {
 public:
  ComVariavel(const char* nome, const std::string& valor) : nome_(nome) {
    if (const char* t = std::getenv(nome)) antes_ = t;
    ::setenv(nome, valor.c_str(), 1);
  }
  ~ComVariavel() {
    if (antes_) ::setenv(nome_, antes_->c_str(), 1);
    else ::unsetenv(nome_);
  }
  ComVariavel(const ComVariavel&) = delete;
  ComVariavel& operator=(const ComVariavel&) = delete;

 private:
  const char* nome_;
  std::optional<std::string> antes_;
};

// The globals and sheet of a good workbook, changed by each case below.
std::string Cabecalho() { return Aba(kNaFolha, 0, 10, 0, "Rastreados"); }

TEST(LeitorPlanilhaXls, RegistrosQueMentemSaoRecusadosOuDeixadosDeForaAntesDaBiblioteca) {
  const std::string aba = Cabecalho();
  const std::string sst = Sst({"SEQUENCIA", "BANDA"}, 2);
  const std::string celulas = LabelSst(0, 0, 0) + LabelSst(0, 1, 1) + Rk(1, 0, 7);
  struct Caso {
    const char* nome;
    Livro livro;
    std::string mentira;  // the record refused ("" when the file is read)
    std::string causa;    // "@" is the position of mentira in the stream; or "lida|..." the cells read
  };
  const std::string lida = "lida|SEQUENCIA|BANDA||7||";
  std::string quinze(15, 'h');
  std::string fonteMentirosa;  // a FONT declaring a name of 200 characters in 16 bytes
  {
    std::string d(14, '\0');
    d += static_cast<char>(200);
    d += '\0';
    fonteMentirosa = R(0x0031, d + "Arial");
  }
  const std::string formato8 = Formato(164, 60000, 0, std::string(100, 'd'));
  const std::string formato16 = Formato(164, 60000, 1, std::string(100, 'd'));
  const std::string formatoRico = Formato(164, 3, 0x08, std::string(1, '\0'));
  const std::string xfCurto = Xf(0, 2);
  const std::string xfGrande = Xf(0, 9000);
  const std::string sstContada = Sst({"SEQUENCIA", "BANDA"}, 5);
  const std::string sst16 = R(0x00FC, [] {
    std::string d;
    U32(d, 1);
    U32(d, 1);
    return d + Texto(400, 1, Utf16(10));
  }());
  const std::string abaMentirosa = Aba(kNaFolha, 0, 200, 0, "Rastreados");
  const std::string abaMentirosa16 = Aba(kNaFolha, 0, 10, 1, "Rastreados");
  const std::string label8 = Label(1, 1, 60000, 0, "abc");
  const std::string label16 = Label(1, 1, 20, 1, std::string(20, 'x'));
  const std::string labelOpcoes = Label(1, 1, 2, 0x0C, "ab");
  const std::string labelSst = LabelSst(1, 1, 2);
  const std::string rkCurto = R(0x027E, Celula(1, 1) + std::string(4, '\0'));
  const std::string numeroCurto = R(0x0203, Celula(1, 1) + std::string(6, '\0'));
  const std::string mulRkColunas = [] {
    std::string r = MulRk(1, 1, {1, 2});
    r[r.size() - 2] = 9;  // last column J
    return r;
  }();
  const std::string mulRkBytes = [] {
    std::string r = MulRk(1, 1, {1, 2});
    r.insert(r.size() - 2, std::string(3, '\0'));
    r[2] = static_cast<char>(r.size() - 4);
    return r;
  }();
  const std::string senha = R(0x002F, std::string(6, '\0'));
  // Cell records past the format's 8,224 bytes, of the columns kept and past them.
  const std::string label8225 = Label(1, 1, 8216, 0, std::string(8216, 'x'));
  const std::string label9000 = Label(1, 1, 8991, 0, std::string(8991, 'x'));
  const std::string label65000 = Label(1, 1, 64991, 0, std::string(64991, 'x'));
  const std::string label9000ForaDasColunas = Label(1, 20, 8991, 0, std::string(8991, 'x'));
  const std::string numero9000 = R(0x0203, Celula(1, 1) + std::string(8996, '\0'));
  const std::string formulaDeTipo5 = Formula(1, 1, 0, ResultadoDeTipo(5));
  const std::string formulaDeErro153 = Formula(1, 1, 0, ResultadoDeTipo(2, 153));
  const std::string boolErr153 = BoolErr(1, 1, 153, true);
  const std::string formulaSemTexto = Formula(1, 1, 0, ResultadoDeTipo(0));
  const std::string formulaCurta = [] {
    std::string r = Formula(1, 1, 0, ResultadoNumero(7));
    r.resize(r.size() - 2);
    r[2] = static_cast<char>(r.size() - 4);
    return r;
  }();
  const std::string strMentiroso = R(0x0207, Texto(60000, 0, "abc"));
  const std::string mulBlankColunas = [] {
    std::string r = MulBlank(1, 1, 2);
    r[r.size() - 2] = 9;  // last column J
    return r;
  }();
  const std::string brancoCurto = R(0x0201, Celula(1, 1));
  const Caso casos[] = {
      {"the good workbook", {{aba, sst}, {celulas}}, "", lida},
      {"FORMAT: 60,000 characters in 105 bytes", {{formato8, aba, sst}, {celulas}}, formato8,
       "o registro FORMAT na posição @ do fluxo declara um texto de 60000 caracteres em 105 bytes"},
      {"FORMAT: 60,000 16-bit characters in 105 bytes", {{formato16, aba, sst}, {celulas}}, formato16,
       "o registro FORMAT na posição @ do fluxo declara um texto de 60000 caracteres de 16 bits em 105 bytes"},
      {"FORMAT: a formatting count past its end", {{formatoRico, aba, sst}, {celulas}}, formatoRico,
       "o registro FORMAT na posição @ do fluxo declara um texto de 3 caracteres em 6 bytes"},
      {"FONT: a name of 200 characters in 21 bytes, left out", {{fonteMentirosa, aba, sst}, {celulas}}, "", lida},
      {"XF of 2 bytes", {{xfCurto, aba, sst}, {celulas}}, xfCurto, "o registro XF na posição @ do fluxo é curto demais"},
      {"XF of 9,000 bytes", {{xfGrande, aba, sst}, {celulas}}, xfGrande,
       "o registro XF na posição @ do fluxo tem 9000 bytes, mais que os 8224 que o formato permite"},
      {"a record of 9,000 bytes of a type the library does not read, left out",
       {{R(0x0099, std::string(9000, 'j')), aba, sst}, {celulas}}, "", lida},
      {"a CONTINUE after a FORMAT, left out",
       {{Formato(164, 8, 0, "dd/mm/yy"), R(0x003C, std::string(50, '\xff')), aba, sst}, {celulas}}, "", lida},
      {"SST: 5 texts declared, 2 present", {{aba, sstContada}, {celulas}}, sstContada, "tabela de textos truncada"},
      {"SST: 400 16-bit characters in 20 bytes, no CONTINUE", {{aba, sst16}, {celulas}}, sst16,
       "tabela de textos truncada"},
      {"SST: 400 16-bit characters in 20 bytes, the rest in a CONTINUE", {{aba, sst16, R(0x003C, "\1" + Utf16(390))},
       {LabelSst(0, 0, 0)}}, "", "lida|" + std::string(400, 'a') + "|||||"},
      {"SST: the same split over two CONTINUEs", {{aba, sst16, R(0x003C, "\1" + Utf16(200)),
       R(0x003C, "\1" + Utf16(190))}, {LabelSst(0, 0, 0)}}, sst16,
       "o texto 1 da tabela de textos, de 400 caracteres, continua por mais de dois registros, o que o leitor de XLS "
       "não lê"},
      {"BOUNDSHEET: a name of 200 characters in 18 bytes", {{abaMentirosa, sst}, {celulas}}, abaMentirosa,
       "o registro BOUNDSHEET na posição @ do fluxo declara um nome de 200 caracteres em 18 bytes"},
      {"BOUNDSHEET: a name of 10 16-bit characters in 18 bytes", {{abaMentirosa16, sst}, {celulas}}, abaMentirosa16,
       "o registro BOUNDSHEET na posição @ do fluxo declara um nome de 10 caracteres de 16 bits em 18 bytes"},
      {"BOUNDSHEET: a chart tab's lying name, left out", {{Aba(kNaFolha, 2, 200, 1, "G"), aba, sst}, {celulas}}, "",
       lida},
      {"LABEL: 60,000 characters in 12 bytes", {{aba, sst}, {celulas, label8}}, label8,
       "o registro LABEL na posição @ do fluxo declara um texto de 60000 caracteres em 12 bytes"},
      {"LABEL: 20 16-bit characters in 29 bytes", {{aba, sst}, {celulas, label16}}, label16,
       "o registro LABEL na posição @ do fluxo declara um texto de 20 caracteres de 16 bits em 29 bytes"},
      {"LABEL: option fields past its end", {{aba, sst}, {celulas, labelOpcoes}}, labelOpcoes,
       "o registro LABEL na posição @ do fluxo declara um texto de 2 caracteres em 11 bytes"},
      {"LABEL: an empty text, left out", {{aba, sst}, {celulas, Label(1, 1, 0, 0, "")}}, "", lida},
      {"LABEL: past the columns kept, left out", {{aba, sst}, {celulas, Label(1, 20, 60000, 1, "")}}, "", lida},
      {"LABELSST: the text 2 of a table of 2", {{aba, sst}, {celulas, labelSst}}, labelSst,
       "o registro LABELSST na posição @ do fluxo (célula B2) mostra o texto 2 de uma tabela de 2 textos"},
      {"RK of 8 bytes", {{aba, sst}, {celulas, rkCurto}}, rkCurto,
       "o registro RK na posição @ do fluxo (célula B2) tem 8 bytes, menos que os 10 de uma célula"},
      {"NUMBER of 10 bytes", {{aba, sst}, {celulas, numeroCurto}}, numeroCurto,
       "o registro NUMBER na posição @ do fluxo (célula B2) tem 10 bytes, menos que os 14 de uma célula"},
      {"MULRK: two cells, the last column J", {{aba, sst}, {celulas, mulRkColunas}}, mulRkColunas,
       "o registro MULRK na posição @ do fluxo (célula B2) declara as colunas 2 a 10 em 18 bytes"},
      {"MULRK: three bytes past its cells", {{aba, sst}, {celulas, mulRkBytes}}, mulRkBytes,
       "o registro MULRK na posição @ do fluxo (célula B2) declara as colunas 2 a 3 em 21 bytes"},
      {"an encrypted workbook", {{senha, aba, sst}, {celulas}}, senha, "a planilha é protegida por senha"},
      {"LABEL of 8,225 bytes", {{aba, sst}, {celulas, label8225}}, label8225,
       "o registro LABEL na posição @ do fluxo tem 8225 bytes, mais que os 8224 que o formato permite"},
      {"LABEL of 9,000 bytes", {{aba, sst}, {celulas, label9000}}, label9000,
       "o registro LABEL na posição @ do fluxo tem 9000 bytes, mais que os 8224 que o formato permite"},
      {"LABEL of 65,000 bytes", {{aba, sst}, {celulas, label65000}}, label65000,
       "o registro LABEL na posição @ do fluxo tem 65000 bytes, mais que os 8224 que o formato permite"},
      {"LABEL of 9,000 bytes past the columns kept", {{aba, sst}, {celulas, label9000ForaDasColunas}},
       label9000ForaDasColunas,
       "o registro LABEL na posição @ do fluxo tem 9000 bytes, mais que os 8224 que o formato permite"},
      {"NUMBER of 9,000 bytes", {{aba, sst}, {celulas, numero9000}}, numero9000,
       "o registro NUMBER na posição @ do fluxo tem 9000 bytes, mais que os 8224 que o formato permite"},
      {"FORMULA: a result of kind 5", {{aba, sst}, {celulas, formulaDeTipo5}}, formulaDeTipo5,
       "o registro FORMULA na posição @ do fluxo (célula B2) declara um resultado de tipo 5, que o formato não tem"},
      {"FORMULA: error code 153", {{aba, sst}, {celulas, formulaDeErro153}}, formulaDeErro153,
       "o registro FORMULA na posição @ do fluxo (célula B2) declara o erro de código 153, que o formato não tem"},
      {"BOOLERR: error code 153", {{aba, sst}, {celulas, boolErr153}}, boolErr153,
       "o registro BOOLERR na posição @ do fluxo (célula B2) declara o erro de código 153, que o formato não tem"},
      {"FORMULA: a text result, then a cell instead of its STRING", {{aba, sst}, {celulas, formulaSemTexto, Rk(1, 2, 3)}},
       formulaSemTexto,
       "o registro FORMULA na posição @ do fluxo (célula B2) tem um resultado de texto sem o registro STRING que o traz"},
      {"FORMULA: a text result, then a cell past the columns kept, then a STRING",
       {{aba, sst}, {celulas, formulaSemTexto, Rk(1, 20, 3), Str("longe")}}, formulaSemTexto,
       "o registro FORMULA na posição @ do fluxo (célula B2) tem um resultado de texto sem o registro STRING que o traz"},
      {"FORMULA: a text result, then the end of the sheet", {{aba, sst}, {celulas, formulaSemTexto}}, formulaSemTexto,
       "o registro FORMULA na posição @ do fluxo (célula B2) tem um resultado de texto sem o registro STRING que o traz"},
      {"FORMULA: a text result past the columns kept, its STRING left out",
       {{aba, sst}, {celulas, Formula(1, 20, 0, ResultadoDeTipo(0)), Str("longe")}}, "", lida},
      {"FORMULA of 20 bytes", {{aba, sst}, {celulas, formulaCurta}}, formulaCurta,
       "o registro FORMULA na posição @ do fluxo (célula B2) tem 20 bytes, menos que os 22 de uma célula"},
      {"STRING: 60,000 characters in 6 bytes", {{aba, sst}, {celulas, formulaSemTexto, strMentiroso}}, strMentiroso,
       "o registro STRING na posição @ do fluxo declara um texto de 60000 caracteres em 6 bytes"},
      {"MULBLANK: two cells, the last column J", {{aba, sst}, {celulas, mulBlankColunas}}, mulBlankColunas,
       "o registro MULBLANK na posição @ do fluxo (célula B2) declara as colunas 2 a 10 em 10 bytes"},
      {"BLANK of 4 bytes", {{aba, sst}, {celulas, brancoCurto}}, brancoCurto,
       "o registro BLANK na posição @ do fluxo (célula B2) tem 4 bytes, menos que os 6 de uma célula"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::string fluxo = Fluxo(c.livro);
    const std::string x = Escreve("mente.xls", fluxo);
    std::string causa = c.causa;
    if (!c.mentira.empty()) {
      // A tab's record is found by what follows its offset, filled in the stream.
      const size_t depois = U16Em(c.mentira, 0) == 0x0085 ? 8 : 0;
      const size_t p = fluxo.find(c.mentira.substr(depois)) - depois;
      ASSERT_LT(p, fluxo.size());
      if (const size_t a = causa.find('@'); a != std::string::npos) causa.replace(a, 1, std::to_string(p));
    }
    // Refused by the copy, before the library, or read from a copy holding only what the library reads.
    try {
      const planilha::xls::Copia copia = Prepara(x, 13, 500000, 16000000);
      EXPECT_TRUE(c.mentira.empty()) << "not refused";
      const auto registros = Registros(copia.fluxo);
      EXPECT_EQ(registros.count(0x0031), 0u);
      EXPECT_EQ(registros.at(0x0085).size(), 1u);
    } catch (const planilha::xls::Recusa& e) {
      EXPECT_EQ(e.what(), causa);
    }
    EXPECT_EQ(Le(x), causa);
  }
}

TEST(LeitorPlanilhaXls, CelulaEscritaDuasVezesChegaUmaVezComOUltimoValor) {
  // A MULRK over A2:C2, then a text over B2, then a MULRK over B2:C2 and a number over A2, repeated.
  Livro l{{Cabecalho(), Sst({"SEQUENCIA", "texto"}, 2)}, {LabelSst(0, 0, 0)}};
  for (int i = 0; i < 1000; ++i) {
    l.folha.push_back(MulRk(1, 0, {1, 2, 3}));
    l.folha.push_back(LabelSst(1, 1, 1));
    l.folha.push_back(MulRk(1, 1, {i, i + 1}));
  }
  l.folha.push_back(Numero(1, 0, 2.5));
  const std::string x = Escreve("duas.xls", Fluxo(l));
  const planilha::xls::Copia copia = Prepara(x, 13, 500000, 16000000);
  const auto registros = Registros(copia.fluxo);
  EXPECT_EQ(registros.at(0x027E).size(), 2u);  // B2 and C2, one RK each
  EXPECT_EQ(registros.at(0x0203).size(), 1u);  // A2
  EXPECT_EQ(registros.at(0x00FD).size(), 1u);  // A1
  EXPECT_EQ(registros.count(0x00BD), 0u);
  EXPECT_EQ(Le(x), "lida|SEQUENCIA|||2,5|999|1000");
}

//! The text of the cell (from 1) of arquivo, or the cause of the reader's refusal.
std::string LeCelula(const std::string& arquivo, int linha, int coluna) {
  try {
    return planilha::Planilha::Abre(arquivo, 13).Celula(linha, coluna);
  } catch (const core::Exception& e) {
    const std::string antes = "Não foi possível ler a planilha \"" + arquivo + "\": ";
    const std::string m = e.what();
    return m.rfind(antes, 0) == 0 ? "recusa: " + m.substr(antes.size()) : m;
  }
}

TEST(LeitorPlanilha, XlsEXlsxMostramOMesmoTextoDeCadaCelula) {
  // The records of B2 as XLS (after a LABELSST at A1) and as XLSX (the cells of row 2), and the
  // text the spreadsheet program shows there. Style 1 shows a date.
  struct Caso {
    const char* nome;
    std::vector<std::string> xls;
    std::string xlsx;
    const char* texto;
  };
  const std::string cinco = Numero(1, 1, 5);
  const std::string cincoX = "<c r=\"B2\"><v>5</v></c>";
  const Caso casos[] = {
      {"a formula of a number", {Formula(1, 1, 0, ResultadoNumero(7))}, "<c r=\"B2\"><f>3+4</f><v>7</v></c>", "7"},
      {"a formula of a fraction", {Formula(1, 1, 0, ResultadoNumero(2.5))}, "<c r=\"B2\"><f>5/2</f><v>2.5</v></c>",
       "2,5"},
      {"a formula of a date", {Formula(1, 1, 1, ResultadoNumero(46005))},
       "<c r=\"B2\" s=\"1\"><f>DATE(2025,12,14)</f><v>46005</v></c>", "14/12/2025"},
      {"a formula of a text", {Formula(1, 1, 0, ResultadoDeTipo(0)), Str("Boi")},
       "<c r=\"B2\" t=\"str\"><f>\"B\"&amp;\"oi\"</f><v>Boi</v></c>", "Boi"},
      {"a formula of a text past ASCII", {Formula(1, 1, 0, ResultadoDeTipo(0)), Str("Ra\xE7" "a")},
       "<c r=\"B2\" t=\"str\"><f>A1</f><v>Raça</v></c>", "Raça"},
      {"a formula of an empty text", {Formula(1, 1, 0, ResultadoDeTipo(3))},
       "<c r=\"B2\" t=\"str\"><f>\"\"</f><v></v></c>", ""},
      {"a formula of TRUE", {Formula(1, 1, 0, ResultadoDeTipo(1, 1))}, "<c r=\"B2\" t=\"b\"><f>1=1</f><v>1</v></c>",
       "True"},
      {"a formula of FALSE", {Formula(1, 1, 0, ResultadoDeTipo(1, 0))}, "<c r=\"B2\" t=\"b\"><f>1=2</f><v>0</v></c>",
       "False"},
      {"a formula of #DIV/0!", {Formula(1, 1, 0, ResultadoDeTipo(2, 0x07))},
       "<c r=\"B2\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>", "#DIV/0!"},
      {"a formula of #N/A", {Formula(1, 1, 0, ResultadoDeTipo(2, 0x2A))},
       "<c r=\"B2\" t=\"e\"><f>NA()</f><v>#N/A</v></c>", "#N/A"},
      {"a formula of #REF!", {Formula(1, 1, 0, ResultadoDeTipo(2, 0x17))},
       "<c r=\"B2\" t=\"e\"><f>#REF!</f><v>#REF!</v></c>", "#REF!"},
      {"BOOLERR TRUE", {BoolErr(1, 1, 1, false)}, "<c r=\"B2\" t=\"b\"><v>1</v></c>", "True"},
      {"BOOLERR FALSE", {BoolErr(1, 1, 0, false)}, "<c r=\"B2\" t=\"b\"><v>0</v></c>", "False"},
      {"BOOLERR #N/A", {BoolErr(1, 1, 0x2A, true)}, "<c r=\"B2\" t=\"e\"><v>#N/A</v></c>", "#N/A"},
      {"BOOLERR #DIV/0!", {BoolErr(1, 1, 0x07, true)}, "<c r=\"B2\" t=\"e\"><v>#DIV/0!</v></c>", "#DIV/0!"},
      {"BOOLERR #NULL!", {BoolErr(1, 1, 0x00, true)}, "<c r=\"B2\" t=\"e\"><v>#NULL!</v></c>", "#NULL!"},
      {"BOOLERR #VALUE!", {BoolErr(1, 1, 0x0F, true)}, "<c r=\"B2\" t=\"e\"><v>#VALUE!</v></c>", "#VALUE!"},
      {"BOOLERR #NAME?", {BoolErr(1, 1, 0x1D, true)}, "<c r=\"B2\" t=\"e\"><v>#NAME?</v></c>", "#NAME?"},
      {"BOOLERR #NUM!", {BoolErr(1, 1, 0x24, true)}, "<c r=\"B2\" t=\"e\"><v>#NUM!</v></c>", "#NUM!"},
      {"5, then BLANK", {cinco, Branco(1, 1)}, cincoX + "<c r=\"B2\"/>", ""},
      {"5, then MULBLANK over A2:C2", {cinco, MulBlank(1, 0, 3)}, cincoX + "<c r=\"B2\"/>", ""},
      {"5, then MULBLANK over A2:B2, B2 its last", {cinco, MulBlank(1, 0, 2)}, cincoX + "<c r=\"B2\"/>", ""},
      {"5, then MULBLANK over B2:C2, B2 its first", {cinco, MulBlank(1, 1, 2)}, cincoX + "<c r=\"B2\"/>", ""},
      {"5, then an empty LABEL", {cinco, Label(1, 1, 0, 0, "")},
       cincoX + "<c r=\"B2\" t=\"inlineStr\"><is><t></t></is></c>", ""},
      {"5, then a formula of 9", {cinco, Formula(1, 1, 0, ResultadoNumero(9))},
       cincoX + "<c r=\"B2\"><f>4+5</f><v>9</v></c>", "9"},
      {"5, then a formula of a text", {cinco, Formula(1, 1, 0, ResultadoDeTipo(0)), Str("Vaca")},
       cincoX + "<c r=\"B2\" t=\"str\"><f>A1</f><v>Vaca</v></c>", "Vaca"},
      {"5, then a formula of an empty text", {cinco, Formula(1, 1, 0, ResultadoDeTipo(3))},
       cincoX + "<c r=\"B2\" t=\"str\"><f>\"\"</f><v></v></c>", ""},
      {"5, then TRUE", {cinco, BoolErr(1, 1, 1, false)}, cincoX + "<c r=\"B2\" t=\"b\"><v>1</v></c>", "True"},
      {"a formula of a text, then BLANK", {Formula(1, 1, 0, ResultadoDeTipo(0)), Str("Boi"), Branco(1, 1)},
       "<c r=\"B2\" t=\"str\"><f>A1</f><v>Boi</v></c><c r=\"B2\"/>", ""},
      {"BLANK, then 5", {Branco(1, 1), cinco}, "<c r=\"B2\"/>" + cincoX, "5"},
  };
  const std::string xls = Pasta() + "/celula.xls", xlsx = Pasta() + "/celula.xlsx";
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Livro l{{Cabecalho(), Xf(0), Xf(14), Sst({"SEQUENCIA"}, 1), RecalcId()}, {LabelSst(0, 0, 0)}};
    l.folha.insert(l.folha.end(), c.xls.begin(), c.xls.end());
    std::ofstream(xls, std::ios::binary) << planilha::xls::Composto(Fluxo(l));
    escritor_xlsx::Escreve(xlsx, escritor_xlsx::Folha("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>SEQUENCIA</t>"
                                                      "</is></c></row><row r=\"2\">" + c.xlsx + "</row>"));
    for (const std::string& arquivo : {xls, xlsx}) {
      SCOPED_TRACE(arquivo);
      EXPECT_EQ(LeCelula(arquivo, 1, 1), "SEQUENCIA");
      EXPECT_EQ(LeCelula(arquivo, 2, 2), c.texto);
    }
  }
}

//! A BIFF5 (Excel 5) workbook of one worksheet, "Rastreados": the globals' records between the BOF,
//! CODEPAGE 1252 and the tab, and the EOF, then the worksheet's records.
std::string FluxoBiff5(const std::vector<std::string>& globais, const std::vector<std::string>& folha) {
  auto bof = [](uint16_t tipo) {
    std::string d;
    U16(d, 0x0500);
    U16(d, tipo);
    U16(d, 0x0DBB);
    U16(d, 0x07CC);
    return R(0x0809, d);
  };
  std::string g = bof(0x0005);
  std::string cp;
  U16(cp, 1252);
  g += R(0x0042, cp);
  for (const std::string& r : globais) g += r;
  const size_t aba = g.size() + 4;
  std::string d;
  U32(d, 0);
  d += std::string("\0\0\x0A", 3);
  g += R(0x0085, d + "Rastreados");
  g += R(0x000A, {});
  const auto offset = static_cast<uint32_t>(g.size());
  for (int b = 0; b < 4; ++b) g[aba + b] = static_cast<char>((offset >> (8 * b)) & 0xFF);
  g += bof(0x0010);
  for (const std::string& r : folha) g += r;
  return g + R(0x000A, {});
}
//! A BIFF5 LABEL: its count of characters (declarados), then its bytes.
std::string Label5(uint32_t l, uint32_t c, uint16_t declarados, const std::string& bytes) {
  std::string d = Celula(l, c);
  U16(d, 0);
  U16(d, declarados);
  return R(0x0204, d + bytes);
}

TEST(LeitorPlanilhaXls, PastaDeTrabalhoBiff5ELidaESuaTabelaDeTextosFicaDeFora) {
  // BIFF5 keeps its texts in LABEL cells; a table of shared texts there is none of the format's, and the
  // copy leaves it out whatever it declares.
  const std::vector<std::string> celulas = {Label5(0, 0, 9, "SEQUENCIA"), Numero(1, 0, 7), Label5(1, 1, 4, "Ra\xE7" "a")};
  const std::string lida = "lida|SEQUENCIA|||7|Raça|";
  struct Caso {
    const char* nome;
    std::vector<std::string> globais, folha;
    std::string mentira;  // the record refused ("" when the file is read)
    std::string causa;    // "@" is the position of mentira in the stream; or "lida|..." the cells read
  };
  std::string sstDe4Milhoes;
  U32(sstDe4Milhoes, 4000000);
  U32(sstDe4Milhoes, 4000000);
  const std::string label5Mentiroso = Label5(1, 2, 200, "abcde");
  const Caso casos[] = {
      {"the good workbook", {}, celulas, "", lida},
      {"a table declaring 4,000,000 texts in 8 bytes", {R(0x00FC, sstDe4Milhoes)}, celulas, "", lida},
      {"a table of one text of 400 characters in 10 bytes, continued by junk",
       {Sst({}, 1) + R(0x003C, std::string(9000, '\xff'))}, celulas, "", lida},
      {"a table of 9,000 bytes", {R(0x00FC, sstDe4Milhoes + std::string(8992, 'a'))}, celulas, "", lida},
      {"a LABELSST, no record of BIFF5, left out", {Sst({"x"}, 1)},
       {Label5(0, 0, 9, "SEQUENCIA"), Numero(1, 0, 7), LabelSst(1, 1, 0)}, "", "lida|SEQUENCIA|||7||"},
      {"a formula of a text and a boolean",
       {},
       {Label5(0, 0, 9, "SEQUENCIA"), Formula(1, 0, 0, ResultadoDeTipo(0)), R(0x0207, std::string("\x03\x00" "Boi", 5)),
        BoolErr(1, 1, 1, false), Formula(1, 2, 0, ResultadoDeTipo(2, 0x2A))},
       "", "lida|SEQUENCIA|||Boi|True|#N/A"},
      {"a LABEL of 200 characters in 5 bytes", {}, {celulas[0], label5Mentiroso}, label5Mentiroso,
       "o registro LABEL na posição @ do fluxo (célula C2) declara um texto de 200 caracteres em 13 bytes"},
      {"a STRING of 200 characters in 5 bytes", {},
       {celulas[0], Formula(1, 0, 0, ResultadoDeTipo(0)), R(0x0207, std::string("\xC8\x00" "abc", 5))}, R(0x0207, std::string("\xC8\x00" "abc", 5)),
       "o registro STRING na posição @ do fluxo (célula A2) declara um texto de 200 caracteres em 5 bytes"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::string fluxo = FluxoBiff5(c.globais, c.folha);
    const std::string x = Escreve("biff5.xls", fluxo);
    std::string causa = c.causa;
    if (!c.mentira.empty()) {
      const size_t p = fluxo.find(c.mentira);
      ASSERT_LT(p, fluxo.size());
      causa.replace(causa.find('@'), 1, std::to_string(p));
    }
    try {
      const planilha::xls::Copia copia = Prepara(x, 13, 500000, 16000000);
      EXPECT_TRUE(c.mentira.empty()) << "not refused";
      const auto registros = Registros(copia.fluxo);
      EXPECT_EQ(registros.count(0x00FC), 0u);
      EXPECT_EQ(registros.count(0x003C), 0u);
    } catch (const planilha::xls::Recusa& e) {
      EXPECT_EQ(e.what(), causa);
    }
    EXPECT_EQ(Le(x), causa);
  }
}

TEST(LeitorPlanilha, IndiceDeTextoCompartilhadoForaDaTabelaERecusadoNomeandoACelula) {
  // B2 shows a shared text of a table of two (or of none); the XLS refuses the same lie in its LABELSST.
  struct Caso {
    const char* nome;
    std::string indice;
    bool tabela;
    std::string causa;  // "lida|..." the cell read
  };
  const Caso casos[] = {
      {"index 1", "1", true, "lida|BANDA"},
      {"index 2 of a table of 2", "2", true, "a célula B2 mostra o texto 2 de uma tabela de 2 textos"},
      {"index -1", "-1", true, "a célula B2 mostra o texto -1 de uma tabela de 2 textos"},
      {"index 1.5", "1.5", true, "a célula B2 mostra o texto 1.5 de uma tabela de 2 textos"},
      {"index past any count", "99999999999999999999999", true,
       "a célula B2 mostra o texto 99999999999999999999... de uma tabela de 2 textos"},
      {"index 0 without a table", "0", false, "a célula B2 mostra o texto 0, e a planilha não tem tabela de textos"},
      {"an empty index", "", true, "a célula B2 mostra o texto \"\" de uma tabela de 2 textos"},
  };
  const std::string xlsx = Pasta() + "/indice.xlsx";
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    escritor_xlsx::Escreve(xlsx, escritor_xlsx::Folha("<row r=\"2\"><c r=\"B2\" t=\"s\"><v>" + c.indice + "</v></c></row>"),
                           c.tabela ? std::optional(escritor_xlsx::Textos({"SEQUENCIA", "BANDA"})) : std::nullopt);
    const std::string lido = LeCelula(xlsx, 2, 2);
    EXPECT_EQ(lido.rfind("recusa: ", 0) == 0 ? lido.substr(8) : "lida|" + lido, c.causa);
  }
}

TEST(LeitorPlanilha, MarcacaoXmlLongaERecusadaLogoELidaQuandoCabe) {
  // A package of some 60 kB whose sheet holds one piece of markup of 60 MB: the parser takes each piece
  // once, held until it ends, so the file is refused as soon as the piece passes 1,000,000 bytes
  // (bench_planilha_xlsx times it). The sheet's XML declaration left open is what the fuzz target found.
  struct Caso {
    const char* nome;
    std::string antes;  // the sheet up to the run, its first row written
    char c;             // the run: megas MB of c
    int megas;
    std::string depois;  // after the run, the rest of the sheet with a second row
    std::string causa;   // "lida|..." the cells A1 and A2 read
  };
  const std::string inicio = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                             "<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row>";
  const std::string fim = "<row r=\"2\"><c r=\"A2\"><v>2</v></c></row></sheetData></worksheet>";
  const std::string longa = "xl/worksheets/sheet1.xml: uma marcação do XML (um elemento, um comentário, uma "
                            "declaração) passa de 1000000 bytes";
  const std::string kb900(900000, 'b');
  const Caso casos[] = {
      {"a comment of 60 MB", inicio + "<!--", 'a', 60, "-->" + fim, longa},
      {"an attribute of 60 MB", inicio + "<row r=\"3\" x=\"", 'a', 60, "\"/>" + fim, longa},
      {"an attribute of 60 MB of '>'", inicio + "<row r=\"3\" x=\"", '>', 60, "\"/>" + fim, longa},
      {"a tag name of 60 MB", inicio + "<", 'a', 60, "/>" + fim, longa},
      {"an unclosed XML declaration of 60 MB", "<?xml version=\"1.0\"", ' ', 60, "", longa},
      {"a reference of 60 MB", inicio + "<row r=\"3\"><c r=\"B3\" t=\"inlineStr\"><is><t>&", 'a', 60,
       ";</t></is></c></row>" + fim, longa},
      {"a comment of 900 kB", inicio + "<!--" + kb900, 'a', 0, "-->" + fim, "lida|1|2"},
      {"an attribute of 900 kB", inicio + "<row r=\"3\" x=\"" + kb900, 'a', 0, "\"/>" + fim, "lida|1|2"},
      {"a reference, then a text of 3 MB without markup",
       inicio + "<row r=\"3\"><c r=\"B3\" t=\"inlineStr\"><is><t>&amp;", 'a', 3, "</t></is></c></row>" + fim,
       "lida|1|2"},
      {"a CDATA section of 60 MB in a column not kept", inicio + "<row r=\"3\"><c r=\"Z3\" t=\"inlineStr\"><is><t><![CDATA[",
       'a', 60, "]]></t></is></c></row>" + fim, "lida|1|2"},
      {"a DOCTYPE whose comment holds an apostrophe, then 2 MB", "<!DOCTYPE worksheet [<!-- it's a sheet -->]>" +
           inicio.substr(inicio.find('>') + 1),
       ' ', 2, fim, "lida|1|2"},
      {"a DOCTYPE whose declarations hold quotes, '>' and ']', then 2 MB",
       "<!DOCTYPE worksheet SYSTEM \"a'b\" [<!ENTITY e \"it's ]> here\"><!ENTITY f 'x\"y'><?pi it's ?>]>" +
           inicio.substr(inicio.find('>') + 1),
       ' ', 2, fim, "lida|1|2"},
      {"a DOCTYPE of 60 MB", "<!DOCTYPE worksheet [<!-- ", 'a', 60, "-->]>" + inicio.substr(inicio.find('>') + 1) + fim,
       longa},
      {"a text of 3 MB with comments, references and CDATA between its markup",
       inicio + "<row r=\"3\"><c r=\"B3\" t=\"inlineStr\"><is><t>&amp;<![CDATA[<a>]]>", 'a', 3,
       "<!-- <b> --></t></is></c></row>" + fim, "lida|1|2"},
  };
  const std::string xlsx = Pasta() + "/marcacao.xlsx";
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    escritor_xlsx::Escreve(xlsx, escritor_xlsx::Folha(""));
    escritor_xlsx::SubstituiParte(xlsx, "xl/worksheets/sheet1.xml",
                                  escritor_xlsx::Comprime(c.antes, std::string(1 << 20, c.c), c.megas, c.depois));
    std::string lido;
    try {
      const planilha::Planilha p = planilha::Planilha::Abre(xlsx, 13);
      lido = "lida|" + p.Celula(1, 1) + "|" + p.Celula(2, 1);
    } catch (const core::Exception& e) {
      lido = e.what();
      lido.erase(0, ("Não foi possível ler a planilha \"" + xlsx + "\": ").size());
    }
    EXPECT_EQ(lido, c.causa);
  }
}

TEST(LeitorPlanilha, CadaCausaDeRecusaEmPortugues) {
  // Each file refused with its cause in Portuguese after "Não foi possível ler a planilha ...:". A cell B2
  // under a date style (1) as XLSX and, where the case has one, the same as XLS.
  struct Caso {
    const char* nome;
    std::function<void(const std::string& x)> escreve;  // writes the file x
    std::string causa;
  };
  auto dataXlsx = [](const std::string& valor, bool data1904 = false) {
    return [valor, data1904](const std::string& x) {
      escritor_xlsx::Escreve(x, escritor_xlsx::Folha("<row r=\"2\"><c r=\"B2\" s=\"1\"><v>" + valor + "</v></c></row>"),
                             std::nullopt, data1904);
    };
  };
  auto dataXls = [](double valor, bool data1904 = false) {
    return [valor, data1904](const std::string& x) {
      std::string modo;
      U16(modo, data1904 ? 1 : 0);
      const Livro l{{Cabecalho(), Xf(0), Xf(14), Sst({"SEQUENCIA"}, 1), R(0x0022, modo)}, {[&] {
                      std::string d = Celula(1, 1);
                      U16(d, 1);
                      return R(0x0203, d + ResultadoNumero(valor));
                    }()}};
      std::ofstream(x, std::ios::binary) << planilha::xls::Composto(Fluxo(l));
    };
  };
  auto folha = [](const std::string& xml) {
    return [xml](const std::string& x) { escritor_xlsx::Escreve(x, xml); };
  };
  const std::string inicio = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
  std::string risos = "<!DOCTYPE worksheet [<!ENTITY a0 \"aaaaaaaaaa\">";
  for (int i = 1; i <= 9; ++i)
    risos += "<!ENTITY a" + std::to_string(i) + " \"" + Vezes("&a" + std::to_string(i - 1) + ";", 10) + "\">";
  risos += "]>" + inicio + "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&a9;</t></is></c></row>"
           "</sheetData></worksheet>";
  const Caso casos[] = {
      {"XLSX: a date on 31/12/9999", dataXlsx("2958465"), "lida|31/12/9999"},
      {"XLSX: a date past 31/12/9999", dataXlsx("2958466"),
       "a célula B2 não pôde ser convertida: 2958466 passa do dia 31/12/9999, o último de uma planilha"},
      {"XLSX: an infinite date", dataXlsx("1e999"), "a célula B2 não pôde ser convertida: um número infinito não é uma data"},
      {"XLS: a date on 31/12/9999", dataXls(2958465), "lida|31/12/9999"},
      {"XLS: a date past 31/12/9999", dataXls(2958466.5),
       "a célula B2 não pôde ser convertida: 2958466,5 passa do dia 31/12/9999, o último de uma planilha"},
      {"XLS: an infinite date", dataXls(-std::numeric_limits<double>::infinity()),
       "a célula B2 não pôde ser convertida: um número infinito não é uma data"},
      // The 1904 system counts 1,462 days fewer to the same day.
      {"XLSX 1904: a date on 31/12/9999", dataXlsx("2957003", true), "lida|31/12/9999"},
      {"XLSX 1904: a date past 31/12/9999", dataXlsx("2957004", true),
       "a célula B2 não pôde ser convertida: 2957004 passa do dia 31/12/9999, o último de uma planilha"},
      {"XLS 1904: a date on 31/12/9999", dataXls(2957003, true), "lida|31/12/9999"},
      {"XLS 1904: a date past 31/12/9999", dataXls(2957004, true),
       "a célula B2 não pôde ser convertida: 2957004 passa do dia 31/12/9999, o último de uma planilha"},
      {"a ZIP signature and nothing of a package",
       [](const std::string& x) { std::ofstream(x, std::ios::binary) << "PK\x03\x04" + std::string(100, 'z'); },
       "o arquivo não é um pacote ZIP"},
      {"XML: a control character", folha(inicio + "<sheetData>\x01</sheetData></worksheet>"),
       "xl/worksheets/sheet1.xml: o XML está malformado (caractere ou marcação inválida) (linha 1, coluna 89)"},
      {"XML: cut in a tag", folha(inicio + "<sheetData><row r=\"1\""),
       "xl/worksheets/sheet1.xml: o XML termina no meio de uma marcação (linha 1, coluna 89)"},
      {"XML: a row closed as a cell", folha(inicio + "<sheetData><row></c></sheetData></worksheet>"),
       "xl/worksheets/sheet1.xml: um elemento do XML fecha outro que não está aberto (linha 1, coluna 96)"},
      {"XML: entities of 100 MB", folha(risos),
       "xl/worksheets/sheet1.xml: as entidades do XML se expandem além do limite de amplificação da entrada "
       "(linha 1, coluna 674)"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::string x = Pasta() + (std::string(c.nome).rfind("XLS ", 0) == 0 || std::string(c.nome).rfind("XLS:", 0) == 0
                                         ? "/causa.xls" : "/causa.xlsx");
    c.escreve(x);
    const std::string lido = LeCelula(x, 2, 2);
    EXPECT_EQ(lido.rfind("recusa: ", 0) == 0 ? lido.substr(8) : "lida|" + lido, c.causa);
  }
}

//! The texts of the cells A2 to D2 of arquivo after "lida|", or the cause of the reader's refusal.
std::string LeLinha2(const std::string& arquivo) {
  try {
    const planilha::Planilha p = planilha::Planilha::Abre(arquivo, 13);
    std::string r = "lida";
    for (int c = 1; c <= 4; ++c) r += "|" + p.Celula(2, c);
    return r;
  } catch (const core::Exception& e) {
    const std::string antes = "Não foi possível ler a planilha \"" + arquivo + "\": ";
    const std::string m = e.what();
    return m.rfind(antes, 0) == 0 ? m.substr(antes.size()) : m;
  }
}

//! The records of an XLS workbook calculated by a spreadsheet program (RECALCID), A1 a text, then folha.
std::string FluxoCalculado(const std::vector<std::string>& folha) {
  Livro l{{Cabecalho(), Xf(0), Xf(14), Sst({"SEQUENCIA"}, 1), RecalcId()}, {LabelSst(0, 0, 0)}};
  l.folha.insert(l.folha.end(), folha.begin(), folha.end());
  return Fluxo(l);
}

//! The STRING record of a formula's text of declarados characters whose
//! first record holds bytes (8 or 16 bits each by opcoes).
std::string StrDe(uint16_t declarados, uint8_t opcoes, const std::string& bytes) {
  return R(0x0207, Texto(declarados, opcoes, bytes));
}
//! A CONTINUE record of a text: its option byte, then its characters.
std::string Continua(uint8_t opcoes, const std::string& bytes) {
  return R(0x003C, std::string(1, static_cast<char>(opcoes)) + bytes);
}
//! n characters c of 16 bits (c below 0x10000).
std::string Utf16De(size_t n, uint16_t c) {
  std::string r;
  for (size_t i = 0; i < n; ++i) U16(r, c);
  return r;
}

TEST(LeitorPlanilha, FormulasSemResultadoTextosLongosEArquivosIlegiveisTemCadaUmSuaCausa) {
  // A file for each kind the reader told wrongly, as the user has it, and what the reader does with it:
  // the cells A2 to D2 read ("lida|...") or the cause of the refusal.
  using escritor_xls::Calculo;
  using escritor_xls::Celula;
  struct Caso {
    const char* nome;
    const char* extensao;
    std::function<void(const std::string& x)> escreve;
    std::string causa;  // "@" the position in the stream of the record marca
    std::string marca = {};
  };
  // The same workbook by the writers of XLS: headers, a formula past the columns read (O1), and in row 2
  // the formulas =7, ="Boi", =DATE(2023,3,15) and =1=1.
  auto xls = [](Calculo calculo) {
    return [calculo](const std::string& x) {
      escritor_xls::Folha f{"Rastreados"};
      for (uint16_t c = 0; c < 4; ++c) f.celulas.push_back({0, c, Celula::Texto, "C" + std::to_string(c + 1)});
      f.celulas.push_back({0, 14, Celula::Numero, "", 2, 1, -1, true});
      f.celulas.push_back({1, 0, Celula::Numero, "", 7, 1, -1, true});
      f.celulas.push_back({1, 1, Celula::Texto, "Boi", 0, 1, -1, true});
      f.celulas.push_back({1, 2, Celula::Data, "", 45000, 1, -1, true});
      f.celulas.push_back({1, 3, Celula::Logico, "", 1, 1, -1, true});
      escritor_xls::Escreve(x, {f}, false, {}, calculo);
    };
  };
  // As XLSX: each cell's formula and what follows it.
  auto xlsx = [](const std::vector<std::string>& resultados, const std::string& o1 = "<v></v>") {
    return [resultados, o1](const std::string& x) {
      const char* const formulas[] = {"<c r=\"A2\"><f>3+4</f>", "<c r=\"B2\" t=\"str\"><f>\"B\"&amp;\"oi\"</f>",
                                      "<c r=\"C2\" s=\"1\"><f>DATE(2023,3,15)</f>", "<c r=\"D2\" t=\"b\"><f>1=1</f>"};
      std::string linha2;
      for (size_t i = 0; i < 4; ++i) linha2 += formulas[i] + resultados[i] + "</c>";
      escritor_xlsx::Escreve(x, escritor_xlsx::Folha("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>C1</t></is></c>"
                                                     "<c r=\"O1\"><f>1+1</f>" + o1 + "</c></row><row r=\"2\">" +
                                                     linha2 + "</row>"));
    };
  };
  auto xlsxwriter = [](const std::string& x) {
    lxw_workbook* livro = workbook_new(x.c_str());
    lxw_worksheet* folha = workbook_add_worksheet(livro, "Rastreados");
    lxw_format* data = workbook_add_format(livro);
    format_set_num_format(data, "dd/mm/yyyy");
    worksheet_write_string(folha, 0, 0, "C1", nullptr);
    worksheet_write_formula(folha, 0, 14, "=1+1", nullptr);
    worksheet_write_formula_num(folha, 1, 0, "=3+4", nullptr, 7);
    worksheet_write_formula_str(folha, 1, 1, "=\"B\"&\"oi\"", nullptr, "Boi");
    worksheet_write_formula_num(folha, 1, 2, "=DATE(2023,3,15)", data, 45000);
    worksheet_write_formula_num(folha, 1, 3, "=2*3", nullptr, 6);
    ASSERT_EQ(workbook_close(livro), LXW_NO_ERROR);
  };
  auto fluxo = [](const std::vector<std::string>& folha) {
    return [folha](const std::string& x) { std::ofstream(x, std::ios::binary) << planilha::xls::Composto(FluxoCalculado(folha)); };
  };
  const std::string formulaDeTexto = Formula(1, 1, 0, ResultadoDeTipo(0));
  const std::string semResultado = "a célula A2 tem uma fórmula sem resultado guardado; abra e salve a planilha num "
                                   "programa de planilhas";
  const std::string longo = "mais do que a importação lê de uma célula de XLS (8215 caracteres, ou 4107 quando algum "
                            "não é do Latin-1)";
  const std::string dezMil = std::string(10000, 'z');
  const std::string cortado = StrDe(10000, 0, std::string(8221, 'a'));
  auto arquivo = [](const std::string& conteudo) {
    return [conteudo](const std::string& x) { std::ofstream(x, std::ios::binary) << conteudo; };
  };
  const Caso casos[] = {
      // Formulas whose writer stored no result are refused at the first in a column read; with results they read.
      {"XLS by a writer that calculates nothing (an empty text, no RECALCID)", "xls", xls(Calculo::Nenhum), semResultado},
      {"XLS by a writer that asks for each formula to be calculated on opening", "xls", xls(Calculo::AoAbrir), semResultado},
      {"XLS by a writer that stores the results", "xls", xls(Calculo::Guardado), "lida|7|Boi|15/03/2023|True"},
      {"XLSX with an empty <v> after each <f>", "xlsx", xlsx({"<v></v>", "<v/>", "<v></v>", "<v/>"}), semResultado},
      {"XLSX with no <v> after each <f>", "xlsx", xlsx({"", "", "", ""}), semResultado},
      {"XLSX with results but in C2", "xlsx", xlsx({"<v>7</v>", "<v>Boi</v>", "", "<v>1</v>"}),
       "a célula C2 tem uma fórmula sem resultado guardado; abra e salve a planilha num programa de planilhas"},
      {"XLSX with results but for the text of B2", "xlsx", xlsx({"<v>7</v>", "", "<v>45000</v>", "<v>1</v>"}),
       "a célula B2 tem uma fórmula sem resultado guardado; abra e salve a planilha num programa de planilhas"},
      {"XLSX with the results", "xlsx", xlsx({"<v>7</v>", "<v>Boi</v>", "<v>45000</v>", "<v>1</v>"}),
       "lida|7|Boi|15/03/2023|True"},
      {"XLSX with the results, an empty text among them", "xlsx", xlsx({"<v>7</v>", "<v></v>", "<v>45000</v>", "<v>1</v>"}),
       "lida|7||15/03/2023|True"},
      {"XLSX by libxlsxwriter with the results", "xlsx", xlsxwriter, "lida|7|Boi|15/03/2023|6"},
      // A formula's text over a STRING and CONTINUEs, 8 or 16 bits a character, record by record.
      {"a text of 10,000 characters, as a spreadsheet program continues it", "xls",
       [&](const std::string& x) {
         escritor_xls::Folha f{"Rastreados"};
         f.celulas.push_back({0, 0, Celula::Texto, "C1"});
         f.celulas.push_back({1, 1, Celula::Texto, dezMil, 0, 1, -1, true});
         escritor_xls::Escreve(x, {f});
       },
       "o texto da célula B2, resultado de uma fórmula, tem 10000 caracteres, " + longo},
      {"8,215 characters: 4,000 of 8 bits, 4,111 of 16, 104 of 8", "xls",
       fluxo({formulaDeTexto, StrDe(8215, 0, std::string(4000, 'a')), Continua(1, Utf16De(4111, 0xE7)),
              Continua(0, std::string(104, 'b'))}),
       "lida||" + std::string(4000, 'a') + Vezes("ç", 4111) + std::string(104, 'b') + "||"},
      {"8,216 characters: 4,000 of 8 bits, 4,111 of 16, 105 of 8", "xls",
       fluxo({formulaDeTexto, StrDe(8216, 0, std::string(4000, 'a')), Continua(1, Utf16De(4111, 0xE7)),
              Continua(0, std::string(105, 'b'))}),
       "o texto da célula B2, resultado de uma fórmula, tem 8216 caracteres, " + longo},
      {"4,107 characters past Latin-1 over three records", "xls",
       fluxo({formulaDeTexto, StrDe(4107, 1, Utf16De(7, 0x142)), Continua(0, std::string(100, 'b')),
              Continua(1, Utf16De(4000, 0x142))}),
       "lida||" + Vezes("ł", 7) + std::string(100, 'b') + Vezes("ł", 4000) + "||"},
      {"4,108 characters past Latin-1", "xls",
       fluxo({formulaDeTexto, StrDe(4108, 1, Utf16De(4000, 0x142)), Continua(1, Utf16De(108, 0x142))}),
       "o texto da célula B2, resultado de uma fórmula, tem 4108 caracteres, " + longo},
      {"a STRING of 8,219 bytes: 8,216 characters of 8 bits", "xls",
       fluxo({formulaDeTexto, StrDe(8216, 0, std::string(8216, 'a'))}),
       "o texto da célula B2, resultado de uma fórmula, tem 8216 caracteres, " + longo},
      {"a STRING of 8,219 bytes: 4,108 Latin-1 characters of 16 bits", "xls",
       fluxo({formulaDeTexto, StrDe(4108, 1, Utf16De(4108, 'a'))}), "lida||" + std::string(4108, 'a') + "||"},
      {"a STRING of 8,224 bytes: 8,221 characters of 8 bits", "xls",
       fluxo({formulaDeTexto, StrDe(8221, 0, std::string(8221, 'a'))}),
       "o texto da célula B2, resultado de uma fórmula, tem 8221 caracteres, " + longo},
      {"a STRING of 8,223 bytes: 4,110 Latin-1 characters of 16 bits", "xls",
       fluxo({formulaDeTexto, StrDe(4110, 1, Utf16De(4110, 'a'))}), "lida||" + std::string(4110, 'a') + "||"},
      {"10,000 characters declared, 9,221 in a STRING and a CONTINUE, then a cell", "xls",
       fluxo({formulaDeTexto, cortado, Continua(0, std::string(1000, 'a')), Rk(1, 2, 3)}),
       "o registro STRING na posição @ do fluxo declara um texto de 10000 caracteres em 9225 bytes", cortado},
      {"10,000 characters declared, the CONTINUE empty", "xls", fluxo({formulaDeTexto, cortado, R(0x003C, "")}),
       "o registro STRING na posição @ do fluxo declara um texto de 10000 caracteres em 8224 bytes", cortado},
      // Files that cannot be read, each by its cause.
      {"a file that does not exist", "", [](const std::string&) {}, "o arquivo não existe"},
      {"a folder", "", [](const std::string& x) { std::filesystem::create_directories(x); },
       "o caminho é de uma pasta, não de um arquivo"},
      {"an empty file", "xlsx", arquivo(""), "o arquivo está vazio"},
      {"a file of three bytes", "xlsx", arquivo("abc"), "formato desconhecido"},
      // XML read as XML.
      {"a text of 1.1 MB in CDATA", "xlsx",
       [](const std::string& x) {
         escritor_xlsx::Escreve(x, escritor_xlsx::Folha("<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t><![CDATA[" +
                                                        std::string(1100000, 'c') + "]]></t></is></c></row>"));
       },
       "lida|" + std::string(1100000, 'c') + "|||"},
      {"an apostrophe in a comment in a DOCTYPE", "xlsx",
       [](const std::string& x) {
         // The rows after it take more than a piece of markup may: none of them is held as quoted.
         std::string folha = escritor_xlsx::Folha("<row r=\"2\"><c r=\"A2\"><v>5</v></c></row><row r=\"3\"><c r=\"A3\" "
                                                  "t=\"inlineStr\"><is><t>" + std::string(1100000, 'r') + "</t></is></c></row>");
         folha.insert(folha.find("<worksheet"), "<!DOCTYPE worksheet [<!-- the sheet's rows -->]>");
         escritor_xlsx::Escreve(x, folha);
       },
       "lida|5|||"},
      {"a cell of another namespace in an extension", "xlsx",
       [](const std::string& x) {
         std::string folha = escritor_xlsx::Folha("<row r=\"2\"><c r=\"A2\"><v>5</v></c></row>");
         folha.insert(folha.find("</worksheet>"), "<extLst><ext uri=\"{1}\" xmlns:y=\"urn:y\"><y:c r=\"B2\"><y:v>9</y:v>"
                                                  "</y:c></ext></extLst>");
         escritor_xlsx::Escreve(x, folha);
       },
       "lida|5|||"},
      {"an empty shared-text index", "xlsx",
       [](const std::string& x) {
         escritor_xlsx::Escreve(x, escritor_xlsx::Folha("<row r=\"2\"><c r=\"B2\" t=\"s\"><v></v></c></row>"),
                                escritor_xlsx::Textos({"a", "b"}));
       },
       "a célula B2 mostra o texto \"\" de uma tabela de 2 textos"},
  };
  // The kind the import asks for before it reads: a file without a byte to tell it by is left to the reader,
  // which says why it cannot read it.
  const std::map<std::string, planilha::Formato> formatos = {
      {"a file that does not exist", planilha::Formato::Ilegivel}, {"a folder", planilha::Formato::Ilegivel},
      {"an empty file", planilha::Formato::Ilegivel}, {"a file of three bytes", planilha::Formato::Nenhum},
      {"XLSX with the results", planilha::Formato::Xlsx}, {"XLS by a writer that stores the results", planilha::Formato::Xls}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::string x = Pasta() + "/caso" + (*c.extensao != '\0' ? std::string(".") + c.extensao : "");
    std::filesystem::remove_all(x);
    c.escreve(x);
    if (const auto f = formatos.find(c.nome); f != formatos.end()) EXPECT_EQ(planilha::DetectaFormato(x), f->second);
    std::string causa = c.causa;
    if (!c.marca.empty()) {
      std::ifstream f(x, std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
      const size_t p = bytes.find(c.marca);  // the stream starts at the third sector of the file
      ASSERT_NE(p, std::string::npos);
      causa.replace(causa.find('@'), 1, std::to_string(p - 3 * 512 + 0));
    }
    EXPECT_EQ(LeLinha2(x), causa);
    // A text turned into a cell of the copy stays within the XLS library's buffer (Registros checks each record).
    if (std::string(c.extensao) == "xls" && causa.rfind("lida", 0) == 0)
      (void)Registros(Prepara(x, 13, 500000, 16000000).fluxo);
  }
}

TEST(LeitorPlanilhaXls, CelulaEsvaziadaOuReescritaContaSoSeuUltimoTexto) {
  // B2 holds a text of 61 bytes (its option byte and 60 characters), then what each case writes over it,
  // then the same text again: under a bound of 100 bytes of text only the last counts. A second text in
  // another cell passes the bound.
  const std::string texto = Label(1, 1, 60, 0, std::string(60, 't'));
  struct Caso {
    const char* nome;
    std::vector<std::string> entre;
    std::string causa;  // "" when read
  };
  const Caso casos[] = {
      {"BLANK", {Branco(1, 1)}, ""},
      {"MULBLANK over A2:C2", {MulBlank(1, 0, 3)}, ""},
      {"MULBLANK over A2:B2", {MulBlank(1, 0, 2)}, ""},
      {"an empty LABEL", {Label(1, 1, 0, 0, "")}, ""},
      {"a formula of an empty text", {Formula(1, 1, 0, ResultadoDeTipo(3))}, ""},
      {"a number", {Numero(1, 1, 5)}, ""},
      {"nothing: the text written twice", {}, ""},
      {"the text in C2 too", {Label(1, 2, 60, 0, std::string(60, 't'))},
       "na célula C2 os textos das células passam de 100 bytes"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    std::vector<std::string> folha = {texto};
    folha.insert(folha.end(), c.entre.begin(), c.entre.end());
    folha.push_back(texto);
    const std::string x = Escreve("reescrita.xls", FluxoCalculado(folha));
    try {
      Prepara(x, 13, 500000, 100);
      EXPECT_EQ(c.causa, "");
    } catch (const planilha::xls::Recusa& e) {
      EXPECT_EQ(e.what(), c.causa);
    }
  }
}

TEST(LeitorPlanilha, FolhaAlemDoLimiteDeCelulasNomeiaOLimiteEOAjuste) {
  // 200,000 rows of the 13 columns, as libxlsxwriter writes them: 2,600,013 cells, past the 2,000,000 of the
  // default bound before any bound of bytes; the setting raises it.
  const std::string x = Pasta() + "/duzentas-mil.xlsx";
  planilha_rastreados::EscreveXlsx(x, 200000);
  EXPECT_EQ(LeLinha2(x), "a folha tem mais de 2000000 células, o limite da leitura (o ajuste PATCHES_SHEET_MAX_CELLS o "
                         "aumenta, até 10000000)");
  {
    const ComVariavel celulas("PATCHES_SHEET_MAX_CELLS", "4000000");
    const planilha::Planilha p = planilha::Planilha::Abre(x, 13);
    EXPECT_EQ(p.UltimaLinha(), 200001);
    EXPECT_EQ(p.Celula(200001, 1), "200000");
  }
  // At the bound: a sheet of four cells, one past the columns kept, under a bound of 4 and of 3.
  const std::string quatro = Pasta() + "/quatro.xlsx";
  escritor_xlsx::Escreve(quatro, escritor_xlsx::Folha("<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"B2\"><v>2</v></c>"
                                                      "<c r=\"C2\"><v>3</v></c><c r=\"Z2\"><v>4</v></c></row>"));
  for (const auto& [bound, lido] : {std::pair{"4", "lida|1|2|3|"},
                                    std::pair{"3", "a folha tem mais de 3 células, o limite da leitura (o ajuste "
                                                   "PATCHES_SHEET_MAX_CELLS o aumenta, até 10000000)"}}) {
    const ComVariavel celulas("PATCHES_SHEET_MAX_CELLS", bound);
    EXPECT_EQ(LeLinha2(quatro), lido) << bound;
  }
}

TEST(LeitorPlanilhaXls, AbaQueApontaParaForaDasFolhasEFalhaDoArquivo) {
  const std::string sst = Sst({"SEQUENCIA"}, 1);
  constexpr uint32_t kDentro = 0x11111111;  // replaced by the position of the worksheet's second record
  struct Caso {
    const char* nome;
    std::string aba;    // a tab before the worksheet's
    std::string causa;  // "@" is the end of the globals, "#" the last position of the stream, "%" kDentro's
  };
  const Caso casos[] = {
      {"past the stream", Aba(1000000, 0, 1, 0, "A"),
       "o registro BOUNDSHEET da folha 1 aponta para a posição 1000000, fora das folhas da pasta de trabalho "
       "(posições @ a #)"},
      {"0xFFFFFFFF", Aba(0xFFFFFFFF, 0, 1, 0, "A"),
       "o registro BOUNDSHEET da folha 1 aponta para a posição 4294967295, fora das folhas da pasta de trabalho "
       "(posições @ a #)"},
      {"0, a chart tab", Aba(0, 2, 1, 0, "A"),
       "o registro BOUNDSHEET da folha 1 aponta para a posição 0, fora das folhas da pasta de trabalho "
       "(posições @ a #)"},
      {"inside the worksheet", Aba(kDentro, 0, 1, 0, "A"),
       "o registro BOUNDSHEET da folha 1 aponta para a posição %, onde não começa uma folha"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    std::string fluxo = Fluxo({{c.aba, Cabecalho(), sst}, {LabelSst(0, 0, 0)}});
    const size_t fim = fluxo.find(Bof(0x0010));
    const size_t dentro = fim + Bof(0x0010).size();
    std::string causa = c.causa;
    for (auto [marca, valor] : {std::pair{'@', fim}, std::pair{'#', std::max<size_t>(fluxo.size(), 4096) - 1}, std::pair{'%', dentro}})
      if (const size_t a = causa.find(marca); a != std::string::npos) causa.replace(a, 1, std::to_string(valor));
    if (const size_t p = fluxo.find("\x11\x11\x11\x11"); p != std::string::npos)
      for (int b = 0; b < 4; ++b) fluxo[p + b] = static_cast<char>((dentro >> (8 * b)) & 0xFF);
    EXPECT_EQ(Le(Escreve("abas.xls", fluxo)), causa);
  }
}

//! 20,000 worksheet tabs pointing at one substream of 250,000 records that ends as a dialog (its sheet options
//! last): each substream is read once, so the file is refused at once (bench_receiving times it).
std::string MuitasAbas() {
  Livro l;
  for (int i = 0; i < 20000; ++i) l.globais.push_back(Aba(kNaFolha, 0, 1, 0, "A"));
  l.globais.push_back(Sst({"SEQUENCIA"}, 1));
  for (uint32_t i = 0; i < 250000; ++i) l.folha.push_back(Rk(i % 65536, i / 65536, 1));
  l.folha.push_back(R(0x0081, std::string("\x10\x04", 2)));
  return Fluxo(l);
}

TEST(LeitorPlanilhaXls, MuitasAbasParaUmaFolhaQueEDialogoSaoLidasUmaVez) {
  EXPECT_EQ(Le(Escreve("abas.xls", MuitasAbas())), "a planilha não tem folha de células, só gráficos ou diálogos");
}

//! A tmpfs of 64 KB mounted on caminho for the life of this object, when this process may mount one.
class Tmpfs {
 public:
  explicit Tmpfs(const std::string& caminho) : caminho_(caminho) {
    std::filesystem::create_directories(caminho);
    montado_ = ::mount("tmpfs", caminho.c_str(), "tmpfs", 0, "size=64k,mode=0755") == 0;
  }
  ~Tmpfs() {
    if (montado_) ::umount2(caminho_.c_str(), MNT_DETACH);
  }
  Tmpfs(const Tmpfs&) = delete;
  Tmpfs& operator=(const Tmpfs&) = delete;
  bool Montado() const { return montado_; }
  bool SoLeitura() { return montado_ && ::mount("tmpfs", caminho_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k") == 0; }

 private:
  std::string caminho_;
  bool montado_ = false;
};

//! What a child process writes to its standard output while it runs noFilho (which ends it or returns).
std::string SaidaDoFilho(const std::function<void()>& noFilho) {
  int canal[2];
  if (::pipe(canal) != 0) return "pipe";
  const pid_t filho = ::fork();
  if (filho == 0) {
    ::close(canal[0]);
    ::dup2(canal[1], STDOUT_FILENO);
    ::close(canal[1]);
    noFilho();
    ::_exit(0);
  }
  ::close(canal[1]);
  std::string r;
  char b[4096];
  for (ssize_t n; (n = ::read(canal[0], b, sizeof b)) > 0;) r.append(b, static_cast<size_t>(n));
  ::close(canal[0]);
  int estado = 0;
  ::waitpid(filho, &estado, 0);
  if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0) r += " [the child ended with status " + std::to_string(estado) + "]";
  return r;
}

//! Le(arquivo) in a child process whose files may not pass 64 KB (SIGXFSZ ignored, so a write fails with EFBIG).
std::string LeComArquivosPequenos(const std::string& arquivo) {
  return SaidaDoFilho([&] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limite{64 * 1024, 64 * 1024};
    ::setrlimit(RLIMIT_FSIZE, &limite);
    const std::string r = Le(arquivo);
    (void)!::write(STDOUT_FILENO, r.data(), r.size());
  });
}

//! What the program le_planilha prints for argumento when its address space may not pass limite (`ulimit -v`).
std::string LePlanilhaComEspaco(const std::string& argumento, rlim_t limite) {
  return SaidaDoFilho([&] {
    const rlimit r{limite, limite};
    ::setrlimit(RLIMIT_AS, &r);
    ::execl(LE_PLANILHA, LE_PLANILHA, argumento.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  });
}

// AddressSanitizer reserves terabytes of address space: no bound on it can hold there.
#if defined(__SANITIZE_ADDRESS__)
#define LEITOR_SEM_LIMITE_DE_MEMORIA 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LEITOR_SEM_LIMITE_DE_MEMORIA 1
#endif
#endif

TEST(LeitorPlanilhaXls, TextosCompartilhadosCabemEm300MBDeEnderecosOuSaoRecusadosEmPortugues) {
#ifdef LEITOR_SEM_LIMITE_DE_MEMORIA
  GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space: a bound of 300 MB stops it at once";
#else
  // The XLS library sets aside 8 bytes a character of the shared texts: 32 MB of them would take
  // 256 MB there. Texts of 8,000 characters, one a record (the table's, then its CONTINUEs), the
  // first two shown by A1 and A2.
  auto escreve = [](const std::string& x, uint32_t textos) {
    std::vector<std::string> globais = {Cabecalho()};
    for (uint32_t i = 0; i < textos; ++i) {
      std::string t = std::to_string(i);
      t += std::string(8000 - t.size(), 'c');
      std::string d;
      if (i == 0) {
        U32(d, textos);
        U32(d, textos);
      }
      globais.push_back(R(i == 0 ? 0x00FC : 0x003C, d + Texto(8000, 0, t)));
    }
    std::ofstream(x, std::ios::binary) << planilha::xls::Composto(Fluxo({globais, {LabelSst(0, 0, 0), LabelSst(1, 0, 1)}}));
  };
  const std::string grande = Pasta() + "/32mb.xls", cabe = Pasta() + "/8mb.xls";
  escreve(grande, 3990);
  escreve(cabe, 1000);
  const rlim_t mega = 1 << 20;
  const rlim_t programa = std::stoull(LePlanilhaComEspaco("--espaco", RLIM_INFINITY));
  ASSERT_LT(programa, 200 * mega) << "the program alone takes most of the 300 MB";
  struct Caso {
    const char* nome;
    std::string arquivo;
    rlim_t limite;
    std::string causa;  // "lida|..." the cells A1 to C2 read
  };
  const std::string a1 = "0" + std::string(7999, 'c'), a2 = "1" + std::string(7999, 'c');
  const Caso casos[] = {
      {"31,920,000 characters in 300 MB", grande, 300 * mega,
       "a tabela de textos tem 31920000 caracteres, mais que os 8000000 que cabem na memória da leitura "
       "(8 bytes por caractere)"},
      {"8,000,000 characters in 300 MB", cabe, 300 * mega, "lida|" + a1 + "|||" + a2 + "||"},
      {"8,000,000 characters in 40 MB more than the program takes", cabe, programa + 40 * mega,
       "a planilha precisa de mais memória do que o sistema dá a este programa"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    std::string lido = LePlanilhaComEspaco(c.arquivo, c.limite);
    const std::string antes = "Não foi possível ler a planilha \"" + c.arquivo + "\": ";
    if (lido.rfind(antes, 0) == 0) lido.erase(0, antes.size());
    // Short of memory, the step that fails may say what it was doing before the cause.
    if (c.causa.rfind("lida|", 0) != 0 && lido.size() > c.causa.size())
      EXPECT_EQ(lido.substr(lido.size() - c.causa.size()), c.causa) << lido;
    else
      EXPECT_EQ(lido, c.causa);
  }
#endif
}

TEST(LeitorPlanilhaXls, PastaTemporariaCheiaOuSemEscritaRecusaENadaFicaNela) {
  // A workbook whose copy takes about 130 KB: 2,000 rows of three texts of 20 characters.
  Livro l{{Cabecalho(), Sst({"SEQUENCIA"}, 1)}, {LabelSst(0, 0, 0)}};
  for (uint32_t linha = 1; linha <= 2000; ++linha)
    for (uint32_t c = 0; c < 3; ++c) l.folha.push_back(Label(linha, c, 20, 0, std::string(20, 'v')));
  const std::string x = Escreve("grande.xls", Fluxo(l));
  const std::string privada = "/patches-" + std::to_string(::geteuid());
  const std::string arquivo = "o arquivo temporário \"";

  {
    SCOPED_TRACE("full");
    const std::string pasta = Pasta() + "/cheia";
    Tmpfs tmpfs(pasta);
    const ComVariavel tmpdir("TMPDIR", pasta);
    const std::string r = tmpfs.Montado() ? Le(x) : LeComArquivosPequenos(x);
    const std::regex esperado(arquivo + pasta + privada + "/planilha-\\w{6}\" não pôde ser gravado: " +
                              (tmpfs.Montado() ? "não há espaço no disco" : "o arquivo passa do tamanho que o sistema permite"));
    EXPECT_TRUE(std::regex_match(r, esperado)) << r;
    EXPECT_TRUE(std::filesystem::is_empty(pasta + privada));
  }
  {
    SCOPED_TRACE("not writable");
    const std::string pasta = Pasta() + "/sem-escrita";
    Tmpfs tmpfs(pasta);
    std::filesystem::create_directories(pasta + privada);
    ::chmod((pasta + privada).c_str(), 0700);
    const bool soLeitura = tmpfs.SoLeitura();
    if (!soLeitura) ::chmod((pasta + privada).c_str(), 0500);  // root writes there all the same: tmpfs only
    if (soLeitura || ::geteuid() != 0) {
      const ComVariavel tmpdir("TMPDIR", pasta);
      EXPECT_EQ(Le(x), arquivo.substr(0, arquivo.size() - 1) + "não pôde ser criado em \"" + pasta + privada + "\": " +
                           (soLeitura ? "o disco é somente para leitura" : "sem permissão de escrita"));
      EXPECT_TRUE(std::filesystem::is_empty(pasta + privada));
    }
    ::chmod((pasta + privada).c_str(), 0700);
  }
  {
    SCOPED_TRACE("the folder cannot be made");
    const std::string pasta = Pasta() + "/um-arquivo";
    std::ofstream(pasta) << "x";
    const ComVariavel tmpdir("TMPDIR", pasta);
    EXPECT_EQ(Le(x), "a pasta temporária do usuário não pôde ser criada ou não é só dele");
  }
  // And with room, the same file is read and its copy removed.
  const std::string pasta = Pasta() + "/livre";
  std::filesystem::create_directories(pasta);
  const ComVariavel tmpdir("TMPDIR", pasta);
  EXPECT_EQ(Le(x), "lida|SEQUENCIA|||" + std::string(20, 'v') + "|" + std::string(20, 'v') + "|" + std::string(20, 'v'));
  EXPECT_TRUE(std::filesystem::is_empty(pasta + privada));
}

TEST(LeitorPlanilha, ArquivoSemPermissaoDeLeituraTemSuaCausa) {
  // Root reads any file: the reader runs then in a child process as the user nobody.
  const std::string x = Pasta() + "/fechado.xlsx";
  escritor_xlsx::Escreve(x, escritor_xlsx::Folha("<row r=\"2\"><c r=\"A2\"><v>5</v></c></row>"));
  ::chmod(x.c_str(), 0);
  const std::string lido = SaidaDoFilho([&] {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
    const std::string r = LeLinha2(x);
    (void)!::write(STDOUT_FILENO, r.data(), r.size());
  });
  const std::string formato = SaidaDoFilho([&] {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
    const std::string r = planilha::DetectaFormato(x) == planilha::Formato::Ilegivel ? "ilegivel" : "outro";
    (void)!::write(STDOUT_FILENO, r.data(), r.size());
  });
  ::chmod(x.c_str(), 0600);
  EXPECT_EQ(lido, "sem permissão para ler o arquivo");
  EXPECT_EQ(formato, "ilegivel");
  EXPECT_EQ(LeLinha2(x), "lida|5|||");
}

// A stop (SIGINT or SIGTERM) while a workbook is read ends the reading at
// its next checkpoint with the silent abort, its temporary copy removed. The
// reading runs in a child process that is asked to stop before it reads, or
// that stops itself at the test's point (PATCHES_TEST_STOP_AT) to be
// signalled there: the second checkpoint of the reading, or the moment the
// XLS library has read the copy. It tells "lida", "parada" (the abort) or
// the refusal; "ponto|" first when it stopped at the point.
TEST(LeitorPlanilha, UmaParadaDuranteALeituraATerminaNoProximoPonto) {
  const std::string xls = Pasta() + "/longa.xls", xlsx = Pasta() + "/longa.xlsx";
  planilha_rastreados::EscreveXls(xls, 5000);
  planilha_rastreados::EscreveXlsx(xlsx, 5000);
  // Its cells past the columns kept: a long record walk, a short copy.
  Livro l{{Cabecalho(), Sst({"SEQUENCIA"}, 1)}, {LabelSst(0, 0, 0)}};
  for (uint32_t linha = 1; linha <= 5000; ++linha)
    for (uint32_t c = 20; c < 23; ++c) l.folha.push_back(Label(linha, c, 20, 0, std::string(20, 'v')));
  const std::string larga = Escreve("larga.xls", Fluxo(l));
  const std::string pasta = Pasta() + "/temporaria-da-parada";
  const std::string privada = pasta + "/patches-" + std::to_string(::geteuid());
  std::filesystem::create_directories(privada);
  const struct Caso {
    const char* nome;
    std::string arquivo;
    const char* ponto;
    bool pedidaAntes;
    const char* esperado;
  } casos[] = {
      {"XLSX asked before", xlsx, "", true, "parada"},
      {"XLS asked before: seen before the library reads", xls, "spreadsheet-library", true, "parada"},
      {"XLS of cells past the columns kept, asked before: seen in the record walk", larga, "spreadsheet-library",
       true, "parada"},
      {"XLSX signalled at the second checkpoint", xlsx, "spreadsheet-reading", false, "ponto|parada"},
      {"XLS signalled at the second checkpoint", xls, "spreadsheet-reading", false, "ponto|parada"},
      {"XLS signalled once the library read the copy", xls, "spreadsheet-library", false, "ponto|parada"},
      {"XLSX not signalled", xlsx, "", false, "lida"},
      {"XLS not signalled", xls, "", false, "lida"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    int canal[2];
    ASSERT_EQ(::pipe(canal), 0);
    const pid_t filho = ::fork();
    if (filho == 0) {
      ::close(canal[0]);
      ::setenv("PATCHES_TEST_STOP_AT", c.ponto, 1);
      ::setenv("TMPDIR", pasta.c_str(), 1);
      std::signal(SIGTERM, [](int sinal) { core::RequestStop(sinal); });
      if (c.pedidaAntes) core::RequestStop(SIGTERM);
      std::string r;
      try {
        r = planilha::Planilha::Abre(c.arquivo, 13).UltimaLinha() == 5001 ? "lida" : "lida em parte";
      } catch (const core::EAbort&) {
        r = "parada";
      } catch (const std::exception& e) {
        r = e.what();
      }
      (void)!::write(canal[1], r.data(), r.size());
      ::_exit(0);
    }
    ::close(canal[1]);
    std::string r;
    int estado = 0;
    ASSERT_EQ(::waitpid(filho, &estado, WUNTRACED), filho);
    if (WIFSTOPPED(estado)) {
      r = "ponto|";
      // Once the library has read it, the copy is still in the temporary folder.
      if (std::string(c.ponto) == "spreadsheet-library") EXPECT_FALSE(std::filesystem::is_empty(privada));
      ::kill(filho, SIGTERM);
      ::kill(filho, SIGCONT);
      ::waitpid(filho, &estado, 0);
    }
    char b[4096];
    for (ssize_t n; (n = ::read(canal[0], b, sizeof b)) > 0;) r.append(b, static_cast<size_t>(n));
    ::close(canal[0]);
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << estado;
    EXPECT_EQ(r, c.esperado);
    EXPECT_TRUE(std::filesystem::is_empty(privada));
  }
}

}  // namespace leitor_xls_teste
