// The TXT 218, TXT 251 and CSV readers and the layout-driven readers (";",
// ",", fixed width, JSON) on the reader frame, the database stand-in built
// from db/ and the scripted Interaction.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fileimport/CamposLayout.h"
#include "fileimport/ImportaArquivoLayout.h"
#include "fileimport/ImportacaoArquivo.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "support/ImportacaoFixture.h"
#include "support/ScriptedInteraction.h"
#include "support/StandInDb.h"

namespace {

namespace fs = std::filesystem;
using fileimport::ImportacaoArquivo;

// Overwrites the line from a 1-based column, the way the file formats count positions: Poe(l, 5,
// "CX1") fills columns 5 to 7, which are indexes 4 to 6. As many characters go out as come in, so
// the line keeps its length as long as the text ends inside it. A text running past the end would
// make the line longer, and a column beyond the end makes replace throw.
void Poe(std::string& l, int coluna, const std::string& texto) {
  l.replace(static_cast<size_t>(coluna - 1), texto.size(), texto);
}

// A TXT 218 line: box at 5, product at 48, net at 158, gross at 168, dates at 173 and 181.
std::string Linha218(const std::string& caixa, const std::string& liquido, const std::string& bruto,
                     int tamanho = 218) {
  // Starting from blanks makes a column that nothing is put in read as an empty field. The last
  // text put ends at column 188, so a line cut to 217 still holds its fields and is wrong in its
  // length alone.
  std::string l(static_cast<size_t>(tamanho), ' ');
  Poe(l, 5, caixa);
  Poe(l, 48, "TR100");
  // Weights are whole grams in five digits: "21000" fills columns 158 to 162 and is stored as
  // 21.0, and "21358" in columns 168 to 172 is stored as 21.358.
  Poe(l, 158, liquido);
  Poe(l, 168, bruto);
  Poe(l, 173, "01122026");
  Poe(l, 181, "01032027");
  return l;
}

// A TXT 251 line.
std::string Linha251(const std::string& caixa, const std::string& tara1 = "000150", const std::string& tara2 = "000850",
                     int tamanho = 251) {
  // The length is a parameter so that a test can build a line one character short (250) or one too
  // long (252). Unlike TXT 218, this format refuses a longer line.
  std::string l(static_cast<size_t>(tamanho), ' ');
  Poe(l, 4, "001");
  Poe(l, 7, "005501");
  Poe(l, 34, "TR100");
  Poe(l, 50, "01122026");
  Poe(l, 58, "01032027");
  // Weights carry three implied decimals, so "053500" is stored as 53.5. The two default tares
  // below, 0.150 and 0.850, add up to a total tare of 1.0.
  Poe(l, 82, "053500");
  Poe(l, 88, tara1);
  Poe(l, 94, tara2);
  // The quantity is scaled like the weights: "005" is stored as 0.005.
  Poe(l, 138, "005");
  Poe(l, 179, caixa);
  return l;
}

// Fixture that runs a complete import against a fresh database for each test. A test makes a
// layout if it needs one, writes a file into the temporary folder, calls Importa, and then reads
// the outcome from the tables, from the grid of inconsistencies or from the recorded message
// boxes. Batch 7 of supplier 2401 is the target of every import.
class LeitoresArquivoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Layouts 2, 3 and 4 are the built-in CSV, TXT 218 and TXT 251 formats. The tests pass these
    // ids straight to Importa, so they must not change.
    for (const char* sql : {
             "INSERT INTO KAVRO_VEN.LAYOUT_ARQUIVO_EXP_REC (ID_LAYOUT_ARQUIVO_EXP_REC, DESCRICAO, FORMATO, USO_INTERNO) VALUES (2, 'CSV', 'C', 1)",
             "INSERT INTO KAVRO_VEN.LAYOUT_ARQUIVO_EXP_REC (ID_LAYOUT_ARQUIVO_EXP_REC, DESCRICAO, FORMATO, USO_INTERNO) VALUES (3, 'TXT - 218 Posições', 'X', 1)",
             "INSERT INTO KAVRO_VEN.LAYOUT_ARQUIVO_EXP_REC (ID_LAYOUT_ARQUIVO_EXP_REC, DESCRICAO, FORMATO, USO_INTERNO) VALUES (4, 'TXT - 251 Posições', 'X', 1)",
             "INSERT INTO KAVRO_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC) VALUES (2401, 'Rio Claro', '24010203000104')"})
      db_.Exec(sql);
    // The material goes in before the supplier code below that points to it.
    for (const char* sql : importacaoteste::kMaterialRioClaro) db_.Exec(sql);
    // Code 941 is what the CSV and layout files name as their product. It leads to material 2401,
    // which the tests expect in SEQUENCIAL_PRODUTO. Batch 7 starts as "P", the status Importa
    // restores before a run.
    for (const char* sql : {
             "INSERT INTO KAVRO_MAT.MATERIAL_FORNECEDOR (SEQUENCIAL_MATERIAL_FORNECEDOR, CODIGO_FORNECEDOR, CODIGO_MATERIAL, CODIGO_MATERIAL_FORNECEDOR) VALUES (2, 2401, 2401, '941')",
             "INSERT INTO KAVRO_VEN.IMPORTACAO_PRODUTO (ID_IMPORTACAO_PRODUTO, CODIGO_EMPRESA, STATUS, CODIGO_FORNECEDOR, ID_LAYOUT_ARQUIVO_EXP_REC) VALUES (7, 1, 'P', 2401, 2)",
         })
      db_.Exec(sql);
  }
  // A layout of that format with fields "NAME MASK" in file order.
  int64_t Layout(const char* formato, const std::vector<std::pair<std::string, std::string>>& campos) {
    // Ids run from 101 upwards, clear of the built-in layouts, so a test can create several
    // layouts and keep them side by side.
    const int64_t id = ++ultimo_layout_;
    db_.Exec("INSERT INTO KAVRO_VEN.LAYOUT_ARQUIVO_EXP_REC (ID_LAYOUT_ARQUIVO_EXP_REC, DESCRICAO, FORMATO, USO_INTERNO) "
             "VALUES (:ID, 'Layout', :F, 0)",
             {{"ID", id}, {"F", formato}});
    // ORDEM counts from 1 in the order of the list. The readers match values to fields by this
    // order, so the list given to Layout must follow the columns of the file.
    int ordem = 0;
    for (const auto& [nome, mascara] : campos)
      db_.Exec("INSERT INTO KAVRO_VEN.LAYOUT_EXP_REC_CAMPOS (ID_LAYOUT_EXP_REC_CAMPOS, ID_LAYOUT_ARQUIVO_EXP_REC, CAMPO, "
               "FORMATO, ORDEM) VALUES (KAVRO_VEN.SQ_LAYOUT_EXP_REC_CAMPOS.NEXTVAL, :L, :C, :F, :O)",
               {{"L", id}, {"C", nome}, {"F", mascara}, {"O", ++ordem}});
    return id;
  }

  // Writes a file from its lines and returns its path, which Importa takes. Use Bytes instead
  // where the line ends, the encoding or a missing last line end matter.
  std::string Arquivo(const std::string& nome, const std::vector<std::string>& linhas) {
    return pasta_.Arquivo(nome, linhas);
  }
  std::string Bytes(const std::string& nome, const std::string& bytes) { return pasta_.Bytes(nome, bytes); }
  // Imports into batch 7 with the order's invoice 5501 series 1; status back to "P" first.
  bool Importa(int64_t layout, const std::string& caminho) {
    // A refused import leaves the batch in status "D", so without this reset a second import in
    // the same test would start from another state.
    db_.Exec("UPDATE KAVRO_VEN.IMPORTACAO_PRODUTO SET STATUS = 'P' WHERE ID_IMPORTACAO_PRODUTO = 7");
    // Clearing first means that the messages read afterwards belong to this import alone.
    ui_.ClearRecords();
    // The importer is kept in the fixture because Falha, Inconsistencias and RecusouConteudo are
    // read after the call. The next import replaces it, and those results go with it.
    imp_ = std::make_unique<ImportacaoArquivo>(db_.Session(), fileimport::LoteImportacao{7, 1, 2401, layout, "5501", "1"}, caminho);
    return imp_->ImportaArquivo(layout);
  }
  // Counts the rows of all batches, not of batch 7 alone. A test that plants rows of another batch
  // has to include them in the number it expects.
  int64_t Conta(const char* tabela) {
    return db_.Scalar(std::string("SELECT COUNT(*) FROM KAVRO_VEN.") + tabela).AsInt64();
  }
  // Sorting by id makes row 0 the box of the file's first line, which the tests rely on when they
  // read rows by index.
  oradb::Result Caixas(const std::string& colunas) {
    return db_.Exec("SELECT " + colunas + " FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM ORDER BY ID_IMPORTACAO_PRODUTO_ITEM");
  }
  // Boxes go before the file rows they refer to. A test calls this between imports so that row
  // counts start again from zero and a box number can be used again, since a box still stored
  // would be refused as already imported. The batch itself stays.
  void Limpa() {
    db_.Exec("DELETE FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM");
    db_.Exec("DELETE FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO");
  }
  // Flattens the grid into "line|position|content|message" so that a whole list can be compared at
  // once. The position is at most ten characters wide: "Número da Caixa" style names appear cut,
  // as in "Número Cai", and "158 a 162 " keeps its trailing blank.
  std::vector<std::string> Linhas() const {
    std::vector<std::string> r;
    for (const auto& i : imp_->Inconsistencias())
      r.push_back(std::to_string(i.linha) + "|" + i.posicao + "|" + i.conteudo + "|" + i.erro);
    return r;
  }

  // Members are destroyed in reverse order, so the importer, declared last, goes while the
  // database session it was given still exists. Keep imp_ below db_.
  testsupport::StandInDb db_;
  testsupport::ScriptedInteraction ui_;
  importacaoteste::PastaTemporaria pasta_{"leitores-"};
  int64_t ultimo_layout_ = 100;
  std::unique_ptr<ImportacaoArquivo> imp_;
};

