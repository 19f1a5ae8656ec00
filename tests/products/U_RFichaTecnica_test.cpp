// The technical-sheet report: the PDF of one layout written through a
// temporary name, the layouts' blocks, the datasets' rules (nutrition in two
// columns, packaging materials through component sheets, revisions), the
// interactive print and its refusals.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "../framework/ExportFiles.h"
#include "platform/core/Env.h"
#include "platform/core/Exceptions.h"
#include "platform/print/ReportPages.h"
#include "platform/ui/Dispatch.h"
#include "framework/C_PesquisaGlobal5.h"
#include "framework/U_Preview.h"
#include "products/U_FichaTecnica.h"
#include "products/U_ProdutosDetalhe.h"
#include "products/U_RFichaTecnica.h"
#include "PastaTemporaria.h"
#include "ProdutosFixture.h"

namespace {

using testsupport::PastaTemporaria;
using testsupport::ProdutosFixture;

// A 2x2 PNG.
const std::string kPngFicha(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x02\x08"
    "\x02\x00\x00\x00\xfd\xd4\x9a\x73\x00\x00\x00\x11\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\x00\x44"
    "\x60\xe2\x3f\x03\x00\x1d\xf0\x03\xfd\xa0\x33\x09\x89\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    74);

// The fixture owns a temporary folder, one database product and at most one report form. A usual
// test changes rows through lib, calls Gera to print a layout and then checks the page text it
// returns, or reads the form's datasets through Linhas. Product 184 is seeded here; product 901,
// whose code is 1, comes from ProdutosFixture, so tests can tell whether a second product slipped
// into the report.
class RFichaTecnica : public ProdutosFixture {
 protected:
  // The base fixture is already built when this body runs, so lib can be used. USUARIO_CRIACAO is
  // 'ana' while the employee's USERNAME is 'ANA'; the tests expect 'ANA PESQUISA' to be printed,
  // so the match has to ignore case.
  RFichaTecnica() : env_(pasta) {
    for (const char* sql : {
             "INSERT INTO KAVRO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, CODIGO_MATERIAL, DESCRICAO, "
             "DESCRICAO_MINISTERIO, CODIGO_FAMILIA, CODIGO_GRUPO, CODIGO_UNIDADE_MEDIDA, PESO_BRUTO, DIAS_VALIDADE, "
             "QUANTIDADE_MINIMA_PECAS, QUANTIDADE_MAXIMA_PECAS, PESO_PECA_MINIMO, PESO_PECA_MAXIMO, "
             "REGISTRO_ROTULO, TEMPERATURA_CONSERVACAO, ID_FICHA_TECNICA, USUARIO_CRIACAO, DATA_CRIACAO, "
             "CARACTERISTICA_PRODUTO) VALUES (184, 184, 184, 'ALCATRA COMPLETA', 'ALCATRA BOVINA', 1, 1, 'KG', 20, "
             "90, 4, 6, 2.5, 3.5, '0123/2020', '0 A 4 °C', 10, 'ana', TO_DATE('03/02/2024', 'DD/MM/YYYY'), "
             "'CORTE SEM OSSO')",
             "INSERT INTO KAVRO_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME) VALUES (1, 'ANA PESQUISA', 'ANA')",
             "INSERT INTO KAVRO_VEN.PRODUTO_EAN (ID_PRODUTO_EAN, SEQUENCIAL_PRODUTO, CODIGO_EMPRESA, CODIGO_EAN, PADRAO) "
             "VALUES (301, 184, 1, '7891234567895', '13')",
             "INSERT INTO KAVRO_VEN.PRODUTO_EAN (ID_PRODUTO_EAN, SEQUENCIAL_PRODUTO, CODIGO_EMPRESA, CODIGO_EAN, PADRAO) "
             "VALUES (302, 184, 1, '17891234567892', '14')",
             "INSERT INTO KAVRO_VEN.PRODUTO_PCP (ID_PRODUTO_PCP, SEQUENCIAL_PRODUTO, ID_IDIOMA, DESCRICAO, "
             "DESCRICAO_MINISTERIO) VALUES (103, 184, 1, 'ALCATRA', 'ALCATRA EM PORTUGUÊS')",
             "INSERT INTO KAVRO_PCP.PADRAO_PRODUTO (ID_PADRAO_PRODUTO, SEQUENCIAL_PRODUTO, TIPO_PADRAO, DESCRICAO, "
             "REFERENCIA) VALUES (1, 184, 'Q', 'PH', 'ATÉ 6,0')",
             "INSERT INTO KAVRO_PCP.PADRAO_PRODUTO (ID_PADRAO_PRODUTO, SEQUENCIAL_PRODUTO, TIPO_PADRAO, DESCRICAO, "
             "REFERENCIA) VALUES (2, 184, 'M', 'SALMONELLA', 'AUSENTE')",
         })
      lib.Exec(sql);
    // Two rows are the smallest number that fills both nutrition columns, on a single line.
    Nutricao(2);
  }

  // The order matters: the form goes first, while the database behind its datasets is still up,
  // and the injected fault is lifted before the base class cleans up, so that no statement of the
  // cleanup can fail because of it.
  void TearDown() override {
    if (form != nullptr) form->Free();
    form = nullptr;
    lib.Server().InjectFault(nullptr);
    ProdutosFixture::TearDown();
  }

  //! n nutrition rows of product 184, "N1".."Nn".
  void Nutricao(int n) {
    // The old rows go first, so a test can call this again with another count without repeating
    // the keys 1 to n. With n = 0 the product is left without nutrition rows.
    lib.Exec("DELETE FROM KAVRO_VEN.TABELA_NUTRICIONAL WHERE SEQUENCIAL_PRODUTO = 184");
    // The parameter named 1 fills both the key and CODIGO, so the rows are numbered in the order
    // of their names.
    for (int i = 1; i <= n; ++i)
      lib.Exec("INSERT INTO KAVRO_VEN.TABELA_NUTRICIONAL (ID_TABELA_NUTRICIONAL, SEQUENCIAL_PRODUTO, CODIGO, "
               "DESCRICAO, QUANTIDADE, PERCENTUAL_DIARIO) VALUES (:1, 184, :1, :2, '1 g', '2')",
               {{"1", core::Variant(i)}, {"2", core::Variant("N" + std::to_string(i))}});
  }

  // The form is created on first use and shared by all later calls in the test, which is why
  // datasets can be inspected after Gera and why state kept by the form survives from one run to
  // the next. To get a fresh form, free the old one and set form back to nullptr.
  TF_RFichaTecnica& Form() {
    if (form == nullptr) form = ui::CreateForm<TF_RFichaTecnica>(nullptr);
    return *form;
  }

  //! The text of every page of the last run of report.
  static std::string Texto(print::Report& report) {
    // Each page ends with a form feed, and a report without a last document gives an empty string,
    // so a check for missing text should go with one for text that is present.
    std::string out;
    auto doc = report.LastDocument();
    for (int i = 0; doc && i < doc->PageCount(); ++i) out += doc->PageText(i) + "\f";
    return out;
  }

  //! gerarPDF of product 184 and the pages it printed.
  std::string Gera(TLayoutType layout) {
    // The file name depends on the product only, so each call replaces the PDF of the layout
    // printed before it. The text comes from the report object, not from the file: the fiscal
    // layout has its own report, and the other layouts share Relatorio.
    const std::string arquivo = Form().gerarPDF(core::Variant(184), layout);
    EXPECT_EQ(arquivo, pasta / "Produto184.pdf");
    return Texto(layout == ltFiscal ? *Form().ppReportFiscal : *Form().Relatorio);
  }

  //! Rows of a dataset as "a|b|c" lines of the named fields.
  static std::vector<std::string> Linhas(data::DataSet& d, const std::vector<std::string>& campos) {
    // Rewinds the dataset and leaves it at the end, so callers must not count on its current
    // record afterwards. An empty field still gets its separator: a line with no second
    // description reads "1|N1|".
    std::vector<std::string> out;
    for (d.First(); !d.Eof(); d.Next()) {
      std::string l;
      // The separator goes before every field but the first, so n fields give n - 1 bars.
      for (size_t i = 0; i < campos.size(); ++i) l += (i ? "|" : "") + d.FieldByName(campos[i]).AsString();
      out.push_back(l);
    }
    return out;
  }

  // It must stay declared above env_, which is built from it. Members are destroyed in reverse, so
  // env_ also goes before the folder does.
  PastaTemporaria pasta;
  core::ScopedEnv env_;
  // A plain pointer without automatic release: TearDown frees it, and nullptr means that Form()
  // has to create one.
  TF_RFichaTecnica* form = nullptr;
};

// An exact byte search, so case, accents and spacing all count, including the double blank in
// "NÚMERO DA REVISÃO  000".
bool Contem(const std::string& texto, const std::string& parte) { return texto.find(parte) != std::string::npos; }

// --- gerarPDF --------------------------------------------------------------------------------------

TEST_F(RFichaTecnica, GerarPdfGravaProdutoNaPastaTemporariaESubstituiNaSegundaChamada) {
  const std::string arquivo = Form().gerarPDF(core::Variant(184), ltComercial);
  EXPECT_EQ(arquivo, pasta / "Produto184.pdf");
  EXPECT_EQ(pasta.Arquivos(), std::vector<std::string>{"Produto184.pdf"});  // no temporary name left
  // The text is taken from the written PDF here, not from the report's last document as Gera does,
  // so this also covers the export itself.
  const std::string texto = exportfiles::PdfText(arquivo);
  for (const char* esperado : {"FICHA TÉCNICA DE CORTES", "\"IN NATURA\"", "Código Produto:", "GTIN-13:",
                               "7891234567895", "Elaboração:", "ANA PESQUISA", "ALCATRA BOVINA"})
    EXPECT_TRUE(Contem(texto, esperado)) << esperado << " in\n" << texto;

  // The stream is a temporary that closes at the end of the statement, so the junk is on disk
  // before the second call. That call must give the same path with a whole new PDF in it, neither
  // a second file nor the old content.
  std::ofstream(arquivo, std::ios::trunc) << "old";
  EXPECT_EQ(Form().gerarPDF(core::Variant(184), ltComercial), arquivo);
  EXPECT_TRUE(Contem(exportfiles::PdfText(arquivo), "FICHA TÉCNICA DE CORTES"));
  EXPECT_EQ(pasta.Arquivos(), std::vector<std::string>{"Produto184.pdf"});
}

TEST_F(RFichaTecnica, GerarPdfQueFalhaNaoDeixaArquivoParcialNemAntigo) {
  // A leftover of an earlier run is planted, so the empty folder checked below means that a failed
  // run removes the old PDF as well as its own partial one.
  std::ofstream(pasta / "Produto184.pdf") << "stale";
  // The probe sees the SQL of each statement: a non-empty return makes it fail with that text, and
  // an empty one lets it through. Only the query on the product standards breaks, so the failure
  // comes from the report's data and not from the file system.
  lib.Server().InjectFault([](const oradb::StatementProbe& p) {
    return std::string(p.sql).find("KAVRO_PCP.PADRAO_PRODUTO") != std::string::npos ? "ORA-03113: end-of-file"
                                                                                       : std::string();
  });
  EXPECT_THROW(Form().gerarPDF(core::Variant(184), ltComercial), core::Exception);
  EXPECT_TRUE(pasta.Arquivos().empty());

  // The fault is lifted so that the second exception can come only from the missing folder.
  lib.Server().InjectFault(nullptr);
  pasta.indisponivel = true;  // the folder cannot be had: nothing is written anywhere
  EXPECT_THROW(Form().gerarPDF(core::Variant(184), ltComercial), core::Exception);
  // The relative path looks in the working directory, where a file name without its folder would
  // end up.
  EXPECT_FALSE(std::filesystem::exists("Produto184.pdf"));
}

// --- Layouts ---------------------------------------------------------------------------------------

TEST_F(RFichaTecnica, SoOLayoutPDImprimeARevisaoComSuaInclusao) {
  // The product has no revision rows yet, so the single line "000 INCLUSÃO" is made up by the
  // report from the product itself.
  const std::string pd = Gera(ltPD);
  EXPECT_TRUE(Contem(pd, "REVISÃO DESCRIÇÃO")) << pd;
  EXPECT_TRUE(Contem(pd, "000 INCLUSÃO")) << pd;
  EXPECT_TRUE(Contem(pd, "NÚMERO DA REVISÃO  000")) << pd;  // the mask's sign blank
  EXPECT_TRUE(Contem(pd, "DATA DA REVISÃO 03/02/2024")) << pd;  // no revision: the creation date
  // The revision number belongs to the heading and is printed by this layout too; only the table
  // of revisions is missing.
  const std::string comercial = Gera(ltComercial);
  EXPECT_FALSE(Contem(comercial, "INCLUSÃO")) << comercial;
  EXPECT_TRUE(Contem(comercial, "NÚMERO DA REVISÃO  000")) << comercial;
  // Without a creation date, the change date.
  lib.Exec("UPDATE KAVRO_VEN.PRODUTO SET DATA_CRIACAO = NULL, DATA_ALTERACAO = TO_DATE('09/09/2025', 'DD/MM/YYYY') "
           "WHERE SEQUENCIAL_PRODUTO = 184");
  // The date is read back instead of being taken as 09/09/2025, so the check follows whatever the
  // table holds after the update.
  const std::string alteracao =
      Scalar("SELECT TO_CHAR(DATA_ALTERACAO, 'DD/MM/YYYY') FROM KAVRO_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 184")
          .AsString();
  // If the creation date were still there, it would be the one printed and the next check would
  // say nothing about the fallback.
  ASSERT_TRUE(Scalar("SELECT DATA_CRIACAO FROM KAVRO_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 184").IsNull());
  EXPECT_TRUE(Contem(Gera(ltComercial), "DATA DA REVISÃO " + alteracao));
}

TEST_F(RFichaTecnica, RevisoesAgrupadasPorNumeroComDescricoesJuntas) {
  // Two rows share number 1, number 12 leaves a gap, and the last row has no number. That covers
  // grouping, three-digit padding and the row that must not show up.
  for (const char* sql : {
           "INSERT INTO KAVRO_PCP.REVISAO_FICHA_TECNICA (ID_REVISAO_FICHA_TECNICA, SEQUENCIAL_PRODUTO, NUMERO_REVISAO, "
           "DATA_REVISAO, DESCRICAO) VALUES (1, 184, 1, TO_DATE('10/03/2024', 'DD/MM/YYYY'), 'PESO, ALTERADO;')",
           "INSERT INTO KAVRO_PCP.REVISAO_FICHA_TECNICA (ID_REVISAO_FICHA_TECNICA, SEQUENCIAL_PRODUTO, NUMERO_REVISAO, "
           "DATA_REVISAO, DESCRICAO) VALUES (2, 184, 1, TO_DATE('11/03/2024', 'DD/MM/YYYY'), 'FOTO')",
           "INSERT INTO KAVRO_PCP.REVISAO_FICHA_TECNICA (ID_REVISAO_FICHA_TECNICA, SEQUENCIAL_PRODUTO, NUMERO_REVISAO, "
           "DATA_REVISAO, DESCRICAO) VALUES (3, 184, 12, TO_DATE('12/04/2024', 'DD/MM/YYYY'), 'VALIDADE')",
           "INSERT INTO KAVRO_PCP.REVISAO_FICHA_TECNICA (ID_REVISAO_FICHA_TECNICA, SEQUENCIAL_PRODUTO, NUMERO_REVISAO, "
           "DESCRICAO) VALUES (4, 184, NULL, 'PENDENTE')",
       })
    lib.Exec(sql);
  const std::string pd = Gera(ltPD);
  // Revision 1 joins 'PESO, ALTERADO;' and 'FOTO' into 'PESO; ALTERADO;FOTO': the comma turns into
  // a semicolon, and a single semicolon separates the two descriptions. The made-up 000 line still
  // comes first, and the row without a number is left out.
  EXPECT_EQ(Linhas(*Form().Q_Revisao, {"NUMERO_REVISAO", "DESCRITIVO"}),
            (std::vector<std::string>{"000|INCLUSÃO", "001|PESO; ALTERADO;FOTO", "012|VALIDADE"}));
  // The heading takes revision 12, which here has both the highest number and the latest date,
  // instead of falling back to the creation date as it does without revisions.
  EXPECT_TRUE(Contem(pd, "NÚMERO DA REVISÃO  012")) << pd;
  EXPECT_TRUE(Contem(pd, "DATA DA REVISÃO 12/04/2024")) << pd;
  EXPECT_EQ(Form().Q_Produto->FieldByName("NUMERO_REVISAO").AsString(), " 012");  // the mask's sign blank
}

TEST_F(RFichaTecnica, ExportacaoMostraAsDescricoesPorIdiomaESemTabelaNutricional) {
  const std::string e = Gera(ltExportacao);
  EXPECT_TRUE(Contem(e, "Descrição Português ALCATRA EM PORTUGUÊS")) << e;
  EXPECT_FALSE(Contem(e, "INFORMAÇÃO NUTRICIONAL")) << e;
  EXPECT_FALSE(Contem(e, "Descrição de Tipo:")) << e;
  // Positions in the text stand for the order of the blocks. With no nutrition table in this
  // layout, the microbiological standards are the block checked ahead of the characteristics.
  EXPECT_LT(e.find("PADRÃO MICROBIOLÓGICO"), e.find("CARACTERÍSTICAS PRODUTO"));
  // The commercial layout is the counterpart: it has the nutrition table and the type description,
  // and lacks the descriptions by language.
  const std::string c = Gera(ltComercial);
  EXPECT_TRUE(Contem(c, "INFORMAÇÃO NUTRICIONAL")) << c;
  EXPECT_TRUE(Contem(c, "Descrição de Tipo: ALCATRA BOVINA")) << c;
  EXPECT_FALSE(Contem(c, "Descrição Português")) << c;
  EXPECT_LT(c.find("INFORMAÇÃO NUTRICIONAL"), c.find("CARACTERÍSTICAS PRODUTO"));
}

TEST_F(RFichaTecnica, CamposDoProdutoEPadroes) {
  // The expected texts follow from the rows seeded in the constructor: 2.5 and 3.5 print as "2,5
  // kg à 3,5 kg" with a decimal comma, the EAN row whose PADRAO is '14' feeds GTIN-14, and a
  // standard prints its description followed by its reference. Fields with no value show N/A.
  const std::string c = Gera(ltComercial);
  for (const char* esperado :
       {"Código Produto: 184", "Registro SIF/DIPOA 0123/2020", "Classificação de Peso da Peça: 2,5 kg à 3,5 kg",
        "Qtde. Peças por Caixa: 4 à 6 pças", "Peso Médio por Caixa: 20 kg", "GTIN-14: 17891234567892",
        "Contra Marca do Cliente: N/A", "Informações Adicionais: N/A", "Validade: 90", "PH ATÉ 6,0",
        "SALMONELLA AUSENTE", "CORTE SEM OSSO", "VOSTRALE Software Usuário: KAVRO_TESTE", "Pag.: 1",
        "PÁGINAS 1 de 1"})
    EXPECT_TRUE(Contem(c, esperado)) << esperado << " in\n" << c;
}

TEST_F(RFichaTecnica, AprovadoPorSoQuandoOUltimoHistoricoEUmDesbloqueioAprovado) {
  // Only the pair D and A names an approver. The expected text ends in a line break, so in the
  // other two cases nothing may follow "Aprovado por:" on its line.
  const struct {
    const char* tipo;
    const char* situacao;
    const char* esperado;
  } casos[] = {
      {.tipo = "D", .situacao = "A", .esperado = "Aprovado por: ANA PESQUISA\n"},
      {.tipo = "D", .situacao = "P", .esperado = "Aprovado por:\n"},
      {.tipo = "B", .situacao = "A", .esperado = "Aprovado por:\n"},
  };
  for (const auto& c : casos) {
    // Both rows are inserted again with keys 10 and 11 in each round, so the previous ones have to
    // go first.
    lib.Exec("DELETE FROM KAVRO_MAT.HISTORICO_BLOQUEIO_MATERIAL WHERE CODIGO_MATERIAL = 184");
    // An older approved unblock, then the latest row of the case.
    lib.Exec("INSERT INTO KAVRO_MAT.HISTORICO_BLOQUEIO_MATERIAL VALUES (10, 184, SYSDATE - 5, 'A', 'D', 'X', 1, 'A', "
             "'ana', SYSDATE - 5, 'A', 1)");
    // This row is five days newer than the approved one. In the second and third cases the older
    // approval must not be used, although it would qualify on its own.
    lib.Exec("INSERT INTO KAVRO_MAT.HISTORICO_BLOQUEIO_MATERIAL VALUES (11, 184, SYSDATE, 'B', :T, 'X', 1, :S, "
             "'ANA', SYSDATE, 'A', 1)",
             {{"T", core::Variant(c.tipo)}, {"S", core::Variant(c.situacao)}});
    // The older row has the user as 'ana' and this one as 'ANA', and the printed name is the
    // employee's in either spelling.
    const std::string texto = Gera(ltComercial);
    EXPECT_TRUE(Contem(texto, std::string("Elaboração: ANA PESQUISA ") + c.esperado)) << c.tipo << c.situacao << texto;
  }
}

TEST_F(RFichaTecnica, FiscalImprimeOProdutoESuasAlteracoesPendentes) {
  // One log row is pending ('P') and the other has no approval status; only the pending one may
  // reach the list of changes.
  for (const char* sql : {
           "UPDATE KAVRO_VEN.PRODUTO SET TIPO_FRETE = 'S', COMESTIVEL = 1, CREDITO_PRESUMIDO = 1234.5 "
           "WHERE SEQUENCIAL_PRODUTO = 184",
           "INSERT INTO KAVRO_VEN.LOG_PRODUTO_FISCAL (ID_LOG_PRODUTO_FISCAL, SEQUENCIAL_PRODUTO, DATA_ALTERACAO, "
           "USUARIO_ALTERACAO, DESCRITIVO, SITUACAO_APROVACAO) VALUES (1, 184, TO_DATE('05/05/2024 10:30', "
           "'DD/MM/YYYY HH24:MI'), 'FISCAL1', 'NCM ALTERADO', 'P')",
           "INSERT INTO KAVRO_VEN.LOG_PRODUTO_FISCAL (ID_LOG_PRODUTO_FISCAL, SEQUENCIAL_PRODUTO, DATA_ALTERACAO, "
           "USUARIO_ALTERACAO, DESCRITIVO, SITUACAO_APROVACAO) VALUES (2, 184, SYSDATE, 'FISCAL2', 'JA APROVADO', NULL)",
       })
    lib.Exec(sql);
  const std::string f = Gera(ltFiscal);
  for (const char* esperado : {"Produtos - Fiscal", "Produto: 184 - ALCATRA COMPLETA", "ALTERAÇÕES",
                               "Descrição Usuário Data", "NCM ALTERADO FISCAL1 05/05/2024 10:30",
                               "Crédito Presumido: 1.234,50", "Tipo de Frete: Carne Sebo Farinha"})
    EXPECT_TRUE(Contem(f, esperado)) << esperado << " in\n" << f;
  // Ticks are not part of the page text, so the boxes are read from the page's items. This refers
  // to the last fiscal run, so Gera(ltFiscal) should not be called again before the checks below.
  const print::ReportPage& pagina = Form().ppReportFiscal->LastDocument()->Page(0);
  // The emptiness test comes first so that itens[0] is never read from an empty list; a box that
  // is not on the page counts as unticked.
  auto marcada = [&](const std::string& caixa) {
    auto itens = pagina.ItemsOf(caixa);
    return !itens.empty() && itens[0]->checked;
  };
  // A box is named after its field and the value it stands for: TIPO_FRETE = 'S' ticks
  // ckbTIPO_FRETES and leaves ckbTIPO_FRETEC alone, and COMESTIVEL = 1 ticks ckbCOMESTIVEL1.
  // PAPEL_IMUNE is not set by this test.
  EXPECT_FALSE(marcada("ckbTIPO_FRETEC"));
  EXPECT_TRUE(marcada("ckbTIPO_FRETES"));
  EXPECT_TRUE(marcada("ckbCOMESTIVEL1"));
  EXPECT_FALSE(marcada("ckbPAPEL_IMUNE1"));
  EXPECT_FALSE(Contem(f, "JA APROVADO")) << f;
  EXPECT_FALSE(Contem(f, "FICHA TÉCNICA DE CORTES")) << f;
}

// --- Datasets --------------------------------------------------------------------------------------

TEST_F(RFichaTecnica, NutricaoEmDuasColunas) {
  const struct {
    int linhas;
    std::vector<std::string> esperado;
  } casos[] = {
      {.linhas = 1, .esperado = {"1|N1|"}},
      {.linhas = 2, .esperado = {"1|N1|N2"}},
      {.linhas = 7, .esperado = {"1|N1|N5", "2|N2|N6", "3|N3|N7", "4|N4|"}},
  };
  for (const auto& c : casos) {
    // The rows change while the form stays the same, so each Gera must read them again for the
    // counts to match.
    Nutricao(c.linhas);
    Gera(ltComercial);
    EXPECT_EQ(Linhas(*Form().Q_InformacaoNutricional, {"LINHA", "DESCRICAO_1", "DESCRICAO_2"}), c.esperado)
        << c.linhas << " rows";
  }
  // Three rows give two lines, so N1 is printed beside N3 and not beside N2.
  Nutricao(3);
  const std::string texto = Gera(ltComercial);
  EXPECT_TRUE(Contem(texto, "N1 1 g 2 N3 1 g 2")) << texto;
}

TEST_F(RFichaTecnica, AlturaDoMemoPorLinhas) {
  // A paragraph takes its length divided by 150, rounded up, and blank ones take nothing. The last
  // case is 1 line for 150 characters plus 3 for 301, so 4. In "a\r\n\r\nb" the carriage return
  // alone does not make the middle line count.
  const struct {
    std::string texto;
    double linhas;
  } casos[] = {
      {.texto = "", .linhas = 0},
      {.texto = "\n\n\n", .linhas = 0},
      {.texto = "abc", .linhas = 1},
      {.texto = std::string(150, 'x'), .linhas = 1},
      {.texto = std::string(151, 'x'), .linhas = 2},
      {.texto = "a\r\n\r\nb", .linhas = 2},
      {.texto = std::string(150, 'x') + "\n" + std::string(301, 'y'), .linhas = 4},
  };
  // The result is a height: the number of lines times the height of one line, which is the third
  // argument.
  for (const auto& c : casos)
    EXPECT_DOUBLE_EQ(TF_RFichaTecnica::retornaTamanhoMemo(c.texto, 150, 0.1667), c.linhas * 0.1667) << c.texto;
  // Characters, not bytes.
  EXPECT_DOUBLE_EQ(TF_RFichaTecnica::retornaTamanhoMemo(std::string(150, 'x') + "ç", 151, 1), 1);
}

TEST_F(RFichaTecnica, MateriaisDeEmbalagemAtravesDosComponentesMesmoComCiclo) {
  // Items of TIPO 'C' point to another sheet and those of TIPO 'M' to a material. TIPO_EMBALAGEM
  // sends a material to the primary ('P') or secondary ('S') list, and material 503 differs from
  // 502 by its ESPECIE, which should keep it out of both.
  for (const char* sql : {
           "INSERT INTO KAVRO_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, NOME) VALUES (501, 'FILME', 'FILME VACUO')",
           "INSERT INTO KAVRO_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, NOME) VALUES (502, 'CAIXA', 'CAIXA PAPELAO')",
           "INSERT INTO KAVRO_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, NOME) VALUES (503, 'ETIQUETA', 'ETIQUETA')",
           // Sheet 10 (the product's) uses component 11, which uses component 12.
           "INSERT INTO KAVRO_PCP.FICHA_TECNICA_ITEM (ID_FICHA_TECNICA_ITEM, ID_FICHA_TECNICA, ID_FICHA_TECNICA_COMPONENTE, "
           "TIPO, ESPECIE) VALUES (1, 10, 11, 'C', NULL)",
           "INSERT INTO KAVRO_PCP.FICHA_TECNICA_ITEM (ID_FICHA_TECNICA_ITEM, ID_FICHA_TECNICA, CODIGO_MATERIAL, TIPO, "
           "ESPECIE, TIPO_EMBALAGEM) VALUES (2, 10, 501, 'M', 'E', 'P')",
           "INSERT INTO KAVRO_PCP.FICHA_TECNICA_ITEM (ID_FICHA_TECNICA_ITEM, ID_FICHA_TECNICA, ID_FICHA_TECNICA_COMPONENTE, "
           "TIPO) VALUES (3, 11, 12, 'C')",
           "INSERT INTO KAVRO_PCP.FICHA_TECNICA_ITEM (ID_FICHA_TECNICA_ITEM, ID_FICHA_TECNICA, CODIGO_MATERIAL, TIPO, "
           "ESPECIE, TIPO_EMBALAGEM) VALUES (4, 12, 502, 'M', 'E', 'S')",
           "INSERT INTO KAVRO_PCP.FICHA_TECNICA_ITEM (ID_FICHA_TECNICA_ITEM, ID_FICHA_TECNICA, CODIGO_MATERIAL, TIPO, "
           "ESPECIE, TIPO_EMBALAGEM) VALUES (5, 12, 503, 'M', 'M', 'S')",
           // Sheet 12 reaches sheet 10 again.
           "INSERT INTO KAVRO_PCP.FICHA_TECNICA_ITEM (ID_FICHA_TECNICA_ITEM, ID_FICHA_TECNICA, ID_FICHA_TECNICA_COMPONENTE, "
           "TIPO) VALUES (6, 12, 10, 'C')",
       })
    lib.Exec(sql);
  // The walk goes 10, 11, 12 and back to 10. Material 501 is met on the first and on the second
  // visit to sheet 10; component 11 then repeats and the walk ends, so sheet 12 and its material
  // 502 are seen once.
  const std::string f = Gera(ltFabrica);
  // The product's sheet reached again through the cycle stops at the repeated
  // component; its other items come once more, as the hierarchy lists them.
  EXPECT_EQ(Linhas(*Form().Q_EmbalagemPrimaria, {"CODIGO_MATERIAL", "NOME"}),
            (std::vector<std::string>{"501|FILME VACUO", "501|FILME VACUO"}));
  // Material 502 lies two components below the product's sheet, so finding it shows that the
  // search goes deeper than the direct items.
  EXPECT_EQ(Linhas(*Form().Q_EmbalagemSecundaria, {"CODIGO_MATERIAL", "NOME"}),
            (std::vector<std::string>{"502|CAIXA PAPELAO"}));
  EXPECT_TRUE(Contem(f, "CÓDIGO DESCRIÇÃO")) << f;
  EXPECT_TRUE(Contem(f, "501 FILME VACUO")) << f;
  EXPECT_TRUE(Contem(f, "502 CAIXA PAPELAO")) << f;
  EXPECT_FALSE(Contem(Gera(ltComercial), "FILME VACUO"));  // the lists belong to the plant and R&D layouts
}

TEST_F(RFichaTecnica, ChaveUmDaClausulaInAcrescentaProdutosAteSerEsvaziada) {
  // The number is a product's SEQUENCIAL_PRODUTO, not its code: 901 brings in the product with
  // code 1.
  lib.Exec("INSERT INTO KAVRO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 901)");
  std::string texto = Gera(ltComercial);
  EXPECT_EQ(Form().Relatorio->LastDocument()->PageCount(), 2);
  // The blank after the 1 keeps the search from matching "184". Product 901 comes first because
  // code 1 is below 184; sorted by key it would come last.
  EXPECT_LT(texto.find("Código Produto: 1 "), texto.find("Código Produto: 184"));  // by code
  // The report leaves the row in place, so the extra product goes away only once the table is
  // cleared. The same form then goes back to one page.
  lib.Exec("DELETE FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 1");
  texto = Gera(ltComercial);
  EXPECT_EQ(Form().Relatorio->LastDocument()->PageCount(), 1);
  EXPECT_FALSE(Contem(texto, "PICANHA")) << texto;
}

TEST_F(RFichaTecnica, DepoisDaImpressaoDaListaDeFichasORelatorioListaSoOProduto) {
  // A sheet whose key is also a product's key: the list's print keeps it under key 1.
  lib.Exec("INSERT INTO KAVRO_PCP.FICHA_TECNICA (ID_FICHA_TECNICA, CODIGO_FICHA_TECNICA, TIPO, DESCRICAO) "
           "VALUES (901, 901, 'P', 'FICHA COM A CHAVE DE UM PRODUTO')");
  // The list form is kept in its global variable, and Libera frees it when the test ends, even if
  // the ASSERT below returns early.
  F_FichaTecnica = ui::CreateForm<TF_FichaTecnica>(&ui::App());
  struct Libera {
    ~Libera() {
      if (F_FichaTecnica != nullptr) F_FichaTecnica->Free();
    }
  } libera;
  F_FichaTecnica->Show();
  // The print command acts on the current record, so the test cannot go on unless sheet 901 was
  // found.
  ASSERT_TRUE(F_FichaTecnica->MainTable->Locate("ID_FICHA_TECNICA", core::Variant(901)));
  F_FichaTecnica->DBTVFichaTecnicaIMPRIMIRClick(0);
  // The step for the preview has to be registered before the click that opens it. It does nothing,
  // as only the selection left behind by the list's print matters here.
  script.OnModal("F_Preview", [](ui::Form&) {});
  ui::user::Click(*F_FichaTecnica->B_Print);
  EXPECT_EQ(script.ModalForms(), std::vector<std::string>{"F_Preview"});

  // If the sheet's key 901 were still under key 1, the report would take it for a product and add
  // a second page with PICANHA.
  const std::string texto = Gera(ltComercial);
  EXPECT_EQ(Form().Relatorio->LastDocument()->PageCount(), 1);
  EXPECT_FALSE(Contem(texto, "PICANHA")) << texto;
}

// --- Photos ----------------------------------------------------------------------------------------

TEST_F(RFichaTecnica, FotosDuasPorLinhaEUmaIlegivelNaoImprimeNada) {
  // Photos 1 and 3 hold a PNG under a .jpg name, and photo 2 holds bytes that are no picture at
  // all.
  for (int i = 1; i <= 3; ++i)
    lib.Exec("INSERT INTO KAVRO_PCP.IMAGENS_FICHA_TECNICA (ID_IMAGENS_FICHA_TECNICA, SEQUENCIAL_PRODUTO, TIPO_IMAGEM, "
             "DESCRICAO, NOME_ARQUIVO, ARQUIVO) VALUES (:1, 184, 'PR', :2, 'foto.jpg', :3)",
             {{"1", core::Variant(i)},
              {"2", core::Variant("FOTO " + std::to_string(i))},
              {"3", core::Variant::FromBlob(i == 2 ? std::string("not a picture") : kPngFicha)}});
  // The caption of photo 2 is still printed beside that of photo 1, so an unreadable picture keeps
  // its place in the row.
  const std::string texto = Gera(ltComercial);
  EXPECT_TRUE(Contem(texto, "FOTO 1 FOTO 2")) << texto;  // side by side
  const print::ReportPage& pagina = Form().Relatorio->LastDocument()->Page(0);
  // These point into the page's own items, so they are good only as long as that document is, and
  // no new run may come before the last check.
  std::vector<const print::PageItem*> fotos;
  for (const print::PageItem& i : pagina.Items())
    if (i.kind == print::PageItem::Kind::Picture && i.component == "imgppSubReportFotosProduto") fotos.push_back(&i);
  ASSERT_EQ(fotos.size(), 2u);  // the PNG named .jpg prints; the undecodable one prints nothing
  // Vertical positions grow down the page: the top of photo 3 must lie below the bottom edge of
  // photo 1.
  EXPECT_LT(fotos[0]->y + fotos[0]->height, fotos[1]->y);  // photo 3 on the second row
}

TEST_F(RFichaTecnica, OLogotipoDaEmpresaECarregadoUmaVezPorFormulario) {
  lib.Exec("UPDATE KAVRO_FIS.EMPRESA SET LOGOTIPO = :L WHERE CODIGO_EMPRESA = 1",
           {{"L", core::Variant::FromBlob(kPngFicha)}});
  // Counts the items a component left on the first page, so 1 means that the logo was drawn and 0
  // that it was not.
  auto logos = [&](print::Report& r, const std::string& nome) {
    return r.LastDocument()->Page(0).ItemsOf(nome).size();
  };
  Gera(ltComercial);
  EXPECT_EQ(logos(*Form().Relatorio, "imgLogo"), 1u);
  Gera(ltFiscal);
  EXPECT_EQ(logos(*Form().ppReportFiscal, "imgLogoFiscal"), 1u);
  // Taking the logo out of the table separates the two possibilities: a form that read it at every
  // run would now print none.
  lib.Exec("UPDATE KAVRO_FIS.EMPRESA SET LOGOTIPO = NULL WHERE CODIGO_EMPRESA = 1");
  Gera(ltComercial);
  EXPECT_EQ(logos(*Form().Relatorio, "imgLogo"), 1u);  // kept from the first run of this form
  // Both steps are needed: with the old pointer kept, Form() would return a freed form and
  // TearDown would free it a second time.
  form->Free();
  form = nullptr;
  Gera(ltComercial);
  EXPECT_EQ(logos(*Form().Relatorio, "imgLogo"), 0u);  // a new form reads it again: none now
}

// --- Interactive print ------------------------------------------------------------------------------

class RFichaTecnicaNaTela : public RFichaTecnica {
 protected:
  //! Shows the form modally and runs passo in it as a person would.
  void NaTela(const std::function<void(TF_RFichaTecnica&)>& passo) {
    // The step is registered first because ShowModal runs it and returns only afterwards. The
    // form's own dialogs are therefore scripted inside passo or before NaTela is called.
    script.OnModal("F_RFichaTecnica", [&](ui::Form& f) { passo(static_cast<TF_RFichaTecnica&>(f)); });
    Form().ShowModal();
  }
};

TEST_F(RFichaTecnicaNaTela, RecusasSemProdutoESemLayout) {
  NaTela([&](TF_RFichaTecnica& f) {
    EXPECT_TRUE(f.pnlProduto->Visible());
    EXPECT_TRUE(f.ckbLayoutComercial->Checked());
    // Nothing has been typed yet, so this click is refused for lack of a product even though a
    // layout is ticked.
    ui::user::Click(*f.B_Visualiza);
    f.setSequencialProduto(core::Variant(184));
    // The commercial layout starts out ticked and is the only one, so this click unticks it and
    // leaves no layout chosen. The product is set by now, which leaves the layout as the only
    // reason for refusal.
    ui::user::Click(*f.ckbLayoutComercial);
    ui::user::Click(*f.B_Imprime);
  });
  ASSERT_EQ(script.Messages().size(), 2u);
  EXPECT_EQ(script.Messages()[0].text, "Atenção! É necessário informar um produto. Por favor verifique!");
  EXPECT_EQ(script.Messages()[1].text,
            "Atenção! É necessário selecionar ao menos uma opção de Relatório. Por favor verifique!");
  // Only the form itself was opened: neither refusal got as far as a preview.
  EXPECT_EQ(script.ModalForms(), std::vector<std::string>{"F_RFichaTecnica"});
}

TEST_F(RFichaTecnicaNaTela, ComercialEFiscalDaoDuasVisualizacoesComercialPrimeiro) {
  std::vector<std::string> paginas;
  for (int i = 0; i < 2; ++i)  // one step per preview shown
    script.OnModal("F_Preview", [&](ui::Form&) {
      // The pages must be read while the preview is open, and tipoRelatorio tells which report is
      // being shown: "I" stands for the fiscal one.
      paginas.push_back(form->tipoRelatorio == "I" ? Texto(*form->ppReportFiscal) : Texto(*form->Relatorio));
    });
  NaTela([&](TF_RFichaTecnica& f) {
    ui::user::Click(*f.ckbLayoutFiscal);  // ticked before the code: the order of ticking does not matter
    ui::user::Enter(*f.edtProduto, "184");
    // Leaving the code box is what looks the product up. The PD box only receives the focus and is
    // not ticked, so two layouts stay chosen.
    ui::user::Focus(*f.ckbLayoutPD);
    EXPECT_EQ(f.txtProduto->Caption(), "ALCATRA COMPLETA");
    ui::user::Click(*f.B_Visualiza);
  });
  ASSERT_EQ(paginas.size(), 2u);
  EXPECT_TRUE(Contem(paginas[0], "FICHA TÉCNICA DE CORTES")) << paginas[0];
  EXPECT_TRUE(Contem(paginas[1], "Produtos - Fiscal")) << paginas[1];
  // The fiscal layout ran last, so its type is the one left in the form.
  EXPECT_EQ(form->tipoRelatorio, "I");
  EXPECT_EQ(F_Preview, nullptr);
}

TEST_F(RFichaTecnicaNaTela, ImprimeMandaUmTrabalhoPorLayoutAposODialogoDeImpressao) {
  // The job is looked for in a spool folder named after the printer, which the test creates
  // beforehand.
  std::filesystem::create_directories(pasta / "spool/Laser");
  // The answers are used in the order they are given. The commercial layout comes first and gets
  // the printer, and the next answer goes to the fiscal layout.
  script.Printer("Laser");
  script.Printer(std::nullopt);  // the fiscal layout's dialog cancelled: nothing printed for it
  Form().setSequencialProduto(core::Variant(184));
  Form().habilitaPesquisaProduto(false);  // as the detail form opens it
  NaTela([&](TF_RFichaTecnica& f) {
    ui::user::Click(*f.ckbLayoutFiscal);
    ui::user::Click(*f.B_Imprime);
  });
  // Each layout asks for its own printer, so there are two dialogs although only one job comes
  // out.
  EXPECT_EQ(script.PrinterSetups().size(), 2u);
  std::vector<std::string> trabalhos;
  for (const auto& e : std::filesystem::directory_iterator(pasta / "spool/Laser"))
    trabalhos.push_back(e.path().filename().string());
  ASSERT_EQ(trabalhos.size(), 1u);
  EXPECT_NE(trabalhos[0].find("Ficha"), std::string::npos) << trabalhos[0];
  EXPECT_TRUE(script.ModalForms() == std::vector<std::string>{"F_RFichaTecnica"});  // no preview
}

TEST_F(RFichaTecnicaNaTela, F3PesquisaOProdutoPelaDescricao) {
  NaTela([&](TF_RFichaTecnica& f) {
    // The search opens from inside the report form, so its step is registered within the other one
    // and before the key is pressed.
    script.OnModal("F_PesquisaGlobal5", [&](ui::Form& g) {
      auto& p = static_cast<TF_PesquisaGlobal5&>(g);
      EXPECT_EQ(p.ComboBox1->Text(), "Descrição");
      // The list already holds three records before a word is entered; the search then has to
      // narrow them down to the wanted one.
      EXPECT_EQ(p.Query->RecordCount(), 3);
      ui::user::Enter(*p.Word_Search, "ALCATRA");
      ui::user::Click(*p.B_Localiza);
    });
    ui::user::Focus(*f.edtProduto);
    // Key code 114 is F3. When the call returns the search has closed, so the code, the
    // description and the product's key can be checked at once.
    ui::user::Key(*f.edtProduto, 114);
    EXPECT_EQ(f.edtProduto->Value(), 184);
    EXPECT_EQ(f.txtProduto->Caption(), "ALCATRA COMPLETA");
    EXPECT_EQ(f.vSequencialProduto.AsInteger(), 184);
  });
  EXPECT_EQ(script.ModalForms(), (std::vector<std::string>{"F_RFichaTecnica", "F_PesquisaGlobal5"}));
}

TEST_F(RFichaTecnicaNaTela, CodigoDesconhecidoERecusado) {
  NaTela([&](TF_RFichaTecnica& f) {
    // A valid product is set first, so the checks below show that an unknown code clears the
    // earlier choice instead of leaving it in force.
    f.setSequencialProduto(core::Variant(184));
    ui::user::Enter(*f.edtProduto, "777");
    ui::user::Focus(*f.ckbLayoutPD);
    // The key becomes 0 and the description empty, the same state as having no product.
    EXPECT_EQ(f.vSequencialProduto.AsFloat(), 0);
    EXPECT_EQ(f.txtProduto->Caption(), "");
  });
  ASSERT_EQ(script.Messages().size(), 1u);
  EXPECT_EQ(script.Messages()[0].text, "ATENÇÃO! Produto não localizado.");
}

TEST_F(RFichaTecnica, ImprimirDoDetalheGravaOProdutoEmEdicaoEAbreORelatorioSoDele) {
  AbreLista();
  // Filled in by the nested steps and checked at the end, because the report form no longer exists
  // by then.
  std::string caption, paginas;
  Altera(1, [&](TF_ProdutosDetalhe& d) {
    // The new description is only typed, not saved. The report can show it only if the print
    // button posts the record first.
    ui::user::Enter(*d.DBEdit8, "PICANHA NOVA");
    // Three levels are scripted, each one before the click that opens it: the detail form, the
    // report form within it, and the preview within that.
    script.OnModal("F_RFichaTecnica", [&](ui::Form& f) {
      auto& r = static_cast<TF_RFichaTecnica&>(f);
      caption = r.Caption();
      EXPECT_EQ(r.Owner(), &d);
      EXPECT_FALSE(r.pnlProduto->Visible());
      EXPECT_EQ(r.vSequencialProduto.AsInteger(), 901);
      script.OnModal("F_Preview", [&](ui::Form&) { paginas = Texto(*r.Relatorio); });
      ui::user::Click(*r.B_Visualiza);
    });
    ui::user::Click(*d.B_ImprimirFichaTecnica);
    EXPECT_TRUE(d.Produto().Editing());  // saved and put back into edit
    EXPECT_EQ(F_RFichaTecnica, nullptr);   // released
  });
  // Read from the table itself, which shows that the edit was stored and not merely handed to the
  // report.
  EXPECT_EQ(Scalar("SELECT DESCRICAO FROM KAVRO_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 901").AsString(), "PICANHA NOVA");
  EXPECT_EQ(caption, "Impressão - 1 - PICANHA NOVA");
  EXPECT_TRUE(Contem(paginas, "Descrição Industrial PICANHA NOVA")) << paginas;
  EXPECT_FALSE(Contem(paginas, "ALCATRA")) << paginas;  // that product only
  EXPECT_TRUE(Contem(paginas, "NÚMERO DA REVISÃO  001")) << paginas;  // the revision raised before the report
}

TEST_F(RFichaTecnica, SemPesquisaDeProdutoOFormularioFicaMenor) {
  TF_RFichaTecnica& f = Form();
  // The height with the search panel visible, the starting point for the subtraction below.
  EXPECT_EQ(f.Height(), 266);
  f.setSequencialProduto(core::Variant(184));
  f.habilitaPesquisaProduto(false);
  EXPECT_FALSE(f.pnlProduto->Visible());
  // The form shrinks by exactly the height of the panel it hides, and the product chosen before
  // stays selected.
  EXPECT_EQ(f.Height(), 266 - f.pnlProduto->Height());
  EXPECT_EQ(f.vSequencialProduto.AsInteger(), 184);
}

}  // namespace
