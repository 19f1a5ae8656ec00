// The walk-in certificate and guide through their exports, on the host's
// walk-in form filled as a person would (edits, memo, the product list in
// KAVRO_VEN.TEMP_CERTIFICADO_AVULSA): rows, page closes, the separator, the
// observation and "X" lines, the data blocks, and that nothing is written.
#include <gtest/gtest.h>

#include "CertificadoFixture.h"
#include "certprint/ExportacoesCertificado.h"
#include "hostforms/U_CertificadoInspecaoAvulsa.h"

namespace {

using TextosAvulso = std::vector<std::string>;

// Repeats by byte, so c has to be a single-byte character.
std::string Repetido(char c, int n) { return std::string(static_cast<size_t>(n), c); }

// One printed document per object: the constructor loads the database, fills the form and opens
// the report, Imprime runs one export, and Em, Paginas and Lotes read back what came of it. Tests
// that loop over cases build a new object for each, so writes and rows do not mix.
class Avulso {
 public:
  // relogio_ is declared before ambiente_ because ambiente_ is built on a reference to the clock;
  // member order, not this list, decides that.
  explicit Avulso(int produtos) : relogio_(std::make_unique<certtest::RelogioFixo>()), ambiente_(*relogio_) {
    lib.Server().RunScriptFile(PROJECT_SOURCE_DIR "/db/demo/01_demo.sql");
    lib.Server().RunScriptFile(PROJECT_SOURCE_DIR "/db/demo/27_certprint.sql");
    lib.Exec("DELETE FROM KAVRO_VEN.TEMP_CERTIFICADO_AVULSA");
    // Rows share weight 1234.5 and volume 10, so totals are plain multiples, such as 11 x 1234.5 =
    // 13579.5; the two-digit number in DESCRICAO tells the rows apart on paper.
    for (int i = 1; i <= produtos; ++i)
      lib.Exec(
          "INSERT INTO KAVRO_VEN.TEMP_CERTIFICADO_AVULSA (ID_TEMP_CERTIFICADO_AVULSA, DESCRICAO, PESO, VOLUME, "
          "NATUREZA) VALUES (:I, 'PRODUTO ' || LPAD(:I, 2, '0'), 1234.5, 10, 'CAIXAS')",
          {{"I", core::Variant(i)}});
    form = ui::CreateForm<TF_CertificadoInspecaoAvulsa>(nullptr);
    variavel = form;
    form->AtribuiBanco(&lib.Database());
    const char* valores[] = {"MARCA", "MERCADO CENTRAL", "RODOVIARIO - MKX4B21", "LAGES - SC", "00:00:00",
                             "004512", "03", "1501", "1", "-18", "GRAUS", "CHAPECO - SC", "FRIGORIFICO",
                             "VALE VERDE - S.I.F 1234", "TRANSPORTES SUL"};
    ui::Edit* edits[] = {form->Edit1, form->Edit2, form->Edit3, form->Edit4, form->Edit5,
                         form->Edit6, form->Edit7, form->Edit8, form->Edit9, form->Edit10,
                         form->Edit11, form->Edit12, form->Edit13, form->Edit14, form->Edit15};
    for (size_t i = 0; i < 15; ++i) edits[i]->SetText(valores[i]);
    form->Q_Certificado_Avulsa->Open();
    form->Q_Empresa->ParamByName("CODIGO_EMPRESA").SetAsInteger(1);
    form->Q_Empresa->Open();
    form->RDprint1->Abrir();
  }
  ~Avulso() {
    if (form->RDprint1->Aberto()) form->RDprint1->Abortar();
    form->Free();
  }
  void Imprime(const char* exportacao) {
    // Taken just before the export runs, so a test can show that the print left the entry lots
    // alone.
    lotesAntes_ = Lotes();
    certificado::Executa(certificado::Exportacao(exportacao), &variavel);
  }
  // Collects the texts written at exactly this position. Comparing with a one-element list
  // therefore also proves that nothing was printed there twice, and an empty list that nothing was
  // printed.
  TextosAvulso Em(int pagina, int linha, int coluna) const {
    TextosAvulso textos;
    for (const auto& w : form->RDprint1->Sessao().Report()->Writes())
      if (w.page == pagina && w.line == linha && w.column == coluna) textos.push_back(w.text);
    return textos;
  }
  int Paginas() const { return static_cast<int>(form->RDprint1->Sessao().Report()->TextPages().size()); }
  std::vector<std::string> Lotes() {
    std::vector<std::string> lotes;
    for (const auto& row : lib.Exec("SELECT ID_LOTE_ENTRADA, TIPO_DOCUMENTO FROM KAVRO_PCP.LOTE_ENTRADA").rows)
      lotes.push_back(row[0].AsString() + ":" + row[1].AsString());
    return lotes;
  }
  const std::vector<std::string>& LotesAntes() const { return lotesAntes_; }