// Checks the cutting functions by themselves, with no database: if an import test fails as well,
// look here first.
TEST(CortesDeCampo, DelimitedFixedAndZeroCutters) {
  using namespace fileimport;
  // Field numbers start at 1, and 0 is taken as 1. A number past the end gives the last field (5
  // of "a;b;c" is "c"), an empty field gives an empty text, and blanks around a value are kept.
  struct Extrai {
    int n;
    const char* linha;
    const char* campo;
  } extrai[] = {{0, "a;b;c", "a"}, {1, "a;b;c", "a"}, {2, "a;b;c", "b"}, {3, "a;b;c", "c"},
                {5, "a;b;c", "c"}, {2, "a;;c", ""},   {1, ";b", ""},    {2, " a ; b ;", " b "}};
  for (const auto& e : extrai) EXPECT_EQ(ExtraiCampoDelimitado(e.n, e.linha, ';'), e.campo) << e.n << e.linha;
  // CampoCsv counts from 0, unlike the function above: 9 is the tenth and last field. With 10,
  // past the end, it gives the first field and not the last.
  EXPECT_EQ(CampoCsv(9, "0;1;2;3;4;5;6;7;8;9"), "9");
  EXPECT_EQ(CampoCsv(10, "0;1;2;3;4;5;6;7;8;9"), "0");

  // The result for the second delimiter is counted from just after the first: in "ab;c;d" the
  // first is at 3, and the second is at 2 within "c;d", not at 5 of the whole line. A delimiter
  // that does not exist gives 0, as does a negative number.
  struct Posicao {
    int n;
    const char* linha;
    int posicao;
  } posicoes[] = {{1, "ab;c;d", 3}, {0, "ab;c;d", 3}, {2, "ab;c;d", 2}, {3, "ab;c;d", 0}, {-1, "a;b", 0}};
  for (const auto& p : posicoes) EXPECT_EQ(PosicaoDelimitador(p.n, p.linha, ';'), p.posicao) << p.n << p.linha;

  // A control character inside a field is dropped; the fields stay in place.
  const std::string linha = "CX1;T\tR100;;9";
  // The cursor is passed by reference and moves past each field, so the four calls walk the line
  // from left to right. The empty third field must still use up its turn, or "9" would come out
  // too early.
  size_t p = 0;
  std::vector<std::string> campos;
  for (int i = 0; i < 4; ++i) campos.push_back(ProximoCampoDelimitado(linha, p, ';'));
  EXPECT_EQ(campos, (std::vector<std::string>{"CX1", "TR100", "", "9"}));

  // A text made of zeros alone stays whole instead of becoming empty, because thirteen zeros are a
  // valid box number. Only leading zeros go, so "0A0" becomes "A0".
  struct Zeros {
    const char* texto;
    const char* sem;
  } zeros[] = {{"000123456", "123456"}, {"0000000000000", "0000000000000"}, {"0A0", "A0"}, {"", ""}};
  for (const auto& z : zeros) EXPECT_EQ(RemoveZerosEsquerda(z.texto), z.sem);

  // Builds a field descriptor by hand with just what the fixed-width cutter needs: the mask, the
  // type, the width with separators (TAMANHO) and the width without them (QTDE_FIXO).
  auto campo = [](const char* mascara, const char* tipo, int tamanho, int fixo) {
    TCampoLayout c;
    c.FORMATO = mascara;
    c.TIPO_FORMATO = tipo;
    c.TAMANHO = tamanho;
    c.QTDE_FIXO = fixo;
    return c;
  };
  // A "REAL" field may come with or without its separator. For mask 999,999, "012,345" contains
  // one and uses 7 columns, while "012345X" has none, so 6 digits are used and the last three
  // become decimals. Both give 12.345. A number past the end of the line reads as 0 and the cursor
  // still moves. A "STRING" takes TAMANHO characters and moves the cursor by QTDE_FIXO.
  struct Fixo {
    TCampoLayout campo;
    const char* linha;
    const char* valor;
    int avanco;
  } fixos[] = {
      {campo("999,999", "REAL", 7, 6), "012345X", "12.345", 6},
      {campo("999,999", "REAL", 7, 6), "012,345", "12.345", 7},
      {campo("999.999", "REAL", 7, 6), "012345.5", "12.345", 7},  // the next field starts with a separator
      {campo("9999", "REAL", 5, 4), "", "0", 4},                     // past the end
      {campo("FM999,999.999", "STRING", 13, 11), "ABCDEFGHIJKLMNO", "ABCDEFGHIJKLM", 11},
      {campo("HH24:MI:SS", "STRING", 8, 8), "12:00:00Z", "12:00:00", 8},
      {campo("HH24MISS", "STRING", 6, 6), "120000Z", "120000", 6},
  };
  for (const auto& f : fixos) {
    // Positions start at 1. The call in the first check moves the cursor by reference, and the
    // second check reads the result, so their order matters.
    int pos = 1;
    EXPECT_EQ(ProximoCampoFixo(f.linha, pos, f.campo).valor, f.valor) << f.linha;
    EXPECT_EQ(pos, 1 + f.avanco) << f.linha;
  }
}

