// The goods-and-services layout on the stand-in database: the two areas over
// pages with their carry lines, every combination of goods and services
// printed completely and ending, the lines and boxes at their columns, the
// stub, the preview, and failures that preview nothing.
#include "entryprint/NotaEntradaFenlora.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entryprint/NotaEntradaFixture.h"

namespace entryprint::testing {
namespace {

// The invoice of the exhaustive test. NotaFenlora derives item keys from it: goods from 70000,
// services from 70050.
constexpr int kNota = 700;

class NotaEntradaFenloraTest : public NotaEntradaFixture {
 protected:
  // The base runs first because it creates the database that Exec writes to. It brings materials 1
  // to 30; 40 goods starting at material 3 reach material 42, hence the additions. Service names
  // carry a two-digit number, since Paginas reads exactly two characters.
  void SetUp() override {
    NotaEntradaFixture::SetUp();
    for (int m = 31; m <= 42; ++m)
      Exec("INSERT INTO KAVRO_MAT.MATERIAL (CODIGO_MATERIAL, NOME) VALUES (" + std::to_string(m) + ", 'Material " +
           std::to_string(m) + "')");
    for (int m = 1; m <= 40; ++m)
      Exec("INSERT INTO KAVRO_MAT.MATERIAL (CODIGO_MATERIAL, NOME, TIPO_MATERIAL) VALUES (" + std::to_string(100 + m) +
           ", 'Serviço " + (m < 10 ? "0" : "") + std::to_string(m) + "', 'S')");
  }

  //! Invoice seq (supplier 123) with goods of valorProduto and services of 20,00.
  void NotaFenlora(int seq, int produtos, int servicos, double valorProduto = 10, const std::string& obs = "") {
    // The header totals stay 0, so a sum such as 400,00 for 20 services can only come from the
    // item rows.
    Nota(seq, 1, 0, obs);
    // Keys leave room for 50 goods and then 50 services per invoice: invoice 701 has goods from
    // 70100 and services from 70150. More goods would run into the service keys. Goods use
    // materials from 3 up, one each, so the printed number identifies the line.
    for (int i = 0; i < produtos; ++i) Item(seq, seq * 100 + i, 3 + i, 1, valorProduto, valorProduto, 12);
    for (int j = 0; j < servicos; ++j) Item(seq, seq * 100 + 50 + j, 101 + j, 2, 10, 20, 0);
  }

