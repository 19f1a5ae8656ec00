// closing, run on the demo database as a person closes a receiving order from
// the office and undoes the closing, each through the order's button under a
// script: the counts it prints, and the session's company it leaves.
#include <string>

#include "support/HostDemoFixture.h"

namespace {

class ClosingCommand : public testsupport::DemoNoHost {
 protected:
  ClosingCommand() : DemoNoHost("closing_command_") {}

  //! The order 3301's steps: the list on company 1 and the order's day, the
  //! order's button clicked, the question answered Yes.
  static std::string Script(const std::string& pergunta) {
    return "{\"step\": \"lista\", \"form\": \"F_OrdemRecebimento\", \"do\": [{\"choose\": \"cbEmpresas\", \"index\": 0}, "
           "{\"set\": \"EdtDataInicio\", \"text\": \"21/12/2026\"}, {\"set\": \"EdtDataFinal\", \"text\": "
           "\"21/12/2026\"}, {\"click\": \"B_Localiza\"}, {\"row\": \"View_OrdemRecebimento\", \"index\": 1}, "
           "{\"click\": \"B_Altera\"}]}\n"
           "{\"step\": \"ordem\", \"form\": \"F_OrdemRecebimentoDetalhe\", \"do\": [{\"click\": "
           "\"B_EncerrarRecepcao\"}]}\n"
           "{\"step\": \"pergunta\", \"question\": \"" +
           pergunta + "\", \"answer\": \"Yes\"}\n";
  }
};

TEST_F(ClosingCommand, ClosesAndUndoesGivingTheSessionItsCompanyBack) {
  // Two expected boxes of order 3301's invoice, as an import writes them.
  ASSERT_EQ(Host("sql",
                 "INSERT INTO KAVRO_VEN.CONSISTENCIA_ITEM_RECEPCAO (ID_CONSISTENCIA_ITEM_RECEPCAO, NUMERO_DOCUMENTO, "
                 "SERIE, SEQUENCIAL_PRODUTO, NUMERO_CAIXA, PESO, QUANTIDADE) VALUES (9001, 3301, '1', 2401, 'T1', 20, 1);\n"
                 "INSERT INTO KAVRO_VEN.CONSISTENCIA_ITEM_RECEPCAO (ID_CONSISTENCIA_ITEM_RECEPCAO, NUMERO_DOCUMENTO, "
                 "SERIE, SEQUENCIAL_PRODUTO, NUMERO_CAIXA, PESO, QUANTIDADE) VALUES (9002, 3301, '1', 2402, 'T2', 30, 2);\n"),
            0)
      << Saida();
  ASSERT_EQ(Host("closing 3301", {}, Script("Confirma o Encerramento para da Recepção?")), 0) << Saida();
  EXPECT_NE(Saida().find("received boxes of order 3301: 2\ntheir entry lots: 2\nlabel-reading log rows of the order: 2"),
            std::string::npos)
      << Saida();
  ASSERT_EQ(Host("closing 3301 --company 2", {}, Script("Deseja \\\"desfazer\\\" o Encerramento da Recepção?")), 0)
      << Saida();
  EXPECT_NE(Saida().find("session company before: 2\nsession company after: 2\nreceived boxes of order 3301: 0\n"),
            std::string::npos)
      << Saida();
}

TEST_F(ClosingCommand, RefusesAnUnknownOrderAndBadArguments) {
  EXPECT_EQ(Host("closing 99999"), 1) << Saida();
  EXPECT_EQ(Host("closing"), 2) << Saida();
  EXPECT_EQ(Host("closing 3301 --company x"), 2) << Saida();
}

}  // namespace
