// The members of the full template through their exports: each member's
// page geometry, observation and filler lines, data block and own text
// rules, on the demo load with a report query of chosen rows. One table over
// the members (member, document, geometry, rows, observation, form values ->
// texts at page, line and column), then the rules a table row cannot show:
// the statements and stamps, the page format some members set, a missing
// column, and the edible page whatever the order of the invoice items.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "ImpressaoCompleta.h"
#include "platform/oradb/Session.h"

namespace {

using certtest::Linha;
using certtest::Linhas;
using certtest::Texto;
using Completa = certtest::ImpressaoCompleta;

// Prints eight exports of the full template and compares the result with expected page positions.
// The first five tests are tables of Caso entries: Confere builds the rows, creates a print object
// from them, sets the company parameter and the form, runs the export, then checks page count,
// whole lines and single writes, in that order. The remaining tests build the print themselves,
// because they look at lot stamps, executed SQL, printer format or a raised error, which a table
// entry cannot describe. Rows have to be final before the print object is created, and parameters
// and form values before the export runs.
constexpr const char* kVivuzezoC = "ex_impressao_certificado_sanitario_vastori_vivuzezo";
constexpr const char* kVivuzezoG = "ex_impressao_guia_transito_vastori_vivuzezo";
constexpr const char* kNerbascoC = "ex_ImpressaoCertificadoSanitarioVastoriNerbasco";
constexpr const char* kNerbascoG = "ex_ImpressaoGuiaTransitoVastoriNerbasco";
constexpr const char* kZuvezoze = "ex_impressao_certificado_sanitario_vastori_zuvezoze";
constexpr const char* kTesqual = "ex_impressao_guia_transito_tesqual";
constexpr const char* kSolmeca = "ex_impressao_certificado_sanitario_solmeca";
constexpr const char* kPirandel = "ex_impressao_certificado_sanitario_pirandel";
// The tests of shared behaviour loop over this array, so an export declared above is covered by
// them only once it is also listed here.
const char* const kMembros[] = {kVivuzezoC, kVivuzezoG, kNerbascoC, kNerbascoG,
                                kZuvezoze,  kTesqual,   kSolmeca,   kPirandel};

// Order numbers that select the edible or the inedible page. Confere copies the number into the
// model row, so all rows of a case belong to one order unless ajusteLinhas changes them.
constexpr int kComestivel = 2701;
constexpr int kNaoComestivel = 2703;

// 18 blanks and the 12 characters of the city fill a field of 30. Written at column 64, the first
// letter therefore lands on column 82, which matters when a test moves the field by two columns.
const std::string kCidade = std::string(18, ' ') + "Chapecó - SC";
// 1234.5 with three decimals, right-aligned in 15 characters: six blanks and nine characters. It
// has to agree with the ",0.000" format and PadLeft 15 in Totais, since a page with a single row
// shows the same text in its product line and its totals line.
const std::string kPeso = "      1.234,500";
// 48 with two decimals, right-aligned in 10 characters, the same width Totais uses for the
// quantity.
const std::string kQuantidade = "     48,00";

using TextosPorColuna = std::map<int, std::string>;  // column -> text

//! Product row n of the default rows at the member's four columns.
TextosPorColuna Produto(int n, int descricao, int peso, int quantidade, int natureza) {
  // The number n counts through the whole report and does not restart on a new page: the 13th row
  // is still "PRODUTO 13" on page 2. The four columns must differ, because a map keeps only the
  // first text given for a repeated key.
  return {{descricao, "PRODUTO " + std::to_string(n)}, {peso, kPeso}, {quantidade, kQuantidade}, {natureza, "CX"}};
}
// The default of 120 is the observation width of every member here except Tesqual, whose cases
// pass 131.
TextosPorColuna Filler(int coluna, int largura = 120) { return {{coluna, std::string(static_cast<size_t>(largura), 'x')}}; }
//! The totals line of a block: invoices at c1, series "0" at c2, page totals of n default rows.
TextosPorColuna Totais(int n, int notas, int serie, int peso, int quantidade) {
  // Here n is the number of rows on that page, not in the report: 13 rows with 12 to a page expect
  // Totais(12) on page 1 and Totais(1) on page 2. For n = 12 the weight is 1234.5 * 12 = 14814,
  // printed "14.814,000" after five blanks, and the quantity is 576, printed "576,00" after four.
  // The invoice number appears once however many rows carry it.
  return {{notas, "1501"},
          {serie, "0"},
          {peso, core::PadLeft(core::FormatFloat(",0.000", 1234.5 * n), 15)},
          {quantidade, core::PadLeft(core::FormatFloat(",0.00", 48.0 * n), 10)}};
}

//! A whole line: these texts at these columns, blanks elsewhere (no texts: a blank line).
struct LinhaEsperada {
  int pagina, linha;
  TextosPorColuna textos;
};
//! One write: the last text written at (page, line, column); nullopt: nothing written there.
struct Escrita {
  int pagina, linha, coluna;
  // An expected nullopt shows that a value did not also land at its alternative column, for
  // example the Year at 148 with nothing at 150.
  std::optional<std::string> texto;
};

// Cases use designated initialisers and name only what differs from the defaults. C++ requires
// those names in declaration order, so moving a field here breaks the tables, and a new field
// needs a default for the existing entries to keep their meaning.
struct Caso {
  const char* nome;
  const char* exportacao;
  int pedido = kComestivel;
  int linhas = 1;
  std::string memo = "";
  // Runs on the form after the print object exists and just before the export, so it can override
  // anything set up earlier, including the memo.
  std::function<void(TF_CertificadoInspecao&)> formulario = {};
  // Runs on the finished row vector before the print object is built from it; this is how a case
  // gives single rows a different description, company, date or observation.
  std::function<void(std::vector<Linha>&)> ajusteLinhas = {};
  // Written to the database in every case, including the default 0, so no case depends on the
  // value the demo load happens to hold.
  int imprimeDados = 0;  // IMPRIME_DADOS_CERTIFICADO of the company
  int paginas = 0;       // 0: not checked
  std::vector<LinhaEsperada> linhasEsperadas = {};
  std::vector<Escrita> escritas = {};
};

// Runs one case from start to finish on its own print object. Being a void function, it is also
// the limit of a fatal assertion: when the export raises, ASSERT_EQ leaves only this call, and the
// loop in the test goes on with the next case.
void Confere(const Caso& c) {
  // The cases of a member share the same assertion lines, so without this trace a failure would
  // not tell which case it came from.
  SCOPED_TRACE(c.nome);
  Linha modelo;
  modelo.pedido = c.pedido;
  auto linhas = Linhas(c.linhas, modelo);
  // The test for an empty function is needed because calling an empty std::function throws
  // std::bad_function_call.
  if (c.ajusteLinhas) c.ajusteLinhas(linhas);
  Completa i(linhas);
  // There is no WHERE clause on purpose of coverage: every row of the table gets the value, so it
  // does not matter which company's parameter the export reads.
  i.f.lib.Exec("UPDATE KAVRO_VEN.PARAMETROS SET IMPRIME_DADOS_CERTIFICADO = :V",
               {{"V", core::Variant(c.imprimeDados)}});
  i.f.form->Memo1->SetText(c.memo);
  if (c.formulario) c.formulario(*i.f.form);
  // An empty string means that the export raised nothing. The position checks below would only add
  // noise after a failed print, hence the fatal form.
  ASSERT_EQ(i.Imprime(c.exportacao), "");
  if (c.paginas > 0) {
    EXPECT_EQ(i.Paginas().size(), static_cast<size_t>(c.paginas));
  }
  // Compares complete lines, so an extra text anywhere on the line fails the case, as does a right
  // text at a wrong column. An empty map demands a blank line.
  for (const LinhaEsperada& e : c.linhasEsperadas)
    EXPECT_EQ(i.Em(e.pagina, e.linha), Texto(e.textos)) << "page " << e.pagina << " line " << e.linha;
  // Looks at the last write that starts exactly at the given position and ignores the rest of the
  // line. Cases use it when one cell is the point, or when two texts overlap and the printed line
  // no longer shows both.
  for (const Escrita& e : c.escritas)
    EXPECT_EQ(i.Escrito(e.pagina, e.linha, e.coluna), e.texto)
        << "page " << e.pagina << " at " << e.linha << "/" << e.coluna;
}

//! Lines primeira..ultima of page p as filler lines from coluna.
std::vector<LinhaEsperada> Fillers(int p, int primeira, int ultima, int coluna, int largura = 120) {
  // Both ends are included: 18 to 28 gives 11 lines. When primeira is greater than ultima the
  // result is empty, so the call can be joined to other lists without a special case.
  std::vector<LinhaEsperada> r;
  for (int l = primeira; l <= ultima; ++l) r.push_back({p, l, Filler(coluna, largura)});
  return r;
}
// Lets a case join fixed lines and Fillers inside one initialiser. A braced list cannot be an
// operand of +, which is why the tables spell out std::vector<LinhaEsperada> around theirs. The
// left operand is taken by value, so a chain of + extends its own copy.
std::vector<LinhaEsperada> operator+(std::vector<LinhaEsperada> a, const std::vector<LinhaEsperada>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// --- Vivuzezo: 12 product lines from line 17, block on lines 29 to 47 ----------------------

TEST(MembrosCompletos, Vivuzezo) {
  // Two different letters make the wrap visible: with lines of 120 characters the first must hold
  // only "a" and the second the 80 "b".
  const std::string a200 = std::string(120, 'a') + std::string(80, 'b');
  const Caso casos[] = {
      {.nome = "certificate, one row: product line, filler lines and the whole block",
       .exportacao = kVivuzezoC,
       .ajusteLinhas = [](std::vector<Linha>& l) { l[0].descricao = "PICANHA"; },
       .paginas = 1,
       .linhasEsperadas =
           std::vector<LinhaEsperada>{{1, 16, {}},
                                      {1, 17, {{8, "PICANHA"}, {85, kPeso}, {106, kQuantidade}, {130, "CX"}}}} +
           Fillers(1, 18, 28, 8) +
           std::vector<LinhaEsperada>{{1, 29, Totais(1, 30, 60, 85, 106)},
                                      {1, 33, {{37, "CONCORDIA - SC"}, {106, "FRIGORIFICO VALE VERDE"}}},
                                      {1, 35, {{37, "VALE VERDE"}, {106, "CLIENTE PLANALTO"}}},
                                      {1, 37, {{40, "SIF - 1234"}, {106, "TRANSPORTES SUL"}}},
                                      {1, 39, {{34, "ROD: MKX4B21"}, {106, "LAGES - SC"}}},
                                      {1, 41, {{106, "004512"}}},
                                      {1, 43, {}},
                                      {1, 47, {{64, kCidade}, {101, "16"}, {117, "Dezembro"}, {150, "2026"}}}}},
      {.nome = "inedible certificate: City two columns left, the rest as edible",
       .exportacao = kVivuzezoC,
       .pedido = kNaoComestivel,
       .formulario = [](TF_CertificadoInspecao& f) {
         f.edGrau1->SetText("-18");
         f.edVias->SetValue(3);
       },
       .linhasEsperadas = {{1, 17, Produto(1, 8, 85, 106, 130)},
                           {1, 29, [] {
                              TextosPorColuna t = Totais(1, 30, 60, 85, 106);
                              t[132] = "-18 GRAUS";
                              return t;
                            }()},
                           {1, 39, {{34, "ROD: MKX4B21"}, {106, "LAGES - SC"}}},
                           {1, 43, {{85, "03"}}},
                           {1, 47, {{62, kCidade}, {101, "16"}, {117, "Dezembro"}, {150, "2026"}}}}},
      {.nome = "13 rows: the 13th opens page 2 after a block of the first 12",
       .exportacao = kVivuzezoC,
       .linhas = 13,
       .paginas = 2,
       .linhasEsperadas = std::vector<LinhaEsperada>{{1, 17, Produto(1, 8, 85, 106, 130)},
                                                     {1, 28, Produto(12, 8, 85, 106, 130)},
                                                     {1, 29, Totais(12, 30, 60, 85, 106)},
                                                     {2, 17, Produto(13, 8, 85, 106, 130)}} +
                          Fillers(2, 18, 28, 8) + std::vector<LinhaEsperada>{{2, 29, Totais(1, 30, 60, 85, 106)}}},
      {.nome = "five rows and 200 characters: filler lines 22 to 26, the observation on 27 and 28",
       .exportacao = kVivuzezoC,
       .linhas = 5,
       .memo = a200,
       .paginas = 1,
       .linhasEsperadas = std::vector<LinhaEsperada>{{1, 21, Produto(5, 8, 85, 106, 130)}} + Fillers(1, 22, 26, 8) +
                          std::vector<LinhaEsperada>{{1, 27, {{8, std::string(120, 'a')}}},
                                                     {1, 28, {{8, std::string(80, 'b')}}}}},
      {.nome = "edible guide, value 1: the last block's Year at 148, Transport at 34",
       .exportacao = kVivuzezoG,
       .linhas = 13,
       .imprimeDados = 1,
       .paginas = 2,
       .linhasEsperadas = {{1, 33, {{37, "CONCORDIA - SC"}, {107, "FRIGORIFICO VALE VERDE"}}},
                           {1, 39, {{34, "ROD: MKX4B21"}, {107, "LAGES - SC"}}},
                           {1, 47, {{64, kCidade}, {101, "16"}, {117, "Dezembro"}, {150, "2026"}}},
                           {2, 47, {{64, kCidade}, {101, "16"}, {117, "Dezembro"}, {148, "2026"}}}}},
      {.nome = "inedible guide, value 1: Transport at 37, the Year at 150",
       .exportacao = kVivuzezoG,
       .pedido = kNaoComestivel,
       .imprimeDados = 1,
       .linhasEsperadas = {{1, 17, Produto(1, 8, 85, 106, 130)},
                           {1, 39, {{37, "ROD: MKX4B21"}, {107, "LAGES - SC"}}},
                           {1, 47, {{64, kCidade}, {101, "16"}, {117, "Dezembro"}, {150, "2026"}}}}},
      {.nome = "an emission date typed on the form",
       .exportacao = kVivuzezoG,
       .formulario = [](TF_CertificadoInspecao& f) { f.edit_data_emissao->SetDate(core::EncodeDate(2024, 3, 5)); },
       .linhasEsperadas = {{1, 47, {{64, kCidade}, {101, "05"}, {117, "Março"}, {150, "2024"}}}}},
  };
  for (const Caso& c : casos) Confere(c);
}

// --- Nerbasco: the template certificate's edible page for both geometries ----------------------

TEST(MembrosCompletos, Nerbasco) {
  const Caso casos[] = {
      {.nome = "inedible certificate prints the edible page",
       .exportacao = kNerbascoC,
       .pedido = kNaoComestivel,
       .paginas = 1,
       .linhasEsperadas =
           std::vector<LinhaEsperada>{{1, 15, {}}, {1, 16, Produto(1, 8, 80, 103, 122)}} + Fillers(1, 17, 33, 8) +
           std::vector<LinhaEsperada>{{1, 34, {}},
                                      {1, 35, Totais(1, 30, 60, 80, 103)},
                                      {1, 43, {{36, "ROD: MKX4B21 / QJT7C09"}, {106, "LAGES - SC"}}},
                                      {1, 50, {{64, kCidade}, {101, "16"}, {115, "Dezembro"}, {150, "2026"}}}}},
      {.nome = "19 rows: the 19th opens page 2 on line 16",
       .exportacao = kNerbascoC,
       .linhas = 19,
       .paginas = 2,
       .linhasEsperadas = {{1, 33, Produto(18, 8, 80, 103, 122)},
                           {1, 35, Totais(18, 30, 60, 80, 103)},
                           {2, 16, Produto(19, 8, 80, 103, 122)}}},
      {.nome = "two reserved lines: the observation on 32 and 33 after row 16, row 17 opens page 2",
       .exportacao = kNerbascoC,
       .pedido = kNaoComestivel,
       .linhas = 17,
       .memo = std::string(130, 'o'),
       .paginas = 2,
       .linhasEsperadas = {{1, 31, Produto(16, 8, 80, 103, 122)},
                           {1, 32, {{8, std::string(120, 'o')}}},
                           {1, 33, {{8, std::string(10, 'o')}}},
                           {2, 16, Produto(17, 8, 80, 103, 122)}}},
      {.nome = "edible guide, value 1: the last block's Year at 50/148",
       .exportacao = kNerbascoG,
       .imprimeDados = 1,
       .escritas = {{1, 50, 148, "2026"}, {1, 50, 150, std::nullopt}, {1, 50, 101, "16"}}},
      {.nome = "inedible guide, value 1: the Year stays at 50/150",
       .exportacao = kNerbascoG,
       .pedido = kNaoComestivel,
       .imprimeDados = 1,
       .escritas = {{1, 16, 8, "PRODUTO 1"}, {1, 50, 150, "2026"}, {1, 50, 148, std::nullopt}}},
  };
  for (const Caso& c : casos) Confere(c);
}

// --- Zuvezoze: 16 product lines from line 20, block on lines 38 to 53 --------------------------

TEST(MembrosCompletos, Zuvezoze) {
  const auto hora = [](TF_CertificadoInspecao& f) { f.PelquinDateTimeEdit3->SetTime(core::EncodeTime(14, 30, 0, 0)); };
  const Caso casos[] = {
      {.nome = "one row: its columns, filler lines 21 to 35, the block with XXXXXX and a short Year",
       .exportacao = kZuvezoze,
       .paginas = 1,
       .linhasEsperadas =
           std::vector<LinhaEsperada>{{1, 20, Produto(1, 8, 77, 100, 130)}} + Fillers(1, 21, 35, 8) +
           std::vector<LinhaEsperada>{{1, 36, {}},
                                      {1, 38, Totais(1, 30, 60, 77, 100)},
                                      {1, 40, {{37, "CONCORDIA - SC"}, {110, "FRIGORIFICO VALE VERDE"}}},
                                      {1, 42, {{37, "VALE VERDE"}, {112, "CLIENTE PLANALTO"}}},
                                      {1, 44, {{40, "SIF - 1234"}, {112, "TRANSPORTES SUL"}}},
                                      {1, 46, {{34, "ROD: MKX4B21 / QJT7C09"}, {115, "LAGES - SC"}}},
                                      {1, 48, {{49, "XXXXXX"}, {115, "004512"}}},
                                      {1, 53, {{64, kCidade}, {101, "16"}, {117, "Dezembro"}, {150, "26"}}}}},
      {.nome = "17 rows: the 17th opens page 2; XXXXXX in every block",
       .exportacao = kZuvezoze,
       .linhas = 17,
       .paginas = 2,
       .linhasEsperadas = {{1, 35, Produto(16, 8, 77, 100, 130)},
                           {1, 38, Totais(16, 30, 60, 77, 100)},
                           {1, 48, {{49, "XXXXXX"}, {112, "004512"}}},
                           {2, 20, Produto(17, 8, 77, 100, 130)},
                           {2, 48, {{49, "XXXXXX"}, {115, "004512"}}}}},
      {.nome = "121 to 240 characters: 14 rows on 20 to 33, the observation on 34 and 35",
       .exportacao = kZuvezoze,
       .linhas = 14,
       .memo = std::string(121, 'z'),
       .paginas = 1,
       .linhasEsperadas = {{1, 33, Produto(14, 8, 77, 100, 130)},
                           {1, 34, {{8, std::string(120, 'z')}}},
                           {1, 35, {{8, "z"}}}}},
      {.nome = "a seal time of 14:30",
       .exportacao = kZuvezoze,
       .linhas = 17,
       .formulario = hora,
       .escritas = {{1, 48, 49, "14:30:00"}, {2, 48, 49, "14:30:00"}}},
      {.nome = "edible last block: a typed destination stays at 112, the seal number moves to 115",
       .exportacao = kZuvezoze,
       .linhas = 17,
       .formulario = [](TF_CertificadoInspecao& f) { f.edit_destino->SetText("ITAJAI - SC"); },
       .escritas = {{1, 46, 112, "ITAJAI - SC"},
                    {2, 46, 112, "ITAJAI - SC"},
                    {2, 46, 115, std::nullopt},
                    {1, 48, 112, "004512"},
                    {2, 48, 115, "004512"}}},
      {.nome = "inedible: Degrees 130, City 62, the seal number of a break among the rows and the last "
               "consignee at 115",
       .exportacao = kZuvezoze,
       .pedido = kNaoComestivel,
       .linhas = 17,
       .formulario = [](TF_CertificadoInspecao& f) { f.edGrau1->SetText("-12"); },
       .linhasEsperadas = {{1, 20, Produto(1, 8, 77, 100, 130)}, {2, 20, Produto(17, 8, 77, 100, 130)}},
       .escritas = {{1, 38, 130, "-12 GRAUS"},
                    {1, 48, 115, "004512"},
                    {2, 48, 112, "004512"},
                    {1, 42, 112, "CLIENTE PLANALTO"},
                    {2, 42, 115, "CLIENTE PLANALTO"},
                    {2, 46, 112, "LAGES - SC"},
                    {1, 53, 62, kCidade}}},
      {.nome = "inedible, a typed consignee of 50 characters: its first 36 at 112 in the last block too",
       .exportacao = kZuvezoze,
       .pedido = kNaoComestivel,
       .formulario = [](TF_CertificadoInspecao& f) { f.edit_consignatario->SetText(std::string(36, 'c') + "XYZ" + std::string(11, 'd')); },
       .escritas = {{1, 42, 112, std::string(36, 'c')}, {1, 42, 115, std::nullopt}}},
      {.nome = "DIVERSOS whole, a typed emission date with a two-digit Year",
       .exportacao = kZuvezoze,
       .formulario = [](TF_CertificadoInspecao& f) {
         // With 2 selected, the case expects "DIVERSOS" in place of both the consignee and the
         // destination of the rows. The typed date also replaces the row's own, and its Year is
         // cut to "24".
         f.quantidadeSelecionada = 2;
         f.edit_data_emissao->SetDate(core::EncodeDate(2024, 3, 5));
       },
       .linhasEsperadas = {{1, 53, {{64, kCidade}, {101, "05"}, {117, "Março"}, {150, "24"}}}},
       .escritas = {{1, 42, 112, "DIVERSOS"}, {1, 46, 115, "DIVERSOS"}}},
  };
  for (const Caso& c : casos) Confere(c);
}

// --- Tesqual: 14 product lines from line 17 at column 1, 131-character observation lines ----------

TEST(MembrosCompletos, Tesqual) {
  const Caso casos[] = {
      {.nome = "4 rows, no observation: filler lines of 131 on 21 to 30, the block to line 49",
       .exportacao = kTesqual,
       .linhas = 4,
       .paginas = 1,
       .linhasEsperadas =
           std::vector<LinhaEsperada>{{1, 17, Produto(1, 1, 68, 86, 108)}, {1, 20, Produto(4, 1, 68, 86, 108)}} +
           Fillers(1, 21, 30, 1, 131) +
           std::vector<LinhaEsperada>{{1, 31, {}},
                                      {1, 33, Totais(4, 18, 41, 68, 86)},
                                      {1, 36, {{22, "CONCORDIA - SC"}, {83, "FRIGORIFICO VALE VERDE"}}},
                                      {1, 38, {{22, "VALE VERDE"}, {83, "CLIENTE PLANALTO"}}},
                                      {1, 40, {{32, "SIF - 1234"}, {83, "TRANSPORTES SUL"}}},
                                      {1, 42, {{25, "ROD: MKX4B21 / QJT7C09"}, {83, "LAGES - SC"}}},
                                      {1, 44, {{83, "004512"}}},
                                      {1, 49, {{33, kCidade}, {73, "15"}, {83, "Dezembro"}, {123, "2026"}}}}},
      {.nome = "131 characters reserve line 30",
       .exportacao = kTesqual,
       .linhas = 3,
       .memo = std::string(131, 't'),
       .linhasEsperadas = Fillers(1, 20, 29, 1, 131) + std::vector<LinhaEsperada>{{1, 30, {{1, std::string(131, 't')}}}}},
      {.nome = "132 characters reserve 29 and 30, the 132nd alone on 30",
       .exportacao = kTesqual,
       .linhas = 3,
       .memo = std::string(131, 't') + "u",
       .linhasEsperadas = Fillers(1, 20, 28, 1, 131) +
                          std::vector<LinhaEsperada>{{1, 29, {{1, std::string(131, 't')}}}, {1, 30, {{1, "u"}}}}},
      {.nome = "15 rows: the 15th opens page 2 after a block of the first 14, the Year at 123 with value 1",
       .exportacao = kTesqual,
       .linhas = 15,
       .imprimeDados = 1,
       .paginas = 2,
       .linhasEsperadas = {{1, 30, Produto(14, 1, 68, 86, 108)},
                           {1, 33, Totais(14, 18, 41, 68, 86)},
                           {2, 17, Produto(15, 1, 68, 86, 108)},
                           {2, 49, {{33, kCidade}, {73, "15"}, {83, "Dezembro"}, {123, "2026"}}}}},
      {.nome = "a first row without emission date prints today",
       .exportacao = kTesqual,
       .ajusteLinhas = [](std::vector<Linha>& l) { l[0].emissao = std::nullopt; },
       .linhasEsperadas = {{1, 49, {{33, kCidade}, {73, "16"}, {83, "Dezembro"}, {123, "2026"}}}}},
  };
  for (const Caso& c : casos) Confere(c);
}

// --- Solmeca: 16 (edible) or 14 (inedible) lines from line 18, every column 4 to the right ---------

TEST(MembrosCompletos, Solmeca) {
  // Builds a row adjuster that gives the first row one company and all later rows another:
  // empresa(6, 3) on 15 rows sets 6 on row 1 and 3 on rows 2 to 15. The pairs (6, 3) and (3, 6)
  // together show that only the first row decides the shipper.
  const auto empresa = [](int primeira, int depois) {
    // Captures by value, because the returned function is stored in the case and runs after
    // primeira and depois have gone out of scope.
    return [=](std::vector<Linha>& l) {
      for (size_t n = 0; n < l.size(); ++n) l[n].empresa = n == 0 ? primeira : depois;
    };
  };
  // The first product line is 18 in both layouts, but the area ends on 33 for edible orders and on
  // 31 for inedible ones, so page 2 starts with row 17 or row 15. The first case types a date of
  // March 2024 and still expects the 16th: with parameter value 0 this member prints the current
  // day, with value 1 the emission date of the rows.
  const Caso casos[] = {
      {.nome = "edible: row on 18 at 12/84/107/126, block lines 35 to 49, today's date with value 0",
       .exportacao = kSolmeca,
       .formulario = [](TF_CertificadoInspecao& f) { f.edit_data_emissao->SetDate(core::EncodeDate(2024, 3, 5)); },
       .linhasEsperadas =
           std::vector<LinhaEsperada>{{1, 17, {}}, {1, 18, Produto(1, 12, 84, 107, 126)}} + Fillers(1, 19, 33, 12) +
           std::vector<LinhaEsperada>{{1, 35, Totais(1, 34, 64, 84, 107)},
                                      {1, 37, {{41, "CONCORDIA - SC"}, {110, "FRIGORIFICO VALE VERDE"}}},
                                      {1, 41, {{53, "SIF - 1234"}, {110, "TRANSPORTES SUL"}}},
                                      {1, 43, {{40, "ROD: MKX4B21 / QJT7C09"}, {110, "LAGES - SC"}}},
                                      {1, 49, {{57, kCidade}, {96, "16"}, {112, "Dezembro"}, {146, "2026"}}}}},
      {.nome = "edible, value 1: the emission date on line 49 at 96/112/146",
       .exportacao = kSolmeca,
       .imprimeDados = 1,
       .linhasEsperadas = {{1, 49, {{57, kCidade}, {96, "15"}, {112, "Dezembro"}, {146, "2026"}}}}},
      {.nome = "inedible: row on 18 at 12/82/104/123",
       .exportacao = kSolmeca,
       .pedido = kNaoComestivel,
       .imprimeDados = 1,
       .linhasEsperadas = {{1, 18, Produto(1, 12, 82, 104, 123)},
                           {1, 34, Totais(1, 34, 64, 82, 104)},
                           {1, 49, {{66, kCidade}, {105, "15"}, {119, "Dezembro"}, {154, "2026"}}}}},
      {.nome = "17 edible rows: page 2 has row 17 on 18 and filler lines 19 to 33",
       .exportacao = kSolmeca,
       .linhas = 17,
       .paginas = 2,
       .linhasEsperadas = std::vector<LinhaEsperada>{{1, 33, Produto(16, 12, 84, 107, 126)},
                                                     {2, 18, Produto(17, 12, 84, 107, 126)}} +
                          Fillers(2, 19, 33, 12) + std::vector<LinhaEsperada>{{2, 34, {}}}},
      {.nome = "15 inedible rows: row 15 on 18, filler lines 19 to 31",
       .exportacao = kSolmeca,
       .pedido = kNaoComestivel,
       .linhas = 15,
       .paginas = 2,
       .linhasEsperadas = std::vector<LinhaEsperada>{{1, 31, Produto(14, 12, 82, 104, 123)},
                                                     {2, 18, Produto(15, 12, 82, 104, 123)}} +
                          Fillers(2, 19, 31, 12) + std::vector<LinhaEsperada>{{2, 32, {}}}},
      {.nome = "inedible, first row of company 6: the fixed shipper in every block",
       .exportacao = kSolmeca,
       .pedido = kNaoComestivel,
       .linhas = 15,
       .formulario = [](TF_CertificadoInspecao& f) { f.edit_embarcador->SetText("EMBARCADOR E"); },
       .ajusteLinhas = empresa(6, 3),
       .escritas = {{1, 40, 110, "IND. COM. ALIM. TAVESSIN LTDA"}, {2, 40, 110, "IND. COM. ALIM. TAVESSIN LTDA"}}},
      {.nome = "inedible, first row of company 2",
       .exportacao = kSolmeca,
       .pedido = kNaoComestivel,
       .ajusteLinhas = empresa(2, 2),
       .escritas = {{1, 40, 110, "FRIGORIFICO VASTORI S/A"}}},
      {.nome = "inedible, first row of company 2 with the transfer tab: edtEmbarcador",
       .exportacao = kSolmeca,
       .pedido = kNaoComestivel,
       .formulario = [](TF_CertificadoInspecao& f) {
         // The tick switches the shipper to edtEmbarcador, a different control from the
         // edit_embarcador used in an earlier case. The rows keep company 2, so the case also
         // shows that the tab wins over the fixed shipper of that company.
         f.CheckBox2->SetChecked(true);
         f.edtEmbarcador->SetText("EMBARCADOR T");
       },
       .ajusteLinhas = empresa(2, 2),
       .escritas = {{1, 40, 110, "EMBARCADOR T"}}},
      {.nome = "inedible, a later company-6 row after a first row of company 3 changes nothing",
       .exportacao = kSolmeca,
       .pedido = kNaoComestivel,
       .linhas = 15,
       .ajusteLinhas = empresa(3, 6),
       .escritas = {{1, 40, 110, "TRANSPORTES SUL"}, {2, 40, 110, "TRANSPORTES SUL"}}},
      {.nome = "edible ignores the company code",
       .exportacao = kSolmeca,
       .ajusteLinhas = empresa(6, 6),
       .escritas = {{1, 41, 110, "TRANSPORTES SUL"}}},
      {.nome = "the memo untrimmed: its line break and trailing blanks stay",
       .exportacao = kSolmeca,
       .memo = "ABC\n",
       .ajusteLinhas = [](std::vector<Linha>& l) { l[0].observacao = "DEF"; },
       .linhasEsperadas = {{1, 33, {{12, "ABC   DEF"}}}}},
  };
  for (const Caso& c : casos) Confere(c);
}

// --- Pirandel: 16 lines from 20 (edible) or 11 from 24 (inedible), block down to line 53 ------------

TEST(MembrosCompletos, Pirandel) {
  const Caso casos[] = {
      {.nome = "edible: the fixed sender, the origin without EdtSIF, the vehicle's plate",
       .exportacao = kPirandel,
       .formulario = [](TF_CertificadoInspecao& f) {
         f.EdtSIF->SetText("4321");
         f.edit_remetente->SetText("REMETENTE E");
       },
       .linhasEsperadas =
           std::vector<LinhaEsperada>{{1, 19, {}}, {1, 20, Produto(1, 8, 80, 103, 122)}} + Fillers(1, 21, 35, 8) +
           std::vector<LinhaEsperada>{{1, 36, {}},
                                      {1, 37, Totais(1, 30, 60, 80, 103)},
                                      {1, 40, {{37, "CONCORDIA - SC"}, {106, "FRIGORIFICO PIRANDEL LTDA"}}},
                                      {1, 41, {{37, "VALE VERDE"}, {110, "CLIENTE PLANALTO"}}},
                                      {1, 43, {{49, "SIF - 1234"}, {110, "TRANSPORTES SUL"}}},
                                      {1, 44, {{36, "ROD: MKX4B21"}, {106, "LAGES - SC"}}},
                                      {1, 45, {{106, "004512"}}},
                                      {1, 53, {{64, kCidade}, {101, "15"}, {115, "Dezembro"}, {150, "2026"}}}}},
      {.nome = "inedible: the Sender over the Degrees on line 39, the block at its own positions",
       .exportacao = kPirandel,
       .pedido = kNaoComestivel,
       .formulario = [](TF_CertificadoInspecao& f) {
         f.edGrau1->SetText("-18");
         f.edVias->SetValue(2);
         // A one-digit hour checks the leading zero: the block has to show "06:15:00" at column
         // 49, on the same line as the plate and the destination.
         f.PelquinDateTimeEdit3->SetTime(core::EncodeTime(6, 15, 0, 0));
       },
       .linhasEsperadas = {{1, 24, Produto(1, 8, 78, 100, 119)},
                           {1, 36, Totais(1, 30, 60, 78, 100)},
                           {1, 45, {{36, "ROD: MKX4B21"}, {49, "06:15:00"}, {106, "LAGES - SC"}}},
                           {1, 47, {{110, "004512"}}},
                           {1, 50, {{88, "02"}}},
                           {1, 53, {{52, kCidade}, {86, "15"}, {105, "Dezembro"}, {140, "2026"}}}},
       // On paper the Sender's letters print over the Degrees' where both have one.
       .escritas = {{1, 39, 37, "CONCORDIA - SC"}, {1, 39, 120, "-18 GRAUS"}, {1, 39, 106, "FRIGORIFICO PIRANDEL LTDA"}}},
      {.nome = "transfer tab ticked: edtRemetente",
       .exportacao = kPirandel,
       .formulario = [](TF_CertificadoInspecao& f) {
         // With the tab ticked the sender is read from edtRemetente and replaces the fixed name.
         // The first case fills edit_remetente instead, the other control, and expects no effect.
         f.CheckBox2->SetChecked(true);
         f.edtRemetente->SetText("REMETENTE T");
       },
       .escritas = {{1, 40, 106, "REMETENTE T"}}},
      {.nome = "inedible, 200 characters, 10 rows: rows on 24 to 32, the observation on 33 and 34",
       .exportacao = kPirandel,
       .pedido = kNaoComestivel,
       .linhas = 10,
       .memo = std::string(200, 'p'),
       .paginas = 2,
       .linhasEsperadas = {{1, 32, Produto(9, 8, 78, 100, 119)},
                           {1, 33, {{8, std::string(120, 'p')}}},
                           {1, 34, {{8, std::string(80, 'p')}}},
                           {2, 24, Produto(10, 8, 78, 100, 119)}}},
      {.nome = "edible, 900 characters, 8 rows: rows on 20 to 27, the observation on 28 to 35",
       .exportacao = kPirandel,
       .linhas = 8,
       .memo = std::string(900, 'q'),
       .paginas = 1,
       .linhasEsperadas = {{1, 27, Produto(8, 8, 80, 103, 122)},
                           {1, 28, {{8, std::string(120, 'q')}}},
                           {1, 35, {{8, std::string(60, 'q')}}},
                           {1, 36, {}}}},
      {.nome = "edible, 17 rows, value 0: today's date on page 1's block, the emission date on page 2's",
       .exportacao = kPirandel,
       .linhas = 17,
       .paginas = 2,
       .linhasEsperadas = {{1, 53, {{64, kCidade}, {101, "16"}, {115, "Dezembro"}, {150, "2026"}}},
                           {2, 53, {{64, kCidade}, {101, "15"}, {115, "Dezembro"}, {150, "2026"}}}}},
      {.nome = "edible, 30 rows, 200 characters, value 0: today's date also at the closing loop's break",
       .exportacao = kPirandel,
       .linhas = 30,
       .memo = std::string(200, 'r'),
       .paginas = 3,
       .linhasEsperadas = {{1, 33, Produto(14, 8, 80, 103, 122)},
                           {1, 35, {{8, std::string(80, 'r')}}},
                           {2, 35, Produto(30, 8, 80, 103, 122)},
                           {3, 33, Filler(8)},
                           {3, 34, {{8, std::string(120, 'r')}}},
                           {3, 35, {{8, std::string(80, 'r')}}}},
       .escritas = {{1, 53, 101, "16"}, {2, 53, 101, "16"}, {3, 53, 101, "15"}}},
      {.nome = "the memo untrimmed: its line break and trailing blanks stay",
       .exportacao = kPirandel,
       .memo = "ABC \n",
       .ajusteLinhas = [](std::vector<Linha>& l) { l[0].observacao = "DEF"; },
       .linhasEsperadas = {{1, 35, {{8, "ABC    DEF"}}}}},
      {.nome = "edible, 17 rows, value 1: the emission date on both",
       .exportacao = kPirandel,
       .linhas = 17,
       .imprimeDados = 1,
       .escritas = {{1, 53, 101, "15"}, {2, 53, 101, "15"}}},
      {.nome = "inedible, 12 rows, value 0: the emission date on both",
       .exportacao = kPirandel,
       .pedido = kNaoComestivel,
       .linhas = 12,
       .paginas = 2,
       .linhasEsperadas = std::vector<LinhaEsperada>{{1, 34, Produto(11, 8, 78, 100, 119)},
                                                     {2, 24, Produto(12, 8, 78, 100, 119)}} +
                          Fillers(2, 25, 34, 8),
       .escritas = {{1, 53, 86, "15"}, {2, 53, 86, "15"}}},
  };
  // The two memo cases of Solmeca and Pirandel belong together: "ABC" with a line break gives
  // three blanks before "DEF", and one more blank typed before the break gives four, so nothing
  // typed at the end of the memo is dropped.
  for (const Caso& c : casos) Confere(c);
}

// --- What every member shares ----------------------------------------------------------------

TEST(MembrosCompletos, AnObservationOnlyOnTheLastRowIsPrintedOnceAndThePrintEnds) {
  for (const char* exportacao : kMembros) {
    SCOPED_TRACE(exportacao);
    auto linhas = Linhas(3);
    // Only the last row carries the text, so a member that looked just at the first row would miss
    // it, and one that printed it for each row or page would exceed the single occurrence expected
    // below.
    linhas.back().observacao = "CARGA LACRADA";
    Completa i(linhas);
    // In a test body a fatal assertion leaves the whole test, so the members after a failing one
    // are not run, unlike in the tables, where Confere contains the failure.
    ASSERT_EQ(i.Imprime(exportacao), "");
    EXPECT_EQ(i.Paginas().size(), 1u);
    EXPECT_EQ(i.f.Vezes("CARGA LACRADA"), 1);
  }
}

// Orders 2705 and 2706 hold an edible and an inedible product, their
// invoice items inserted in opposite orders: both print the edible page.
TEST(MembrosCompletos, AnOrderWithEdibleAndInedibleProductsPrintsTheEdiblePage) {
  struct Caso {
    const char* exportacao;
    int linha, coluna;  // where the edible page puts the first row's weight
  };
  // These positions tell the two pages apart: on the inedible page the same weight would be at
  // 18/82 for the first member and at 24/78 for the second, and the lookup would then not find it
  // here.
  const Caso casos[] = {{kSolmeca, 18, 84}, {kPirandel, 20, 80}};
  for (const Caso& c : casos) {
    // A result that depended on which item is read first would pass for one of these orders and
    // fail for the other, so both are needed.
    for (int pedido : {2705, 2706}) {
      SCOPED_TRACE(std::string(c.exportacao) + " " + std::to_string(pedido));
      Linha l;
      l.pedido = pedido;
      Completa i({l});
      i.PedidosComestivelENao();
      ASSERT_EQ(i.Imprime(c.exportacao), "");
      EXPECT_EQ(i.Escrito(1, c.linha, c.coluna), kPeso);
    }
  }
}

TEST(MembrosCompletos, WithoutProductsEachMemberAbortsBeforePrintingOrStamping) {
  for (const char* exportacao : kMembros) {
    SCOPED_TRACE(exportacao);
    Linha l;
    // For this order the edible check finds no products, although the report query itself has a
    // row.
    l.pedido = 2799;
    Completa i({l});
    // Taken before the export and compared afterwards, so the test shows that no lot changed
    // without stating what the lots contain.
    const auto lotes = i.f.Lotes();
    // "abort" is how the fixture reports a core::EAbort, which carries no text for the user. The
    // message therefore has to be read from the interaction object on the next line.
    EXPECT_EQ(i.Imprime(exportacao), "abort");
    EXPECT_EQ(i.f.interaction.LastMessage().text, "Não há produtos para imprimir!");
    EXPECT_TRUE(i.f.Escritas().empty());
    EXPECT_EQ(i.f.Lotes(), lotes);
  }
}

// The statements each member runs, as the stand-in sees them: the edible
// check once, the stamp block for every row (certificates) or once
// (guides), with the member's program tags on their lines.
TEST(MembrosCompletos, EachMemberRunsItsTaggedStatementsAndStampsByDocument) {
  struct Caso {
    const char* exportacao;
    std::string selectComestivel;   // line 1 of the edible check
    std::string cursor, atualizacao;  // lines 2 and 16 of the stamp block
    int marcacoes;                  // stamp blocks for 3 rows
  };
  const std::string select = "SELECT DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL ";
  const std::string update = "   UPDATE KAVRO_PCP.LOTE_ENTRADA";
  const std::string cursor6111 = "FOR REG IN (SELECT /*PRG# 6111*/ LE.ID_LOTE_ENTRADA";
  const std::string cursorGuia = "FOR REG IN (SELECT LE.ID_LOTE_ENTRADA";
  // The tags do not follow one pattern, so each is spelled out. Both Nerbasco exports tag their
  // UPDATE, but only the guide tags the edible check; two certificates share the cursor tag 6111;
  // and two guides have no tag at all.
  const Caso casos[] = {
      {kVivuzezoC, select, cursor6111, update, 3},
      {kVivuzezoG, select, cursorGuia, update, 1},
      {kNerbascoC, select, "FOR REG IN (SELECT /*PRG# 8274*/ LE.ID_LOTE_ENTRADA",
       "   UPDATE /*PRG# 8274*/ KAVRO_PCP.LOTE_ENTRADA", 3},
      {kNerbascoG, "SELECT /*PRG# 8273*/ DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL ",
       "FOR REG IN (SELECT /*PRG# 8273*/ LE.ID_LOTE_ENTRADA", "   UPDATE /*PRG# 8273*/ KAVRO_PCP.LOTE_ENTRADA", 1},
      {kZuvezoze, select, cursor6111, update, 3},
      {kTesqual, select, cursorGuia, update, 1},
      {kSolmeca, select, "FOR REG IN (SELECT /*PRG# 8159*/ LE.ID_LOTE_ENTRADA", update, 3},
      {kPirandel, select, "FOR REG IN (SELECT /*PRG# 8165*/ LE.ID_LOTE_ENTRADA", update, 3},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.exportacao);
    auto linhas = Linhas(3);
    linhas[1].produto = 2702;  // order 2701's lots 2701 and 2702; the third row stamps 2701 again
    Completa i(linhas);
    i.f.form->numeroDocumento = 9001;
    std::vector<std::vector<std::string>> comestivel, marcacao;
    // The fault hook serves as a recorder here: it looks at each statement and returns an empty
    // text, and the export is still expected to finish without an error. It is installed after the
    // print object is built, so statements run by the constructor are not recorded.
    i.f.lib.Server().InjectFault([&](const oradb::StatementProbe& p) {
      std::vector<std::string> linhasSql;
      // The probe hands over the SQL as a string view, so it is copied into a string for the
      // stream to read.
      std::istringstream in{std::string(p.sql)};
      for (std::string l; std::getline(in, l);) {
        // Removes the carriage return that getline leaves when a statement separates its lines
        // with CR LF, so the comparisons work with either line ending.
        if (!l.empty() && l.back() == '\r') l.pop_back();
        linhasSql.push_back(l);
      }
      if (p.sql.find("COMESTIVEL") != std::string_view::npos) comestivel.push_back(linhasSql);
      // Requiring BEGIN at position 0 keeps only the PL/SQL blocks that stamp and leaves out other
      // statements that mention the same table.
      if (p.sql.find("LOTE_ENTRADA") != std::string_view::npos && p.sql.find("BEGIN") == 0) marcacao.push_back(linhasSql);
      return std::string();
    });
    ASSERT_EQ(i.Imprime(c.exportacao), "");
    // The hook holds references to the two vectors, which are declared after the print object and
    // so are destroyed before it. Removing it here keeps the query behind Lotes, and anything run
    // while the print object is torn down, away from them.
    i.f.lib.Server().InjectFault({});
    // One check for three rows: the choice of page is made once per print. The sizes are asserted
    // fatally because the lines below index into these vectors.
    ASSERT_EQ(comestivel.size(), 1u);
    ASSERT_EQ(comestivel[0].size(), 7u);
    EXPECT_EQ(comestivel[0][0], c.selectComestivel);
    ASSERT_EQ(marcacao.size(), static_cast<size_t>(c.marcacoes));
    for (const auto& bloco : marcacao) {
      // Has to hold before the entries 1 and 15 are read. It also fixes the length of the block,
      // so an added or removed line is noticed even when the two compared lines stay the same.
      ASSERT_EQ(bloco.size(), 21u);
      EXPECT_EQ(bloco[1], c.cursor);
      EXPECT_EQ(bloco[15], c.atualizacao);
    }
    // Each entry shows the lot, a letter and the document number, here 9001. Certificates run the
    // block for all three rows and reach both lots of the order; guides run it once, so 2702 stays
    // empty. Lots 2703 and 2704 are not touched in either case.
    EXPECT_EQ(i.f.Lotes(), (std::vector<std::string>{"2701:C:9001", c.marcacoes == 3 ? "2702:C:9001" : "2702::",
                                                     "2703::", "2704::"}));
  }
}

// Tesqual sets RDprint1's format before its edible check, Pirandel once the
// check found products; neither restores it.
TEST(MembrosCompletos, TesqualAndPirandelLeaveRDprint1InTheirPageFormat) {
  struct Formato {
    print::TTamanhoQteLPP lpp;
    int linhas, colunas;
    print::TFonteTamanhoPadrao fonte;
    // The defaulted comparison covers all four fields, so a setting added to the struct is
    // included without further change.
    bool operator==(const Formato&) const = default;
  };
  const Formato tesqual{print::Oito, 48, 136, print::S17cpp};
  const Formato pirandel{print::Oito, 57, 155, print::S20cpp};
  struct Caso {
    const char* exportacao;
    int pedido;
    std::string resultado;
    std::optional<Formato> formato;  // nullopt: as the host left it
  };
  // The two aborting rows show the order of steps: with no products Tesqual has already changed
  // the printer, whereas Pirandel has not reached that point and leaves it as it was.
  const Caso casos[] = {{kTesqual, 2701, "", tesqual},
                        {kTesqual, 2799, "abort", tesqual},
                        {kPirandel, 2703, "", pirandel},
                        {kPirandel, 2799, "abort", std::nullopt}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.exportacao) + " " + std::to_string(c.pedido));
    Linha l;
    l.pedido = c.pedido;
    Completa i({l});
    const print::CharPrinter& rd = *i.f.form->RDprint1;
    // Reads the printer at the moment of the call, so the same lambda gives the state before and
    // after the export.
    const auto formato = [&] {
      return Formato{rd.TamanhoQteLPP, rd.TamanhoQteLinhas, rd.TamanhoQteColunas, rd.FonteTamanhoPadrao};
    };
    // The value differs from the 136 and 155 columns the members set, so an unchanged format
    // cannot be mistaken for one of theirs.
    i.f.form->RDprint1->TamanhoQteColunas = 160;  // as the host opens a full-template print
    const Formato antes = formato();
    EXPECT_EQ(i.Imprime(c.exportacao), c.resultado);
    // Where no format is given, the one saved before the export is expected, which turns the check
    // into "nothing changed".
    EXPECT_EQ(formato(), c.formato.value_or(antes));
  }
}

