// The standard family of entry-invoice layouts printed through the real frame
// on the stand-in database: header, items, totals and carrier positions, words
// and duplicates, item limits, company dispatch, the printer dialog and the
// printed flag, and failures that must not leave the report open.
#include "entryprint/NotaEntradaPadrao.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "entryprint/NotaEntradaFixture.h"
#include "platform/print/CharPrintTypes.h"

namespace entryprint::testing {
namespace {

// Adds one ready-made invoice to the shared fixture. Tests take an invoice number of their own,
// and build item and title ids from that number, so that rows of different cases do not collide.
class NotaEntradaPadraoTest : public NotaEntradaFixture {
 protected:
  //! The invoice of the Vastori example: "Acém" 0 at 34,50 and "Boi gordo" 2 x 600,00.
  void NotaExemplo(int seq = 123, int empresa = 1) {
    // The header total 1200 equals the sum of the items below (0 + 2 x 600). The 12 percent rate
    // of the second item gives the 144,00 of ICMS that the Vastori test expects.
    Nota(seq, empresa, 1200);
    // Quantity 0 and total 0 are deliberate: with them the quantity, total and rate boxes must
    // stay blank while the unit price 34,50 still prints.
    Item(seq, seq * 10 + 1, 1, 0, 34.5, 0, 0);
    Item(seq, seq * 10 + 2, 2, 2, 600, 1200, 12);
  }
};

TEST_F(NotaEntradaPadraoTest, VastoriPrintsTheInvoiceAtItsPositionsAndSetsThePrintedFlag) {
  NotaExemplo();
  Impressao r = Imprime(ImprimeNotaEntradaVastori, 123);
  ASSERT_EQ(r.resultado, "ok");
  ASSERT_EQ(r.paginas.size(), 1u);
  // Each entry is line, column and text. The party's code is padded to eight digits and the
  // invoice number to six, so 123 appears as 00000123 in one and 000123 in the other.
  r.Espera({{16, 1, " 00000123 - Açougue São João"},
            {16, 96, "12.345.678/0001-95"},
            {6, 116, "XX"},
            {4, 117, "000123"}});
  // The page text carries no style, so the number's style has to be looked up in the list of
  // single writes. The style is tested as a bit because others may be combined with it.
  bool numeroExpandido = false;
  for (const auto& w : r.escritas)
    if (w.line == 4 && w.column == 117) numeroExpandido = w.text == "000123" && (w.style & print::Expandido);
  EXPECT_TRUE(numeroExpandido);
  r.Espera({{12, 1, "Compra"},
            {12, 51, "1.101"},
            {16, 140, "14/12/2026"},
            {19, 1, "Rua A 10"},
            {21, 96, "254.1"}});
  // Words of 1.200,00 from line 27, column 14.
  EXPECT_EQ(r.Em(27, 14, 18), "MIL E DUZENTOS REA");
  // Items in material-name order; numbers only when above zero.
  r.Espera({{33, 1, "1         Acém "},
            {34, 1, "2         Boi gordo"},
            {33, 84, "KG"},
            {33, 97, "       "},
            {33, 113, "     34,50"},
            {33, 135, "          "},
            {33, 149, "    "},
            {34, 97, "002"},
            {34, 113, "    600,00"},
            {34, 135, "  1.200,00"},
            {34, 149, "12,0"}});
  // Totals: base and ICMS of the stand-in's tax functions, literal boxes.
  r.Espera({{56, 19, "1.200,00"},
            {56, 50, "144,00"},
            {56, 85, "0,00"},
            {56, 115, "0,00"},
            {56, 145, "  1.200,00"},
            {59, 19, "0,00"},
            {59, 115, "0,00"},
            {59, 145, "  1.200,00"}});
  // No carrier.
  r.Espera({{63, 2, "O Mesmo"}, {63, 95, "2"}, {63, 100, "DVS"}, {63, 126, "..-"}, {68, 11, "2"}});
  // The form also sets up the component: page width, lines per page, line pitch and default font.
  // They are read after the print, so they must survive the closing of the report.
  EXPECT_EQ(r.largura, 160);
  EXPECT_EQ(Rd().TamanhoQteLinhas, 86);
  EXPECT_EQ(Rd().TamanhoQteLPP, print::Oito);
  EXPECT_EQ(Rd().FonteTamanhoPadrao, print::S20cpp);
  EXPECT_EQ(UsoInterno(123).AsString(), "I");
}

// The party read through a rural property (its description, district,
// postcode, the postcode's city and state, the producer registration), a
// carrier of its own, the volumes, and texts and amounts wider than their
// boxes, on a client and a supplier member.
TEST_F(NotaEntradaPadraoTest, PropertyCarrierAndVolumes) {
  // City and state have to come from the property's postcode: the property row gives neither, and
  // the postcode 89820-000 leads to city 2, Xaxim in PR.
  Exec("INSERT INTO KAVRO_FIN.CIDADE (ID_CIDADE, NOME, UF) VALUES (2, 'Xaxim', 'PR')");
  Exec("INSERT INTO KAVRO_FIN.CEP (CEP, CODIGO_CIDADE) VALUES ('89820-000', 2)");
  Exec("INSERT INTO KAVRO_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, DESCRICAO, BAIRRO, CEP, INSCRICAO_PRODUTOR)"
       " VALUES (7, 'Sítio Boa Esperança', 'Linha Tafona', '89820-000', '25.498.321-7')");
  // This carrier has everything of its own, and its company name PROPRIO makes the freight type 1.
  // Its plate MKZ-4521 must win over the QHJ-2231 stored on the invoice, and its document is
  // already punctuated, so it prints unchanged.
  Exec("INSERT INTO KAVRO_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, CGC, INSCRICAO_ESTADUAL, ENDERECO,"
       " NUMERO, BAIRRO, CIDADE, UF, PLACA) VALUES (1, 'PROPRIO', '98.765.432/0001-10', '255.987', 'Av. Brasil',"
       " '1200', 'Efapi', 'Concórdia', 'RS', 'MKZ-4521')");
  // This carrier has only a name and bare digits. The plate then falls back to the one on the
  // invoice, the address and city boxes stay blank, and the document gets its mask: 12345678901
  // prints as 123.456.789-01.
  Exec("INSERT INTO KAVRO_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, CGC) VALUES (2,"
       " 'Transportes Oeste', '12345678901')");
  Exec("INSERT INTO KAVRO_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, NOME) VALUES ('1.401',"
       " 'Compra para industrialização em operação com substituição tributária')");
  struct Caso {
    Rotina rotina;
    int transportadora;
    const char* nome;
    const char* tipo;
    const char* placa;
    const char* documento;
    Posicao endereco, bairro, cep, cidade, uf, inscricao, natureza, transp, tipoFrete, placaPos, docPos;
    Posicao volumes, pesoBruto, enderecoTransp, cidadeTransp;
  };
  const Caso casos[] = {
      {ImprimeNotaEntradaVastori, 1, "PROPRIO", "1", "MKZ-4521", "98.765.432/0001-10", {19, 1}, {}, {19, 112},
       {21, 1}, {21, 89}, {21, 96}, {12, 1}, {63, 2}, {63, 95}, {63, 100}, {63, 126}, {68, 11}, {68, 120}, {65, 2},
       {65, 90}},
      {ImprimeNotaEntradaOlvesa, 2, "Transportes Oeste", "2", "QHJ-2231", "123.456.789-01", {17, 12}, {17, 89},
       {17, 121}, {20, 12}, {20, 98}, {20, 106}, {11, 12}, {65, 12}, {65, 102}, {65, 107}, {65, 133}, {70, 15},
       {70, 120}, {67, 12}, {67, 87}},
      {ImprimeNotaEntradaVastoriDuvore, 1, "PROPRIO", "1", "MKZ-4521", "98.765.432/0001-10", {12, 5}, {13, 81},
       {13, 104}, {14, 5}, {15, 81}, {15, 92}, {7, 5}, {44, 5}, {45, 89}, {45, 92}, {45, 118}, {48, 11}, {49, 100},
       {46, 5}, {47, 74}},
  };
  int seq = 300;
  for (const Caso& c : casos) {
    ++seq;
    SCOPED_TRACE(seq);
    Nota(seq, 1, 10);
    // The gross weight 12345678.9 formats to 12.345.678,90, which is 13 characters for a box of
    // 10, so this row exercises the overflow case checked at the end of the loop.
    Exec("UPDATE KAVRO_MAT.NOTA_ENTRADA SET ID_PROPRIEDADE_RURAL = 7, SEQUENCIAL_TRANSPORTADORA = " +
         std::to_string(c.transportadora) +
         ", PLACA_VEICULO = 'QHJ-2231', CODIGO_NATUREZA_OPERACAO = '1.401', ESPECIE_VOLUMES = 'CABECAS',"
         " PESO_BRUTO = 12345678.9, PESO_LIQUIDO = 3050 WHERE SEQUENCIAL_NOTA_ENTRADA = " +
         std::to_string(seq));
    // The two quantities, 2.5 and 3, add up to the 5,5 expected in the volumes box. The second
    // item has no value, which shows that volumes are summed from quantities and not from amounts.
    Item(seq, seq * 10 + 1, 1, 2.5, 4, 10, 0);
    Item(seq, seq * 10 + 2, 2, 3, 0, 0, 0);
    Impressao r = Imprime(c.rotina, seq);
    ASSERT_EQ(r.resultado, "ok");
    // The description has 19 characters, so asking for 20 also proves that a blank follows it and
    // that no house number was appended. Counts are in characters, with an accented letter
    // counting as one.
    EXPECT_EQ(r.Em(c.endereco.linha, c.endereco.coluna, 20), "Sítio Boa Esperança ");
    if (c.bairro.linha) { EXPECT_EQ(r.Em(c.bairro.linha, c.bairro.coluna, 12), "Linha Tafona"); }
    // The client's own district and street must not appear anywhere on the page once a property is
    // linked, not merely be absent from the property's boxes.
    EXPECT_EQ(r.paginas[0].find("Centro"), std::string::npos);
    EXPECT_EQ(r.paginas[0].find("Rua A"), std::string::npos);
    EXPECT_EQ(r.Em(c.cep.linha, c.cep.coluna, 10), "89820-000 ");
    EXPECT_EQ(r.Em(c.cidade.linha, c.cidade.coluna, 6), "Xaxim ");
    EXPECT_EQ(r.Em(c.uf.linha, c.uf.coluna, 3), "PR ");
    EXPECT_EQ(r.Em(c.inscricao.linha, c.inscricao.coluna, 13), "25.498.321-7 ");
    // The operation nature's description is cut to 40 characters.
    EXPECT_EQ(r.Em(c.natureza.linha, c.natureza.coluna, 41), "Compra para industrialização em operação ");
    // The padding is 18 minus the name's length, computed unsigned, so a name in the table must
    // not exceed 18 characters. It must also be plain ASCII, because strlen counts bytes while Em
    // counts characters.
    EXPECT_EQ(r.Em(c.transp.linha, c.transp.coluna, 18), std::string(c.nome) + std::string(18 - strlen(c.nome), ' '));
    EXPECT_EQ(r.Em(c.tipoFrete.linha, c.tipoFrete.coluna, 1), c.tipo);
    EXPECT_EQ(r.Em(c.placaPos.linha, c.placaPos.coluna, 8), c.placa);
    // Unlike the check of the expanded number, this one compares the whole style: the plate must
    // be written in 12 cpi with nothing else combined.
    bool placa12 = false;
    for (const auto& w : r.escritas)
      if (w.line == c.placaPos.linha && w.column == c.placaPos.coluna) placa12 = w.style == print::Comp12;
    EXPECT_TRUE(placa12);
    EXPECT_EQ(r.Em(c.docPos.linha, c.docPos.coluna, 19), std::string(c.documento) + std::string(19 - strlen(c.documento), ' '));
    // Only carrier 1 has an address and a city, so for carrier 2 the same boxes are expected to be
    // blank.
    const bool proprio = c.transportadora == 1;
    EXPECT_EQ(r.Em(c.enderecoTransp.linha, c.enderecoTransp.coluna, 16), proprio ? "Av. Brasil 1200 " : std::string(16, ' '));
    EXPECT_EQ(r.Em(c.cidadeTransp.linha, c.cidadeTransp.coluna, 10), proprio ? "Concórdia " : std::string(10, ' '));
    EXPECT_EQ(r.Em(c.volumes.linha, c.volumes.coluna, 4), "5,5 ");
    // A value wider than its box of 10 prints whole from the box's column.
    EXPECT_EQ(r.Em(c.pesoBruto.linha, c.pesoBruto.coluna, 14), "12.345.678,90 ");
  }
}

// The client members read the party through the invoice's client and print
// the time of entry; the supplier members read it through the invoice's
// supplier. An invoice without the member's party prints nothing.
TEST_F(NotaEntradaPadraoTest, EachMemberReadsItsPartyLink) {
  // The supplier gets a name and document different from those of client 123, so a layout that
  // follows the wrong link prints a visibly wrong party.
  Exec("INSERT INTO KAVRO_VEN.ENTIDADE (ID_ENTIDADE, NOME, CODIGO_ENTIDADE, CPF_CNPJ) VALUES (124, 'Fornecedor Lima',"
       " 124, '123.456.789-01')");
  Exec("INSERT INTO KAVRO_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE) VALUES (124, 124)");
  // The flag cliente selects the expected party, and hora is filled only for the client layouts,
  // since the supplier ones print no time.
  struct Caso {
    Rotina rotina;
    bool cliente;
    Posicao razao, documento, hora;
  };
  const Caso casos[] = {
      {ImprimeNotaEntradaVastori, true, {16, 1}, {16, 96}, {21, 140}},
      {ImprimeNotaEntradaVastoriVudozu, true, {11, 5}, {11, 92}, {15, 123}},
      {ImprimeNotaEntradaVastoriDuvore, true, {10, 5}, {11, 88}, {15, 123}},
      {ImprimeNotaEntradaMorvidel, false, {12, 1}, {12, 96}, {}},
      {ImprimeNotaEntradaSelvark, false, {15, 1}, {15, 96}, {}},
      {ImprimeNotaEntradaCelvano, false, {18, 12}, {18, 101}, {}},
      {ImprimeNotaEntradaOlvesa, false, {15, 12}, {15, 114}, {}},
  };
  int seq = 350;
  for (const Caso& c : casos) {
    ++seq;
    SCOPED_TRACE(seq);
    Nota(seq, 1, 10);
    // The invoice now has both a client and a supplier, so what prints depends only on the link
    // that the layout reads.
    Exec("UPDATE KAVRO_MAT.NOTA_ENTRADA SET CODIGO_FORNECEDOR = 124 WHERE SEQUENCIAL_NOTA_ENTRADA = " +
         std::to_string(seq));
    Impressao r = Imprime(c.rotina, seq);
    ASSERT_EQ(r.resultado, "ok");
    ASSERT_EQ(r.paginas.size(), 1u);
    if (c.cliente) {
      EXPECT_EQ(r.Em(c.razao.linha, c.razao.coluna, 28), " 00000123 - Açougue São João");
      EXPECT_EQ(r.Em(c.documento.linha, c.documento.coluna, 18), "12.345.678/0001-95");
      // The time itself varies, so only its shape is checked. The length is tested first, which
      // keeps the indexes 2 and 5 within the string.
      const std::string hora = r.Em(c.hora.linha, c.hora.coluna, 8);
      EXPECT_TRUE(hora.size() == 8 && hora[2] == ':' && hora[5] == ':') << hora;
    } else {
      EXPECT_EQ(r.Em(c.razao.linha, c.razao.coluna, 27), " 00000124 - Fornecedor Lima");
      EXPECT_EQ(r.Em(c.documento.linha, c.documento.coluna, 14), "123.456.789-01");
      // A colon anywhere on the page would reveal a time of entry. This works as long as no other
      // text printed by these layouts contains a colon.
      EXPECT_EQ(r.paginas[0].find(':'), std::string::npos);
    }

    // Without the member's party the header has no row: nothing printed, no flag.
    ++seq;
    Nota(seq, 1, 10);
    // Only the link that this layout reads is cleared. For a supplier layout the client stays on
    // the invoice and must not be used in its place.
    Exec(std::string("UPDATE KAVRO_MAT.NOTA_ENTRADA SET ") + (c.cliente ? "CODIGO_CLIENTE" : "CODIGO_FORNECEDOR") +
         " = NULL WHERE SEQUENCIAL_NOTA_ENTRADA = " + std::to_string(seq));
    // A missing party is not an error: the call returns normally, with no page, no printed flag
    // and the report closed.
    Impressao semParte = Imprime(c.rotina, seq);
    EXPECT_EQ(semParte.resultado, "ok");
    EXPECT_TRUE(semParte.paginas.empty());
    EXPECT_TRUE(UsoInterno(seq).IsClear());
    EXPECT_FALSE(Rd().Aberto());
  }
}

// The mask is chosen by length. Up to 11 digits are cut 3-3-3-2, and longer numbers 2-3-3-4-2, so
// 123456789012 becomes 12.345.678/9012- with an empty last group. Short input keeps the
// separators, as 123 gives 123..-, and text that is already punctuated comes back as it was.
TEST_F(NotaEntradaPadraoTest, DocumentMaskAndPrintedWords) {
  struct Caso {
    const char* documento;
    const char* mascara;
  };
  for (const Caso& c : {Caso{"12345678901", "123.456.789-01"}, Caso{"123456789012", "12.345.678/9012-"},
                        Caso{"12345678000195", "12.345.678/0001-95"}, Caso{"", "..-"}, Caso{"123", "123..-"},
                        Caso{"98.765.432/0001-10", "98.765.432/0001-10"}, Caso{"123.456.789-01", "123.456.789-01"}})
    EXPECT_EQ(MascaraDocumento(c.documento), c.mascara) << c.documento;
  // The printed words are in capitals without accents, choose singular or plural by the amount,
  // and are empty for zero. The layouts rely on that empty result to print no words line.
  EXPECT_EQ(ExtensoImpresso(3), "TRES REAIS");
  EXPECT_EQ(ExtensoImpresso(1.5), "UM REAL E CINQUENTA CENTAVOS");
  EXPECT_EQ(ExtensoImpresso(0), "");
}

// Words of one, two or three slices, and the duplicates beside them.
TEST_F(NotaEntradaPadraoTest, VastoriDuplicatesStartOnTheLineOfTheLastWordsSlice) {
  struct Caso {
    double total;
    int duplicatas;
    int linhaPalavras;  // last words line; 0: none
    int primeiraDuplicata;
  };
  const Caso casos[] = {
      {0, 2, 0, 27},              // no words: duplicates from 27
      {1200, 2, 27, 27},          // one slice
      {777777777.77, 3, 28, 28},  // two slices
      {777777777777.77, 3, 29, 29},  // three slices: duplicates on 29 to 31
      {1200, 5, 27, 27},          // five titles: three print
  };
  int seq = 200;
  for (const Caso& c : casos) {
    ++seq;
    Nota(seq, 1, c.total);
    // Title ids are the invoice number times ten plus d, and the extra title below takes 9, so a
    // case can have at most eight ordinary titles before ids collide.
    for (int d = 1; d <= c.duplicatas; ++d) Duplicata(seq, seq * 10 + d, "D" + std::to_string(d), 100 * d);
    Duplicata(seq, seq * 10 + 9, "ADIANT", 1, 2);  // another kind of title never prints
    Impressao r = Imprime(ImprimeNotaEntradaVastori, seq);
    ASSERT_EQ(r.resultado, "ok") << seq;
    if (c.linhaPalavras == 0) EXPECT_EQ(r.Em(27, 14, 10), std::string(10, ' '));
    else EXPECT_NE(r.Em(c.linhaPalavras, 14, 10), std::string(10, ' ')) << seq;
    EXPECT_EQ(r.Em(c.linhaPalavras + 1, 14, 10), std::string(10, ' ')) << seq;
    // At most three titles fit beside the words, so the case with five must stop after D3.
    const int impressas = std::min(c.duplicatas, 3);
    for (int d = 1; d <= impressas; ++d) {
      const int linha = c.primeiraDuplicata + d - 1;
      EXPECT_EQ(r.Em(linha, 101, 2), "D" + std::to_string(d)) << seq;
      EXPECT_EQ(r.Em(linha, 123, 10), "14/01/2027") << seq;
      // Title d is worth 100 x d, so the text is the digit followed by 00,00, right-aligned in ten
      // characters: the second one reads 200,00 after four blanks.
      EXPECT_EQ(r.Em(linha, 145, 10), "    " + std::to_string(d) + "00,00") << seq;
    }
    EXPECT_EQ(r.Em(c.primeiraDuplicata + impressas, 101, 10), std::string(10, ' ')) << seq;
  }
}

// Item plus observation lines up to the member's limit print; one more stops
// with the message, prints nothing and sets no flag, and the component
// prints the next invoice.
TEST_F(NotaEntradaPadraoTest, ItemLimitOfEachMember) {
  struct Caso {
    Rotina rotina;
    const char* nome;
    int itens;
    int observacoes;  // lines of the member's width
    int largura;
    bool imprime;
    int primeiraLinha;
  };
  // Items and observation lines count together against the limit. Vastori accepts 18 + 2 = 20 and
  // refuses both 19 + 2 and 21 + 0; Morvidel accepts 13 and refuses 12 + 2 = 14.
  const Caso casos[] = {
      {ImprimeNotaEntradaVastori, "Vastori", 18, 2, 80, true, 33},
      {ImprimeNotaEntradaVastori, "Vastori", 19, 2, 80, false, 33},
      {ImprimeNotaEntradaVastori, "Vastori", 21, 0, 80, false, 33},
      {ImprimeNotaEntradaMorvidel, "Morvidel", 13, 0, 80, true, 22},
      {ImprimeNotaEntradaMorvidel, "Morvidel", 12, 2, 80, false, 22},
      {ImprimeNotaEntradaOlvesa, "Olvesa", 17, 3, 133, true, 26},
      {ImprimeNotaEntradaVastoriVudozu, "VastoriVudozu", 21, 0, 122, false, 22},
  };
  int seq = 400;
  for (const Caso& c : casos) {
    ++seq;
    // The text is an exact multiple of the layout's width, so it breaks into exactly the wanted
    // number of lines: 80 x 2 characters give two lines, with no partial third one.
    Nota(seq, 1, 10, std::string(c.largura * c.observacoes, 'o'));
    Itens(seq, c.itens, seq * 100);
    // Messages accumulate over the loop, so they are cleared to let each case check its own count.
    Ui().ClearRecords();
    Impressao r = Imprime(c.rotina, seq);
    SCOPED_TRACE(std::string(c.nome) + " " + std::to_string(c.itens) + "+" + std::to_string(c.observacoes));
    if (c.imprime) {
      EXPECT_EQ(r.resultado, "ok");
      // Observations follow the items directly, so the last used line is the first line plus both
      // counts minus one: for Vastori 33 + 18 + 2 - 1 = 52. The line after it must be empty.
      const int ultimo = c.primeiraLinha + c.itens + c.observacoes - 1;
      EXPECT_NE(r.Linha(ultimo).find(c.observacoes > 0 ? "ooo" : "Material"), std::string::npos);
      EXPECT_EQ(r.Linha(ultimo + 1), "");
      EXPECT_TRUE(Ui().Messages().empty());
      EXPECT_EQ(UsoInterno(seq).AsString(), "I");
    } else {
      // Here the abort comes before anything is printed, in contrast to the company dispatch,
      // where a page and the printed flag precede it.
      EXPECT_EQ(r.resultado, "abort");
      EXPECT_TRUE(r.paginas.empty());
      ASSERT_EQ(Ui().Messages().size(), 1u);
      EXPECT_EQ(Ui().Messages()[0].text, "A nota possui mais itens que o permitido!");
      EXPECT_EQ(Ui().Messages()[0].type, ui::MsgType::Information);
      EXPECT_TRUE(UsoInterno(seq).IsClear());
    }
    EXPECT_FALSE(Rd().Aberto());
  }
  Nota(499, 1, 5);
  EXPECT_EQ(Imprime(ImprimeNotaEntradaVastori, 499).resultado, "ok");
}

// Some routines hand certain companies over to another layout. When that happens the other layout
// prints its page and sets the flag, and then the call ends in an abort so that the first layout
// does not print as well. An abort therefore does not mean here that printing failed.
TEST_F(NotaEntradaPadraoTest, CompanyDispatch) {
  struct Caso {
    Rotina rotina;
    int empresa;
    const char* resultado;
    int largura;
    Posicao numero;  // where the invoice number must stand
  };
  // The width and the number's position identify the layout that really printed. Vastori for
  // company 4 gives the same 150 columns and position {3, 120} as VastoriVudozu called directly,
  // and Celvano and Olvesa agree for company 3. Olvesa keeps company 4 for itself.
  const Caso casos[] = {
      {ImprimeNotaEntradaVastori, 1, "ok", 160, {4, 117}},
      {ImprimeNotaEntradaVastori, 4, "abort", 150, {3, 120}},
      {ImprimeNotaEntradaVastori, 5, "abort", 150, {2, 120}},
      {ImprimeNotaEntradaCelvano, 3, "abort", 160, {5, 116}},
      {ImprimeNotaEntradaOlvesa, 3, "abort", 160, {5, 116}},
      {ImprimeNotaEntradaCelvano, 1, "ok", 160, {6, 113}},
      {ImprimeNotaEntradaOlvesa, 4, "ok", 160, {1, 127}},
      {ImprimeNotaEntradaVastoriVudozu, 1, "ok", 150, {3, 120}},
  };
  int seq = 500;
  for (const Caso& c : casos) {
    ++seq;
    SCOPED_TRACE("company " + std::to_string(c.empresa) + " invoice " + std::to_string(seq));
    NotaExemplo(seq, c.empresa);
    Impressao r = Imprime(c.rotina, seq);
    EXPECT_EQ(r.resultado, c.resultado);
    ASSERT_EQ(r.paginas.size(), 1u);
    EXPECT_EQ(r.largura, c.largura);
    EXPECT_EQ(r.Em(c.numero.linha, c.numero.coluna, 6), "000" + std::to_string(seq));
    EXPECT_EQ(UsoInterno(seq).AsString(), "I");
  }
}

TEST_F(NotaEntradaPadraoTest, VudozuStubListsTheItemsAgainAndPrintsFiveDuplicates) {
  // Company 4 makes the Vastori routine hand over to the Vudozu form, which is why the expected
  // result is an abort although the page is complete.
  NotaExemplo(600, 4);
  for (int d = 1; d <= 6; ++d) Duplicata(600, 6000 + d, "T" + std::to_string(d), d);
  Impressao r = Imprime(ImprimeNotaEntradaVastori, 600);
  ASSERT_EQ(r.resultado, "abort");
  r.Espera({{66, 118, "000600"},
            {72, 9, "1"},
            {72, 17, "Acém"},
            {72, 101, "       "},
            {72, 108, "     34,50"},
            {73, 17, "Boi gordo"},
            {73, 101, "002"},
            {73, 122, "  1.200,00"},
            {17, 12, "T1"},
            {17, 79, "T2"},
            {18, 12, "T3"},
            {18, 79, "T4"},
            {19, 12, "  "},
            {19, 79, "T5"},
            {19, 104, "14/01/2027"},
            {19, 123, "      5,00"}});
  EXPECT_EQ(r.paginas[0].find("T6"), std::string::npos);
}

TEST_F(NotaEntradaPadraoTest, DuplicatesOfDuvoreMorvidelAndSelvark) {
  Nota(701, 5, 10);
  // Five titles are stored for a form that prints four, so T4 must be the last one and T5 must not
  // appear.
  for (int d = 1; d <= 5; ++d) Duplicata(701, 7010 + d, "T" + std::to_string(d), d);
  Impressao duvore = Imprime(ImprimeNotaEntradaVastoriDuvore, 701);
  ASSERT_EQ(duvore.resultado, "ok");
  EXPECT_EQ(duvore.Em(18, 79, 2), "T4");
  EXPECT_EQ(duvore.paginas[0].find("T5"), std::string::npos);
  EXPECT_EQ(duvore.Em(64, 118, 6), "000701");
  EXPECT_EQ(duvore.Em(72, 17, 4), "    ");

  // Texts of 32 characters: "NNNNNNNNNNNNNN  dd/mm/yyyy  1,00".
  Nota(702, 1, 10);
  // The title number has 14 characters, which with two blanks, the date, two blanks and 1,00 makes
  // 14 + 2 + 10 + 2 + 4 = 32. Three such texts fit on a line, 41 columns apart at 1, 42 and 83,
  // and the fourth wraps to the next line.
  for (int d = 1; d <= 4; ++d) Duplicata(702, 7020 + d, "MORVIDEL-00" + std::to_string(d) + "..", 1);
  Impressao morvidel = Imprime(ImprimeNotaEntradaMorvidel, 702);
  ASSERT_EQ(morvidel.resultado, "ok");
  morvidel.Espera({{18, 1, "MORVIDEL-001..  14/01/2027  1,00"},
                   {18, 42, "MORVIDEL-002.."},
                   {18, 83, "MORVIDEL-003.."},
                   {19, 1, "MORVIDEL-004.."}});
  // Column 124 is where a fourth text would begin at the same step (83 + 41), so a blank there
  // shows that the line holds only three.
  EXPECT_EQ(morvidel.Em(18, 124, 14), std::string(14, ' '));
  EXPECT_EQ(morvidel.Em(14, 83, 6), "Centro");

  // The invoice total is 2 while each title is worth 1, so DOIS REAIS beside the first title shows
  // that the words spell the invoice total and not the title's amount. Two titles print and the
  // third is dropped.
  Nota(703, 1, 2);
  for (int d = 1; d <= 3; ++d) Duplicata(703, 7030 + d, "S" + std::to_string(d), 1);
  Impressao selvark = Imprime(ImprimeNotaEntradaSelvark, 703);
  ASSERT_EQ(selvark.resultado, "ok");
  selvark.Espera(
      {{22, 1, "S1"}, {22, 22, "      1,00"}, {22, 40, "14/01/2027"}, {22, 58, "DOIS REAIS"}, {23, 1, "S2"}});
  EXPECT_EQ(selvark.paginas[0].find("S3"), std::string::npos);
}

TEST_F(NotaEntradaPadraoTest, SelvarkItemLinesCarryTheClassificationAndTaxSituation) {
  // The material gets both an NCM code and a short classification code. The layout must print the
  // short one, B7, and the NCM must not show up anywhere on the page.
  Exec("INSERT INTO KAVRO_FIS.CLASSIFICACAO_FISCAL (ID_CLASSIFICACAO_FISCAL, CODIGO_NCM, CODIGO_CLASSIFICACAO)"
       " VALUES (1, '01022990', 'B7')");
  Exec("UPDATE KAVRO_MAT.MATERIAL SET ID_CLASSIFICACAO_FISCAL = 1 WHERE CODIGO_MATERIAL = 2");
  Nota(720, 3, 1200);
  Item(720, 7201, 2, 2, 600, 1200, 12);
  Exec("UPDATE KAVRO_MAT.ITEM_ENTRADA SET CODIGO_SITUACAO_TRIBUTARIA = '041' WHERE SEQUENCIAL_ITEM_ENTRADA = 7201");
  Impressao r = Imprime(ImprimeNotaEntradaCelvano, 720);  // company 3: the Selvark form
  ASSERT_EQ(r.resultado, "abort");
  struct Campo {
    int coluna;
    const char* texto;
  };
  // Nearly all of these texts end with a blank so that the comparison also proves where the field
  // stops, not only where it starts.
  for (const Campo& c : {Campo{1, "2 "}, Campo{11, "Boi gordo "}, Campo{65, "B7 "}, Campo{70, "041 "}, Campo{77, "KG "},
                         Campo{87, "002 "}, Campo{97, "    600,00 "}, Campo{119, "  1.200,00 "}, Campo{131, "12,0 "}})
    EXPECT_EQ(r.Em(30, c.coluna, static_cast<int>(strlen(c.texto))), c.texto) << c.coluna;
  EXPECT_EQ(r.paginas[0].find("01022990"), std::string::npos);
}

TEST_F(NotaEntradaPadraoTest, CelvanoAndOlvesaPrintNoMarkWordsOrDuplicates) {
  for (Rotina rotina : {ImprimeNotaEntradaCelvano, ImprimeNotaEntradaOlvesa}) {
    // The counter is static so that it keeps its value between the two passes and each layout gets
    // an invoice of its own, 801 and then 802.
    static int seq = 800;
    ++seq;
    Nota(seq, 1, 2);
    Duplicata(seq, seq * 10, "TITULO", 2);
    Impressao r = Imprime(rotina, seq);
    ASSERT_EQ(r.resultado, "ok");
    EXPECT_EQ(r.paginas[0].find("XX"), std::string::npos);
    EXPECT_EQ(r.paginas[0].find("TITULO"), std::string::npos);
    // The total of 2 would be spelled DOIS REAIS, so searching for REAIS is enough to detect any
    // printed words.
    EXPECT_EQ(r.paginas[0].find("REAIS"), std::string::npos);
  }
}

// The styles of ImpF reach the printer: the invoice number expanded (on top
// of the form's 20 cpi) and the plate at 12 cpi, each framed by the
// commands that switch to its style and back; the rest in the default style.
TEST_F(NotaEntradaPadraoTest, JobCarriesTheStylesOfNumberAndPlate) {
  NotaExemplo(123);
  Impressao r = Imprime(ImprimeNotaEntradaVastori, 123);
  ASSERT_EQ(r.resultado, "ok");
  // The job must exist before it is dereferenced below. Its id serves as the path of the file that
  // holds the bytes sent to the printer.
  ASSERT_TRUE(Rd().Sessao().LastJob().has_value());
  // The file is opened in binary mode because the job holds control bytes, which must reach the
  // comparison without any translation.
  std::ifstream f(Rd().Sessao().LastJob()->jobId, std::ios::binary);
  const std::string job((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  using namespace std::string_literals;
  // The s suffix keeps the embedded zero bytes; a plain literal would end at the first one. The
  // literals are split after \x1B because F and 5 are hex digits and would otherwise be read as
  // part of the escape.
  const std::string padrao = "\x12\x1BM\x0F\x1BW\x00\x1B" "F\x1B" "5\x1B-\x00"s;
  // This differs from the default sequence only in the byte after \x1BW, which is 1 instead of 0.
  // The 12 cpi sequence below instead leaves out the \x0F.
  const std::string expandido = "\x12\x1BM\x0F\x1BW\x01\x1B" "F\x1B" "5\x1B-\x00"s;
  const std::string doze = "\x12\x1BM\x1BW\x00\x1B" "F\x1B" "5\x1B-\x00"s;
  // Matching the switch, the text and the switch back as one string proves that nothing else is
  // printed in the special style.
  EXPECT_NE(job.find(expandido + "000123" + padrao), std::string::npos);
  EXPECT_NE(job.find(doze + "DVS" + padrao), std::string::npos);
  EXPECT_NE(job.find("O Mesmo"), std::string::npos);
}

// The carrier prints by its company name (RAZAO_SOCIAL, whatever its short
// NOME says): on the Vastori form and on the branch form; a carrier named
// 'PROPRIO' is freight type 1; an invoice without carrier prints "O Mesmo".
TEST_F(NotaEntradaPadraoTest, CarrierByItsCompanyName) {
  // Short name and company name differ in both carriers, so printing the wrong column would show.
  // In the second one only the company name is PROPRIO, which means that the freight type must be
  // taken from it as well.
  Exec("INSERT INTO KAVRO_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, NOME, RAZAO_SOCIAL, PLACA) VALUES (5, 'Ágil',"
       " 'Transportes Ágil', 'RXA-1B23')");
  Exec("INSERT INTO KAVRO_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, NOME, RAZAO_SOCIAL) VALUES (6, 'Frota',"
       " 'PROPRIO')");
  struct Caso {
    Rotina rotina;
    int empresa;
    int transportadora;  // 0: none
    Posicao nome, tipo;
    const char* esperado;
    const char* tipoFrete;
  };
  const Caso casos[] = {
      {ImprimeNotaEntradaVastori, 1, 5, {63, 2}, {63, 95}, "Transportes Ágil", "2"},
      {ImprimeNotaEntradaVastoriVudozu, 1, 5, {48, 5}, {48, 89}, "Transportes Ágil", "2"},
      {ImprimeNotaEntradaVastori, 1, 6, {63, 2}, {63, 95}, "PROPRIO", "1"},
      {ImprimeNotaEntradaVastori, 1, 0, {63, 2}, {63, 95}, "O Mesmo", "2"},
  };
  int seq = 820;
  for (const Caso& c : casos) {
    Nota(++seq, c.empresa, 10);
    if (c.transportadora)
      Exec("UPDATE KAVRO_MAT.NOTA_ENTRADA SET SEQUENCIAL_TRANSPORTADORA = " + std::to_string(c.transportadora) +
           " WHERE SEQUENCIAL_NOTA_ENTRADA = " + std::to_string(seq));
    Impressao r = Imprime(c.rotina, seq);
    ASSERT_EQ(r.resultado, "ok");
    // Escrito returns the text written at exactly this position, so the whole name is compared,
    // without padding or neighbouring fields.
    EXPECT_EQ(r.Escrito(c.nome.linha, c.nome.coluna), c.esperado) << seq;
    EXPECT_EQ(r.Escrito(c.tipo.linha, c.tipo.coluna), c.tipoFrete) << seq;
  }
}

// Rules of the frame every member keeps: a description of 40 characters at
// most, no observation text beyond three chunks, the words in slices of 80
// from characters 81 and 161, and the trace numbers of Celvano and Olvesa
// (7873 on the header query and the printed flag, 7783 on the items).
TEST_F(NotaEntradaPadraoTest, DescriptionObservationAndWordsCutsAndTraceNumbers) {
  // The observation has 3 x 80 + 4 characters, so the last four fall outside the three chunks and
  // must be lost. The amount is large enough for its words to need three slices.
  Nota(840, 1, 777777777777.77, std::string(80, 'a') + std::string(80, 'b') + std::string(80, 'c') + "dddd");
  Item(840, 8401, 1, 1, 10, 10, 0);
  // The item's own details print as its description in place of the material's name. They have 45
  // characters, so the five y must be cut.
  Exec("UPDATE KAVRO_MAT.ITEM_ENTRADA SET DETALHES = '" + std::string(40, 'x') + "yyyyy' WHERE SEQUENCIAL_ITEM_ENTRADA = 8401");
  Impressao r = Imprime(ImprimeNotaEntradaVastori, 840);
  ASSERT_EQ(r.resultado, "ok");
  EXPECT_EQ(r.Escrito(33, 11), std::string(40, 'x'));
  EXPECT_EQ(r.Escrito(34, 11), std::string(80, 'a'));
  EXPECT_EQ(r.Escrito(35, 11), std::string(80, 'b'));
  EXPECT_EQ(r.Escrito(36, 11), std::string(80, 'c'));
  EXPECT_EQ(r.Escrito(37, 11), "<none>");
  EXPECT_EQ(r.paginas[0].find("dddd"), std::string::npos);
  const std::string palavras = ExtensoImpresso(777777777777.77);
  ASSERT_GT(core::Length(palavras), 160);
  EXPECT_EQ(r.Escrito(27, 14), core::Copy(palavras, 1, 80));
  EXPECT_EQ(r.Escrito(28, 14), core::Copy(palavras, 81, 80));
  EXPECT_EQ(r.Escrito(29, 14), core::Copy(palavras, 161, 80));

  std::vector<std::string> comandos;
  // The fault hook serves as a recorder here: it sees each statement and returns an empty text,
  // which lets the statement run. It holds a reference to the local list, so it has to be removed
  // before the test ends.
  Lib().Server().InjectFault([&comandos](const oradb::StatementProbe& p) {
    comandos.emplace_back(p.sql);
    return std::string();
  });
  for (Rotina rotina : {ImprimeNotaEntradaCelvano, ImprimeNotaEntradaOlvesa}) {
    // Clearing the list keeps statements recorded for Celvano from satisfying the checks made for
    // Olvesa.
    comandos.clear();
    Nota(841, 1, 10);
    Item(841, 8411, 1, 1, 10, 10, 0);
    ASSERT_EQ(Imprime(rotina, 841).resultado, "ok");
    auto com = [&](const std::string& trecho) {
      for (const std::string& c : comandos)
        if (c.find(trecho) != std::string::npos) return true;
      return false;
    };
    EXPECT_TRUE(com("SELECT /*PRG#7873*/ NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA"));
    EXPECT_TRUE(com("SELECT /*PRG#7783*/ I.QUANTIDADE_UND"));
    EXPECT_TRUE(com(" UPDATE /*PRG#7873*/ KAVRO_MAT.NOTA_ENTRADA "));
    // Both passes use invoice 841, so its rows must go before the next insert. The items are
    // removed first because they refer to the invoice.
    Exec("DELETE FROM KAVRO_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 841");
    Exec("DELETE FROM KAVRO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 841");
  }
  Lib().Server().InjectFault(nullptr);
}

// The printer dialog shows on the component's first print only; Cancel there
// prints nothing and leaves the invoice unprinted.
TEST_F(NotaEntradaPadraoTest, CancelInTheFirstPrinterDialog) {
  NotaExemplo(900);
  // An empty printer choice makes the dialog answer as if Cancel had been pressed.
  Ui().Printer(std::nullopt);
  Impressao cancelada = Imprime(ImprimeNotaEntradaVastori, 900);
  EXPECT_EQ(cancelada.resultado, "ok");
  EXPECT_TRUE(cancelada.paginas.empty());
  EXPECT_TRUE(UsoInterno(900).IsClear());
  // The component's tag is set although the dialog was cancelled. The next print therefore opens
  // no dialog, and the count of dialogs stays at one below.
  EXPECT_EQ(Rd().Tag(), 1);
  EXPECT_EQ(Ui().PrinterSetups().size(), 1u);

  Impressao segunda = Imprime(ImprimeNotaEntradaVastori, 900);
  EXPECT_EQ(segunda.resultado, "ok");
  EXPECT_EQ(segunda.paginas.size(), 1u);
  EXPECT_EQ(Ui().PrinterSetups().size(), 1u);
  EXPECT_EQ(UsoInterno(900).AsString(), "I");
}

// A print that stops after ABRIR never leaves the report open: an invoice
// that is not found prints nothing, and a database failure reaches the caller.
TEST_F(NotaEntradaPadraoTest, FailuresLeaveNoReportOpen) {
  // No invoice with this number was created. That counts as nothing to print: the call returns
  // normally and shows no message.
  Impressao ausente = Imprime(ImprimeNotaEntradaVastori, 12345);
  EXPECT_EQ(ausente.resultado, "ok");
  EXPECT_TRUE(ausente.paginas.empty());
  EXPECT_FALSE(Rd().Aberto());
  EXPECT_TRUE(Ui().Messages().empty());

  NotaExemplo(950);
  // The two fragments pick out the items query and the update that sets the printed flag, so a
  // failure is tried both while the page is being built and at the last write to the database.
  for (const char* alvo : {"I.QUANTIDADE_UND", "USO_INTERNO = 'I'"}) {
    Lib().Server().InjectFault([alvo](const oradb::StatementProbe& p) {
      return std::string(p.sql).find(alvo) != std::string::npos ? "ORA-03113: end-of-file on communication channel"
                                                                  : "";
    });
    Impressao falha = Imprime(ImprimeNotaEntradaVastori, 950);
    // The hook must be removed before the checks, since they query the database themselves, and
    // before the next pass installs its own.
    Lib().Server().InjectFault(nullptr);
    EXPECT_EQ(falha.resultado, "error: ORA-03113: end-of-file on communication channel") << alvo;
    EXPECT_FALSE(Rd().Aberto()) << alvo;
    EXPECT_TRUE(UsoInterno(950).IsClear()) << alvo;
  }
  // The same component and invoice print normally after both failures, which shows that neither
  // left behind a state that blocks a retry.
  EXPECT_EQ(Imprime(ImprimeNotaEntradaVastori, 950).resultado, "ok");
  EXPECT_EQ(UsoInterno(950).AsString(), "I");
}

}  // namespace
}  // namespace entryprint::testing