  //! What a page holds: the numbers of its goods and services lines and where they stand.
  struct Pagina {
    // Both line vectors run parallel to their number vectors: entry k of linhasProdutos is the row
    // of entry k of produtos.
    std::vector<int> produtos, linhasProdutos, servicos, linhasServicos;
    bool transporteProdutos = false, transporteServicos = false;
  };
  // Recognises item lines by their name at the column of their area, so it works only for items
  // printed under the names given in SetUp and Cadastros. A line with other text, such as one
  // printing DETALHES, is not collected.
  static std::vector<Pagina> Paginas(const Impressao& r) {
    std::vector<Pagina> paginas;
    for (const std::string& texto : r.paginas) {
      Pagina p;
      std::vector<std::string> linhas = Linhas(texto);
      for (size_t i = 0; i < linhas.size(); ++i) {
        const int l = static_cast<int>(i) + 1;
        if (core::Copy(linhas[i], 11, 9) == "Material ") {
          p.produtos.push_back(std::stoi(core::Copy(linhas[i], 20, 2)));
          p.linhasProdutos.push_back(l);
        }
        // Copy counts characters, not bytes: the ç takes two bytes in UTF-8, yet the name with its
        // blank is 8 characters, which puts the number at column 5 + 8 = 13.
        if (core::Copy(linhas[i], 5, 8) == "Serviço ") {
          p.servicos.push_back(std::stoi(core::Copy(linhas[i], 13, 2)));
          p.linhasServicos.push_back(l);
        }
      }
      p.transporteProdutos = core::Copy(linhas.size() >= 26 ? linhas[25] : "", 2, 13) == "DE TRANSPORTE";
      p.transporteServicos = core::Copy(linhas.size() >= 42 ? linhas[41] : "", 2, 13) == "DE TRANSPORTE";
      paginas.push_back(p);
    }
    return paginas;
  }
};

// The examples of the form: goods only, services only, goods and services.
TEST_F(NotaEntradaFenloraTest, AreasOverPages) {
  // 15 goods of 10,00 split into ten on the first page, carried as 100,00, and five on the second,
  // where the carry line takes row 26 and moves them to rows 27 to 31.
  NotaFenlora(701, 15, 0);
  Impressao produtos = Imprime(ImprimeNotaEntradaFenlora, 701);
  ASSERT_EQ(produtos.resultado, "ok");
  ASSERT_EQ(produtos.paginas.size(), 2u);
  auto p = Paginas(produtos);
  EXPECT_EQ(p[0].linhasProdutos, (std::vector<int>{26, 27, 28, 29, 30, 31, 32, 33, 34, 35}));
  EXPECT_EQ(produtos.NaPagina(0, 36, 28, 27), "A TRANSPORTAR....    100,00");
  EXPECT_EQ(produtos.NaPagina(1, 26, 2, 26), "DE TRANSPORTE ..... 100,00");
  EXPECT_EQ(p[1].linhasProdutos, (std::vector<int>{27, 28, 29, 30, 31}));
  EXPECT_EQ(p[1].produtos, (std::vector<int>{13, 14, 15, 16, 17}));  // goods 11-15 are materials 13-17
  EXPECT_EQ(produtos.NaPagina(0, 48, 86, 6), "      ");  // no services: their boxes stay empty
  EXPECT_EQ(produtos.NaPagina(1, 53, 84, 10), "          ");

  // 20 services of 20,00 split into 13 (260,00 carried) and 7, which brings the box on the last
  // page to 400,00. The empty line in the observations must keep its row, so the third line lands
  // on 28.
  NotaFenlora(702, 0, 20, 10, "Primeira linha\r\n\r\nTerceira linha");
  Impressao servicos = Imprime(ImprimeNotaEntradaFenlora, 702);
  ASSERT_EQ(servicos.paginas.size(), 2u);
  p = Paginas(servicos);
  EXPECT_EQ(p[0].linhasServicos.front(), 42);
  EXPECT_EQ(p[0].linhasServicos.back(), 54);
  EXPECT_EQ(p[0].servicos.size(), 13u);
  EXPECT_EQ(servicos.NaPagina(0, 55, 28, 27), "A TRANSPORTAR....    260,00");
  // Asterisks mark a services box whose value follows on a later page; without services the same
  // box stays blank, as checked for invoice 701.
  EXPECT_EQ(servicos.NaPagina(0, 53, 86, 6), "******");
  EXPECT_EQ(servicos.NaPagina(0, 48, 86, 6), "******");
  EXPECT_EQ(servicos.NaPagina(1, 42, 2, 26), "DE TRANSPORTE ..... 260,00");
  EXPECT_EQ(p[1].linhasServicos, (std::vector<int>{43, 44, 45, 46, 47, 48, 49}));
  EXPECT_EQ(servicos.NaPagina(1, 53, 84, 10), "    400,00");
  EXPECT_EQ(servicos.NaPagina(1, 48, 84, 10), "      0,00");
  EXPECT_EQ(servicos.NaPagina(1, 26, 2, 14), "Primeira linha");
  EXPECT_EQ(servicos.NaPagina(1, 27, 2, 14), "              ");
  EXPECT_EQ(servicos.NaPagina(1, 28, 2, 14), "Terceira linha");

  // Five services would fit on the first page, but two goods are still to come, so the last
  // service is held back to stand with the totals. Four are printed and 4 x 20,00 = 80,00 is
  // carried.
  NotaFenlora(703, 12, 5);
  Impressao ambos = Imprime(ImprimeNotaEntradaFenlora, 703);
  ASSERT_EQ(ambos.paginas.size(), 2u);
  p = Paginas(ambos);
  EXPECT_EQ(p[0].produtos.size(), 10u);
  EXPECT_EQ(p[0].linhasServicos, (std::vector<int>{42, 43, 44, 45}));
  EXPECT_EQ(ambos.NaPagina(0, 36, 28, 27), "A TRANSPORTAR....    100,00");
  // The carry text follows directly under the last service printed, here row 46 after rows 42 to
  // 45, and not at the foot of the area.
  EXPECT_EQ(ambos.NaPagina(0, 46, 28, 26), "A TRANSPORTAR....    80,00");
  EXPECT_EQ(ambos.NaPagina(1, 26, 2, 26), "DE TRANSPORTE ..... 100,00");
  EXPECT_EQ(ambos.NaPagina(1, 42, 2, 25), "DE TRANSPORTE ..... 80,00");
  EXPECT_EQ(p[1].linhasProdutos, (std::vector<int>{27, 28}));
  EXPECT_EQ(p[1].linhasServicos, (std::vector<int>{43}));
}

// Every combination of 0 to 40 goods and 0 to 40 services ends and prints
// every line exactly once, in order, inside its area, the last goods line
// and the last service on the last page with the totals; goods of value 0
// still fill a page each ten lines.
TEST_F(NotaEntradaFenloraTest, EveryCombinationEndsAndPrintsEachLineOnce) {
  // All 80 items are stored once; each pass then only moves rows between this invoice and invoice
  // 1, which holds those not taking part.
  NotaFenlora(kNota, 40, 40);
  Exec("INSERT INTO KAVRO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA) VALUES (1, 1)");
  for (int g = 0; g <= 40; ++g) {
    for (int s = 0; s <= 40; ++s) {
      // With g = 2 and s = 1, items 70000, 70001 and 70050 go to invoice 700 and the others to
      // invoice 1. Each pass assigns every row anew, so nothing depends on the pass before, also
      // when s falls from 40 back to 0.
      Exec("UPDATE KAVRO_MAT.ITEM_ENTRADA SET SEQUENCIAL_NOTA_ENTRADA = CASE WHEN SEQUENCIAL_ITEM_ENTRADA < " +
           std::to_string(kNota * 100 + g) + " OR (SEQUENCIAL_ITEM_ENTRADA >= " + std::to_string(kNota * 100 + 50) +
           " AND SEQUENCIAL_ITEM_ENTRADA < " + std::to_string(kNota * 100 + 50 + s) + ") THEN " +
           std::to_string(kNota) + " ELSE 1 END WHERE SEQUENCIAL_ITEM_ENTRADA >= " + std::to_string(kNota * 100));
      Impressao r = Imprime(ImprimeNotaEntradaFenlora, kNota);
      const std::string caso = std::to_string(g) + " goods, " + std::to_string(s) + " services";
      ASSERT_EQ(r.resultado, "ok") << caso;
      std::vector<int> produtos, servicos;
      const auto paginas = Paginas(r);
      for (size_t i = 0; i < paginas.size(); ++i) {
        const Pagina& p = paginas[i];
        produtos.insert(produtos.end(), p.produtos.begin(), p.produtos.end());
        servicos.insert(servicos.end(), p.servicos.begin(), p.servicos.end());
        for (size_t k = 0; k < p.linhasProdutos.size(); ++k)
          ASSERT_EQ(p.linhasProdutos[k], 26 + (p.transporteProdutos ? 1 : 0) + static_cast<int>(k)) << caso;
        for (size_t k = 0; k < p.linhasServicos.size(); ++k)
          ASSERT_EQ(p.linhasServicos[k], 42 + (p.transporteServicos ? 1 : 0) + static_cast<int>(k)) << caso;
        // The carry line uses up one of the ten goods rows, so a page that starts with one holds
        // nine goods at most.
        ASSERT_LE(p.linhasProdutos.size() + (p.transporteProdutos ? 1 : 0), 10u) << caso;
        ASSERT_LE(p.linhasServicos.size(), 13u) << caso;
        const bool ultima = i + 1 == paginas.size();
        // Comparing the two truth values checks both directions: asterisks on each page before the
        // last, and none on the last.
        ASSERT_EQ(r.NaPagina(i, 58, 8, 6) == "******", !ultima) << caso << " page " << i + 1;
      }
      std::vector<int> esperadosProdutos, esperadosServicos;
      for (int k = 0; k < g; ++k) esperadosProdutos.push_back(3 + k);
      for (int k = 1; k <= s; ++k) esperadosServicos.push_back(k);
      // The numbers were joined page by page, so one comparison finds a lost, a repeated or a
      // misplaced line.
      ASSERT_EQ(produtos, esperadosProdutos) << caso;
      ASSERT_EQ(servicos, esperadosServicos) << caso;
      // Since the order is already proven, a last page with any goods must hold the last goods
      // line; the same goes for the services below.
      if (g > 0) { ASSERT_FALSE(paginas.back().produtos.empty()) << caso; }
      if (s > 0) { ASSERT_FALSE(paginas.back().servicos.empty()) << caso; }
    }
  }

  // The last goods row waiting for more than 12 services: they leave first.
  for (auto [g, s, folhas] : std::vector<std::tuple<int, int, size_t>>{{1, 13, 2}, {11, 30, 3}}) {
    Exec("UPDATE KAVRO_MAT.ITEM_ENTRADA SET SEQUENCIAL_NOTA_ENTRADA = CASE WHEN SEQUENCIAL_ITEM_ENTRADA < " +
         std::to_string(kNota * 100 + g) + " OR (SEQUENCIAL_ITEM_ENTRADA >= " + std::to_string(kNota * 100 + 50) +
         " AND SEQUENCIAL_ITEM_ENTRADA < " + std::to_string(kNota * 100 + 50 + s) + ") THEN " + std::to_string(kNota) +
         " ELSE 1 END WHERE SEQUENCIAL_ITEM_ENTRADA >= " + std::to_string(kNota * 100));
    // 13 services fill the first page's area, yet the single goods line waits for the second page.
    // With at most 13 services a page, 30 need three pages, and the eleventh goods line goes to
    // the third.
    EXPECT_EQ(Imprime(ImprimeNotaEntradaFenlora, kNota).paginas.size(), folhas) << g << " + " << s;
  }

  NotaFenlora(720, 15, 0, 0);
  Impressao zero = Imprime(ImprimeNotaEntradaFenlora, 720);
  ASSERT_EQ(zero.paginas.size(), 2u);
  // A carried sum of 0 prints no carry line, so the second page starts at row 26 instead of 27.
  // Page breaks must therefore follow the number of rows, not the sum.
  EXPECT_EQ(Paginas(zero)[1].linhasProdutos, (std::vector<int>{26, 27, 28, 29, 30}));
  EXPECT_EQ(zero.paginas[0].find("TRANSP"), std::string::npos);
}

// The lines at their columns (numbers only above 0), the header of a
// supplier, the final block, the stub on a break page and on the last one.
TEST_F(NotaEntradaFenloraTest, LinesBlocksAndStub) {
  // Eleven goods force a second page with one goods line, which also holds back the only service.
  NotaFenlora(123, 11, 1);
  Exec("UPDATE KAVRO_MAT.ITEM_ENTRADA SET QUANTIDADE_UND = 1234.5, VALOR_UNITARIO_ITEM = 12345.67,"
       " VALOR_TOTAL = 1523, CODIGO_SITUACAO_TRIBUTARIA = '010', DETALHES = 'Acém resfriado embalado a vácuo em peças'"
       " WHERE SEQUENCIAL_ITEM_ENTRADA = 12300");
  // The line total stays 10,00, so this item still counts in the carried sum while its quantity,
  // unit price and ICMS are left out.
  Exec("UPDATE KAVRO_MAT.ITEM_ENTRADA SET QUANTIDADE_UND = 0, VALOR_UNITARIO_ITEM = 0, ICMS = 0"
       " WHERE SEQUENCIAL_ITEM_ENTRADA = 12301");
  Exec("INSERT INTO KAVRO_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO, IMPOSTO_CREDITADO)"
       " VALUES (123, 11, 1.5)");
  Exec("INSERT INTO KAVRO_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO, IMPOSTO_CREDITADO)"
       " VALUES (123, 1, 99)");
  Impressao r = Imprime(ImprimeNotaEntradaFenlora, 123);
  ASSERT_EQ(r.paginas.size(), 2u);
  EXPECT_EQ(r.largura, 166);
  EXPECT_EQ(Rd().FonteTamanhoPadrao, print::S12cpp);
  EXPECT_EQ(r.Escrito(26, 1), "    3");
  // The detail text replaces the material name and is cut at 28 characters, with accented letters
  // counting as one.
  EXPECT_EQ(r.Escrito(26, 11), "Acém resfriado embalado a vá");
  EXPECT_EQ(r.Escrito(26, 57), "010");
  EXPECT_EQ(r.Escrito(26, 62), "KG");
  EXPECT_EQ(r.Escrito(26, 65), "1.234,50");
  EXPECT_EQ(r.Escrito(26, 74), "12.345,67");
  EXPECT_EQ(r.Escrito(26, 84), "  1.523,00");
  EXPECT_EQ(r.Escrito(26, 95), "12");
  EXPECT_EQ(r.Escrito(27, 65), "<none>");
  EXPECT_EQ(r.Escrito(27, 74), "<none>");
  EXPECT_EQ(r.Escrito(27, 84), "     10,00");
  EXPECT_EQ(r.Escrito(27, 95), "<none>");
  // The service waits for the last goods line: page 2, no services carried.
  EXPECT_EQ(r.Escrito(42, 5, 2), "Serviço 01");
  EXPECT_EQ(r.Escrito(42, 50, 2), "   2,00");
  EXPECT_EQ(r.Escrito(42, 65, 2), "  10,00");
  EXPECT_EQ(r.Escrito(42, 74, 2), "     20,00");
  // 1.523,00 from the first item plus nine items of 10,00 gives 1.613,00.
  EXPECT_EQ(r.Escrito(26, 2, 2), "DE TRANSPORTE ..... 1.613,00");
  // Header of the supplier on both pages.
  for (int pagina : {1, 2}) {
    EXPECT_EQ(r.Escrito(4, 74, pagina), "XX");
    EXPECT_EQ(r.Escrito(3, 86, pagina), "000123");
    EXPECT_EQ(r.Escrito(14, 2, pagina), " 00000123 - Açougue São João");
    EXPECT_EQ(r.Escrito(14, 63, pagina), "12.345.678/0001-95");
    EXPECT_EQ(r.Escrito(16, 49, pagina), "Centro");
    EXPECT_EQ(r.Escrito(18, 63, pagina), "254.1");
  }
  // Stub: general format on the break page, "000000" on the last.
  EXPECT_EQ(r.Escrito(84, 87, 1), "123");
  EXPECT_EQ(r.Escrito(84, 87, 2), "000123");
  EXPECT_EQ(r.Escrito(53, 84, 2), "     20,00");
  EXPECT_EQ(r.Escrito(48, 84, 2), "      1,50");
  EXPECT_EQ(r.Escrito(58, 82, 2), "      0,00");
  EXPECT_EQ(r.Escrito(60, 24, 2), "0,00");
  EXPECT_EQ(r.Escrito(63, 4, 2), "O Mesmo");
  EXPECT_EQ(r.Escrito(63, 56, 2), "2");
  EXPECT_EQ(r.Escrito(63, 75, 2), "..-");
  EXPECT_EQ(r.Escrito(67, 85, 1), "*******");

  Exec("UPDATE KAVRO_MAT.NOTA_ENTRADA SET NOTA_ENTRADA = 1234567 WHERE SEQUENCIAL_NOTA_ENTRADA = 123");
  Impressao longo = Imprime(ImprimeNotaEntradaFenlora, 123);
  // The two stub formats differ for long numbers too: the break page keeps the last six digits,
  // while the zero-padded form sets a minimum width and prints all seven.
  EXPECT_EQ(longo.Escrito(84, 87, 1), "234567");
  EXPECT_EQ(longo.Escrito(84, 87, 2), "1234567");
}

// Every call previews, without printer dialog and without touching Tag; a
// fault at the items query or the flag block previews nothing and sets no flag.
TEST_F(NotaEntradaFenloraTest, PreviewAndFailures) {
  NotaFenlora(801, 2, 2);
  Rd().SetTag(0);
  // The second call prints an invoice already flagged by the first and must still add a preview of
  // its own.
  for (int chamada = 1; chamada <= 2; ++chamada) {
    Impressao r = Imprime(ImprimeNotaEntradaFenlora, 801);
    EXPECT_EQ(r.resultado, "ok");
    EXPECT_EQ(Ui().Previews().size(), static_cast<size_t>(chamada));
  }
  EXPECT_TRUE(Ui().PrinterSetups().empty());
  EXPECT_EQ(Rd().Tag(), 0);
  EXPECT_TRUE(Rd().OpcoesPreview.Preview);
  EXPECT_EQ(UsoInterno(801).AsString(), "I");

  // A new invoice is needed because 801 already carries the flag, which would hide whether a
  // failed call sets it.
  NotaFenlora(802, 2, 2);
  // Fragments of the statements' own text, matched with their exact spacing. If a statement is
  // reworded, the fault no longer fires and the expected error below is missing.
  for (const char* alvo : {"TIPO_MATERIAL               = 'S'", "USO_INTERNO = 'I'"}) {
    // Drops the previews recorded by the calls above, which would otherwise fail the check for
    // none.
    Ui().ClearRecords();
    // A non-empty return makes the statement fail with that text; an empty one lets it run.
    Lib().Server().InjectFault([alvo](const oradb::StatementProbe& p) {
      return std::string(p.sql).find(alvo) != std::string::npos ? "ORA-03113: end-of-file on communication channel"
                                                                  : "";
    });
    Impressao falha = Imprime(ImprimeNotaEntradaFenlora, 802);
    // Removed before the checks, so that the query in UsoInterno runs without the fault in place.
    Lib().Server().InjectFault(nullptr);
    EXPECT_EQ(falha.resultado, "error: ORA-03113: end-of-file on communication channel") << alvo;
    // Holding for the flag block as well, this requires the flag to be written before the preview
    // is shown.
    EXPECT_TRUE(Ui().Previews().empty()) << alvo;
    EXPECT_FALSE(Rd().Aberto()) << alvo;
    EXPECT_TRUE(UsoInterno(802).IsClear()) << alvo;
    // The error reaches the caller as an exception, which Imprime turns into the result text, and
    // not as a message to the user.
    EXPECT_TRUE(Ui().Messages().empty()) << alvo;
  }
}

}  // namespace
}  // namespace entryprint::testing
