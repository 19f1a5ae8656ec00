/*
 * Checks the switching of optional SQL blocks, the lookup of an active entity, the station name,
 * CNPJ formatting and the comparison of an access key with the typed note. Only the test that runs
 * the switched query opens the database fixture; the first one compares SQL text alone. The
 * station test answers the environment itself, and the key tests start from one consistent set of
 * values and change some of them.
 */
#include "receiving/U_KAVRO_Recebimento.h"

#include <gtest/gtest.h>

#include "platform/core/Env.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "support/LibraryFixture.h"

namespace {

// An (R) block is a single comment with its parameters written as ::NAME. Switching on closes the
// comment after the (I) mark, reopens it at (F) and turns ::NAME into :NAME, so the text between
// becomes live SQL. Switching off must restore the exact text, or a later switch would not find
// its block.
TEST(AlternaBlocosSQL, OnThenOffGivesTheTextBack) {
  data::Query q;
  q.SQL().Add("SELECT * FROM KAVRO_VEN.ENTIDADE E WHERE 1 = 1");
  q.SQL().Add("/*FILTRO_NOME(R) AND E.NOME = ::NOME FILTRO_NOME(R)*/");
  q.SQL().Add("/*FILTRO_ID(R) AND E.ID_ENTIDADE = ::ID FILTRO_ID(R)*/");
  const std::string original = q.SQL().Text();

  AlternaBlocosSQL(q, {"FILTRO_NOME"}, true);
  EXPECT_EQ(q.SQL()[1], "/*FILTRO_NOME(I)*/ AND E.NOME = :NOME /*FILTRO_NOME(F)*/");
  EXPECT_EQ(q.SQL()[2], "/*FILTRO_ID(R) AND E.ID_ENTIDADE = ::ID FILTRO_ID(R)*/");  // other blocks untouched
  AlternaBlocosSQL(q, {"FILTRO_NOME"}, true);  // already on: left alone
  EXPECT_EQ(q.SQL()[1], "/*FILTRO_NOME(I)*/ AND E.NOME = :NOME /*FILTRO_NOME(F)*/");

  AlternaBlocosSQL(q, {"FILTRO_NOME"}, false);
  EXPECT_EQ(q.SQL().Text(), original);
}

TEST(AlternaBlocosSQL, SwitchedOnBlocksRunWithTheirParameters) {
  testsupport::LibraryFixture lib;
  lib.Exec("INSERT INTO KAVRO_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (1, 'Granja A', 1)");
  lib.Exec("INSERT INTO KAVRO_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (2, 'Granja B', 0)");
  data::Query q("Data_Base");
  q.SQL().Add("SELECT COUNT(*) N FROM KAVRO_VEN.ENTIDADE E WHERE 1 = 1");
  q.SQL().Add("/*FILTRO_ID(R) AND E.ID_ENTIDADE = ::ID FILTRO_ID(R)*/");
  q.Open();
  EXPECT_EQ(q.FieldByName("N").AsInteger(), 2);  // switched off: one comment, no parameter
  // The switch comes before ParamByName, since :ID is a parameter only once the block is live.
  AlternaBlocosSQL(q, {"FILTRO_ID"}, true);
  q.ParamByName("ID").SetAsInteger(2);
  q.Open();
  EXPECT_EQ(q.FieldByName("N").AsInteger(), 1);

  // A missing entity (3) gives 0 just as an inactive one (2) does, so the result cannot tell them
  // apart.
  EXPECT_EQ(EntidadeAtiva(1), 1);
  EXPECT_EQ(EntidadeAtiva(2), 0);
  EXPECT_EQ(EntidadeAtiva(3), 0);
}

// Answers ClientName and the host name from the test and passes other variables on to the default
// environment.
class EstacaoEnv : public core::EnvWrapper {
 public:
  EstacaoEnv() : core::EnvWrapper(core::Env::Default()) {}
  std::optional<std::string> GetEnv(const std::string& name) override {
    if (name == "ClientName") return clientName;
    return core::EnvWrapper::GetEnv(name);
  }
  // 21 characters, so the cut to 15 leaves "estacao-balanca", then upper-cased.
  std::string HostName() override { return "estacao-balanca-norte"; }
  std::optional<std::string> clientName;
};

TEST(NomeEstacao, RemoteClientNameOrThisComputer) {
  // Declared before scoped, so it is destroyed after it.
  EstacaoEnv env;
  core::ScopedEnv scoped(env);
  struct Case {
    std::optional<std::string> clientName;
    const char* esperado;
  } cases[] = {
      {std::nullopt, "ESTACAO-BALANCA"},  // the computer's name, at most 15 characters
      {"Console", "ESTACAO-BALANCA"},
      {"MS Sans Serif", "ESTACAO-BALANCA"},
      {" ab ", "ESTACAO-BALANCA"},   // shorter than 4 once trimmed
      {"PC??01", "ESTACAO-BALANCA"},
      {"recepcao-01", "RECEPCAO-01"},
      {" recepção ", " RECEPÇÃO "},  // used as read, untrimmed
  };
  for (const auto& c : cases) {
    // The same environment stays installed through the loop, so NomeEstacao has to read the name
    // anew on each call; one kept from the first case would fail "recepcao-01".
    env.clientName = c.clientName;
    EXPECT_EQ(NomeEstacao(), c.esperado) << c.clientName.value_or("(unset)");
  }
}

TEST(FormataCNPJ, FormatsAndWritesBack) {
  std::string cnpj = "12.345.678/0001-90";
  EXPECT_EQ(FormataCNPJ(cnpj), "12.345.678/0001-90");
  EXPECT_EQ(cnpj, "12.345.678/0001-90");
  // 16 digits: the last 14 are kept, dropping the two leading zeros.
  std::string curto = "0012345678000190";
  EXPECT_EQ(FormataCNPJ(curto), "12.345.678/0001-90");
  std::string pequeno = "1";
  EXPECT_EQ(FormataCNPJ(pequeno), "00.000.000/0000-01");
  // Without a single digit there is nothing to pad, so it throws instead of giving zeros.
  std::string vazio = "abc";
  EXPECT_THROW(FormataCNPJ(vazio), core::EConvertError);
}

class ChaveAcesso : public ::testing::Test {
 protected:
  // The key of the access-key manual's example: state 52, April 2006, model 55,
  // series 12, number 780.
  const std::string chave = "52060433009911002506550120000007800267301615";
  const std::string cnpj = "33009911002506";
  // The key holds only year and month (0604), so the day is free.
  const core::TDateTime emissao = core::EncodeDate(2006, 4, 15);
};

TEST_F(ChaveAcesso, AConsistentKeyGivesNoLines) {
  // Series 12 and number 780 agree with the zero-filled 012 and 000000780 in the key.
  EXPECT_EQ(ConfereChaveAcesso(chave, 52, cnpj, emissao, 55, 12, 780, ""), "");
}

TEST_F(ChaveAcesso, LengthAndCheckDigitComeFirst) {
  EXPECT_EQ(ConfereChaveAcesso("123", 52, cnpj, emissao, 55, 12, 780, ""),
            "Chave de Acesso deve possuir 44 dígitos\r\n");
  std::string errada = chave;
  // Only the last digit changes, from 5 to 4, while the 43 before it still call for 5.
  errada[43] = '4';
  EXPECT_EQ(ConfereChaveAcesso(errada, 52, cnpj, emissao, 55, 12, 780, ""), "Chave de Acesso Inválida!\r\n");
  // Without a CNPJ nothing else is compared.
  EXPECT_EQ(ConfereChaveAcesso(chave, 1, "", emissao, 1, 1, 1, ""), "");
}

TEST_F(ChaveAcesso, EveryDisagreementHasItsLine) {
  // The key itself is valid, so the comparison runs through every field instead of stopping at the
  // first difference. May 2007 against April 2006 gives separate month and year lines.
  EXPECT_EQ(ConfereChaveAcesso(chave, 35, "11111111000111", core::EncodeDate(2007, 5, 1), 57, 1, 9, "22222222000122"),
            "Divergencia entre Chave de Acesso e Informação Digitada na Nota: \r\n"
            "   Estado inválido\r\n"
            "   Mês Inválido\r\n"
            "   Ano Inválido\r\n"
            "   CNPJ/CPF inválido\r\n"
            "   Modelo inválido\r\n"
            "   Série inválida\r\n"
            "   Número inválido\r\n"
            "Por Favor Corrija a Informação e Tente Novamente!");
  // The issuer line needs an alternative that differs too.
  EXPECT_EQ(ConfereChaveAcesso(chave, 52, "11111111000111", emissao, 55, 12, 780, ""), "");
  // The alternative CNPJ equals the one in the key, which is enough for the issuer to be accepted.
  EXPECT_EQ(ConfereChaveAcesso(chave, 52, "11111111000111", emissao, 55, 12, 780, cnpj), "");
}

}  // namespace
