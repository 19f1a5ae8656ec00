#include "services/U_KAVRO.h"

#include <gtest/gtest.h>

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "support/StandInDb.h"

namespace {

TEST(U_KAVRO_Texto, SubstituiTextoAndSQL) {
  EXPECT_EQ(SubstituiTexto("aaa", "a", "aa"), "aaaaaa");  // scanning resumes after each replacement
  // An empty search text returns the input unchanged, and the last case shows that the search
  // respects case.
  EXPECT_EQ(SubstituiTexto("abc", "", "x"), "abc");
  EXPECT_EQ(SubstituiTexto("ORDER BY 1 order by", "ORDER BY", ""), " 1 order by");
}

// Each line is trimmed before the lines are joined with one blank, which is why " x " and "y  "
// give "x y". A break at the very end adds nothing.
TEST(U_KAVRO_Texto, JuntaLinhas) {
  struct Case {
    const char* texto;
    const char* esperado;
  } cases[] = {
      {" x \r\ny  ", "x y"},
      {"a\n\nb", "a  b"},  // an empty line in the middle leaves two blanks
      {"a\rb\r\n", "a b"},
      {"", ""},
      {"\t a \t", "a"},
  };
  for (const auto& c : cases) EXPECT_EQ(JuntaLinhas(c.texto), c.esperado) << c.texto;
}

// The hex is that of UTF-16 units, low byte first: "A" is 0041 and gives 4100, ç is 00E7 and gives
// E700. The emoji needs two units, so the round trip also covers surrogate pairs.
TEST(U_KAVRO_Texto, TextoParaHexRoundTrips) {
  EXPECT_EQ(TextoParaHex("A"), "4100");
  EXPECT_EQ(TextoParaHex("Ação"), "4100E700E3006F00");
  EXPECT_EQ(TextoParaHex(""), "");
  EXPECT_EQ(HexParaTexto("4100E700E3006F00"), "Ação");
  EXPECT_EQ(HexParaTexto("41004"), "A");  // an odd last digit is ignored
  EXPECT_EQ(HexParaTexto(TextoParaHex("🙂 ok")), "🙂 ok");
}

TEST(U_KAVRO_Texto, IIF) {
  EXPECT_EQ(IIF(core::Variant(true), core::Variant(1), core::Variant(2)).AsInteger(), 1);
  EXPECT_EQ(IIF(core::Variant(0), core::Variant("a"), core::Variant("b")).AsString(), "b");
}

class U_KAVRO_Banco : public ::testing::Test {
 protected:
  testsupport::StandInDb db;
};

TEST_F(U_KAVRO_Banco, BuscaValorAndBuscaRegistro) {
  db.Exec("CREATE TABLE KAVRO.T_BUSCA (K NUMBER(5), C VARCHAR2(20), D DATE, F VARCHAR2(1))");
  db.Exec("INSERT INTO KAVRO.T_BUSCA VALUES (5, 'cinco', TO_DATE('01/02/2026','DD/MM/YYYY'), 'S')");
  db.Exec("INSERT INTO KAVRO.T_BUSCA VALUES (6, NULL, NULL, 'N')");
  EXPECT_EQ(BuscaValor("KAVRO.T_BUSCA", "C", "K", "", core::Variant(5)).AsString(), "cinco");
  EXPECT_TRUE(BuscaValor("KAVRO.T_BUSCA", "C", "K", "", core::Variant(7)).IsNull());
  // Row 5 exists, but its F is 'S', so the extra condition rules it out.
  EXPECT_TRUE(BuscaValor("KAVRO.T_BUSCA", "C", "K", "F = 'N'", core::Variant(5)).IsNull());

  auto reg = BuscaRegistro("KAVRO.T_BUSCA", "C, D, F", "K", "", core::Variant(5));
  ASSERT_NE(reg, nullptr);
  ASSERT_EQ(reg->Count(), 3);
  EXPECT_EQ((*reg)[0].Name(), "C");
  EXPECT_EQ((*reg)[0].AsString(), "cinco");
  EXPECT_EQ((*reg)[1].AsString(), "01/02/2026");
  // A row with null columns still yields a record, whose values read as empty text. Only a missing
  // row gives a null pointer, as the last check shows.
  auto vazio = BuscaRegistro("KAVRO.T_BUSCA", "C, D", "K", "", core::Variant(6));
  ASSERT_NE(vazio, nullptr);
  EXPECT_EQ((*vazio)[0].AsString(), "");
  EXPECT_EQ(BuscaRegistro("KAVRO.T_BUSCA", "C", "K", "", core::Variant(9)), nullptr);
}

TEST_F(U_KAVRO_Banco, GetSequencia) {
  db.Exec("CREATE SEQUENCE KAVRO.SQ_TESTE START WITH 10");
  // The name is trimmed before use, here and in the error message below.
  EXPECT_EQ(GetSequencia(" KAVRO.SQ_TESTE "), 10);
  EXPECT_EQ(GetSequencia("KAVRO.SQ_TESTE"), 11);
  try {
    GetSequencia(" S ");
    FAIL() << "a missing sequence must raise";
  } catch (const core::Exception& e) {
    EXPECT_STREQ(e.what(), "Sequence S não existe!");
  }
}

TEST_F(U_KAVRO_Banco, ClausulaIn) {
  GravaClausulaIn(1, core::Variant(1.5));
  GravaClausulaIn(1, core::Variant(42));
  GravaClausulaIn(1, core::Variant::FromDateTime(core::EncodeDate(2026, 3, 4)));
  GravaClausulaIn(1, core::Variant("abc"));
  // Each value goes to the column of its type: the two numbers to NUMERO, where 1.5 + 42 = 43.5,
  // the date to DATA and the text to CARACTER.
  EXPECT_EQ(db.Scalar("SELECT SUM(NUMERO) FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 1").AsFloat(), 43.5);
  EXPECT_EQ(db.Scalar("SELECT TO_CHAR(MAX(DATA), 'DD/MM/YYYY') FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 1").AsString(),
            "04/03/2026");
  EXPECT_EQ(db.Scalar("SELECT MAX(CARACTER) FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 1").AsString(), "abc");

  // The type is checked strictly: a plain integer such as 42 was accepted above, but a 64-bit one
  // is refused, as are a boolean and a null.
  for (const core::Variant& invalido : {core::Variant(true), core::Variant::Null(), core::Variant(int64_t{7})}) {
    try {
      GravaClausulaIn(2, invalido);
      FAIL() << "type " << core::Variant::TypeName(invalido.Type()) << " must be refused";
    } catch (const core::Exception& e) {
      EXPECT_STREQ(e.what(), "Tipo de dado inválido!");
    }
  }
  EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 2").AsInteger(), 0);
  LimpaClausulaIn(1);
  // Counts the whole table, which is empty because the refused values under key 2 never wrote a
  // row.
  EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM KAVRO.CLAUSULA_IN").AsInteger(), 0);
}

TEST_F(U_KAVRO_Banco, EmpresaUsuarioEConfiguracao) {
  // Zero and negative codes mean all companies, and no row is needed for them.
  EXPECT_EQ(GetNomeEmpresa(0), "<Todas>");
  EXPECT_EQ(GetNomeEmpresa(-1), "<Todas>");
  db.Exec("INSERT INTO KAVRO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (7, 'Frigorífico Sete')");
  // The name comes back in capitals, accented letters included.
  EXPECT_EQ(GetNomeEmpresa(7), "FRIGORÍFICO SETE");
  EXPECT_EQ(GetNomeEmpresa(8), "");
  // Makes company 7 the session's current one, which the logo calls below depend on because they
  // take no company code.
  db.Exec("BEGIN KAVRO.PKG_KAVRO.SET_EMPRESA(7); END;");
  EXPECT_EQ(GetEmpresaAtual().AsInteger(), 7);
  EXPECT_EQ(GetLogotipoEmpresa(), nullptr);  // no logo
  EXPECT_EQ(GetUsuarioBanco(), "KAVRO_TESTE");

  // A logo the report cannot read leaves it without one; a readable one comes back as a picture.
  db.Exec("UPDATE KAVRO_FIS.EMPRESA SET LOGOTIPO = :1 WHERE CODIGO_EMPRESA = 7",
          {{"1", core::Variant::FromBlob("não é uma imagem")}});
  EXPECT_EQ(GetLogotipoEmpresa(), nullptr);
  std::string bmp("BM", 2);  // 1x1, 24 bits, one white pixel
  // Appends the low bytes of v, least significant first, which is the byte order of BMP headers.
  auto le = [&bmp](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) bmp.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  // The pixels start at 54, after a 14-byte file header and a 40-byte info header. One row of 4
  // bytes brings the file to 58.
  for (uint32_t v : {58u, 0u, 54u, 40u, 1u, 1u}) le(v, 4);  // file header; info header size, width, height
  le(1, 2);                                                 // planes
  le(24, 2);                                                // bits per pixel
  for (uint32_t v : {0u, 4u, 2835u, 2835u, 0u, 0u}) le(v, 4);
  // Three colour bytes and one of padding, since BMP rows are multiples of four bytes. The
  // explicit length keeps the final zero byte.
  bmp += std::string("\xFF\xFF\xFF\x00", 4);
  db.Exec("UPDATE KAVRO_FIS.EMPRESA SET LOGOTIPO = :1 WHERE CODIGO_EMPRESA = 7", {{"1", core::Variant::FromBlob(bmp)}});
  auto logo = GetLogotipoEmpresa();
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(logo->Width(), 1);

  // Empties the table first, so that the missing row is tested before the one inserted below.
  db.Exec("DELETE KAVRO.CONFIG_KAVRO");
  EXPECT_TRUE(GetConfiguracao("VALIDAR_EAN_PRODUTO").IsNull());  // no configuration row
  db.Exec("INSERT INTO KAVRO.CONFIG_KAVRO (ID_CONFIG, VALIDAR_EAN_PRODUTO) VALUES (1, 1)");
  EXPECT_EQ(GetConfiguracao("VALIDAR_EAN_PRODUTO").AsInteger(), 1);
}

TEST_F(U_KAVRO_Banco, LeParametrosSessaoBDE) {
  db.Exec("INSERT INTO KAVRO.KAVRO_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('*BDE*USER NAME', 'U', 2)");
  db.Exec("INSERT INTO KAVRO.KAVRO_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('*BDE*LANGUAGE', '3', 1)");
  db.Exec("INSERT INTO KAVRO.KAVRO_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('OUTRO', 'x', 0)");
  // The *BDE* prefix is removed and C_VALUE supplies the text. LANGUAGE comes out first although
  // it was inserted second.
  EXPECT_EQ(LeParametrosSessaoBDE(), "LANGUAGE=3\r\nUSER NAME=U\r\n");
  // Reading consumes the parameters: their rows are deleted and only OUTRO, which lacks the
  // prefix, remains. A second read therefore returns nothing.
  EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM KAVRO.KAVRO_SESSION").AsInteger(), 1);
  EXPECT_EQ(LeParametrosSessaoBDE(), "");
}

TEST_F(U_KAVRO_Banco, ExisteIntegracaoApi) {
  db.Exec("INSERT INTO KAVRO_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL) VALUES (1, 'Api VostraleWebhooks', 'http://x')");
  db.Exec("INSERT INTO KAVRO_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO) VALUES (1, 1, 'Produtos')");
  // The API is found without the leading "Api " of its stored name, and case is ignored in both
  // names.
  EXPECT_TRUE(ExisteIntegracaoApi("vostralewebhooks", "PRODUTOS"));
  EXPECT_FALSE(ExisteIntegracaoApi("VostraleWebhooks", "Familia"));
  db.Exec("UPDATE KAVRO_MAT.INTEGRACAO_API SET URL = NULL");
  // The resource is still registered, but an API without an address counts as not integrated.
  EXPECT_FALSE(ExisteIntegracaoApi("VostraleWebhooks", "Produtos"));
}

}  // namespace