TEST_F(LeitoresArquivoTest, DescriptorsTheirDerivedColumnsAndTheConversion) {
  // One field for each kind of mask, plus PRODUTO, a name the reader does not know and leaves out:
  // eleven fields go in and ten descriptors come out.
  const int64_t id = Layout("P", {{"DATA_PRODUCAO", "DDMMYYYY"}, {"DATA_VALIDADE", "DD/MM/YYYY"},
                                  {"HORA_GERACAO_VOLUME", "HH24:MI:SS"}, {"TMV", "HH24MISS"},
                                  {"DESCRICAO", "HH:MI:SS"}, {"NUMERO_CAIXA", "FM999,999.999"},
                                  {"PESO", "999.999"}, {"PESO_BRUTO", "999,99"}, {"CODIGO_PRODUTO", "999999"},
                                  {"PRODUTO", "999"}, {"TARA_CAIXA", "999"}});
  // The expected descriptor of each field. HH24:MI:SS is ten characters as a mask but eight as a
  // value, and HH24MISS is six. One separator makes a number a "REAL" whose QTDE_FIXO is one less
  // than its TAMANHO, as 6 and 7 for 999.999. Digits without a separator are a "STRING". A null
  // table column marks a field that is read but not stored.
  struct Esperado {
    const char* campo;
    const char* tabela;
    int tamanho, fixo;
    const char* tipo;
    int qtd;
  } esperados[] = {
      {"DATA_PRODUCAO", "DATA_PRODUCAO", 8, 8, "DATA", 1},
      {"DATA_VALIDADE", "DATA_VALIDADE", 10, 10, "DATA", 1},
      {"HORA_GERACAO_VOLUME", nullptr, 8, 8, "STRING", 1},
      {"TMV", nullptr, 6, 6, "STRING", 1},
      {"DESCRICAO", nullptr, 8, 8, "STRING", 1},
      {"NUMERO_CAIXA", "NUMERO_CAIXA", 13, 11, "STRING", 1},
      {"PESO", "PESO_LIQUIDO", 7, 6, "REAL", 1},
      {"PESO_BRUTO", "PESO_BRUTO", 6, 5, "REAL", 1},
      {"CODIGO_PRODUTO", "CODIGO_PRODUTO_ARQUIVO", 6, 6, "STRING", 1},
      {"TARA_CAIXA", "TARA_EXTERNA", 3, 3, "STRING", 1},
  };
  const auto campos = fileimport::Q_CamposLayout(db_.Session(), id);
  // The loop below reads both lists by the same index, so a difference in size has to end the test
  // at this point.
  ASSERT_EQ(campos.size(), std::size(esperados)) << "PRODUTO is not a known name";
  for (size_t i = 0; i < campos.size(); ++i) {
    const auto& c = campos[i];
    const auto& e = esperados[i];
    SCOPED_TRACE(e.campo);
    EXPECT_EQ(c.CAMPO_LAYOUT, e.campo);
    // The column may be a null pointer, and both sides turn null into an empty text so that two
    // fields without a column compare as equal.
    EXPECT_STREQ(c.CAMPO_TABELA ? c.CAMPO_TABELA : "", e.tabela ? e.tabela : "");
    EXPECT_EQ(c.TAMANHO, e.tamanho);
    EXPECT_EQ(c.QTDE_FIXO, e.fixo);
    EXPECT_EQ(c.TIPO_FORMATO, e.tipo);
    EXPECT_EQ(c.QTD_CAMPO, e.qtd);
    EXPECT_EQ(c.FORMATO_LAYOUT, "P");
  }
  // QTD_CAMPO tells how many fields of the layout feed the same column. PESO given twice makes
  // both descriptors say 2, which lets an import refuse the layout.
  const auto duplo = fileimport::Q_CamposLayout(db_.Session(), Layout("J", {{"PESO", "999"}, {"PESO", "999"}}));
  ASSERT_EQ(duplo.size(), 2u);
  EXPECT_EQ(duplo[0].QTD_CAMPO, 2);
  EXPECT_EQ(duplo[1].QTD_CAMPO, 2);

  fileimport::ConversorCampos conversor(db_.Session());
  // Without a "." in the mask, the last two digits are the decimals, so "1234" becomes 12.34. With
  // a "." the value stays a text and its comma turns into a point, as the next check shows.
  EXPECT_DOUBLE_EQ(conversor.ConverteValorCampo("1234", "REAL", "9999").AsFloat(), 12.34);
  EXPECT_EQ(conversor.ConverteValorCampo("12,345", "REAL", "99.999").AsString(), "12.345");
  EXPECT_EQ(conversor.ConverteValorCampo(" CX 1 ", "STRING", "").AsString(), " CX 1 ");
  EXPECT_EQ(core::FormatDateTime("dd/mm/yyyy",
                                 conversor.ConverteValorCampo("25/02/2022", "DATA", "DD/MM/YYYY").AsDateTime()),
            "25/02/2022");
  // Values the conversion must refuse by throwing: a date of "0" or an empty one, a date mask that
  // goes on into the hour, and a "." in a number whose mask has none. The import tests below show
  // how such an exception becomes the failure text.
  for (auto [valor, tipo, mascara] : {std::tuple{"0", "DATA", "DDMMYYYY"}, std::tuple{"", "DATA", "DDMMYYYY"},
                                      std::tuple{"2502202210", "DATA", "DDMMYYYYHH24"},
                                      std::tuple{"20.01", "REAL", "9999"}})
    EXPECT_ANY_THROW(conversor.ConverteValorCampo(valor, tipo, mascara)) << valor << " " << mascara;
}

// Each built-in format is stored once and read back column by column. The formats differ in how
// they scale numbers and in which columns they fill.
TEST_F(LeitoresArquivoTest, BuiltInFilesStoreTheirColumns) {
  // TXT 218: a longer line reads like one of 218; the order's series and invoice.
  ASSERT_TRUE(Importa(3, Arquivo("a.txt", {Linha218("CX218A", "21000", "21358", 300), Linha218("CX218B", "20000", "20500")})))
      << imp_->Falha();
  auto r = Caixas("NUMERO_CAIXA, PESO_LIQUIDO, PESO_BRUTO, TARA_EXTERNA, TARA_TOTAL, TARA_INTERNA, QUANTIDADE, "
                  "SEQUENCIA_PESAGEM, SERIE, NUMERO_DOCUMENTO, SEQUENCIAL_PRODUTO");
  ASSERT_EQ(r.rows.size(), 2u);
  EXPECT_EQ(testsupport::Coluna(r, 0, "NUMERO_CAIXA").AsString(), "CX218A");
  EXPECT_DOUBLE_EQ(testsupport::Coluna(r, 0, "PESO_LIQUIDO").AsFloat(), 21.0);
  EXPECT_DOUBLE_EQ(testsupport::Coluna(r, 0, "PESO_BRUTO").AsFloat(), 21.358);
  // The format has no tare of its own, so it is gross minus net: 21.358 - 21.000. That subtraction
  // is not exact in binary, which is why a tolerance is used instead of an exact comparison. The
  // whole difference counts as outer tare, and the inner one is 0.
  EXPECT_NEAR(testsupport::Coluna(r, 0, "TARA_EXTERNA").AsFloat(), 0.358, 1e-9);
  EXPECT_NEAR(testsupport::Coluna(r, 0, "TARA_TOTAL").AsFloat(), 0.358, 1e-9);
  EXPECT_DOUBLE_EQ(testsupport::Coluna(r, 0, "TARA_INTERNA").AsFloat(), 0);
  EXPECT_DOUBLE_EQ(testsupport::Coluna(r, 0, "QUANTIDADE").AsFloat(), 1);
  EXPECT_EQ(testsupport::Coluna(r, 1, "SEQUENCIA_PESAGEM").AsInt64(), 2) << "the line number";
  EXPECT_EQ(testsupport::Coluna(r, 0, "SERIE").AsInt64(), 1);
  EXPECT_EQ(testsupport::Coluna(r, 0, "NUMERO_DOCUMENTO").AsInt64(), 5501);
  // Product TR100 of the line was found among the supplier's codes and led to material 2401.
  EXPECT_EQ(testsupport::Coluna(r, 0, "SEQUENCIAL_PRODUTO").AsInt64(), 2401);
  Limpa();

  // TXT 251: leading zeros leave the box; thirteen zeros are a box.
  ASSERT_TRUE(Importa(4, Arquivo("b.txt", {Linha251("000000123456"), Linha251("0000000000000", "000000", "000000")})))
      << imp_->Falha();
  // The second line has two zero tares but a net weight of 53.5, and it is stored. The case
  // "zerada.txt" further down has a zero net weight as well and is refused.
  r = Caixas("NUMERO_CAIXA, QUANTIDADE, TARA_TOTAL, PESO_LIQUIDO, SERIE, NUMERO_DOCUMENTO");
  ASSERT_EQ(r.rows.size(), 2u);
  EXPECT_EQ(testsupport::Coluna(r, 0, "NUMERO_CAIXA").AsString(), "123456");
  EXPECT_EQ(testsupport::Coluna(r, 1, "NUMERO_CAIXA").AsString(), "0000000000000");
  EXPECT_DOUBLE_EQ(testsupport::Coluna(r, 0, "QUANTIDADE").AsFloat(), 0.005);
  EXPECT_DOUBLE_EQ(testsupport::Coluna(r, 0, "TARA_TOTAL").AsFloat(), 1.0);
  EXPECT_DOUBLE_EQ(testsupport::Coluna(r, 0, "PESO_LIQUIDO").AsFloat(), 53.5);
  EXPECT_EQ(testsupport::Coluna(r, 0, "NUMERO_DOCUMENTO").AsInt64(), 5501);
  Limpa();

  // CSV under "," settings: numbers as written, unscaled; zero tares with equal weights pass.
  ASSERT_TRUE(Importa(2, Arquivo("c.CSV", {"901;941;01122026;01032027;20,010;0,010;0,500;20,520;2;123",
                                           "902;941;01122026;01032027;20,000;0;0;20,000;1;123"})))
      << imp_->Falha();
  // The ten CSV columns are box, product, the two dates, net weight, inner tare, outer tare, gross
  // weight, quantity and CODIGO_SIF. The total tare is not in the file; it is the sum 0.010 +
  // 0.500 = 0.51.
  r = Caixas("NUMERO_CAIXA, PESO_LIQUIDO, TARA_INTERNA, TARA_EXTERNA, TARA_TOTAL, PESO_BRUTO, QUANTIDADE, CODIGO_SIF, "
             "SERIE, NUMERO_DOCUMENTO, SEQUENCIA_PESAGEM, TO_CHAR(DATA_PRODUCAO, 'DD/MM/YYYY') DATA_PRODUCAO");
  ASSERT_EQ(r.rows.size(), 2u);
  EXPECT_EQ(testsupport::Coluna(r, 0, "NUMERO_CAIXA").AsString(), "901");
  EXPECT_DOUBLE_EQ(testsupport::Coluna(r, 0, "PESO_LIQUIDO").AsFloat(), 20.01);
  EXPECT_DOUBLE_EQ(testsupport::Coluna(r, 0, "TARA_INTERNA").AsFloat(), 0.01);
  EXPECT_DOUBLE_EQ(testsupport::Coluna(r, 0, "TARA_EXTERNA").AsFloat(), 0.5);
  EXPECT_DOUBLE_EQ(testsupport::Coluna(r, 0, "TARA_TOTAL").AsFloat(), 0.51);
  EXPECT_DOUBLE_EQ(testsupport::Coluna(r, 0, "PESO_BRUTO").AsFloat(), 20.52);
  EXPECT_DOUBLE_EQ(testsupport::Coluna(r, 0, "QUANTIDADE").AsFloat(), 2);
  EXPECT_EQ(testsupport::Coluna(r, 0, "CODIGO_SIF").AsString(), "123");
  // The CSV reader leaves the series, the invoice and the weighing sequence empty, even though the
  // batch was given invoice 5501 and series 1. The TXT 218 reader fills all three.
  EXPECT_TRUE(testsupport::Coluna(r, 0, "SERIE").IsClear() && testsupport::Coluna(r, 0, "NUMERO_DOCUMENTO").IsClear() && testsupport::Coluna(r, 0, "SEQUENCIA_PESAGEM").IsClear());
  EXPECT_EQ(testsupport::Coluna(r, 0, "DATA_PRODUCAO").AsString(), "01/12/2026");
}

