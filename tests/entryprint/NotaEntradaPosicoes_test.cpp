// Every entry-invoice export pinned position by position: one invoice that
// fills every field a form prints with a value of its own (long enough to
// reach each cut, observations stored over several lines, a number of seven
// digits, enough items to break a page on the forms that carry over), and per
// form a table of (line, column, text) of the text pages.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "entryprint/NotaEntradaCliente.h"
#include "entryprint/NotaEntradaContinua.h"
#include "entryprint/NotaEntradaFenlora.h"
#include "entryprint/NotaEntradaFixture.h"
#include "entryprint/NotaEntradaLumbrava.h"
#include "entryprint/NotaEntradaPadrao.h"

namespace entryprint::testing::posicoes {
namespace {

using T = Impressao::Texto;
using Tabela = std::vector<T>;

// The party (entity 123) as the forms that read KAVRO_VEN.ENTIDADE print it.
const std::string kRazao = " 00000123 - Frigorífico Vale do Rio Uruguai Comércio Ltda";
// The entity's document is stored already punctuated and expected unchanged, while the screen's
// client below keeps bare digits. The two differ in every field, so a form that reads the wrong
// table fails on its party lines.
const std::string kDocumento = "12.345.678/0001-95";
// Street and number come from two columns: 'Rodovia SC-283' and 'Km 7' are stored apart and
// expected joined by one blank.
const std::string kEndereco = "Rodovia SC-283 Km 7";
const std::string kBairro = "Distrito Industrial";
const std::string kCep = "89801-000";
const std::string kCidade = "Chapecó";
const std::string kFone = "(49) 3322-1100";
const std::string kInscricao = "254.123.456";
const std::string kEmissao = "14/12/2026";
// One day after the issue date, so a form that swaps the two dates fails. The stored value also
// has a time, 07:45:30, which some forms print and others cut.
const std::string kEntrada = "15/12/2026";
// The screen's client (KAVRO_FIN.CLIENTE 123).
const std::string kCliente = "Cooperativa Agroindustrial Alfa";
// Bare digits as stored in CGC. Tavelmo and Lumbrava print them like this; Pradomi and Ternalux
// punctuate them, so their tables spell out 87.654.321/0001-12 instead of using this constant.
const std::string kCnpjCliente = "87654321000112";
const std::string kEnderecoCliente = "Avenida Getúlio Vargas 1500";
// The operation nature: 40 characters, 25 on the forms that cut there.
const std::string kNatureza40 = "Compra para industrialização e comercial";
// Both cuts are counted in characters: "Compra para " is 12 and "industrializa" 13, which makes
// 25. The accented letters come only after that point, so this cut is the same in bytes, unlike
// the 40-character one.
const std::string kNatureza25 = "Compra para industrializa";
// The carrier.
const std::string kTransportadora = "Transportes Rápido Oeste Ltda";
const std::string kDocTransportadora = "11.222.333/0001-44";
// The carrier's street and number, again two columns joined by one blank.
const std::string kEnderecoTransp = "Rua Marechal Deodoro 45";
const std::string kCidadeTransp = "Concórdia";
const std::string kIeTransp = "256.111.222";
// The item descriptions (the first item's material name, the second item's details).
const std::string kBoi40 = "Boi gordo terminado em confinamentos int";
// Cut from the second item's DETALHES, "Novilhas precoces...", and not from its material name
// "Novilha precoce". The plural alone tells which of the two a form read.
const std::string kNovilha40 = "Novilhas precoces de cruzamentos industr";
// Totals and volumes.
const std::string kBase = "29.426,78";
// The invoice row stores no base, ICMS or IPI, so these follow from the items. The base is
// 10.801,88 + 18.624,90 = 29.426,78; the ICMS is 12% of the first (1.296,23) plus 7% of the second
// (1.303,74), which makes 2.599,97.
const std::string kIcms = "2.599,97";
const std::string kProdutos = "987.284,57";
const std::string kFrete = "350,00";
// The sum of the two items' VALOR_IPI, 15,50 + 4,25. The filler items add nothing to it, so the
// value holds on one-page and two-page forms alike.
const std::string kIpi = "19,75";
// Consistent with the other figures: 987.284,57 of products + 350,00 of freight + 19,75 of IPI =
// 987.654,32. When one of them changes, this one, the stored VALOR_TOTAL and the amount in words
// must follow.
const std::string kTotal = "987.654,32";
const std::string kEspecie = "CABECAS BOVINAS";
// The stored weight is 1234567.891, so this pins the cut to two decimals. Tavelmo and Lumbrava
// print three decimals and have their own texts.
const std::string kBruto = "1.234.567,89";
// The leading blank belongs to the expected text: the number is pinned right-aligned in ten
// characters.
const std::string kLiquido = " 98.765,40";
// The amount in words of 987.654,32, in slices of 80.
const std::string kPalavras =
    "NOVECENTOS E OITENTA E SETE MIL SEISCENTOS E CINQUENTA E QUATRO REAIS E TRINTA E DOIS CENTAVOS";

// The observations: five stored lines, some with blanks around them.
const std::vector<std::string> kLinhasObs = {
    "Lote 4501; abate sob inspecao federal SIF-4321, carcacas resfriadas a 2C.",
    "Transporte em caminhao isotermico lacrado numero 778899; entrega na plataforma B2.",
    "Pagamento em cinco parcelas conforme contrato de fornecimento 2026/118 firmado com a cooperativa.",
    "Conferencia de peso na balanca rodoviaria 3 com tickets 55412/55413 anexados ao romaneio 9087.",
    "Sem devolucao prevista; documentos arquivados no setor fiscal da unidade Chapeco-SC em dezembro.",
};
// Built from kLinhasObs, so it must stay below it: globals of one source file are initialised in
// the order they are written. The result has 458 characters: the first stored line with its blanks
// and break takes 1 to 79, the second starts at 80. The text goes straight into a quoted SQL
// literal, so it must hold no single quote.
const std::string kObsGuardada = "  " + kLinhasObs[0] + "  \r\n" + kLinhasObs[1] + "\r\n   " + kLinhasObs[2] +
                                 " \r\n" + kLinhasObs[3] + "\r\n" + kLinhasObs[4];
//! The stored observation lines as stored (blanks kept).
const std::vector<std::string> kObsComoGuardadas = {"  " + kLinhasObs[0] + "  ", kLinhasObs[1],
                                                    "   " + kLinhasObs[2] + " ", kLinhasObs[3], kLinhasObs[4]};
//! The stored lines trimmed and joined with one blank.
const std::string kObsJuntas =
    kLinhasObs[0] + " " + kLinhasObs[1] + " " + kLinhasObs[2] + " " + kLinhasObs[3] + " " + kLinhasObs[4];

//! Characters inicio (1-based) to inicio + n - 1 of the joined observations.
std::string Juntas(size_t inicio, size_t n) { return kObsJuntas.substr(inicio - 1, n); }

//! The text without the blanks of both ends.
std::string Apara(std::string s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.erase(0, 1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.pop_back();
  // Empty when the text held nothing but blanks and control characters, since both loops stop on
  // an empty string. The comparison is made on unsigned char so that bytes of accented letters,
  // negative where char is signed, are not taken for blanks.
  return s;
}

//! Characters inicio.. of the stored observations with the blanks of both
//! ends trimmed when apara, as a text page shows them (a line break is a blank cell).
std::string Guardadas(size_t inicio, size_t n, bool apara = false) {
  // The start is 1-based. A start more than one past the end makes substr throw, while a length
  // past the end is just shortened.
  std::string s = kObsGuardada.substr(inicio - 1, n);
  // Trims after cutting, so only the ends of this slice are affected. Characters 161 to 240 start
  // with the full stop of the second line and end in "fir" of "firmado", so there the trim takes
  // nothing away.
  if (apara) s = Apara(s);
  // One blank for each control character, so a carriage return and line feed fill two cells and
  // later columns do not shift. In the first slice of 80 the break is characters 78 and 79, and
  // cell 80 already shows the T of "Transporte".
  for (char& c : s)
    if (static_cast<unsigned char>(c) < ' ') c = ' ';
  return s;
}

//! Appends the rows of b to a.
Tabela operator+(Tabela a, const Tabela& b) {
  // a is a copy, so the header table stays unchanged and can be joined first with the first page's
  // rows and then with the second's.
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Shared data for the position tests: SetUp fills the registers, NotaCompleta adds one invoice
// under a sequence number chosen by the test, and the test prints it and compares the pages with
// its table. A changed value here reaches nearly every table below, so look for its printed form
// before editing it.
class NotaEntradaPosicoesTest : public NotaEntradaFixture {
 protected:
  void SetUp() override {
    // Has to run first: the UPDATE statements that follow only change rows that exist, so entity
    // 123 and client 123 must be there already.
    NotaEntradaFixture::SetUp();
    // The name is printed after the code padded to eight digits, as in " 00000123 -
    // Frigorífico...", with the leading blank included in kRazao.
    Exec("UPDATE KAVRO_VEN.ENTIDADE SET NOME = 'Frigorífico Vale do Rio Uruguai Comércio Ltda',"
         " CPF_CNPJ = '12.345.678/0001-95', ENDERECO = 'Rodovia SC-283', NUMERO = 'Km 7', BAIRRO = 'Distrito Industrial',"
         " CIDADE = 'Chapecó', CEP = '89801-000', FONE = '(49) 3322-1100', UF = 'SC', INSCRICAO_ESTADUAL = '254.123.456'"
         " WHERE ID_ENTIDADE = 123");
    // Number 123 again, but in the client register. City, state and tax number differ from the
    // entity's: SC and Chapecó on a form mean the entity, PR and Pato Branco mean this client.
    Exec("UPDATE KAVRO_FIN.CLIENTE SET RAZAO_SOCIAL = 'Cooperativa Agroindustrial Alfa', CGC = '87654321000112',"
         " FONE = '3311-2200', ENDERECO = 'Avenida Getúlio Vargas', NUMERO = '1500', BAIRRO = 'Jardim Itália',"
         " CIDADE = 'Pato Branco', UF = 'PR', CEP = '85501000', INSCRICAO_ESTADUAL = '903.456.789-01'"
         " WHERE CODIGO_CLIENTE = 123");
    // NOME and RAZAO_SOCIAL differ, and the tables expect the latter. The plate differs from the
    // invoice's own PLACA_VEICULO, 'QHJ-2231'; the tables that pin a plate expect the carrier's
    // 'MKZ-4521'. The state RS is used for no other party.
    Exec("INSERT INTO KAVRO_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, NOME, RAZAO_SOCIAL, CGC, INSCRICAO_ESTADUAL,"
         " ENDERECO, NUMERO, BAIRRO, CIDADE, UF, PLACA) VALUES (5, 'Rápido', 'Transportes Rápido Oeste Ltda',"
         " '11.222.333/0001-44', '256.111.222', 'Rua Marechal Deodoro', '45', 'Passo dos Fortes', 'Concórdia', 'RS',"
         " 'MKZ-4521')");
    // Longer than 40 characters, so that both the cut at 40 and the cut at 25 fall inside the name
    // and show.
    Exec("INSERT INTO KAVRO_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, NOME) VALUES ('1.401',"
         " 'Compra para industrialização e comercialização com substituição tributária')");
    // The two codes share no text, so a form that printed CODIGO_NCM in place of
    // CODIGO_CLASSIFICACAO would fail. Selvark prints all five characters, "B7C9D"; Pradomi and
    // Ternalux cut to four, "B7C9".
    Exec("INSERT INTO KAVRO_FIS.CLASSIFICACAO_FISCAL (ID_CLASSIFICACAO_FISCAL, CODIGO_NCM, CODIGO_CLASSIFICACAO)"
         " VALUES (1, '01022990', 'B7C9D')");
    Exec("INSERT INTO KAVRO_FIS.CLASSIFICACAO_FISCAL (ID_CLASSIFICACAO_FISCAL, CODIGO_NCM, CODIGO_CLASSIFICACAO)"
         " VALUES (2, '01029000', 'A3F5E')");
    // Long enough to pass each description cut used below: 28, 34, 35 and 40 characters.
    Exec("INSERT INTO KAVRO_MAT.MATERIAL (CODIGO_MATERIAL, NOME, ID_CLASSIFICACAO_FISCAL) VALUES (7051,"
         " 'Boi gordo terminado em confinamentos intensivos de engorda', 1)");
    Exec("INSERT INTO KAVRO_MAT.MATERIAL (CODIGO_MATERIAL, NOME, ID_CLASSIFICACAO_FISCAL) VALUES (7052,"
         " 'Novilha precoce', 2)");
    // The product of a material keeps the material's name (the register's trigger copies it).
    Exec("INSERT INTO KAVRO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, CODIGO_MATERIAL, ID_CLASSIFICACAO_FISCAL,"
         " DESCRICAO) VALUES (1, 1, 7051, 1, 'Boi gordo terminado em confinamentos intensivos de engorda')");
    // Linked to the same material and classification as the second item, with the material's short
    // name. The longer text that many forms print comes from the item row, not from here.
    Exec("INSERT INTO KAVRO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, CODIGO_MATERIAL, ID_CLASSIFICACAO_FISCAL,"
         " DESCRICAO) VALUES (2, 2, 7052, 2, 'Novilha precoce')");
    // Fillers use material codes from 3 upwards. The largest invoice here has 31 of them and so
    // reaches code 33, which needs the first three rows of this loop. Two-digit names keep the
    // order by name equal to the order by code.
    for (int m = 31; m <= 40; ++m)
      Exec("INSERT INTO KAVRO_MAT.MATERIAL (CODIGO_MATERIAL, NOME) VALUES (" + std::to_string(m) + ", 'Material " +
           std::to_string(m) + "')");
  }

  //! Invoice seq number 1234567 of company empresa, printed before (USO_INTERNO
  //! 'I'), carrier 5: the first item "Boi gordo...", enchimento items of
  //! 10,00 ("Material 03".., in name order between the two) and the second
  //! item "Novilha precoce"; five payable titles.
  void NotaCompleta(int seq, int enchimento, int empresa = 1) {
    // The invoice number as text prefixes the keys of items and titles, so invoices with different
    // sequence numbers do not collide: invoice 901 gets items 90101 and 90102 and titles 9011 to
    // 9015.
    const std::string s = std::to_string(seq);
    // The printed number 1234567 is the same for each invoice; only the sequence key changes.
    // Client and supplier are both 123 but lead to different registers. Base, ICMS and IPI are not
    // set here, so what a form prints for them has to come from the items.
    Exec("INSERT INTO KAVRO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR,"
         " CODIGO_CLIENTE, SEQUENCIAL_CATEGORIA_ENTRADA, SEQUENCIAL_TRANSPORTADORA, CODIGO_NATUREZA_OPERACAO, ESPECIE,"
         " SERIE, DATA_EMISSAO, DATA_ENTRADA, TOTAL_PRODUTOS, VALOR_TOTAL, FRETE, DESCONTOS, OBSERVACOES, USO_INTERNO,"
         " ESPECIE_VOLUMES, PESO_BRUTO, PESO_LIQUIDO, PLACA_VEICULO) VALUES (" + s + ", 1234567, " +
         std::to_string(empresa) +
         ", 123, 123, 1, 5, '1.401', 'NF', '1', TO_DATE('14/12/2026', 'DD/MM/YYYY'),"
         " TO_DATE('15/12/2026 07:45:30', 'DD/MM/YYYY HH24:MI:SS'), 987284.57, 987654.32, 350, 0, '" +
         kObsGuardada + "', 'I', 'CABECAS BOVINAS', 1234567.891, 98765.4, 'QHJ-2231')");
    // The total follows VALOR_UNITARIO_ITEM: 1234.5 x 8.75 = 10801.875, stored as 10801.88.
    // VALOR_UNITARIO is deliberately another value, 8.8, so that a table shows which of the two
    // columns a form prints.
    Exec("INSERT INTO KAVRO_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL,"
         " SEQUENCIAL_MATERIAL, UNIDADE_ENTRADA, QUANTIDADE_UND, VALOR_UNITARIO_ITEM, VALOR_UNITARIO, VALOR_TOTAL,"
         " CODIGO_SITUACAO_TRIBUTARIA, ICMS, IPI, VALOR_IPI) VALUES (" + s + "01, " + s +
         ", 7051, " + s + "01, 'KG', 1234.5, 8.75, 8.8, 10801.88, '041', 12, 5, 15.5)");
    // Filler keys start at seq * 100 + 10, clear of the 01 and 02 of the two main items. Each
    // filler has quantity 1 and total 10,00, so a carried total grows by 10 and the volume count
    // by 1 per item. Base, ICMS and IPI stay as without fillers.
    for (int i = 0; i < enchimento; ++i) Item(seq, seq * 100 + 10 + i, 3 + i, 1, 10, 10, 0);
    // The only item inserted here with DETALHES. Forms that prefer the details print "Novilhas
    // precoces de..."; Tavelmo and Lumbrava print the material name "Novilha precoce". Both texts
    // sort after "Material nn", so this item comes last and is the one that falls on the second
    // page.
    Exec("INSERT INTO KAVRO_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL,"
         " SEQUENCIAL_MATERIAL, DETALHES, UNIDADE_ENTRADA, QUANTIDADE_UND, VALOR_UNITARIO_ITEM, VALOR_UNITARIO,"
         " VALOR_TOTAL, CODIGO_SITUACAO_TRIBUTARIA, ICMS, IPI, VALOR_IPI) VALUES (" + s + "02, " + s + ", 7052, " + s +
         "02, 'Novilhas precoces de cruzamentos industriais angus nelore', 'CB', 12.25, 1520.4, 1530, 18624.9, '090',"
         " 7, 2, 4.25)");
    // Values are kept as SQL number text, with no, one or two decimals, to show that forms pad to
    // two: 200000.5 is expected as 200.000,50. Five titles are more than some forms have room for,
    // and those tables pin where the list stops.
    const char* titulos[][3] = {{"4501/1", "14/01/2027", "100000"},    {"4501/2", "13/02/2027", "200000.5"},
                                {"4501/3", "15/03/2027", "250000.25"}, {"4501/4", "14/04/2027", "300000.75"},
                                {"4501/5", "14/05/2027", "137653.82"}};
    // Incremented before use, so the key suffixes run from 1 to 5.
    int t = 0;
    for (const auto& d : titulos)
      Exec("INSERT INTO KAVRO_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_NOTA_ENTRADA,"
           " SEQUENCIAL_ESPECIE_TITULO, NUMERO_TITULO, DATA_VENCIMENTO, VALOR) VALUES (" +
           s + std::to_string(++t) + ", " + s + ", 1, '" + d[0] + "', TO_DATE('" + d[1] + "', 'DD/MM/YYYY'), " + d[2] +
           ")");
  }

  //! The invoice seq opened on the host's entry-invoice form.
  void NaTela(int seq) { Form().AbreNota(seq); }

  // Checks a printed time by its shape alone, two digits each for hours, minutes and seconds,
  // without pinning a value. The page index is 0-based, while line and column are the 1-based
  // positions of the tables.
  static void EsperaHora(const Impressao& r, size_t pagina, int linha, int coluna) {
    // Nine characters are read for a time of eight, so that the ninth can prove that nothing
    // follows it.
    const std::string hora = r.NaPagina(pagina, linha, coluna, 9);
    const bool forma = isdigit(hora[0]) && isdigit(hora[1]) && hora[2] == ':' && isdigit(hora[3]) &&
                       isdigit(hora[4]) && hora[5] == ':' && isdigit(hora[6]) && isdigit(hora[7]) && hora[8] == ' ';
    // Adds 1 to the page index so that the failure message counts pages from 1, and quotes the
    // nine characters found.
    EXPECT_TRUE(forma) << "time at " << linha << "," << coluna << " of page " << pagina + 1 << ": '" << hora << "'";
  }
};

// --- The standard family ----------------------------------------------------

TEST_F(NotaEntradaPosicoesTest, Vastori) {
  // No fillers, so just the two main items: everything fits on one page and the volume count is
  // 1234,5 + 12,25 = 1246,75.
  NotaCompleta(901, 0);
  Impressao r = Imprime(ImprimeNotaEntradaVastori, 901);
  ASSERT_EQ(r.resultado, "ok");
  // ASSERT rather than EXPECT: the lines below index paginas[0], which must not be reached when no
  // page was printed.
  ASSERT_EQ(r.paginas.size(), 1u);
  // A blank added to a text pins where it ends: kNatureza40 + " " needs column 41 empty although
  // the stored name goes on. A text of blanks alone pins an empty place, as at 31,101, where a
  // fourth duplicate would stand. The observations stop after three chunks, 240 of their 446
  // characters, so 38,11 is empty too.
  const Tabela tabela = {
      {6, 116, "XX"}, {4, 117, "1234567"}, {12, 1, kNatureza40 + " "}, {12, 51, "1.401"},
      {16, 1, kRazao + " "}, {16, 96, kDocumento}, {16, 140, kEmissao}, {19, 1, kEndereco + " "},
      {19, 112, kCep}, {19, 140, kEntrada + " "}, {21, 1, kCidade + " "}, {21, 61, kFone},
      {21, 89, "SC"}, {21, 96, kInscricao},
      // Words from line 27 in slices of 80; the duplicates from the last slice's line.
      {27, 14, kPalavras.substr(0, 80)}, {28, 14, kPalavras.substr(80) + " "},
      {28, 101, "4501/1"}, {28, 123, "14/01/2027"}, {28, 145, "100.000,00"},
      {29, 101, "4501/2"}, {29, 123, "13/02/2027"}, {29, 145, "200.000,50"},
      {30, 101, "4501/3"}, {30, 123, "15/03/2027"}, {30, 145, "250.000,25"},
      {31, 101, "      "},
      // Items from line 33, observations in chunks of 80 right below.
      {33, 1, "7051"}, {33, 11, kBoi40 + " "}, {33, 84, "KG"}, {33, 97, "1234,5"}, {33, 113, "      8,75"},
      {33, 135, " 10.801,88"}, {33, 149, "12,0"},
      {34, 1, "7052"}, {34, 11, kNovilha40 + " "}, {34, 84, "CB"}, {34, 97, "012,25"}, {34, 113, "  1.520,40"},
      {34, 135, " 18.624,90"}, {34, 149, "7,0"},
      {35, 11, Juntas(1, 80)}, {36, 11, Juntas(81, 80)}, {37, 11, Juntas(161, 80) + " "}, {38, 11, "      "},
      {56, 19, kBase}, {56, 50, kIcms}, {56, 85, "0,00"}, {56, 115, "0,00"}, {56, 145, kProdutos},
      {59, 19, kFrete}, {59, 50, "0,00"}, {59, 85, "0,00"}, {59, 115, kIpi}, {59, 145, kTotal},
      {63, 2, kTransportadora}, {63, 95, "2"}, {63, 100, "MKZ-4521"}, {63, 126, kDocTransportadora},
      {65, 2, kEnderecoTransp}, {65, 90, kCidadeTransp}, {65, 120, "RS"}, {65, 126, kIeTransp},
      {68, 11, "1246,75"}, {68, 20, kEspecie}, {68, 120, kBruto}, {68, 146, kLiquido},
  };
  // Compares the whole table with the page. The time is not in the table because its value is not
  // fixed; it is checked on its own next.
  r.Espera(tabela);
  EsperaHora(r, 0, 21, 140);
  // The blank at 31,101 covers only one place; this search proves that the fourth duplicate was
  // not printed elsewhere on the page.
  EXPECT_EQ(r.paginas[0].find("4501/4"), std::string::npos);
}

TEST_F(NotaEntradaPosicoesTest, VastoriVudozu) {
  NotaCompleta(902, 0);
  Impressao r = Imprime(ImprimeNotaEntradaVastoriVudozu, 902);
  ASSERT_EQ(r.resultado, "ok");
  ASSERT_EQ(r.paginas.size(), 1u);
  const Tabela tabela = {
      {3, 100, "XX"}, {3, 120, "1234567"}, {8, 5, kNatureza40 + " "}, {8, 48, "1.401"},
      {11, 5, kRazao + " "}, {11, 92, kDocumento}, {11, 123, kEmissao}, {13, 5, kEndereco + " "},
      {13, 104, kCep}, {13, 123, kEntrada + " "}, {15, 5, kCidade + " "}, {15, 61, kFone},
      {15, 83, "SC"}, {15, 92, kInscricao},
      // Five duplicates in two slots a line, the fifth in the right slot of line 19.
      {17, 12, "4501/1"}, {17, 38, "14/01/2027"}, {17, 57, "100.000,00"},
      {17, 79, "4501/2"}, {17, 104, "13/02/2027"}, {17, 123, "200.000,50"},
      {18, 12, "4501/3"}, {18, 38, "15/03/2027"}, {18, 57, "250.000,25"},
      {18, 79, "4501/4"}, {18, 104, "14/04/2027"}, {18, 123, "300.000,75"},
      {19, 12, "      "}, {19, 79, "4501/5"}, {19, 104, "14/05/2027"}, {19, 123, "137.653,82"},
      {22, 9, "7051"}, {22, 16, kBoi40 + " "}, {22, 82, "KG"}, {22, 91, "1234,5"}, {22, 104, "      8,75"},
      {22, 122, " 10.801,88"}, {22, 134, "12,0"},
      {23, 9, "7052"}, {23, 16, kNovilha40 + " "}, {23, 82, "CB"}, {23, 91, "012,25"}, {23, 104, "  1.520,40"},
      {23, 122, " 18.624,90"}, {23, 134, "7,0"},
      {24, 16, Juntas(1, 122)}, {25, 16, Juntas(123, 122)}, {26, 16, Juntas(245, 122) + " "}, {27, 16, "     "},
      {43, 21, kBase}, {43, 46, kIcms}, {43, 75, "0,00"}, {43, 101, "0,00"}, {43, 126, kProdutos},
      {45, 21, kFrete}, {45, 46, "0,00"}, {45, 75, "0,00"}, {45, 101, kIpi}, {45, 126, kTotal},
      {48, 5, kTransportadora}, {48, 89, "2"}, {48, 92, "MKZ-4521"}, {48, 120, kDocTransportadora},
      {50, 5, kEnderecoTransp}, {50, 74, kCidadeTransp}, {50, 102, "RS"}, {50, 120, kIeTransp},
      {52, 11, "1246,75"}, {52, 32, kEspecie}, {52, 100, kBruto}, {52, 120, kLiquido},
      // The stub: the number, then every item again from line 72.
      {66, 118, "1234567"},
      {72, 9, "7051"}, {72, 17, kBoi40 + " "}, {72, 101, "1234,5"}, {72, 108, "      8,75"}, {72, 122, " 10.801,88"},
      {73, 9, "7052"}, {73, 17, kNovilha40 + " "}, {73, 101, "012,25"}, {73, 108, "  1.520,40"}, {73, 122, " 18.624,90"},
  };
  r.Espera(tabela);
  EsperaHora(r, 0, 15, 123);
}

TEST_F(NotaEntradaPosicoesTest, VastoriDuvore) {
  NotaCompleta(903, 0);
  Impressao r = Imprime(ImprimeNotaEntradaVastoriDuvore, 903);
  ASSERT_EQ(r.resultado, "ok");
  ASSERT_EQ(r.paginas.size(), 1u);
  const Tabela tabela = {
      {2, 85, "XX"}, {2, 120, "1234567"}, {7, 5, kNatureza40 + " "}, {7, 47, "1.401"},
      {10, 5, kRazao + " "}, {11, 88, kDocumento}, {11, 123, kEmissao}, {12, 5, kEndereco + " "},
      {13, 81, kBairro}, {13, 104, kCep}, {13, 123, kEntrada + " "}, {14, 5, kCidade + " "}, {15, 61, kFone},
      {15, 81, "SC"}, {15, 92, kInscricao},
      {17, 12, "4501/1"}, {17, 38, "14/01/2027"}, {17, 57, "100.000,00"},
      {17, 79, "4501/2"}, {17, 104, "13/02/2027"}, {17, 123, "200.000,50"},
      {18, 12, "4501/3"}, {18, 38, "15/03/2027"}, {18, 57, "250.000,25"},
      {18, 79, "4501/4"}, {18, 104, "14/04/2027"}, {18, 123, "300.000,75"},
      {19, 79, "      "},
      {21, 6, "7051"}, {21, 16, kBoi40 + " "}, {21, 87, "KG"}, {21, 72, "1234,5"}, {21, 100, "      8,75"},
      {21, 118, " 10.801,88"}, {21, 133, "12,0"},
      {22, 6, "7052"}, {22, 16, kNovilha40 + " "}, {22, 87, "CB"}, {22, 72, "012,25"}, {22, 100, "  1.520,40"},
      {22, 118, " 18.624,90"}, {22, 133, "7,0"},
      {23, 16, Juntas(1, 122)}, {24, 16, Juntas(123, 122)}, {25, 16, Juntas(245, 122) + " "}, {26, 16, "     "},
      {39, 21, kBase}, {39, 46, kIcms}, {39, 75, "0,00"}, {39, 101, "0,00"}, {39, 126, kProdutos},
      {41, 21, kFrete}, {41, 46, "0,00"}, {41, 75, "0,00"}, {41, 101, kIpi}, {41, 126, kTotal},
      {44, 5, kTransportadora}, {45, 89, "2"}, {45, 92, "MKZ-4521"}, {45, 118, kDocTransportadora},
      {46, 5, kEnderecoTransp}, {47, 74, kCidadeTransp}, {47, 102, "RS"}, {47, 120, kIeTransp},
      {48, 11, "1246,75"}, {48, 32, kEspecie}, {49, 100, kBruto}, {49, 120, kLiquido},
      {64, 118, "1234567"}, {72, 9, "    "},
  };
  r.Espera(tabela);
  EsperaHora(r, 0, 15, 123);
  // Four slots for five titles: the fifth must be missing from the whole page, not just from the
  // slot that would follow.
  EXPECT_EQ(r.paginas[0].find("4501/5"), std::string::npos);
}

TEST_F(NotaEntradaPosicoesTest, Morvidel) {
  NotaCompleta(904, 0);
  Impressao r = Imprime(ImprimeNotaEntradaMorvidel, 904);
  ASSERT_EQ(r.resultado, "ok");
  ASSERT_EQ(r.paginas.size(), 1u);
  const Tabela tabela = {
      {4, 111, "XX"}, {4, 128, "1234567"}, {9, 1, kNatureza40 + " "}, {9, 52, "1.401"},
      {12, 1, kRazao + " "}, {12, 96, kDocumento}, {12, 138, kEmissao}, {14, 1, kEndereco + " "},
      {14, 83, kBairro}, {14, 111, kCep}, {14, 138, kEntrada + " "}, {16, 1, kCidade + " "}, {16, 68, kFone},
      {16, 89, "SC"}, {21, 96, kInscricao},
      // Duplicates of 30 characters run on from 18,1, nine blanks apart;
      // the fourth would end at 147, past 146, so it opens line 19.
      {18, 1, "4501/1  14/01/2027  100.000,00 "}, {18, 40, "4501/2  13/02/2027  200.000,50 "},
      {18, 79, "4501/3  15/03/2027  250.000,25 "}, {18, 118, "      "},
      {19, 1, "4501/4  14/04/2027  300.000,75 "}, {19, 40, "4501/5  14/05/2027  137.653,82 "},
      {22, 1, "7051"}, {22, 9, kBoi40 + " "}, {22, 93, "KG"}, {22, 97, "1234,5"}, {22, 108, "      8,75"},
      {22, 127, " 10.801,88"}, {22, 145, "12,0"},
      {23, 1, "7052"}, {23, 9, kNovilha40 + " "}, {23, 93, "CB"}, {23, 97, "012,25"}, {23, 108, "  1.520,40"},
      {23, 127, " 18.624,90"}, {23, 145, "7,0"},
      {24, 9, Juntas(1, 80)}, {25, 9, Juntas(81, 80)}, {26, 9, Juntas(161, 80) + " "}, {27, 9, "     "},
      {41, 19, kBase}, {41, 50, kIcms}, {41, 85, "0,00"}, {41, 115, "0,00"}, {41, 140, kProdutos},
      {43, 19, kFrete}, {43, 50, "0,00"}, {43, 85, "0,00"}, {43, 115, kIpi}, {43, 140, kTotal},
      {46, 2, kTransportadora}, {46, 73, "2"}, {46, 79, "MKZ-4521"}, {46, 105, kDocTransportadora},
      {48, 2, kEnderecoTransp}, {48, 70, kCidadeTransp}, {48, 97, "RS"}, {48, 105, kIeTransp},
      {50, 11, "1246,75"}, {50, 20, kEspecie}, {50, 105, kBruto}, {50, 138, kLiquido},
  };
  r.Espera(tabela);
  // This form prints no time. A search for a colon is enough because none of the invoice's texts
  // on the page contains one; adding a colon to the observations would break this check.
  EXPECT_EQ(r.paginas[0].find(':'), std::string::npos);
}

// Selvark has no export of its own: Celvano's and Olvesa's invoices of company 3 print on it.
TEST_F(NotaEntradaPosicoesTest, SelvarkThroughCelvano) {
  // Company 3 is what sends the invoice to Selvark's layout; the plain Celvano test below uses the
  // default company 1 with the same routine.
  NotaCompleta(905, 0, 3);
  Impressao r = Imprime(ImprimeNotaEntradaCelvano, 905);
  // The result is "abort" even though a page was printed, so the outcome and the page are both
  // pinned. A caller cannot read "abort" as "nothing printed".
  ASSERT_EQ(r.resultado, "abort");
  ASSERT_EQ(r.paginas.size(), 1u);
  // The operation code fills columns 1 to 5 and the nature follows at once at 6. The amount in
  // words has 94 characters, and just the first 80 appear: 23,58 is empty. Each duplicate has its
  // value before its date, unlike on the other forms. The five-character classification ends at
  // column 69, right against the tax situation at 70.
  const Tabela tabela = {
      {7, 116, "XX"}, {5, 116, "1234567"}, {12, 6, kNatureza40 + " "}, {12, 1, "1.401"},
      {15, 1, kRazao + " "}, {15, 96, kDocumento}, {15, 136, kEmissao}, {17, 1, kEndereco + " "},
      {17, 112, kCep}, {17, 136, kEntrada + " "}, {19, 1, kCidade + " "}, {19, 63, kFone},
      {19, 89, "SC"}, {19, 96, kInscricao},
      // The words' first slice beside the first duplicate; two duplicates.
      {22, 58, kPalavras.substr(0, 80) + " "}, {23, 58, "          "},
      {22, 1, "4501/1"}, {22, 22, "100.000,00"}, {22, 40, "14/01/2027"},
      {23, 1, "4501/2"}, {23, 22, "200.000,50"}, {23, 40, "13/02/2027"}, {24, 1, "      "},
      {30, 1, "7051"}, {30, 11, kBoi40 + " "}, {30, 65, "B7C9D"}, {30, 70, "041"}, {30, 77, "KG"},
      {30, 87, "1234,5"}, {30, 97, "      8,75"}, {30, 119, " 10.801,88"}, {30, 131, "12,0"},
      {31, 1, "7052"}, {31, 11, kNovilha40 + " "}, {31, 65, "A3F5E"}, {31, 70, "090"}, {31, 77, "CB"},
      {31, 87, "012,25"}, {31, 97, "  1.520,40"}, {31, 119, " 18.624,90"}, {31, 131, "7,0"},
      {32, 11, Juntas(1, 80)}, {33, 11, Juntas(81, 80)}, {34, 11, Juntas(161, 80) + " "}, {35, 11, "     "},
      {66, 19, kBase}, {66, 48, kIcms}, {66, 77, "0,00"}, {66, 104, "0,00"}, {66, 133, kProdutos},
      {68, 19, kFrete}, {68, 48, "0,00"}, {68, 77, "0,00"}, {68, 104, kIpi}, {68, 133, kTotal},
      {71, 2, kTransportadora}, {71, 85, "2"}, {71, 90, "MKZ-4521"}, {71, 126, kDocTransportadora},
      {73, 2, kEnderecoTransp}, {73, 90, kCidadeTransp}, {73, 105, "RS"}, {73, 126, kIeTransp},
      {75, 11, "1246,75"}, {75, 20, kEspecie}, {75, 106, kBruto}, {75, 133, kLiquido},
  };
  r.Espera(tabela);
}

TEST_F(NotaEntradaPosicoesTest, Celvano) {
  NotaCompleta(906, 0);
  Impressao r = Imprime(ImprimeNotaEntradaCelvano, 906);
  ASSERT_EQ(r.resultado, "ok");
  ASSERT_EQ(r.paginas.size(), 1u);
  const Tabela tabela = {
      {6, 113, "1234567"}, {14, 12, kNatureza40 + " "}, {14, 56, "1.401"},
      {18, 12, kRazao + " "}, {18, 101, kDocumento}, {18, 140, kEmissao}, {20, 12, kEndereco + " "},
      {20, 112, kCep}, {20, 140, kEntrada + " "}, {23, 12, kCidade + " "}, {23, 65, kFone},
      {23, 91, "SC"}, {23, 98, kInscricao},
      {29, 12, "7051"}, {29, 22, kBoi40 + " "}, {29, 91, "KG"}, {29, 96, "1234,5"}, {29, 109, "      8,75"},
      {29, 133, " 10.801,88"}, {29, 147, "12,0"},
      {30, 12, "7052"}, {30, 22, kNovilha40 + " "}, {30, 91, "CB"}, {30, 96, "012,25"}, {30, 109, "  1.520,40"},
      {30, 133, " 18.624,90"}, {30, 147, "7,0"},
      {31, 22, Juntas(1, 133)}, {32, 22, Juntas(134, 133)}, {33, 22, Juntas(267, 133) + " "}, {34, 22, "     "},
      {57, 23, kBase}, {57, 52, kIcms}, {57, 83, "0,00"}, {57, 111, "0,00"}, {57, 141, kProdutos},
      {59, 23, kFrete}, {59, 52, "0,00"}, {59, 83, "0,00"}, {59, 111, kIpi}, {59, 141, kTotal},
      {63, 12, kTransportadora}, {63, 93, "2"}, {63, 100, "MKZ-4521"}, {63, 126, kDocTransportadora},
      {65, 12, kEnderecoTransp}, {65, 85, kCidadeTransp}, {65, 118, "RS"}, {65, 124, kIeTransp},
      {68, 15, "1246,75"}, {68, 38, kEspecie}, {68, 120, kBruto}, {68, 141, kLiquido},
  };
  r.Espera(tabela);
  // The three things this layout leaves out: the mark, the duplicates and the amount in words. The
  // slash in "4501/" matters, because the observations contain "Lote 4501;" and a search for the
  // bare number would find it.
  for (const char* ausente : {"XX", "4501/", "REAIS"}) EXPECT_EQ(r.paginas[0].find(ausente), std::string::npos) << ausente;
}

TEST_F(NotaEntradaPosicoesTest, Olvesa) {
  NotaCompleta(907, 0);
  Impressao r = Imprime(ImprimeNotaEntradaOlvesa, 907);
  ASSERT_EQ(r.resultado, "ok");
  ASSERT_EQ(r.paginas.size(), 1u);
  // The observations start at column 22, one to the right of the item descriptions at 21. The
  // column is part of the layout, so do not align the two.
  const Tabela tabela = {
      {1, 127, "1234567"}, {11, 12, kNatureza40 + " "}, {11, 59, "1.401"},
      {15, 12, kRazao + " "}, {15, 114, kDocumento}, {15, 149, kEmissao}, {17, 12, kEndereco + " "},
      {17, 89, kBairro}, {17, 121, kCep}, {17, 149, kEntrada + " "}, {20, 12, kCidade + " "}, {20, 66, kFone},
      {20, 98, "SC"}, {20, 106, kInscricao},
      {26, 11, "7051"}, {26, 21, kBoi40 + " "}, {26, 99, "KG"}, {26, 109, "1234,5"}, {26, 124, "      8,75"},
      {26, 145, " 10.801,88"}, {26, 157, "12,0"},
      {27, 11, "7052"}, {27, 21, kNovilha40 + " "}, {27, 99, "CB"}, {27, 109, "012,25"}, {27, 124, "  1.520,40"},
      {27, 145, " 18.624,90"}, {27, 157, "7,0"},
      {28, 22, Juntas(1, 133)}, {29, 22, Juntas(134, 133)}, {30, 22, Juntas(267, 133) + " "}, {31, 22, "     "},
      {58, 23, kBase}, {58, 52, kIcms}, {58, 83, "0,00"}, {58, 111, "0,00"}, {58, 141, kProdutos},
      {61, 23, kFrete}, {61, 52, "0,00"}, {61, 83, "0,00"}, {61, 111, kIpi}, {61, 141, kTotal},
      {65, 12, kTransportadora}, {65, 102, "2"}, {65, 107, "MKZ-4521"}, {65, 133, kDocTransportadora},
      {67, 12, kEnderecoTransp}, {67, 87, kCidadeTransp}, {67, 128, "RS"}, {67, 133, kIeTransp},
      {70, 15, "1246,75"}, {70, 28, kEspecie}, {70, 120, kBruto}, {70, 145, kLiquido},
  };
  r.Espera(tabela);
  // As on Celvano, the slash keeps the lot number in the observations from matching the search for
  // duplicates.
  for (const char* ausente : {"XX", "4501/", "REAIS"}) EXPECT_EQ(r.paginas[0].find(ausente), std::string::npos) << ausente;
}

// --- The continuous forms with page carry-over ----------------------------

// One item more than the first page holds: the first item on the first
// page, the carry lines, the starred boxes, the second item and the
// observations (lines of 130) on the second page, with the totals.

TEST_F(NotaEntradaPosicoesTest, TesqualsDaduradezadi) {
  // 31 fillers and the two main items make 33. The first page has 32 item lines, 24 to 55, so only
  // the last item is carried over.
  NotaCompleta(911, 31);
  Impressao r = Imprime(ImprimeNotaEntradaTesqualsDaduradezadi, 911);
  ASSERT_EQ(r.resultado, "ok");
  ASSERT_EQ(r.paginas.size(), 2u);
  const Tabela cabecalho = {
      {3, 126, "XX"}, {2, 147, "1234567"}, {83, 147, "1234567"}, {9, 1, kNatureza40 + " "}, {9, 61, "1.401"},
      {12, 1, kRazao + " "}, {12, 108, kDocumento}, {12, 142, kEmissao}, {14, 1, kEndereco + " "},
      {14, 84, kBairro}, {14, 120, kCep}, {14, 142, kEntrada + " "}, {16, 1, kCidade + " "}, {16, 72, kFone},
      {16, 101, "SC"}, {16, 107, kInscricao},
  };
  // The carried amount is the sum of the items on this page: 10.801,88 + 31 x 10,00 = 11.111,88.
  // Totals and carrier boxes hold stars because their values belong to the last page, and the
  // client text at 83,35 is still absent.
  const Tabela primeira = {
      {24, 2, "7051"}, {24, 11, kBoi40 + " "}, {24, 79, "KG"}, {24, 86, "1234,5"}, {24, 105, "      8,75"},
      {24, 137, " 10.801,88"}, {24, 149, "12,0"},
      {25, 2, "3"}, {25, 11, "Material 03 "}, {55, 2, "33"}, {55, 11, "Material 33 "},
      {56, 10, "A TRANSPORTAR....           11.111,88"},
      {59, 17, "********"}, {59, 50, "********"}, {59, 82, "********"}, {59, 115, "********"}, {59, 150, "********"},
      {61, 17, "********"}, {61, 50, "********"}, {61, 115, "********"}, {61, 150, "********"},
      {64, 3, "********"}, {64, 101, "* "}, {64, 107, "********"}, {64, 135, "********"},
      {66, 3, "********"}, {66, 76, "********"}, {66, 129, "** "}, {66, 135, "********"},
      {68, 5, "********"}, {68, 27, "********"}, {68, 55, "***** "}, {68, 76, "***** "}, {68, 125, "********"},
      {68, 150, "********"}, {83, 35, "     "},
  };
  const Tabela segunda = {
      {24, 10, "DE TRANSPORTE....           11.111,88"},
      {25, 2, "7052"}, {25, 11, kNovilha40 + " "}, {25, 79, "CB"}, {25, 86, "012,25"}, {25, 105, "  1.520,40"},
      {25, 137, " 18.624,90"}, {25, 149, "7,0"},
      {26, 11, Juntas(1, 130)}, {27, 11, Juntas(131, 130)}, {28, 11, Juntas(261, 130)}, {29, 11, Juntas(391, 130) + " "},
      {30, 11, "     "},
      {59, 17, kBase}, {59, 45, kIcms}, {59, 83, "0,00"}, {59, 115, "0,00"}, {59, 145, kProdutos},
      {61, 17, kFrete}, {61, 45, "0,00"}, {61, 83, "0,00"}, {61, 115, kIpi}, {61, 145, kTotal},
      {64, 3, kTransportadora}, {64, 101, "2"}, {64, 107, "MKZ-4521"}, {64, 135, kDocTransportadora},
      {66, 3, kEnderecoTransp}, {66, 76, kCidadeTransp}, {66, 129, "RS"}, {66, 135, kIeTransp},
      {68, 11, "1277,75"}, {68, 27, kEspecie}, {68, 123, kBruto}, {68, 149, kLiquido},
      // The first 60 characters of "Cliente: " and the name; the total.
      {83, 35, "Cliente:  00000123 - Frigorífico Vale do Rio Uruguai Comérci "},
      {83, 100, "Valor Total: 987.654,32"},
  };
  // The table's page argument is 0-based: 0 is the first page, 1 the second.
  r.Espera(cabecalho + primeira, 0);
  r.Espera(cabecalho + segunda, 1);
  EsperaHora(r, 0, 16, 142);
  EsperaHora(r, 1, 16, 142);
}

TEST_F(NotaEntradaPosicoesTest, VastoriContinuo) {
  // 24 fillers give 26 items for 25 lines, 28 to 52, so one item goes to the second page.
  NotaCompleta(912, 24);
  Impressao r = Imprime(ImprimeNotaEntradaVastoriContinuo, 912);
  ASSERT_EQ(r.resultado, "ok");
  ASSERT_EQ(r.paginas.size(), 2u);
  const Tabela cabecalho = {
      {3, 122, "XX"}, {4, 147, "1234567"}, {84, 147, "1234567"}, {10, 2, kNatureza40 + " "}, {10, 55, "1.401"},
      {13, 2, kRazao + " "}, {13, 104, kDocumento}, {13, 150, kEmissao}, {15, 2, kEndereco + " "},
      {15, 119, kCep}, {15, 150, kEntrada + " "}, {17, 2, kCidade + " "}, {17, 64, kFone},
      {17, 93, "SC"}, {17, 103, kInscricao},
  };
  const Tabela primeira = {
      {28, 2, "7051"}, {28, 14, kBoi40 + " "}, {28, 89, "KG"}, {28, 100, "1234,5"}, {28, 120, "      8,75"},
      {28, 140, " 10.801,88"}, {28, 153, "12,0"},
      {29, 2, "3"}, {29, 14, "Material 03 "}, {52, 2, "26"}, {52, 14, "Material 26 "},
      {53, 10, "A TRANSPORTAR....           11.041,88"},
      {57, 17, "********"}, {57, 50, "********"}, {57, 85, "********"}, {57, 115, "********"}, {57, 145, "********"},
      {59, 17, "********"}, {59, 50, "********"}, {59, 85, "********"}, {59, 115, "********"}, {59, 145, "********"},
      {63, 2, "********"}, {63, 99, "* "}, {63, 107, "********"}, {63, 133, "********"},
      {65, 2, "********"}, {65, 96, "********"}, {65, 126, "** "}, {65, 133, "********"},
      {67, 5, "********"}, {67, 23, "********"}, {67, 126, "********"}, {67, 151, "********"},
  };
  // The observations start at column 11 although the descriptions start at 14. The carrier's name
  // is at column 3, while the stars in its place on the first page are at 2; both columns are
  // pinned as printed.
  const Tabela segunda = {
      {28, 10, "DE TRANSPORTE....           11.041,88"},
      {29, 2, "7052"}, {29, 14, kNovilha40 + " "}, {29, 89, "CB"}, {29, 100, "012,25"}, {29, 120, "  1.520,40"},
      {29, 140, " 18.624,90"}, {29, 153, "7,0"},
      {30, 11, Juntas(1, 130)}, {31, 11, Juntas(131, 130)}, {32, 11, Juntas(261, 130)}, {33, 11, Juntas(391, 130) + " "},
      {34, 11, "     "},
      {57, 17, kBase}, {57, 50, kIcms}, {57, 85, "0,00"}, {57, 115, "0,00"}, {57, 145, kProdutos},
      {59, 17, kFrete}, {59, 50, "0,00"}, {59, 85, "0,00"}, {59, 115, kIpi}, {59, 145, kTotal},
      {63, 3, kTransportadora}, {63, 99, "2"}, {63, 107, "MKZ-4521"}, {63, 133, kDocTransportadora},
      {65, 2, kEnderecoTransp}, {65, 96, kCidadeTransp}, {65, 126, "RS"}, {65, 133, kIeTransp},
      {67, 11, "1270,75"}, {67, 23, kEspecie}, {67, 125, kBruto}, {67, 149, kLiquido},
  };
  r.Espera(cabecalho + primeira, 0);
  r.Espera(cabecalho + segunda, 1);
  EsperaHora(r, 0, 17, 150);
  EsperaHora(r, 1, 17, 150);
}

TEST_F(NotaEntradaPosicoesTest, VastoriVivuzezo) {
  // 23 fillers give 25 items for 24 lines, 28 to 51. This page is one line shorter than
  // VastoriContinuo's, hence one filler fewer to get the same overflow of one item.
  NotaCompleta(913, 23);
  Impressao r = Imprime(ImprimeNotaEntradaVastoriVivuzezo, 913);
  ASSERT_EQ(r.resultado, "ok");
  ASSERT_EQ(r.paginas.size(), 2u);
  const Tabela cabecalho = {
      {3, 122, "XX"}, {1, 147, "1234567"}, {81, 147, "1234567"}, {9, 2, kNatureza40 + " "}, {9, 48, "1.401"},
      {13, 3, kRazao + " "}, {13, 104, kDocumento}, {13, 150, kEmissao}, {16, 3, kEndereco + " "},
      {16, 119, kCep}, {16, 150, kEntrada + " "}, {19, 3, kCidade + " "}, {19, 66, kFone},
      {19, 95, "SC"}, {19, 103, kInscricao},
  };
  // The carry line on 52 stands directly above the first totals line on 53. Its amount is
  // 10.801,88 + 23 x 10,00 = 11.031,88.
  const Tabela primeira = {
      {28, 1, "7051"}, {28, 10, kBoi40 + " "}, {28, 75, "KG"}, {28, 79, "1234,5"}, {28, 88, "      8,75"},
      {28, 110, " 10.801,88"}, {28, 132, "12,0"},
      {29, 1, "3"}, {29, 10, "Material 03 "}, {51, 1, "25"}, {51, 10, "Material 25 "},
      {52, 10, "A TRANSPORTAR....           11.031,88"},
      {53, 18, "********"}, {53, 45, "********"}, {53, 80, "********"}, {53, 110, "********"}, {53, 145, "********"},
      {56, 19, "********"}, {56, 45, "********"}, {56, 80, "********"}, {56, 110, "********"}, {56, 145, "********"},
      {60, 2, "********"}, {60, 92, "* "}, {60, 98, "********"}, {60, 133, "********"},
      {62, 3, "********"}, {62, 80, "********"}, {62, 119, "** "}, {62, 133, "********"},
      {65, 5, "********"}, {65, 23, "********"}, {65, 117, "********"}, {65, 145, "********"},
  };
  // Name and carrier document sit one and two columns to the right of the stars they replace, at 3
  // and 135 against 2 and 133. The first totals line starts at column 18, the second at 19.
  const Tabela segunda = {
      {28, 10, "DE TRANSPORTE....           11.031,88"},
      {29, 1, "7052"}, {29, 10, kNovilha40 + " "}, {29, 75, "CB"}, {29, 79, "012,25"}, {29, 88, "  1.520,40"},
      {29, 110, " 18.624,90"}, {29, 132, "7,0"},
      // This form's observations stand at column 10.
      {30, 10, Juntas(1, 130)}, {31, 10, Juntas(131, 130)}, {32, 10, Juntas(261, 130)},
      {33, 10, Juntas(391, 130) + " "}, {34, 10, "     "},
      {53, 18, kBase}, {53, 45, kIcms}, {53, 80, "0,00"}, {53, 110, "0,00"}, {53, 145, kProdutos},
      {56, 19, kFrete}, {56, 45, "0,00"}, {56, 80, "0,00"}, {56, 110, kIpi}, {56, 145, kTotal},
      {60, 3, kTransportadora}, {60, 92, "2"}, {60, 98, "MKZ-4521"}, {60, 135, kDocTransportadora},
      {62, 3, kEnderecoTransp}, {62, 80, kCidadeTransp}, {62, 119, "RS"}, {62, 133, kIeTransp},
      {65, 11, "1269,75"}, {65, 23, kEspecie}, {65, 117, kBruto}, {65, 145, kLiquido},
  };
  r.Espera(cabecalho + primeira, 0);
  r.Espera(cabecalho + segunda, 1);
  EsperaHora(r, 0, 19, 150);
  EsperaHora(r, 1, 19, 150);
}

TEST_F(NotaEntradaPosicoesTest, VastoriZuvezoze) {
  // 24 fillers again: 25 item lines, here 26 to 50, and one item left for the second page.
  NotaCompleta(914, 24);
  Impressao r = Imprime(ImprimeNotaEntradaVastoriZuvezoze, 914);
  ASSERT_EQ(r.resultado, "ok");
  ASSERT_EQ(r.paginas.size(), 2u);
  const Tabela cabecalho = {
      {2, 122, "XX"}, {3, 147, "1234567"}, {83, 147, "1234567"}, {9, 3, kNatureza40 + " "}, {9, 55, "1.401"},
      {12, 3, kRazao + " "}, {12, 108, kDocumento}, {12, 150, kEmissao}, {14, 3, kEndereco + " "},
      {14, 119, kCep}, {14, 150, kEntrada + " "}, {16, 3, kCidade + " "}, {16, 64, kFone},
      {16, 93, "SC"}, {16, 103, kInscricao},
  };
  // The quantity is at column 61, to the left of the unit at 89. The place at 69,108 is empty on
  // this page, because the third copy of the number belongs to the last page only.
  const Tabela primeira = {
      {26, 2, "7051"}, {26, 14, kBoi40 + " "}, {26, 89, "KG"}, {26, 61, "1234,5"}, {26, 120, "      8,75"},
      {26, 140, " 10.801,88"}, {26, 153, "12,0"},
      {27, 2, "3"}, {27, 14, "Material 03 "}, {50, 2, "26"}, {50, 14, "Material 26 "},
      {51, 10, "A TRANSPORTAR....           11.041,88"},
      {52, 19, "********"}, {52, 50, "********"}, {52, 85, "********"}, {52, 115, "********"}, {52, 145, "********"},
      {54, 19, "********"}, {54, 50, "********"}, {54, 85, "********"}, {54, 115, "********"}, {54, 145, "********"},
      {58, 2, "********"}, {58, 99, "* "}, {58, 107, "********"}, {58, 133, "********"},
      {60, 2, "********"}, {60, 96, "********"}, {60, 126, "** "}, {60, 133, "********"},
      {62, 5, "********"}, {62, 23, "********"}, {62, 125, "********"}, {62, 149, "********"}, {69, 108, "       "},
  };
  // City, state and registration print at 100, 132 and 138, not at the 96, 126 and 133 where the
  // first page has its stars.
  const Tabela segunda = {
      {26, 10, "DE TRANSPORTE....           11.041,88"},
      {27, 2, "7052"}, {27, 14, kNovilha40 + " "}, {27, 89, "CB"}, {27, 61, "012,25"}, {27, 120, "  1.520,40"},
      {27, 140, " 18.624,90"}, {27, 153, "7,0"},
      {28, 11, Juntas(1, 130)}, {29, 11, Juntas(131, 130)}, {30, 11, Juntas(261, 130)}, {31, 11, Juntas(391, 130) + " "},
      {32, 11, "     "},
      {52, 19, kBase}, {52, 50, kIcms}, {52, 85, "0,00"}, {52, 115, "0,00"}, {52, 145, kProdutos},
      {54, 19, kFrete}, {54, 50, "0,00"}, {54, 85, "0,00"}, {54, 115, kIpi}, {54, 145, kTotal},
      {58, 3, kTransportadora}, {58, 99, "2"}, {58, 107, "MKZ-4521"}, {58, 133, kDocTransportadora},
      {60, 2, kEnderecoTransp}, {60, 100, kCidadeTransp}, {60, 132, "RS"}, {60, 138, kIeTransp},
      {62, 11, "1270,75"}, {62, 23, kEspecie}, {62, 125, kBruto}, {62, 149, kLiquido},
      {69, 108, "1234567"},
  };
  r.Espera(cabecalho + primeira, 0);
  r.Espera(cabecalho + segunda, 1);
  EsperaHora(r, 0, 16, 150);
  EsperaHora(r, 1, 16, 150);
}

// --- The goods-and-services form ------------------------------------------

// Twelve goods and five services: the first page holds goods 1 to 10 and
// services 1 to 4 with both carry-over lines; the second the carry-ins, goods
// 11 and 12, service 5, the stored observation lines and the totals.
TEST_F(NotaEntradaPosicoesTest, Fenlora) {
  // Ten fillers and the two main items give the twelve goods.
  NotaCompleta(921, 10);
  // TIPO_MATERIAL 'S' is what puts an item in the services block; the goods are inserted without
  // this column.
  Exec("INSERT INTO KAVRO_MAT.MATERIAL (CODIGO_MATERIAL, NOME, TIPO_MATERIAL) VALUES (7101,"
       " 'Abate e desossa terceirizados de bovinos', 'S')");
  Exec("INSERT INTO KAVRO_MAT.MATERIAL (CODIGO_MATERIAL, NOME, TIPO_MATERIAL) VALUES (7105,"
       " 'Transbordo de carga em plataforma', 'S')");
  // Services print in order of name, not of code: these three have codes above 7105 but come
  // before "Transbordo...", which is therefore the fifth and the one carried to the second page.
  for (int m = 1; m <= 3; ++m)
    Exec("INSERT INTO KAVRO_MAT.MATERIAL (CODIGO_MATERIAL, NOME, TIPO_MATERIAL) VALUES (" + std::to_string(7110 + m) +
         ", 'Serviço 0" + std::to_string(m) + "', 'S')");
  // Service keys start at 92150, above the fillers, which end at 92119. The services add up to
  // 4.500,00 + 3 x 20,00 + 300,00 = 4.860,00, the value at 53,84 on the second page, with 4.560,00
  // of it carried from the first.
  Item(921, 92150, 7101, 3, 1500, 4500, 0);
  for (int m = 1; m <= 3; ++m) Item(921, 92150 + m, 7110 + m, 2, 10, 20, 0);
  Item(921, 92155, 7105, 2.5, 120, 300, 0);
  // Type 11 is the row the form prints, as 243,00 at 48,84. The next insert adds a row of type 3
  // with 999, a value found in neither table, so a form that ignored the type and summed both or
  // took the other would fail.
  Exec("INSERT INTO KAVRO_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO, IMPOSTO_CREDITADO)"
       " VALUES (921, 11, 243)");
  Exec("INSERT INTO KAVRO_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO, IMPOSTO_CREDITADO)"
       " VALUES (921, 3, 999)");
  Impressao r = Imprime(ImprimeNotaEntradaFenlora, 921);
  ASSERT_EQ(r.resultado, "ok");
  ASSERT_EQ(r.paginas.size(), 2u);
  const Tabela cabecalho = {
      {4, 74, "XX"}, {3, 86, "1234567"},
      // The code at 11,33 covers characters 33 to 37 of the nature's 40.
      {11, 1, "Compra para industrialização e c"}, {11, 33, "1.401"}, {11, 38, "ial "},
      {14, 2, kRazao + " "}, {14, 63, kDocumento}, {14, 86, kEmissao}, {16, 2, kEndereco + " "},
      {16, 49, kBairro}, {16, 73, kCep}, {16, 86, kEntrada + " "}, {18, 2, kCidade + " "}, {18, 45, kFone},
      {18, 59, "SC"}, {18, 63, kInscricao},
  };
  const Tabela primeira = {
      {26, 1, " 7051"}, {26, 11, "Boi gordo terminado em confi "}, {26, 57, "041"}, {26, 62, "KG"},
      {26, 65, "1.234,50"}, {26, 74, "   8,75"}, {26, 84, " 10.801,88"}, {26, 95, "12"},
      {27, 1, "    3"}, {27, 11, "Material 03 "}, {35, 1, "   11"}, {35, 11, "Material 11 "},
      {36, 28, "A TRANSPORTAR....    10.891,88"},
      {42, 5, "Abate e desossa terceirizado "}, {42, 50, "   3,00"}, {42, 65, "1.500,00"}, {42, 74, "  4.500,00"},
      {43, 5, "Serviço 01 "}, {45, 5, "Serviço 03 "},
      {46, 28, "A TRANSPORTAR....    4.560,00"},
      {48, 86, "******"}, {53, 86, "******"},
      {58, 8, "******"}, {58, 24, "******"}, {58, 50, "******"}, {58, 70, "******"}, {58, 82, "******"},
      {60, 8, "******"}, {60, 24, "******"}, {60, 50, "******"}, {60, 70, "******"}, {60, 82, "******"},
      {63, 4, "****************"}, {63, 56, "* "}, {63, 60, "********"}, {63, 75, "********"},
      {65, 4, "****************"}, {65, 48, "****************"}, {65, 70, "** "}, {65, 75, "*********"},
      {67, 10, "*** "}, {67, 20, "***** "}, {67, 72, "******* "}, {67, 85, "******* "},
      // The stub of a page that is not the last: no leading zeros, the last six digits.
      {84, 87, "234567 "},
  };
  // The carry-in lines take the first line of each block, so goods go on at 27 and services at 43.
  // The volume count includes services: 1234,5 + 12,25 + 10 + 11,5 = 1268,25. The last page's stub
  // has the full seven digits, where the first shows six.
  const Tabela segunda = {
      {26, 2, "DE TRANSPORTE ..... 10.891,88"},
      {27, 1, "   12"}, {27, 11, "Material 12 "},
      {28, 1, " 7052"}, {28, 11, "Novilhas precoces de cruzame "}, {28, 57, "090"}, {28, 62, "CB"},
      {28, 65, "  12,25"}, {28, 74, "1.520,40"}, {28, 84, " 18.624,90"}, {28, 95, "7 "},
      // The stored observation lines as stored, right below the last goods line.
      {29, 2, kObsComoGuardadas[0]}, {30, 2, kObsComoGuardadas[1]}, {31, 2, kObsComoGuardadas[2]},
      {32, 2, kObsComoGuardadas[3]}, {33, 2, kObsComoGuardadas[4]},
      {42, 2, "DE TRANSPORTE ..... 4.560,00"},
      {43, 5, "Transbordo de carga em plata "}, {43, 50, "   2,50"}, {43, 65, " 120,00"}, {43, 74, "    300,00"},
      {48, 84, "    243,00"}, {53, 84, "  4.860,00"},
      {58, 8, kBase}, {58, 24, kIcms}, {58, 50, "0,00"}, {58, 70, "0,00"}, {58, 82, kProdutos},
      {60, 8, kFrete}, {60, 24, "0,00"}, {60, 70, kIpi}, {60, 82, kTotal},
      {63, 4, kTransportadora}, {63, 56, "2"}, {63, 75, kDocTransportadora},
      {65, 4, kEnderecoTransp}, {65, 48, kCidadeTransp}, {65, 70, "RS"}, {65, 75, kIeTransp},
      {67, 10, "1268,25"}, {67, 20, kEspecie}, {67, 72, kBruto}, {67, 85, kLiquido},
      {84, 87, "1234567"},
  };
  r.Espera(cabecalho + primeira, 0);
  r.Espera(cabecalho + segunda, 1);
}

// --- DramenCP -------------------------------------------------------------

TEST_F(NotaEntradaPosicoesTest, DramenCP) {
  NotaCompleta(931, 0);
  Impressao r = Imprime(ImprimeNotaEntradaDramenCP, 931);
  ASSERT_EQ(r.resultado, "ok");
  ASSERT_EQ(r.paginas.size(), 1u);
  const Tabela tabela = {
      {4, 124, "XX"}, {4, 144, "1234567"}, {9, 2, kNatureza40 + " "}, {9, 49, "1.401"},
      {12, 2, kRazao + " "}, {12, 104, kDocumento}, {12, 148, kEmissao}, {14, 4, kEndereco + " "},
      {14, 124, kCep}, {14, 148, kEntrada + " "}, {16, 4, kCidade + " "}, {16, 66, kFone},
      {16, 95, "SC"}, {16, 106, kInscricao},
      {19, 2, "7051"}, {19, 12, kBoi40 + " "}, {19, 81, "KG"}, {19, 87, "1234,5"}, {19, 100, "      8,75"},
      {19, 120, " 10.801,88"}, {19, 136, "12,0"},
      {20, 2, "7052"}, {20, 12, kNovilha40 + " "}, {20, 81, "CB"}, {20, 87, "012,25"}, {20, 100, "  1.520,40"},
      {20, 120, " 18.624,90"}, {20, 136, "7,0"},
      // The joined observations on three fixed lines, the third trimmed.
      {33, 7, Juntas(1, 80)}, {34, 7, Juntas(81, 80)}, {35, 7, Apara(Juntas(161, 80)) + " "},
      {36, 7, "    "},
      {39, 12, kBase}, {39, 44, kIcms}, {39, 80, "0,00"}, {39, 110, "0,00"}, {39, 138, kProdutos},
      {41, 12, kFrete}, {41, 44, "0,00"}, {41, 80, "0,00"}, {41, 110, kIpi}, {41, 138, kTotal},
      {44, 2, "Transportes Rapido Oeste Ltda"}, {44, 99, "2"}, {44, 102, "MKZ-4521"}, {44, 128, kDocTransportadora},
      {46, 2, kEnderecoTransp}, {46, 82, kCidadeTransp}, {46, 120, "RS"}, {46, 128, kIeTransp},
      {48, 12, "1246,75"}, {48, 20, kEspecie}, {48, 116, kBruto}, {48, 142, kLiquido},
      {62, 144, "1234567"},
  };
  r.Espera(tabela);
}

// --- Pradomi and Ternalux -------------------------------------------------

// Pradomi's name and address run past texts placed after them on the page:
// the page shows what no later text covers, the job keeps them whole.
TEST_F(NotaEntradaPosicoesTest, Pradomi) {
  // Only this test needs texts long enough to run under their neighbours, so it replaces the
  // client's name and address before printing. The postcode is stored with its hyphen here and
  // expected in the same form.
  Exec("UPDATE KAVRO_FIN.CLIENTE SET RAZAO_SOCIAL = 'Cooperativa Agroindustrial Alfa dos Produtores Rurais do Sudoeste"
       " do Parana e do Oeste Catarinense', ENDERECO = 'Avenida Getulio Vargas, esquina com a Rua Marechal Floriano"
       " Peixoto, sala 1201', CEP = '85501-000' WHERE CODIGO_CLIENTE = 123");
  NotaCompleta(941, 0);
  // This form takes its party data from the invoice open on the host's form, so the invoice must
  // exist and be open before the print.
  NaTela(941);
  Impressao r = Imprime(ImprimeNotaEntradaPradomi, 941);
  ASSERT_EQ(r.resultado, "ok");
  ASSERT_EQ(r.paginas.size(), 1u);
  const Tabela tabela = {
      {6, 61, "XX"}, {6, 70, "1234567"},
      {11, 2, "Compra para industrializaç"}, {11, 28, "1.401"}, {11, 33, "comercial "},
      {14, 2, "Cooperativa Agroindustrial Alfa dos Produtores Rura"}, {14, 53, "87.654.321/0001-12"},
      {14, 71, "Pa"}, {14, 73, kEmissao}, {14, 83, "Oeste Catarin "},
      {16, 2, "Avenida Getulio Vargas, esquina com a Rua Marechal Floriano "}, {16, 62, "85501-000"},
      {16, 71, "sa"}, {16, 73, "15/12/2026 07:45:30 "},
      {18, 2, "Pato Branco "}, {18, 38, "3311-2200 "}, {18, 49, "PR"}, {18, 53, "903.456.789-01"},
      {25, 2, " 7051"}, {25, 8, "Boi gordo terminado em confi"}, {25, 36, "B7C9"}, {25, 40, "041"}, {25, 44, "KG"},
      {25, 46, "  1.234,50"}, {25, 57, "   8,75"}, {25, 65, " 10.801,88"}, {25, 76, "12 "},
      {26, 2, " 7052"}, {26, 8, "Novilhas precoces de cruzame"}, {26, 36, "A3F5"}, {26, 40, "090"}, {26, 44, "CB"},
      {26, 46, "     12,25"}, {26, 57, "1.520,40"}, {26, 65, " 18.624,90"}, {26, 76, "7 "},
      {27, 8, kObsComoGuardadas[0]}, {28, 8, kObsComoGuardadas[1]}, {29, 8, kObsComoGuardadas[2]},
      {30, 8, kObsComoGuardadas[3]}, {31, 8, kObsComoGuardadas[4]}, {32, 8, "     "},
      {47, 3, kBase}, {47, 20, kIcms}, {47, 70, kProdutos},
      {49, 3, kFrete}, {49, 36, "0,00"}, {49, 50, kIpi}, {49, 70, kTotal},
      {52, 2, kTransportadora}, {52, 50, "2"}, {52, 65, kDocTransportadora},
      {54, 2, kEnderecoTransp}, {54, 44, kCidadeTransp}, {54, 62, "RS"}, {54, 66, kIeTransp},
      {56, 6, "1246,75"}, {56, 19, kEspecie}, {56, 56, kBruto}, {56, 70, kLiquido},
      {69, 71, "1234567"},
  };
  r.Espera(tabela);
  // The texts as handed to the print job, before later ones cover them. The name is cut at 94
  // characters and the address at 77, "sala 120" of "sala 1201". These cuts cannot be read from
  // the page alone, where the end of the address lies under the entry date.
  const Tabela escritos = {
      {11, 2, kNatureza40},
      {14, 2, "Cooperativa Agroindustrial Alfa dos Produtores Rurais do Sudoeste do Parana e do Oeste Catarin"},
      {16, 2, "Avenida Getulio Vargas, esquina com a Rua Marechal Floriano Peixoto, sala 120"},
      {25, 8, "Boi gordo terminado em confi"}, {25, 36, "B7C9"},
  };
  // Run as well as the page comparison: that one proves what is visible, this one that the covered
  // parts were still sent.
  r.EsperaEscritos(escritos);
}

TEST_F(NotaEntradaPosicoesTest, Ternalux) {
  NotaCompleta(942, 0);
  // As for Pradomi, the client's data comes from the invoice open on the host's form, so it has to
  // be opened before printing.
  NaTela(942);
  Impressao r = Imprime(ImprimeNotaEntradaTernalux, 942);
  ASSERT_EQ(r.resultado, "ok");
  ASSERT_EQ(r.paginas.size(), 1u);
  // The quantity's ten characters fill 100 to 109 and a blank follows, so the unit stands at 111.
  // The client's CNPJ is punctuated but the postcode prints as stored, 85501000. The observation
  // lines keep their stored blanks, so the first one starts with two empty cells at column 2.
  const Tabela tabela = {
      {4, 125, "XX"}, {4, 155, "1234567"}, {11, 2, kNatureza40 + " "}, {11, 62, "1.401"},
      {15, 2, kCliente + " "}, {15, 110, "87.654.321/0001-12"}, {15, 151, kEmissao},
      {17, 2, kEnderecoCliente + " "}, {17, 90, "Jardim Itália"}, {17, 130, "85501000"}, {17, 151, "15/12/2026 07:45:30"},
      {20, 2, "Pato Branco "}, {20, 75, "3311-2200"}, {20, 103, "PR"}, {20, 115, "903.456.789-01"},
      // Unit and quantity share the box at column 100: the quantity's ten
      // characters from 100, the unit right after them.
      {32, 1, " 7051"}, {32, 11, "Boi gordo terminado em confi "}, {32, 87, "B7C9 "}, {32, 93, "041"},
      {32, 100, "  1.234,50 KG"}, {32, 122, "   8,75"}, {32, 145, " 10.801,88"}, {32, 160, "12 "},
      {33, 1, " 7052"}, {33, 11, "Novilhas precoces de cruzame "}, {33, 87, "A3F5 "}, {33, 93, "090"},
      {33, 100, "     12,25 CB"}, {33, 122, "1.520,40"}, {33, 145, " 18.624,90"}, {33, 160, "7 "},
      {34, 2, kObsComoGuardadas[0]}, {35, 2, kObsComoGuardadas[1]}, {36, 2, kObsComoGuardadas[2]},
      {37, 2, kObsComoGuardadas[3]}, {38, 2, kObsComoGuardadas[4]}, {39, 2, "     "},
      {60, 3, kBase}, {60, 40, kIcms}, {60, 145, kProdutos},
      {63, 3, kFrete}, {63, 110, kIpi}, {63, 145, kTotal},
      {67, 2, kTransportadora}, {67, 89, "2"}, {67, 135, kDocTransportadora},
      {69, 2, kEnderecoTransp}, {69, 75, kCidadeTransp}, {69, 124, "RS"}, {69, 135, kIeTransp},
      {72, 6, "1246,75"}, {72, 30, kEspecie}, {72, 128, kBruto}, {72, 150, kLiquido},
      {90, 151, "1234567"},
  };
  r.Espera(tabela);
}

// --- Quibra ---------------------------------------------------------------

TEST_F(NotaEntradaPosicoesTest, Quibra) {
  // No other test here inserts this row. It is set for company 1, the default company of
  // NotaCompleta, and must be there before the export runs.
  Exec("INSERT INTO KAVRO_VEN.PARAMETROS (CODIGO_EMPRESA, IMPRIME_TIPO_NOTA) VALUES (1, 2)");
  NotaCompleta(951, 0);
  Impressao r = Imprime(ImprimeNotaEntradaQuibra, 951);
  ASSERT_EQ(r.resultado, "ok");
  ASSERT_EQ(r.paginas.size(), 1u);
  // A duplicate is 6 + 3 + 10 + 3 + 10 = 32 characters, so the five fill columns 9 to 168 on one
  // line and the final blank pins 169. The second observation slice starts inside "Transporte",
  // because its T was the 80th character. The third starts with a full stop followed by five
  // blanks: two for the line break and three stored ones.
  const Tabela tabela = {
      {8, 119, "XX"}, {7, 150, "1234567"}, {14, 8, kNatureza40 + " "}, {14, 52, "1.401"},
      {17, 9, kRazao + " "}, {17, 115, kDocumento}, {17, 150, kEmissao}, {19, 9, kEndereco + " "},
      {19, 128, kCep}, {19, 150, kEntrada + " "}, {21, 9, kCidade + " "}, {21, 70, kFone},
      {21, 98, "SC"}, {21, 120, kInscricao},
      // Every duplicate run together, nothing between one and the next.
      {24, 9, "4501/1 - 14/01/2027 - 100.000,004501/2 - 13/02/2027 - 200.000,504501/3 - 15/03/2027 - 250.000,25"
              "4501/4 - 14/04/2027 - 300.000,754501/5 - 14/05/2027 - 137.653,82 "},
      // The item's own unit value column (8,80 and 1.530,00), every field printed.
      {28, 6, "7051"}, {28, 18, kBoi40 + " "}, {28, 91, "041"}, {28, 99, "KG"}, {28, 110, "1234,5"},
      {28, 122, "      8,80"}, {28, 148, " 10.801,88"}, {28, 159, "12,00"},
      {29, 6, "7052"}, {29, 18, kNovilha40 + " "}, {29, 91, "090"}, {29, 99, "CB"}, {29, 110, "012,25"},
      {29, 122, "  1.530,00"}, {29, 148, " 18.624,90"}, {29, 159, "7,00"},
      // The observations as stored (not joined), the third chunk trimmed.
      {41, 7, Guardadas(1, 80)}, {42, 7, Guardadas(81, 80)}, {43, 7, Guardadas(161, 80, true) + " "}, {44, 7, "    "},
      {45, 26, kBase}, {45, 60, kIcms}, {45, 90, "0,00"}, {45, 120, "0,00"}, {45, 148, kProdutos},
      {47, 26, kFrete}, {47, 60, "0,00"}, {47, 90, "0,00"}, {47, 120, kIpi}, {47, 148, kTotal},
      {50, 9, kTransportadora}, {50, 92, "2"}, {50, 103, "MKZ-4521"}, {50, 138, kDocTransportadora},
      {52, 9, kEnderecoTransp}, {52, 79, kCidadeTransp}, {52, 122, "RS"}, {52, 138, kIeTransp},
      {54, 20, "1246,75"}, {54, 34, kEspecie}, {54, 130, kBruto}, {54, 152, kLiquido},
      {68, 107, "1234567"},
  };
  r.Espera(tabela);
}

// --- The own-issued continuous forms --------------------------------------

// Tavelmo with 15 items: 15 / 14 has a fraction, so two pages: fourteen
// items on the first, the carried-in line and the fifteenth on the second,
// the observations from line 2 + 27.
TEST_F(NotaEntradaPosicoesTest, Tavelmo) {
  // 13 fillers make the 15 items that overflow a page of fourteen by one.
  NotaCompleta(961, 13);
  NaTela(961);
  // A dataset takes field values only while it is in edit or insert state, so this call must come
  // before the assignment.
  Form().Q_Nota_Entrada.Edit();
  // Changes the record held by the form's query and is not posted, so it is the screen's record,
  // not the table, that carries this assignment when the form prints.
  Form().Q_Nota_Entrada.FieldByName("sequencial_transportadora").SetAsFloat(5);
  Impressao r = Imprime(ImprimeNotaEntradaTavelmo, 961);
  ASSERT_EQ(r.resultado, "ok");
  ASSERT_EQ(r.paginas.size(), 2u);
  // The nature is cut at 25 here. The client's CNPJ and postcode print as bare digits, exactly as
  // stored.
  const Tabela cabecalho = {
      {2, 75, "XX"}, {7, 1, kNatureza25 + " "}, {7, 33, "1.401"},
      {10, 2, kCliente + " "}, {10, 63, kCnpjCliente}, {10, 86, kEmissao + " "},
      {12, 2, kEnderecoCliente + " "}, {12, 48, "Jardim Itália"}, {12, 73, "85501000"}, {12, 86, kEntrada + " "},
      {14, 2, "Pato Branco "}, {14, 45, "3311-2200"}, {14, 59, "PR"}, {14, 63, "903.456.789-01"},
  };
  const Tabela primeira = {
      {22, 1, " 7051"}, {22, 7, "Boi gordo terminado em confinamento "}, {22, 48, "041"}, {22, 52, "KG"},
      {22, 55, "1234,5"}, {22, 65, "    8,7500"}, {22, 79, "  10.801,88"}, {22, 91, "   12%"},
      {23, 1, "    3"}, {23, 7, "Material 03 "}, {23, 55, "   001"}, {23, 65, "   10,0000"}, {23, 79, "      10,00"},
      {23, 91, "    0%"}, {35, 1, "   15"}, {35, 7, "Material 15 "},
      {36, 28, "A TRANSPORTAR....    10.931,88"},
      {42, 8, "******"}, {42, 24, "******"}, {42, 50, "******"}, {42, 70, "******"}, {42, 82, "******"},
      {44, 8, "******"}, {44, 24, "******"}, {44, 50, "******"}, {44, 70, "******"}, {44, 82, "******"},
      {47, 4, "****************"}, {47, 58, "***"}, {47, 60, "********"}, {47, 75, "*** "},
      {49, 4, "****************"}, {49, 48, "****************"}, {49, 71, "*** "}, {49, 75, "*********"},
      {51, 10, "*** "}, {51, 20, "***** "}, {51, 72, "******* "}, {51, 85, "******* "},
  };
  const Tabela segunda = {
      {23, 1, "DE TRANSPORTE .....  10.931,88"},
      {24, 1, " 7052"}, {24, 7, "Novilha precoce "}, {24, 48, "090"}, {24, 52, "CB"},
      {24, 55, "012,25"}, {24, 65, "1.520,4000"}, {24, 79, "  18.624,90"}, {24, 91, "    7%"},
      {29, 20, kObsComoGuardadas[0]}, {30, 20, kObsComoGuardadas[1]}, {31, 20, kObsComoGuardadas[2]},
      {32, 20, kObsComoGuardadas[3]}, {33, 20, kObsComoGuardadas[4]},
      {42, 8, "   29.426,78"}, {42, 24, "   2.599,97"}, {42, 50, "0,00"}, {42, 70, "0,00"}, {42, 80, "      987.284,57"},
      {44, 8, "      350,00"}, {44, 24, "0,00"}, {44, 50, "0,00"}, {44, 70, "0,00"}, {44, 80, "      987.654,32"},
      {47, 4, kTransportadora}, {47, 58, "2"}, {47, 75, kDocTransportadora},
      {49, 4, kEnderecoTransp}, {49, 48, kCidadeTransp}, {49, 71, "RS"}, {49, 75, kIeTransp},
      {51, 10, "1259,75"}, {51, 20, kEspecie}, {51, 72, "1.234.567,891"}, {51, 85, " 98.765,400"},
  };
  r.Espera(cabecalho + primeira, 0);
  r.Espera(cabecalho + segunda, 1);
  // The second page carries no invoice number. The gross weight holds the same digits but is
  // printed with thousands points, so it does not match the search.
  EXPECT_EQ(r.paginas[1].find("1234567"), std::string::npos);
}

// Lumbrava with 21 items: nineteen on the first page, then the carry-in
// line, the twentieth and the twenty-first with the final block.
class NotaEntradaPosicoesLumbravaTest : public NotaEntradaPosicoesTest {
 protected:
  // Prepares and prints in the order both variants need: the invoice is inserted, then opened on
  // the host's form, then printed. The caller passes only the export routine and a sequence number
  // of its own.
  Impressao ImprimeLumbrava(Rotina rotina, int seq) {
    // 19 fillers and the two main items give 21, two more than the nineteen lines of the first
    // page.
    NotaCompleta(seq, 19);
    NaTela(seq);
    return Imprime(rotina, seq);
  }
  //! What both variants print outside the item lines.
  static void EsperaComum(const Impressao& r) {
    // Only the last six digits of the number print here. The client's code goes unpadded before
    // the name, "123- ", unlike the eight digits of the entity forms. The time at 15,126 is the
    // one stored in DATA_ENTRADA, so it can be pinned by value.
    const Tabela cabecalho = {
        {3, 130, "234567 "}, {3, 112, "X"}, {8, 24, kNatureza25 + " "}, {8, 50, "1.401"},
        {11, 24, "123- " + kCliente + " "}, {11, 101, kCnpjCliente}, {11, 126, kEmissao + " "},
        {13, 24, kEnderecoCliente + " "}, {13, 81, "Jardim Itália"}, {13, 126, kEntrada + " "},
        {15, 24, "Pato Branco "}, {15, 75, "3311-2200"}, {15, 92, "PR"}, {15, 102, "903.456.789-01"},
        {15, 126, " 07:45:30 "},
    };
    const Tabela primeira = {
        {13, 109, "85501000 "},
        {38, 32, "A TRANSPORTAR....    10.981,88"},
        {41, 24, "******"}, {41, 52, "******"}, {41, 72, "******"}, {41, 94, "******"}, {41, 114, "******"},
        {43, 24, "******"}, {43, 52, "******"}, {43, 94, "******"}, {43, 114, "******"},
        {46, 24, "****************"}, {46, 109, "***"}, {46, 114, "********"},
        {48, 24, "****************"}, {48, 81, "*******"}, {48, 114, "*********"},
        {50, 30, "***"}, {50, 46, "*****"}, {50, 64, "DIVERSAS"}, {50, 102, "*******"}, {50, 119, "*******"},
        {53, 78, "CODIGO DO POSTO FISCAL: 0418-7"}, {64, 124, "234567 "},
    };
    const Tabela segunda = {
        {13, 109, "85501-000"},
        {19, 32, "DE TRANSPORTE .....  10.981,88"},
        // The observations as stored, in slices of 80, the third trimmed.
        {36, 33, Guardadas(1, 80)}, {37, 33, Guardadas(81, 80)}, {38, 33, Guardadas(161, 80, true) + " "},
        {41, 24, "      29.426,78"}, {41, 41, "       2.599,97"}, {41, 72, "0,00"}, {41, 94, "0,00"},
        {41, 105, "           987.284,57"},
        {43, 24, "         350,00"}, {43, 52, "0,00"}, {43, 94, "0,00"}, {43, 105, "           987.654,32"},
        {46, 24, kTransportadora}, {46, 91, "2"}, {46, 109, "RS"}, {46, 114, kDocTransportadora},
        {48, 24, kEnderecoTransp}, {48, 81, kCidadeTransp},
        {50, 30, "1265,75"}, {50, 46, kEspecie}, {50, 102, "1.234.567,891"}, {50, 119, "98.765,400"},
        {53, 78, "CODIGO DO POSTO FISCAL: 0418-7"}, {64, 124, "234567 "},
    };
    r.Espera(cabecalho + primeira, 0);
    r.Espera(cabecalho + segunda, 1);
  }
};

TEST_F(NotaEntradaPosicoesLumbravaTest, Lumbrava) {
  // Everything the variants share is checked by EsperaComum; the tables here pin just the item
  // lines, where their columns differ.
  Impressao r = ImprimeLumbrava(ImprimeNotaEntradaLumbrava, 971);
  ASSERT_EQ(r.resultado, "ok");
  ASSERT_EQ(r.paginas.size(), 2u);
  EsperaComum(r);
  // The description is cut at 34 characters, one fewer than on Tavelmo, and the quantity has three
  // decimals. Item lines run from 19 to 37, codes 7051 and 3 to 20.
  const Tabela primeira = {
      {19, 24, "   7051"}, {19, 33, "Boi gordo terminado em confinament "}, {19, 89, "041"}, {19, 93, "KG"},
      {19, 95, "  1234,500"}, {19, 107, "      8,75"}, {19, 122, "  10.801,88"}, {19, 133, "  12%"},
      {20, 24, "      3"}, {20, 33, "Material 03 "}, {37, 24, "     20"}, {37, 33, "Material 20 "},
  };
  // Two items are left: the last filler, code 21, and the second main item, printed with its
  // material name.
  const Tabela segunda = {
      {20, 24, "     21"}, {20, 33, "Material 21 "},
      {21, 24, "   7052"}, {21, 33, "Novilha precoce "}, {21, 89, "090"}, {21, 93, "CB"},
      {21, 95, "    12,250"}, {21, 107, "  1.520,40"}, {21, 122, "  18.624,90"}, {21, 133, "   7%"},
  };
  r.Espera(primeira, 0);
  r.Espera(segunda, 1);
}

// The newer variant's quantity, unit value and IPI run into each other on
// the page; the job keeps each whole.
TEST_F(NotaEntradaPosicoesLumbravaTest, LumbravaNovo) {
  Impressao r = ImprimeLumbrava(ImprimeNotaEntradaLumbravaNovo, 972);
  ASSERT_EQ(r.resultado, "ok");
  ASSERT_EQ(r.paginas.size(), 2u);
  EsperaComum(r);
  // Only the visible digits are pinned, without their padding. The quantity occupies 89 to 98 and
  // the unit value 96 to 105, so their fields overlap by three cells; here the digits stay apart,
  // ending at 98 and starting at 102.
  const Tabela primeira = {
      {19, 24, "   7051"}, {19, 33, "Boi gordo terminado em confinament "}, {19, 80, "041"}, {19, 88, "KG"},
      {19, 91, "1234,500"}, {19, 102, "8,75"}, {19, 111, "  10.801,88"}, {19, 123, "12%"}, {19, 127, " 5%"},
      {19, 130, "   15,50 "},
  };
  // The same three numbers with their full padding, as sent to the job: quantity from column 89,
  // unit value from 96 and IPI from 129.
  const Tabela escritosPrimeira = {
      {19, 89, "  1234,500"}, {19, 96, "      8,75"}, {19, 129, "    15,50"},
  };
  // Quantity and unit value are left out because they collide: "12,250" ends at column 98, where
  // "1.520,40" begins. The table of written texts pins both instead.
  const Tabela segunda = {
      {21, 24, "   7052"}, {21, 33, "Novilha precoce "}, {21, 80, "090"}, {21, 88, "CB"},
      {21, 111, "  18.624,90"}, {21, 123, " 7%"}, {21, 127, " 2%"}, {21, 130, "    4,25 "},
  };
  const Tabela escritosSegunda = {
      {21, 89, "    12,250"}, {21, 96, "  1.520,40"}, {21, 129, "     4,25"},
  };
  r.Espera(primeira, 0);
  r.Espera(segunda, 1);
  // Pages are counted from 1 in this call and from 0 in Espera just above, so 1 here is the same
  // first page as 0 there.
  r.EsperaEscritos(escritosPrimeira, 1);
  r.EsperaEscritos(escritosSegunda, 2);
}

}  // namespace
}  // namespace entryprint::testing::posicoes