TEST(MembrosCompletos, TesqualPrintsTheSamePageForEdibleAndInedibleProducts) {
  std::vector<std::vector<std::string>> paginas;
  for (int pedido : {kComestivel, kNaoComestivel}) {
    Linha l;
    l.pedido = pedido;
    // 16 rows exceed the 14 lines of a page, and the 300-character memo needs three lines of 131,
    // 131 and 38 characters, so the comparison covers a page break, filler lines and a wrapped
    // observation together.
    Completa i(Linhas(16, l));
    i.f.form->Memo1->SetText(std::string(300, 'm'));
    ASSERT_EQ(i.Imprime(kTesqual), "");
    paginas.push_back(i.Paginas());
  }
  // Checked before the two prints are compared, because two empty results would also be equal.
  EXPECT_EQ(paginas[0].size(), 2u);
  EXPECT_EQ(paginas[0], paginas[1]);
}

// A report query without a column a member reads: the error of the dataset,
// at the step that reads it.
TEST(MembrosCompletos, AMissingColumnFailsWhereTheMemberReadsIt) {
  struct Caso {
    const char* exportacao;
    int pedido;
    const char* coluna;
    // 0 marks a column the member never reads. The print still gets one row, through the std::max
    // below, and is expected to succeed.
    int linhas;
    bool impresso;  // page 1's rows printed and stamped before the error
  };
  // Each entry fails at a different step. The company code is needed before the first line is
  // printed; the plate only in the block, so 16 of the 17 rows are already on page 1, or the
  // single row in the third entry. The sender column is never read because that member prints a
  // fixed name.
  const Caso casos[] = {{kSolmeca, kNaoComestivel, "CODIGO_EMPRESA", 3, false},
                        {kPirandel, kComestivel, "PLACA_VEICULO", 17, true},
                        {kVivuzezoC, kComestivel, "PLACA_VEICULO", 1, true},
                        {kPirandel, kComestivel, "REMETENTE", 0, false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.exportacao) + " " + c.coluna);
    Linha l;
    l.pedido = c.pedido;
    Completa i(Linhas(std::max(c.linhas, 1), l));
    // Has to be set before Imprime, since it decides which columns are missing while the export
    // runs.
    i.semColunas = {c.coluna};
    const auto lotes = i.f.Lotes();
    i.f.lib.Database().StartTransaction();  // the host's: what was stamped stays in it
    const std::string erro = i.Imprime(c.exportacao);
    if (c.linhas == 0) {  // a column the member never reads
      // This branch ends the pass with continue, so it needs its own Rollback; otherwise the
      // transaction opened above would stay open.
      EXPECT_EQ(erro, "");
      i.f.lib.Database().Rollback();
      continue;
    }
    // Looks only for the column name within the message, so the rest of the wording can change
    // without breaking the test.
    EXPECT_NE(erro.find(c.coluna), std::string::npos) << erro;
    if (c.impresso) {
      // Compares pointers, not text. This works because the table entries are initialised from the
      // same kPirandel constant; an equal string literal written in the table might have another
      // address.
      const int primeira = c.exportacao == kPirandel ? 20 : 17;
      const int ultima = c.exportacao == kPirandel ? 35 : 17;
      EXPECT_EQ(i.Escrito(1, primeira, 8), "PRODUTO 1");
      EXPECT_EQ(i.Escrito(1, ultima, 8), "PRODUTO " + std::to_string(ultima - primeira + 1));
      EXPECT_EQ(i.Paginas().size(), 1u);
      // The first lot is already stamped when the error comes, with 0 as the document number
      // because this test sets none on the form.
      EXPECT_EQ(i.f.Lotes()[0], "2701:C:0");
    } else {
      EXPECT_TRUE(i.f.Escritas().empty());
      EXPECT_EQ(i.f.Lotes(), lotes);
    }
    i.f.lib.Database().Rollback();
  }
}

}  // namespace