// What the structure pass of the built-in files shows, and which refusals
// enable the inconsistency report (only the content pass's rows do).
TEST_F(LeitoresArquivoTest, BuiltInRefusalsShowTheirTextsAndOnlyContentRowsEnableTheReport) {
  // These texts are compared exactly, so their spelling and their trailing blanks belong to the
  // expected result. Do not tidy them.
  const std::string curta = "Não possui a quantidade mínima de caracteres necessários.";
  const std::string semDelimitador = "Layout fora do Padrão. Náo encontrado Delimitador \";\" ";
  const std::string poucos = "Layout fora do Padrão. Quantidade de Delimitador Necessários Não Encontrado (9)";
  const std::string muitos = "Layout fora do Padrão. Quantidade de Delimitador Superior ao Necessários (9) ";
  // A correct CSV line: nine delimiters and so ten fields. Cases put it first to show that the
  // refusal names the second line, which the CSV reader numbers 1 because it counts from 0.
  const std::string bom = "1;941;01122026;01032027;20;0;0;21;1;1\r\n";
  struct Caso {
    const char* nome;
    int64_t layout;
    std::string conteudo;
    std::string falha;                // the failure's text starts with it
    std::vector<std::string> linhas;  // "line|position|content|message" of the grid
    std::string caixa;                // the structure error's own box before the "Erro" box; "" for none
    bool relatorio;
  };
  // The structure pass stops at its first fault: "dez.csv" has ten delimiters in its second line
  // and too few in its third, yet shows one row. "hexa.txt" stops likewise, so the empty box of
  // its second line is never listed. In "tarazero.csv" the tares are zero and the weights are
  // equal as numbers, but the texts "20,01" and "20,010" differ, so it is refused. Equal texts, as
  // "20,000" twice in the test above, pass.
  const std::vector<Caso> casos = {
      {"curta218.txt", 3, Linha218("CX1", "21000", "21358", 217) + "\r\n", "Operation aborted",
       {"1|1 a 218||" + curta}, curta, false},
      {"curta251.txt", 4, Linha251("CX1", "000150", "000850", 250) + "\r\n", "Operation aborted",
       {"1|1 a 251||" + curta}, curta, false},
      {"sem.csv", 2, bom + "1,2,3\r\n", "Operation aborted", {"1|Padrão|| " + semDelimitador}, semDelimitador, false},
      {"oito.csv", 2, bom + "1;2;3;4;5;6;7;8;9\r\n", "Operation aborted", {"1|Padrão|| " + poucos + " "}, poucos, false},
      {"dez.csv", 2, bom + bom.substr(0, bom.size() - 2) + ";\r\n" + "1;2\r\n", "Operation aborted",
       {"1|Padrão|| " + muitos}, muitos, false},
      // A weight of TXT 218 in whole grams only: a hexadecimal text stops the content pass at once.
      {"hexa.txt", 3, Linha218("CX1", "$1000", "21358") + "\r\n" + Linha218("", "21000", "21358") + "\r\n",
       "Linha 1, posição 158 a 162: '$1000' is not a valid integer value", {}, "", false},
      {"hexa2.txt", 3, Linha218("CX1", "21000", "0x500") + "\r\n", "Linha 1, posição 168 a 172: '0x500' is not a valid integer value", {}, "",
       false},
      {"pesos.txt", 3, Linha218("CX1", "21358", "21000") + "\r\n",
       "Existem inconsistências no arquivo. Por favor verifique.\rProcessamento Cancelado !",
       {"1|158 a 162 |21000|Peso Liquido maior que o Peso Bruto"}, "", true},
      // CSV tares summing to 0: gross minus net, then the two texts compared.
      {"tarazero.csv", 2, "1;941;01122026;01032027;20,01;0;0;20,010;1;1\r\n",
       "Existem inconsistências no arquivo. Por favor verifique.\rProcessamento Cancelado !",
       {"0|Emb. Primá|0e0|Soma de Tara Embalagem com Tara Total ficando zerada"}, "", true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_FALSE(Importa(c.layout, Bytes(c.nome, c.conteudo)));
    // rfind with position 0 can only match at the start of the text, so this checks that the
    // failure begins with the expected words.
    EXPECT_EQ(imp_->Falha().rfind(c.falha, 0), 0u) << imp_->Falha();
    EXPECT_EQ(Linhas(), c.linhas);
    // The boxes are compared as a whole list, so an extra box or a changed order fails too. A
    // structure error shows its own text first and the failure second; the other refusals show the
    // failure alone.
    std::vector<std::string> caixas;
    for (const auto& m : ui_.Messages()) caixas.push_back(m.caption + "|" + m.text);
    std::vector<std::string> esperadas;
    if (!c.caixa.empty()) esperadas.push_back("Erro|" + c.caixa);
    esperadas.push_back("Erro|" + imp_->Falha());
    EXPECT_EQ(caixas, esperadas);
    // True for the two cases whose rows come from the content pass. The hexadecimal weights stop
    // that pass with an exception and leave no rows, so they do not enable the report.
    EXPECT_EQ(imp_->RecusouConteudo(), c.relatorio);
    EXPECT_EQ(Conta("IMPORTACAO_PRODUTO_ITEM"), 0);
  }
}

TEST_F(LeitoresArquivoTest, LayoutFilesStoreTheirFieldsInFileOrder) {
  // ";": a dropped field, a "REAL" without "." (last two digits decimals), no product field.
  const int64_t pv = Layout("E", {{"NUMERO_CAIXA", "X"}, {"DESCRICAO", "X"}, {"DATA_PRODUCAO", "DDMMYYYY"},
                                  {"PESO", "9999,99"}, {"PESO_BRUTO", "999.999"}, {"QTDE_PC_CX", "9"}});
  EXPECT_FALSE(Importa(pv, Arquivo("p.TXT", {"CX1;x;01122026;2001;20,52;1"}))) << "format E wants .csv";
  // Under mask 9999,99, "2001" is read as 20.01 and "1234" as 12.34. The gross weight has a "." in
  // its mask and takes either separator, as in "20,52" and "12.5".
  ASSERT_TRUE(Importa(pv, Arquivo("p.csv", {"CX1;des\tc;01122026;2001;20,52;1", "CX2;;02122026;1234;12.5;2"})))
      << imp_->Falha();
  auto r = Caixas("NUMERO_CAIXA, SEQUENCIAL_PRODUTO, TO_CHAR(DATA_PRODUCAO, 'DD/MM/YYYY') DATA_PRODUCAO, PESO_LIQUIDO, PESO_BRUTO, "
                  "QUANTIDADE");
  ASSERT_EQ(r.rows.size(), 2u);
  EXPECT_EQ(testsupport::Coluna(r, 0, "NUMERO_CAIXA").AsString(), "CX1");
  // A layout without a product field stores 0 here and does not refuse the box.
  EXPECT_EQ(testsupport::Coluna(r, 0, "SEQUENCIAL_PRODUTO").AsInt64(), 0);
  EXPECT_EQ(testsupport::Coluna(r, 0, "DATA_PRODUCAO").AsString(), "01/12/2026");
  EXPECT_DOUBLE_EQ(testsupport::Coluna(r, 0, "PESO_LIQUIDO").AsFloat(), 20.01);
  EXPECT_DOUBLE_EQ(testsupport::Coluna(r, 0, "PESO_BRUTO").AsFloat(), 20.52);
  EXPECT_DOUBLE_EQ(testsupport::Coluna(r, 1, "PESO_LIQUIDO").AsFloat(), 12.34);
  Limpa();

  // A box and a product code read through a "REAL" mask are checked as stored: a second import of
  // the file finds the box.
  db_.Exec("INSERT INTO KAVRO_MAT.MATERIAL_FORNECEDOR (SEQUENCIAL_MATERIAL_FORNECEDOR, CODIGO_FORNECEDOR, "
           "CODIGO_MATERIAL, CODIGO_MATERIAL_FORNECEDOR) VALUES (3, 2401, 2401, '9.41')");
  // The masks make both fields "REAL", so "1,5" is stored as "1.5" and "9,41" becomes "9.41", the
  // supplier code added just above. Looking up the text as written in the file would find neither
  // the product nor, on a second import, the box.
  const int64_t reais = Layout("P", {{"NUMERO_CAIXA", "9.9"}, {"CODIGO_PRODUTO", "9.99"}});
  const std::string arquivo = Arquivo("r.txt", {"1,5;9,41"});
  ASSERT_TRUE(Importa(reais, arquivo)) << imp_->Falha();
  r = Caixas("NUMERO_CAIXA, SEQUENCIAL_PRODUTO");
  ASSERT_EQ(r.rows.size(), 1u);
  EXPECT_EQ(testsupport::Coluna(r, 0, "NUMERO_CAIXA").AsString(), "1.5");
  EXPECT_EQ(testsupport::Coluna(r, 0, "SEQUENCIAL_PRODUTO").AsInt64(), 2401);
  // The same file again, with no Limpa in between: the box stored by the first import must be
  // found.
  EXPECT_FALSE(Importa(reais, arquivo));
  EXPECT_EQ(Linhas(), std::vector<std::string>{"0|Número Cai|1.5|A Caixa número (1.5) já foi importada no arquivo (r.txt)"});
  Limpa();

  // A product code with blanks around it is stored as read and found without them.
  const int64_t comBrancos = Layout("P", {{"NUMERO_CAIXA", "X"}, {"CODIGO_PRODUTO", "X"}});
  // The code "9.41" added for the previous layout is still registered, and this step depends on
  // it.
  ASSERT_TRUE(Importa(comBrancos, Arquivo("b.txt", {"CXB1; 9.41 "}))) << imp_->Falha();
  r = Caixas("CODIGO_PRODUTO_ARQUIVO, SEQUENCIAL_PRODUTO");
  ASSERT_EQ(r.rows.size(), 1u);
  EXPECT_EQ(testsupport::Coluna(r, 0, "CODIGO_PRODUTO_ARQUIVO").AsString(), " 9.41 ");
  EXPECT_EQ(testsupport::Coluna(r, 0, "SEQUENCIAL_PRODUTO").AsInt64(), 2401);
  Limpa();

  // Fixed width: a blank-padded box keeps its blanks, characters after the last field are ignored.
  const int64_t fixo = Layout("F", {{"NUMERO_CAIXA", "XXXXXX"}, {"CODIGO_PRODUTO", "XXXXX"}, {"PESO", "999,999"},
                                    {"DATA_VALIDADE", "DDMMYYYY"}});
  ASSERT_TRUE(Importa(fixo, Arquivo("f.txt", {"CX7   TR10001234501032027resto", "CX8   TR100012,34501032027"})))
      << imp_->Falha();
  r = Caixas("NUMERO_CAIXA, SEQUENCIAL_PRODUTO, PESO_LIQUIDO, TO_CHAR(DATA_VALIDADE, 'DD/MM/YYYY') DATA_VALIDADE");
  ASSERT_EQ(r.rows.size(), 2u);
  EXPECT_EQ(testsupport::Coluna(r, 0, "NUMERO_CAIXA").AsString(), "CX7   ");
  EXPECT_EQ(testsupport::Coluna(r, 0, "SEQUENCIAL_PRODUTO").AsInt64(), 2401);
  EXPECT_DOUBLE_EQ(testsupport::Coluna(r, 0, "PESO_LIQUIDO").AsFloat(), 12.345);
  EXPECT_EQ(testsupport::Coluna(r, 1, "DATA_VALIDADE").AsString(), "01/03/2027");
  Limpa();

  // JSON in UTF-16 with its mark: members named otherwise still feed the fields in file order;
  // a number keeps its text.
  const int64_t json = Layout("J", {{"CODIGO_PRODUTO", "X"}, {"DESCRICAO", "X"}, {"NUMERO_CAIXA", "X"},
                                    {"DATA_PRODUCAO", "DD/MM/YYYY"}, {"PESO", "999.99"}, {"QTDE_PC_CX", "9"}});
  // The objects mix the layout's names with unrelated ones such as "z" and "m". If members were
  // matched by name, the first object would lose its product and its box.
  const std::string texto =
      R"([{"z": "941", "DESCRICAO": "x", "a": "CXJ1", "DATA_PRODUCAO": "25/02/2022", "PESO": 20.01, "m": 2},)"
      "\n"
      R"( {"CODIGO_PRODUTO": "941", "DESCRICAO": "Pá", "NUMERO_CAIXA": "CXJ2", "d": "26/02/2022", "p": 1e1, "q": 1}])";
  // The bytes FF FE are the mark of UTF-16 with the low byte first, and the loop below writes the
  // bytes in that same order.
  std::string utf16 = "\xFF\xFE";
  // Splitting a code point into two bytes works for values up to FFFF, which covers this text. A
  // character beyond that would need a surrogate pair.
  for (char32_t c : core::ToCodePoints(texto)) {
    utf16 += static_cast<char>(c & 0xFF);
    utf16 += static_cast<char>(c >> 8);
  }
  ASSERT_TRUE(Importa(json, Bytes("j.json", utf16))) << imp_->Falha();
  r = Caixas("NUMERO_CAIXA, SEQUENCIAL_PRODUTO, TO_CHAR(DATA_PRODUCAO, 'DD/MM/YYYY') DATA_PRODUCAO, PESO_LIQUIDO, QUANTIDADE");
  ASSERT_EQ(r.rows.size(), 2u);
  EXPECT_EQ(testsupport::Coluna(r, 0, "NUMERO_CAIXA").AsString(), "CXJ1");
  EXPECT_EQ(testsupport::Coluna(r, 0, "SEQUENCIAL_PRODUTO").AsInt64(), 2401);
  EXPECT_EQ(testsupport::Coluna(r, 0, "DATA_PRODUCAO").AsString(), "25/02/2022");
  EXPECT_DOUBLE_EQ(testsupport::Coluna(r, 0, "PESO_LIQUIDO").AsFloat(), 20.01);
  // The number was written as 1e1. Its text reaches the conversion unchanged and is read there as
  // 10.
  EXPECT_DOUBLE_EQ(testsupport::Coluna(r, 1, "PESO_LIQUIDO").AsFloat(), 10);
  EXPECT_NE(db_.Scalar("SELECT ARQUIVO FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO").AsString().find("\"Pá\""),
            std::string::npos)
      << "the file row keeps the decoded text";
}

// The file row keeps a JSON file's text decoded, every line ending in CR LF,
// however the file ended its lines.
TEST_F(LeitoresArquivoTest, JsonFileRowKeepsTheTextWithCrLfLines) {
  const int64_t json = Layout("J", {{"NUMERO_CAIXA", "X"}, {"CODIGO_PRODUTO", "X"}, {"DESCRICAO", "X"}});
  // The first line with "á" as the file writes it: escaped, in UTF-8 or in Windows-1252.
  auto a = [](const std::string& aAgudo) { return R"([{"a": "CX1", "b": "941", "c": "P)" + aAgudo + R"("},)"; };
  const std::string b = R"( {"a": "CX2", "b": "941", "c": "x"}])";
  // Two spellings of the same letter. The escaped one is plain ASCII and must stay escaped in the
  // stored text, because decoding concerns the file's bytes and not the JSON escapes.
  const std::string e = a("\\u00e1"), u = a("\xC3\xA1");
  // Bytes of the file and the text expected in the file row. A lone LF becomes CR LF, an existing
  // CR LF is not doubled, and a last line without an end gets one. A single CR at the very end
  // counts as a line end to complete. In "crcr" one CR belongs to the line end and the extra one
  // stays, followed by an empty line. The UTF-8 mark is dropped, and the Windows-1252 byte E1
  // comes out as UTF-8.
  struct Caso {
    const char* nome;
    std::string bytes, texto;
  } casos[] = {
      {"lf", e + "\n" + b + "\n", e + "\r\n" + b + "\r\n"},
      {"crlf", e + "\r\n" + b + "\r\n", e + "\r\n" + b + "\r\n"},
      {"semfim", e + "\n" + b, e + "\r\n" + b + "\r\n"},
      {"cr", e + "\n" + b + "\r", e + "\r\n" + b + "\r\n"},
      {"crcr", e + "\r\r\n\n" + b, e + "\r\r\n\r\n" + b + "\r\n"},
      {"bom", "\xEF\xBB\xBF" + u + "\n" + b, u + "\r\n" + b + "\r\n"},
      {"1252", a("\xE1") + "\n" + b + "\n", u + "\r\n" + b + "\r\n"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    // The cases import the same two boxes, which would otherwise be refused from the second case
    // on, and the query for ARQUIVO expects a single file row.
    Limpa();
    ASSERT_TRUE(Importa(json, Bytes(std::string(c.nome) + ".json", c.bytes))) << imp_->Falha();
    EXPECT_EQ(db_.Scalar("SELECT ARQUIVO FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO").AsString(), c.texto);
    const auto r = Caixas("NUMERO_CAIXA, CODIGO_PRODUTO_ARQUIVO");
    ASSERT_EQ(r.rows.size(), 2u);
    // The fields are still read correctly whatever the line ends and the encoding were.
    EXPECT_EQ(testsupport::Coluna(r, 0, "CODIGO_PRODUTO_ARQUIVO").AsString(), "941");
    EXPECT_EQ(testsupport::Coluna(r, 1, "NUMERO_CAIXA").AsString(), "CX2");
  }
}

// A JSON list without objects is a file without boxes: its file row is
// stored, no box, and the import ends as a stored file does.
TEST_F(LeitoresArquivoTest, AnEmptyJsonListIsStoredWithoutBoxes) {
  const int64_t json = Layout("J", {{"NUMERO_CAIXA", "X"}, {"DATA_PRODUCAO", "DD/MM/YYYY"}, {"PESO", "9999,99"}});
  struct Caso {
    // The missing line end is added to "[]", while the blanks around and inside the other list are
    // stored as they are.
    const char* nome;
    std::string conteudo, texto;  // the file's bytes and the file row's text
  } casos[] = {{"lista.json", "[]", "[]\r\n"}, {"listaespacos.json", " [ ] \r\n", " [ ] \r\n"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    Limpa();
    // The steps of Importa are repeated by hand because the status callback has to be set after
    // the importer is built and before it runs.
    db_.Exec("UPDATE KAVRO_VEN.IMPORTACAO_PRODUTO SET STATUS = 'P' WHERE ID_IMPORTACAO_PRODUTO = 7");
    ui_.ClearRecords();
    imp_ = std::make_unique<ImportacaoArquivo>(db_.Session(), fileimport::LoteImportacao{7, 1, 2401, json, "5501", "1"},
                                               Bytes(c.nome, c.conteudo));
    std::string status;
    // The callback overwrites the text each time, so what remains after the import is the last
    // status shown.
    imp_->Avisos().status = [&](const std::string& texto) { status = texto; };
    ASSERT_TRUE(imp_->ImportaArquivo(json)) << imp_->Falha();
    EXPECT_EQ(status, "Importação do Arquivo Concluída!");
    EXPECT_TRUE(ui_.Messages().empty()) << ui_.Messages().front().text;
    EXPECT_EQ(db_.Scalar("SELECT NOME_ARQUIVO FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO").AsString(), c.nome);
    EXPECT_EQ(db_.Scalar("SELECT ARQUIVO FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO").AsString(), c.texto);
    EXPECT_EQ(Conta("IMPORTACAO_PRODUTO_ITEM"), 0);
  }
}

// Goes through the refusals of the built-in and the layout readers, and checks after each that the
// file left no trace beyond the status of the batch.
TEST_F(LeitoresArquivoTest, RefusedFilesStoreNothing) {
  const int64_t pv = Layout("P", {{"NUMERO_CAIXA", "X"}, {"CODIGO_PRODUTO", "X"}, {"DATA_PRODUCAO", "DDMMYYYY"},
                                  {"PESO", "9999,99"}, {"PESO_BRUTO", "999999"}});
  const int64_t virgula = Layout("T", {{"NUMERO_CAIXA", "X"}, {"PESO", "999.999"}});
  const int64_t bruto = Layout("P", {{"NUMERO_CAIXA", "X"}, {"PESO_BRUTO", "999,99"}});
  // TARA_CAIXA is stored in the column TARA_EXTERNA, so these two differently named fields meet in
  // one column.
  const int64_t taras = Layout("P", {{"TARA_CAIXA", "999"}, {"TARA_EXTERNA", "999"}});
  const int64_t fixo = Layout("F", {{"NUMERO_CAIXA", "XXXXXX"}, {"PESO", "9999,99"}});
  const int64_t json = Layout("J", {{"NUMERO_CAIXA", "X"}, {"DATA_PRODUCAO", "DD/MM/YYYY"}, {"PESO", "9999,99"}});
  const int64_t jsonDuplo = Layout("J", {{"PESO", "999"}, {"PESO", "999"}});
  // DESCRICAO feeds no column, which makes its member "b" a value that is read but dropped.
  const int64_t jsonLargado = Layout("J", {{"NUMERO_CAIXA", "X"}, {"DESCRICAO", "X"}});
  // The built-in readers and the layout readers end with different texts when rows were found; the
  // layout one lacks "Por favor verifique."
  const std::string inconsistente = "Existem inconsistências no arquivo. Por favor verifique.\rProcessamento Cancelado !";
  const std::string inconsistenteLayout = "Existem inconsistências no arquivo.\rProcessamento Cancelado !";
  const std::string cabecalho = "Falha ao importar o arquivo. Verifique se o arquivo possui cabeçalho!\rErro: ";
  // Box CXOLD is in a pending batch of another supplier: the built-in readers refuse it, the layouts do not.
  db_.Exec("INSERT INTO KAVRO_VEN.IMPORTACAO_PRODUTO (ID_IMPORTACAO_PRODUTO, CODIGO_EMPRESA, STATUS, CODIGO_FORNECEDOR) VALUES (8, 1, 'P', 9)");
  db_.Exec("INSERT INTO KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO (ID_IMPORTACAO_PRODUTO_ARQUIVO, ID_IMPORTACAO_PRODUTO, NOME_ARQUIVO) VALUES (80, 8, 'velho.txt')");
  db_.Exec("INSERT INTO KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM (ID_IMPORTACAO_PRODUTO_ITEM, ID_IMPORTACAO_PRODUTO_ARQUIVO, NUMERO_CAIXA) VALUES (800, 80, 'CXOLD')");
  // A hundred thousand opening brackets, none closed. The reader has to refuse the text at the
  // first wrong level instead of following it down.
  std::string nested(100000, '[');
  struct Caso {
    const char* nome;
    int64_t layout;
    std::string conteudo;
    std::string falha;               // the "Erro" box's text starts with it
    std::vector<std::string> linhas; // "line|position|content|message" of the grid
  };
  const std::vector<Caso> casos = {
      {"curta.txt", 3, Linha218("CX1", "21000", "21358", 217) + "\r\n", "Operation aborted",
       {"1|1 a 218||Não possui a quantidade mínima de caracteres necessários."}},
      {"pesos.txt", 3, Linha218("CX1", "21358", "21000") + "\r\n" + Linha218("CXOLD", "     ", "20000") + "\r\n",
       inconsistente,
       {"1|158 a 162 |21000|Peso Liquido maior que o Peso Bruto",
        "2|5 a 14|CXOLD|A Caixa número (CXOLD) já foi importada no arquivo (velho.txt)",
        "2|158 a 162||Peso Líquido não informado",
        "2|158 a 162 |20000|Peso Liquido maior que o Peso Bruto"}},
      {"longa.txt", 4, Linha251("1", "000150", "000850", 252) + "\r\n", "Operation aborted",
       {"1|1 a 251||Excedeu a quantidade máxima de caracteres permitidos."}},
      {"tara.txt", 4, Linha251("CX1", "000150", "      ") + "\r\n", "Linha 1, posição 94 a 99: ", {}},
      {"zerada.txt", 4, [] { std::string l = Linha251("CX1", "000000", "000000"); Poe(l, 82, "000000"); return l; }() + "\r\n",
       inconsistente,
       {"1|82 a 87|000000|Peso Líquido não informado",
        "1|88 a 93 e |000000e000000|Soma de Tara Embalagem com Tara Total ficando zerada"}},
      {"oito.csv", 2, "1;2;3;4;5;6;7;8;9\r\n", "Operation aborted",
       {"0|Padrão|| Layout fora do Padrão. Quantidade de Delimitador Necessários Não Encontrado (9) "}},
      {"vazio.csv", 2, ";941;01122026;01032027;20;0;0;21;1;1\r\n;XX;01122026;01032027;20;0;0;20;1;1\r\n", inconsistente,
       {"0|Número Cai||Número da Caixa não informado", "1|Número Cai||Número da Caixa não informado",
        "1|Cód. Produ|XX|Produto (XX) não configurado para o fornecedor (Cadastro de Materiais -> Aba Compra -> Grupo Fornecedores)!  Linha (1)"}},
      {"tarabranca.csv", 2, "1;941;01122026;01032027;20; ;0;21;1;1\r\n", "Linha 0, posição Emb. Primária: ", {}},
      {"estrutura.txt", pv, "CX1;941;01122026;1;1\r\n\r\nCX3;941\r\n", "Operation aborted",
       {"1|Padrão|| Layout fora do Padrão. Náo encontrado Delimitador \";\" "}},
      {"titulos.txt", pv, "CAIXA;PRODUTO;DATA;PESO;BRUTO\r\nCX1;941;01122026;1;1\r\n", cabecalho + "ORA-", {}},
      {"faltas.txt", pv, ";941;01122026;000000;1\r\nCXOLD;941;01122026;1;1\r\nCX1;941;01122026;;1\r\n", inconsistenteLayout,
       {"0|Número Cai||Número da Caixa não informado", "0|Peso Líqui|000000|Peso Líquido não informado",
        "2|Peso Líqui||Peso Líquido não informado"}},
      // A weight whose mask has a separator is not informed when it reads as zero.
      {"bruto.txt", bruto, "CX1;0,00\r\n", inconsistenteLayout, {"0|Peso Bruto|0,00|Peso Bruto não informado"}},
      {"virgula.txt", virgula, "CX1,20,01\r\n", "Operation aborted",
       {"0|Padrão|| Layout fora do Padrão. Quantidade de Delimitador Superior ao Necessários (1) "}},
      // A "REAL" with "." is kept as text by the content pass; what is no number fails the box insert.
      {"letra.txt", virgula, "CX1,12a\r\n", "Falha ao gravar os itens do arquivo.\rErro: '12a' is not a valid", {}},
      {"taras.txt", taras, "1;2\r\n", "Duplicate field name 'TARA_EXTERNA'", {}},
      {"fixo.txt", fixo, "CX1   0000,00\r\n      001000\r\n", inconsistenteLayout,
       {"0|Peso Líqui|0000,00|Peso Líquido não informado", "1|Número Cai||Número da Caixa não informado"}},
      {"branco.txt", fixo, "CX1         \r\n", cabecalho + "'      ' is not a valid floating", {}},
      {"vazio.json", json, R"([{"a": "", "b": "25/02/2022", "c": 1}])", inconsistenteLayout,
       {"1|Número Cai||Número da Caixa não informado"}},
      {"data.json", json, R"([{"a": "CX1", "b": "", "c": 1}])", "'' não é uma data válida", {}},
      {"real.json", json, R"([{"a": "CX1", "b": "25/02/2022", "c": 20.01}])", "'20.01' is not a valid floating", {}},
      {"membros.json", json, R"([{"a": "CX1", "b": "25/02/2022", "c": 1}, {}, {"a": 1}])", "Operation aborted",
       {"2|Padrão|| Layout fora do Padrão. Quantidade de Campos Fora do Layout "}},
      // The whole file's shape is checked before any content: a count of members after a bad date,
      // and a fault of syntax after a count of members, are what refuse the file.
      {"ordem.json", json, R"([{"a": "CX1", "b": "", "c": 1}, {"a": 1}])", "Operation aborted",
       {"2|Padrão|| Layout fora do Padrão. Quantidade de Campos Fora do Layout "}},
      {"ordem2.json", json, R"([{"a": 1}, {"a": "CX1", "b": "25/02/2022", "c": 1)", "O arquivo não é um JSON válido: linha 1", {}},
      {"nulo.json", json, R"([{"a": null, "b": "25/02/2022", "c": 1}])", "Objeto 1, membro \"a\": o valor (null)", {}},
      // A member the layout drops refuses such a value as a stored member does.
      {"largado.json", jsonLargado, R"([{"a": "CX1", "b": true}])", "Objeto 1, membro \"b\": o valor (true)", {}},
      // A file without any text is the frame's empty file (a list without objects is stored).
      {"nada.json", json, "", "ERRO! O arquivo está vazio. Por favor verifique.", {}},
      {"ninho.json", json, nested, "Arquivo JSON fora do padrão: o elemento 1 não é um objeto (linha 1, coluna 2)", {}},
      {"ninho2.json", json, "[{\"a\": [" + nested, "Arquivo JSON fora do padrão: listas ou objetos aninhados", {}},
      {"texto.json", json, "CX1;2", "O arquivo não é um JSON válido: linha 1, coluna 1", {}},
      {"raiz.json", json, "{\"a\": 1}", "Arquivo JSON fora do padrão: o arquivo JSON não é uma lista de objetos", {}},
      {"duplo.json", jsonDuplo, R"([{"a": 1, "b": 2}])", "Operation aborted", {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_FALSE(Importa(c.layout, Bytes(c.nome, c.conteudo)));
    EXPECT_EQ(imp_->Falha().rfind(c.falha, 0), 0u) << imp_->Falha();
    // The grid is compared where a case lists rows or fails with a list of inconsistencies. For
    // the other cases the failure text alone is checked.
    if (!c.linhas.empty() || c.falha.starts_with("Existem")) { EXPECT_EQ(Linhas(), c.linhas); }
    EXPECT_EQ(Conta("IMPORTACAO_PRODUTO_ARQUIVO"), 1) << "only the other supplier's file";
    // The one box left is CXOLD, planted before the loop.
    EXPECT_EQ(Conta("IMPORTACAO_PRODUTO_ITEM"), 1);
    // Each refusal moves the batch to "D", and the next call of Importa sets it back to "P".
    EXPECT_EQ(db_.Scalar("SELECT STATUS FROM KAVRO_VEN.IMPORTACAO_PRODUTO WHERE ID_IMPORTACAO_PRODUTO = 7").AsString(), "D");
  }
  // Importa clears the messages before each run, so these are the ones of "duplo.json". The text
  // about the duplicate comes just before the final failure box, and it names the table column
  // PESO_LIQUIDO, not the layout field PESO.
  const auto& mensagens = ui_.Messages();
  // Has to stop the test, because the index below subtracts 2 from the size.
  ASSERT_GE(mensagens.size(), 2u);
  EXPECT_EQ(mensagens[mensagens.size() - 2].text,
            "Campo PESO_LIQUIDO está duplicado! Verifique o Layout de Importação!");
}

// The TXT 251 reader looks a box up without its leading zeros, among the
// batches of every supplier that are not cancelled.
TEST_F(LeitoresArquivoTest, Txt251LooksTheBoxUpWithoutItsLeadingZeros) {
  // The box is planted in batch 8 of supplier 9, while the import goes to batch 7 of supplier
  // 2401. A match therefore shows that the search is not limited to the supplier being imported.
  db_.Exec("INSERT INTO KAVRO_VEN.IMPORTACAO_PRODUTO (ID_IMPORTACAO_PRODUTO, CODIGO_EMPRESA, STATUS, CODIGO_FORNECEDOR) "
           "VALUES (8, 1, 'P', 9)");
  db_.Exec("INSERT INTO KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO (ID_IMPORTACAO_PRODUTO_ARQUIVO, ID_IMPORTACAO_PRODUTO, "
           "NOME_ARQUIVO) VALUES (80, 8, 'outro.txt')");
  db_.Exec("INSERT INTO KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM (ID_IMPORTACAO_PRODUTO_ITEM, ID_IMPORTACAO_PRODUTO_ARQUIVO, "
           "NUMERO_CAIXA) VALUES (800, 80, '123456')");
  // Status of the other batch, and whether the new box is then stored. Just "C" lets the number be
  // used again.
  struct Caso {
    const char* statusDoOutroLote;
    bool gravado;
  } casos[] = {{"P", false}, {"D", false}, {"I", false}, {"C", true}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.statusDoOutroLote);
    db_.Exec("UPDATE KAVRO_VEN.IMPORTACAO_PRODUTO SET STATUS = :S WHERE ID_IMPORTACAO_PRODUTO = 8",
             {{"S", c.statusDoOutroLote}});
    EXPECT_EQ(Importa(4, Arquivo("z.txt", {Linha251("000000123456")})), c.gravado) << imp_->Falha();
    if (c.gravado) {
      // Two boxes with that number: the planted one and the new one, which was stored without its
      // zeros.
      EXPECT_EQ(db_.Scalar("SELECT COUNT(*) FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM WHERE NUMERO_CAIXA = '123456'").AsInt64(), 2);
    } else {
      // The content column shows the box as the file has it, with its zeros, while the message
      // names the number that was looked up.
      EXPECT_EQ(Linhas(), std::vector<std::string>{"1|179 a 203|000000123456|A Caixa número (123456) já foi importada "
                                                   "no arquivo (outro.txt)"});
    }
    // Limpa would also remove the planted box 800 and its file row 80, which the following cases
    // need, so just the rows of this import are deleted, boxes first.
    db_.Exec("DELETE FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM WHERE ID_IMPORTACAO_PRODUTO_ITEM <> 800");
    db_.Exec("DELETE FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO WHERE ID_IMPORTACAO_PRODUTO_ARQUIVO <> 80");
  }
}

// The file's name is the file system's, UTF-8 already: stored as it is and
// quoted as it is by the refusal of a second import of the same boxes.
TEST_F(LeitoresArquivoTest, TheFileNameIsStoredAndQuotedAsItIs) {
  // The accented capitals take two bytes each in UTF-8, so converting the name once more would
  // change it and both checks below would fail.
  const std::string nome = "ENTREGA-AÇÃO.txt";
  const std::string arquivo = Arquivo(nome, {Linha251("CXACAO1")});
  ASSERT_TRUE(Importa(4, arquivo)) << imp_->Falha();
  EXPECT_EQ(db_.Scalar("SELECT NOME_ARQUIVO FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO").AsString(), nome);
  // Nothing is cleared in between, so the second import meets its own box and the message has to
  // quote the stored name.
  EXPECT_FALSE(Importa(4, arquivo));
  EXPECT_EQ(Linhas(), std::vector<std::string>{"1|179 a 203|CXACAO1|A Caixa número (CXACAO1) já foi importada no "
                                               "arquivo (" + nome + ")"});
}

// A huge field makes a short message: its value quoted up to a prefix and
// "…", the line and the field still named, nothing stored.
TEST_F(LeitoresArquivoTest, AHugeFieldMakesAShortMessage) {
  // One mebibyte of digits, far longer than a message box could show.
  const std::string mega(1 << 20, '7');
  const int64_t pv = Layout("P", {{"NUMERO_CAIXA", "X"}, {"CODIGO_PRODUTO", "X"}, {"PESO", "999999"}});
  const int64_t json = Layout("J", {{"NUMERO_CAIXA", "X"}, {"CODIGO_PRODUTO", "X"}});
  // In "mega.txt" the weight is the huge value and in "mega.json" it is the product code, so the
  // shortening is checked for two readers and two fields.
  struct Caso {
    const char* nome;
    int64_t layout;
    std::string conteudo;
    std::string nomeia;  // line and field, as the message names them
  } casos[] = {
      {"mega.txt", pv, "CX1;941;" + mega + "\r\n", "Linha 0, posição PESO: '7777777777"},
      {"mega.json", json, R"([{"a": "CX1", "b": ")" + mega + R"("}])", "Linha 1, posição CODIGO_PRODUTO: '7777777777"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_FALSE(Importa(c.layout, Bytes(c.nome, c.conteudo)));
    const std::string falha = imp_->Falha();
    // The failure text is itself cut when printed, so that a failing check does not write a
    // megabyte into the test output.
    EXPECT_LT(core::Length(falha), 200) << falha.substr(0, 300);
    EXPECT_NE(falha.find(c.nomeia), std::string::npos) << falha.substr(0, 300);
    // The closing quote must follow the "…" directly, which shows that the value was cut inside
    // its quotes and not the whole message at its end.
    EXPECT_NE(falha.find("…'"), std::string::npos) << falha.substr(0, 300);
    // Stops the test if no box was shown, since the next line reads the last one.
    ASSERT_FALSE(ui_.Messages().empty());
    EXPECT_EQ(ui_.Messages().back().text, falha) << "the box shows the short text";
    EXPECT_EQ(Conta("IMPORTACAO_PRODUTO_ITEM"), 0);
    EXPECT_EQ(Conta("IMPORTACAO_PRODUTO_ARQUIVO"), 0);
  }
}

}  // namespace