  testsupport::LibraryFixture lib;
  testsupport::ScriptedInteraction interaction;
  TF_CertificadoInspecaoAvulsa* form = nullptr;
  TF_CertificadoInspecaoAvulsa* variavel = nullptr;

 private:
  std::unique_ptr<certtest::RelogioFixo> relogio_;
  core::ScopedEnv ambiente_;
  std::vector<std::string> lotesAntes_;
};

constexpr const char* kCertificadoAvulso = "ex_impressao_certificado_sanitario_avulso_calvindo";
constexpr const char* kGuiaAvulso = "ex_impressao_guia_transito_avulso_calvindo";

TEST(CertificadoAvulso, ElevenProductsAndAnObservationGoOnTwoPages) {
  Avulso a(11);
  a.form->Memo1->SetText("  carga avulsa  ");
  a.Imprime(kCertificadoAvulso);
  EXPECT_EQ(a.Paginas(), 2);
  // Page, line, column and expected text. "carga avulsa" has 12 characters, so 114 X bring the
  // line to 126.
  const std::vector<std::tuple<int, int, int, std::string>> celulas{
      {1, 11, 9, "PRODUTO 01"},
      {1, 11, 76, "      1.234,500"},
      {1, 11, 97, "     10,00"},
      {1, 11, 110, "CAIXAS"},
      {1, 21, 9, "PRODUTO 11"},
      {1, 22, 9, Repetido('*', 73)},
      {1, 21, 124, "CONTINUA..."},
      {1, 24, 22, "1501"},
      {1, 24, 52, "1"},
      {1, 24, 76, "     13.579,500"},
      {1, 24, 97, "    110,00"},
      {1, 24, 116, "-18 GRAUS"},
      {1, 26, 86, "FRIGORIFICO"},
      {1, 27, 86, "MERCADO CENTRAL"},
      {1, 28, 36, "VALE VERDE - S.I.F 1234"},
      {1, 28, 86, "TRANSPORTES SUL"},
      {1, 29, 29, "RODOVIARIO - MKX4B21"},
      {1, 29, 86, "LAGES - SC"},
      {1, 30, 30, "00:00:00"},
      {1, 30, 86, "004512 / VALE VERDE - S.I.F 1234"},
      {1, 31, 61, "03"},
      {1, 34, 76, "16"},
      {1, 34, 86, "Dezembro"},
      {1, 34, 126, "26"},
      {2, 11, 9, "carga avulsa" + Repetido('X', 114)},
      {2, 12, 9, Repetido('X', 126)},
      {2, 22, 9, Repetido('X', 126)},
      {2, 24, 76, "          0,000"},
  };
  for (const auto& [pagina, linha, coluna, texto] : celulas)
    EXPECT_EQ(a.Em(pagina, linha, coluna), TextosAvulso{texto}) << pagina << ":" << linha << "," << coluna;
  EXPECT_TRUE(a.Em(2, 23, 9).empty());
  EXPECT_TRUE(a.Em(2, 21, 124).empty());
  EXPECT_EQ(a.Lotes(), a.LotesAntes());
  // The trimming works on a copy: the form keeps the blanks that were typed.
  EXPECT_EQ(a.form->Memo1->Text(), "  carga avulsa  ");
  EXPECT_EQ(a.form->Edit2->Text(), "MERCADO CENTRAL");
  EXPECT_TRUE(a.form->Q_Certificado_Avulsa->Eof());
}

TEST(CertificadoAvulso, TheLastCharacterOfAFullPageStillPrints) {
  Avulso a(1);
  // The separator takes line 12; lines 13 to 22 hold ten lines of 126 and one character is left.
  a.form->Memo1->SetText(Repetido('A', 10 * 126) + "Z");
  a.Imprime(kCertificadoAvulso);
  EXPECT_EQ(a.Paginas(), 2);
  EXPECT_EQ(a.Em(1, 22, 9), TextosAvulso{Repetido('A', 126)});
  EXPECT_EQ(a.Em(2, 11, 9), TextosAvulso{"Z" + Repetido('X', 125)});
}

TEST(CertificadoAvulso, ObservationLinesOf126PaddedWithXTrimmedWithoutLineBreaks) {
  // One product: the separator takes line 12 and lines 13 to 22 hold the
  // observation, each line the next 126 characters of the trimmed memo
  // (padded with "X" when fewer are left), trimmed, CR and LF as blanks;
  // "X" lines fill the rest.
  struct Caso {
    std::string memo;
    TextosAvulso linhas;
  };
  const std::string a126 = Repetido('a', 126);
  // "é" takes two bytes in UTF-8: 126 of them are 252 bytes, so this case fails if slices are cut
  // by bytes instead of characters.
  std::string e126;
  for (int k = 0; k < 126; ++k) e126 += "é";
  // Padding comes before trimming: in the fifth case the slice "   b" gets 122 X to reach 126,
  // then loses its three leading blanks and prints 123 characters.
  const Caso casos[] = {
      {"  carga  ", {"carga" + Repetido('X', 121)}},
      {a126, {a126}},
      {a126 + "b", {a126, "b" + Repetido('X', 125)}},
      {"linha um\r\nlinha dois", {"linha um  linha dois" + Repetido('X', 106)}},
      {a126 + "   b", {a126, "b" + Repetido('X', 122)}},
      {e126 + "é", {e126, "é" + Repetido('X', 125)}},
      // The CR ends the first line and is trimmed away, the LF starts the second.
      {Repetido('a', 125) + "\r\nb", {Repetido('a', 125), "b" + Repetido('X', 124)}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.memo);
    Avulso a(1);
    a.form->Memo1->SetText(c.memo);
    a.Imprime(kCertificadoAvulso);
    EXPECT_EQ(a.Paginas(), 1);
    for (int linha = 13; linha <= 22; ++linha) {
      const size_t k = static_cast<size_t>(linha - 13);
      EXPECT_EQ(a.Em(1, linha, 9), TextosAvulso{k < c.linhas.size() ? c.linhas[k] : Repetido('X', 126)}) << linha;
    }
  }
}

TEST(GuiaAvulsa, FifteenProductsCloseThePageBeforeTheObservation) {
  struct Caso {
    const char* nome;
    int produtos;
    int observacao;  // characters; 0: empty memo
    int paginas;
    std::vector<std::tuple<int, int, int, std::string>> celulas;
  };
  // The prefix "OBS:" takes 4 of the 126 columns, so 122 A complete the first line and the 8 B
  // wrap to the next, padded with 118 X.
  const std::string texto = "OBS:" + Repetido('A', 122) + Repetido('B', 8);
  const Caso casos[] = {
      {"15 products, 130 characters", 15, 130, 2,
       {{1, 12, 5, "PRODUTO 01"},
        {1, 12, 76, "      1.234,500"},
        {1, 12, 96, "    10,00"},
        {1, 12, 115, "CAIXAS"},
        {1, 26, 5, "PRODUTO 15"},
        {1, 27, 76, "     18.517,500"},
        {2, 12, 5, texto.substr(0, 126)},
        {2, 13, 5, Repetido('B', 8) + Repetido('X', 118)},
        {2, 25, 5, Repetido('X', 126)},
        {2, 27, 76, "          0,000"},
        {2, 27, 18, "1501"},
        {2, 29, 28, "CHAPECO - SC"},
        {2, 31, 28, "CARIMBO OFICIAL"},
        {2, 37, 74, "03"},
        {2, 39, 72, "Chapecó - SC"},
        {2, 39, 98, "16"},
        {2, 39, 110, "Dezembro"},
        {2, 39, 128, "2026"}}},
      {"15 products, no observation", 15, 0, 1, {{1, 26, 5, "PRODUTO 15"}, {1, 27, 18, "1501"}}},
      // A separator below 14 rows would leave no room: the observation starts a new page.
      {"14 products, an observation", 14, 10, 2,
       {{1, 25, 5, "PRODUTO 14"}, {1, 26, 5, Repetido('*', 74)}, {2, 12, 5, "OBS:AAAAAAAAAA" + Repetido('X', 112)}}},
      {"2 products", 2, 0, 1, {{1, 14, 5, Repetido('*', 74)}, {1, 15, 5, Repetido('X', 126)}, {1, 25, 5, Repetido('X', 126)}}},
  };
  for (const Caso& caso : casos) {
    Avulso a(caso.produtos);
    // 130 is the one mixed text, whose change of letter shows where the line breaks; other counts
    // give plain A, and 0 an empty memo.
    a.form->Memo1->SetText(caso.observacao == 130 ? Repetido('A', 122) + Repetido('B', 8) : Repetido('A', caso.observacao));
    a.Imprime(kGuiaAvulso);
    EXPECT_EQ(a.Paginas(), caso.paginas) << caso.nome;
    for (const auto& [pagina, linha, coluna, esperado] : caso.celulas)
      EXPECT_EQ(a.Em(pagina, linha, coluna), TextosAvulso{esperado}) << caso.nome << " " << pagina << ":" << linha << ","
                                                                << coluna;
    for (const auto& w : a.form->RDprint1->Sessao().Report()->Writes()) {
      // Unlike the certificate, the guide prints no continuation mark, even when it goes to a
      // second page.
      EXPECT_NE(w.text, "CONTINUA...") << caso.nome;
      if (w.page == 1 && w.line >= 27) {
        EXPECT_NE(w.text.substr(0, 4), "OBS:") << caso.nome;
      }
    }
    EXPECT_EQ(a.Lotes(), a.LotesAntes()) << caso.nome;
  }
}

}  // namespace
