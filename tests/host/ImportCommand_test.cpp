// import, run as a person imports a supplier file into a receiving order on
// the demo database: through the order's import button and the batch form,
// the batch recorded in the order, a refused file storing nothing.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fileimport/LinhaVostrale.h"
#include "support/HostDemoFixture.h"

namespace {

namespace fs = std::filesystem;

class ImportCommand : public testsupport::DemoNoHost {
 protected:
  ImportCommand() : DemoNoHost("import_command_") {}

  //! The last line printed by the sql command for one query.
  std::string Valor(const std::string& sql) {
    Host("sql", sql + ";\n");
    std::string s = Saida();
    while (!s.empty() && s.back() == '\n') s.pop_back();
    return s.substr(s.rfind('\n') + 1);
  }
};

TEST_F(ImportCommand, StoresThroughTheOrdersButtonAndRefusesWithoutLosingAnything) {
  using linhavostrale::Linha;
  const fs::path arquivo = dir_ / "entrega.txt";
  std::ofstream(arquivo, std::ios::binary) << Linha({.caixa = "CX90000001"}) << "\r\n"
                                           << Linha({.caixa = "CX90000002", .produto = "DI200"}) << "\r\n";
  struct Caso {
    std::string ordem;
    int saida;
    std::string resultado;      // result.txt
    std::string arquivoSaida;   // boxes.txt or inconsistencies.txt
    std::string mostra;         // a line of it
    std::string caixas;
    std::string status;
  };
  const Caso casos[] = {
      {"2401", 0, "ok\n", "boxes.txt", "CX90000002\tDI200", "2", "P"},
      // The same boxes again: refused, nothing more stored, the batch divergent.
      {"2401", 1,
       "error: Existem inconsistências no arquivo. Por favor verifique. Processamento Cancelado ! (2 inconsistencies; "
       "the first: line 1, 182 a 206: A Caixa número (CX90000001) já foi importada no arquivo (entrega.txt))\n",
       "inconsistencies.txt", "A Caixa número (CX90000001) já foi importada no arquivo (entrega.txt)", "2", "D"},
      {"9999", 1, "error: receiving order 9999 does not exist\n", "", "", "2", "D"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.resultado);
    fs::remove_all(dir_ / "out");
    EXPECT_EQ(Host("import " + c.ordem + " " + arquivo.string(), ""), c.saida) << Saida();
    EXPECT_EQ(Le("result.txt"), c.resultado);
    if (!c.arquivoSaida.empty()) {
      EXPECT_NE(Le(c.arquivoSaida).find(c.mostra), std::string::npos) << Le(c.arquivoSaida);
      // The terminal gets the summary, not the box rows.
      if (c.saida == 0) { EXPECT_EQ(Saida().find(c.mostra), std::string::npos) << Saida(); }
      EXPECT_NE(Saida().find("boxes stored: " + std::string(c.saida == 0 ? "2" : "0") + "\nlines read: 2\n"),
                std::string::npos)
          << Saida();
      // Every message shown is in the transcript with its caption and answer.
      EXPECT_NE(Le("transcript.txt").find("message [confirmation] \"Confirm\" \"Deseja importar o arquivo?\" buttons "
                                          "Yes, No -> Yes"),
                std::string::npos)
          << Le("transcript.txt");
    }
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM"), c.caixas);
    // The order holds its batch, saved through the order's own save.
    EXPECT_EQ(Valor("SELECT I.STATUS FROM KAVRO_VEN.IMPORTACAO_PRODUTO I, KAVRO_VEN.RECEPCAO_PRODUTO R "
                    "WHERE R.ID_IMPORTACAO_PRODUTO = I.ID_IMPORTACAO_PRODUTO AND R.ID_RECEPCAO_PRODUTO = 2401"),
              c.status);
  }
}

// Generate, two generations at once in two processes, and a refused one:
// one set of consistency rows, the batch processed.
TEST_F(ImportCommand, ConsistencyGenerationsGiveOneSetOfRows) {
  using linhavostrale::Linha;
  const fs::path arquivo = dir_ / "entrega.txt";
  std::ofstream(arquivo, std::ios::binary) << Linha({.caixa = "CX91000001"}) << "\r\n"
                                           << Linha({.caixa = "CX91000002"}) << "\r\n"
                                           << Linha({.caixa = "CX91000003"}) << "\r\n";
  ASSERT_EQ(Host("import 2401 " + arquivo.string(), ""), 0) << Saida();
  const std::string base = std::string(HOST_STANDIN_PATH) + " --db " + (dir_ / "demo.db").string();
  const std::string duas = base + " --out " + (dir_ / "g1").string() + " consistency 2401 generate > /dev/null 2>&1 & " +
                           base + " --out " + (dir_ / "g2").string() + " consistency 2401 generate > /dev/null 2>&1 & wait";
  ASSERT_EQ(std::system(duas.c_str()), 0);
  std::ifstream r1(dir_ / "g1" / "result.txt"), r2(dir_ / "g2" / "result.txt");
  std::string a, b;
  std::getline(r1, a);
  std::getline(r2, b);
  EXPECT_EQ((a == "ok") + (b == "ok"), 1) << a << " / " << b;
  EXPECT_EQ(Host("consistency 2401 generate", ""), 1);
  EXPECT_EQ(Le("result.txt").rfind("error: ATENÇÃO! Para Gerar Consistencia Item Recepção", 0), 0u) << Le("result.txt");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM KAVRO_VEN.CONSISTENCIA_ITEM_RECEPCAO"), "3");
  EXPECT_EQ(Valor("SELECT STATUS FROM KAVRO_VEN.IMPORTACAO_PRODUTO"), "I");
}

// The order's link to a new batch cannot be saved: the batch, its file and
// boxes are taken away again, and the command fails naming the cause.
TEST_F(ImportCommand, ABatchWhoseOrderCannotBeSavedIsNotKept) {
  using linhavostrale::Linha;
  const fs::path arquivo = dir_ / "entrega.txt";
  std::ofstream(arquivo, std::ios::binary) << Linha({.caixa = "CX92000001"}) << "\r\n";
  ASSERT_EQ(Host("sql",
                 "CREATE TRIGGER KAVRO_VEN.TBU_RECEPCAO_FALHA BEFORE UPDATE ON KAVRO_VEN.RECEPCAO_PRODUTO FOR EACH ROW\n"
                 "BEGIN\n  IF :NEW.ID_IMPORTACAO_PRODUTO IS NOT NULL THEN\n"
                 "    RAISE_APPLICATION_ERROR(-20001, 'Ordem bloqueada');\n  END IF;\nEND;\n/\n"),
            0)
      << Saida();
  EXPECT_EQ(Host("import 2401 " + arquivo.string(), ""), 1) << Saida();
  EXPECT_NE(Le("result.txt").find("Ordem bloqueada"), std::string::npos) << Le("result.txt");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM KAVRO_VEN.IMPORTACAO_PRODUTO"), "0");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO"), "0");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM"), "0");
  EXPECT_EQ(Valor("SELECT NVL(ID_IMPORTACAO_PRODUTO, 0) FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 2401"),
            "0");
}

// A batch whose header cannot be saved again (its close stamp fails): the
// batch form is closed twice at most, and the batch goes with its file and
// boxes and the order's link (batch and layout), so the command fails naming
// the cause and nothing is stranded. The same when the order's own save
// fails after its batch was linked.
TEST_F(ImportCommand, AFailingSaveOfTheBatchOrOfTheOrderLeavesNothingAndEndsTheLoop) {
  using linhavostrale::Linha;
  const fs::path arquivo = dir_ / "entrega.txt";
  std::ofstream(arquivo, std::ios::binary) << Linha({.caixa = "CX93000001"}) << "\r\n"
                                           << Linha({.caixa = "CX93000002"}) << "\r\n";
  struct Caso {
    const char* gatilho;
    const char* causa;
  } casos[] = {
      {"CREATE TRIGGER KAVRO_VEN.TBU_LOTE_FALHA BEFORE UPDATE ON KAVRO_VEN.IMPORTACAO_PRODUTO FOR EACH ROW\n"
       "BEGIN\n  RAISE_APPLICATION_ERROR(-20001, 'Lote bloqueado');\nEND;\n/\n",
       "Lote bloqueado"},
      {"CREATE TRIGGER KAVRO_VEN.TBU_ORDEM_FALHA BEFORE UPDATE ON KAVRO_VEN.RECEPCAO_PRODUTO FOR EACH ROW\n"
       "BEGIN\n  IF :OLD.ID_IMPORTACAO_PRODUTO = :NEW.ID_IMPORTACAO_PRODUTO THEN\n"
       "    RAISE_APPLICATION_ERROR(-20002, 'Ordem bloqueada depois do lote');\n  END IF;\nEND;\n/\n",
       "Ordem bloqueada depois do lote"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.causa);
    ASSERT_EQ(Host("sql", c.gatilho), 0) << Saida();
    EXPECT_EQ(Host("import 2401 " + arquivo.string(), ""), 1) << Saida();
    EXPECT_EQ(Le("result.txt").rfind("error: A importação não foi gravada", 0), 0u) << Le("result.txt");
    EXPECT_NE(Le("result.txt").find(c.causa), std::string::npos) << Le("result.txt");
    const std::string transcricao = Le("transcript.txt");
    EXPECT_EQ(transcricao.find("refuses to close"), std::string::npos) << transcricao;
    EXPECT_EQ(transcricao.find("Falha ao importar o arquivo"), std::string::npos) << transcricao;
    size_t aberturas = 0;
    for (size_t p = transcricao.find("form F_OrdemRecebimentoImportarProdutoDetalhe"); p != std::string::npos;
         p = transcricao.find("form F_OrdemRecebimentoImportarProdutoDetalhe", p + 1))
      ++aberturas;
    EXPECT_LE(aberturas, 2u) << transcricao;
    for (const char* tabela : {"IMPORTACAO_PRODUTO", "IMPORTACAO_PRODUTO_ARQUIVO", "IMPORTACAO_PRODUTO_ITEM"})
      EXPECT_EQ(Valor(std::string("SELECT COUNT(*) FROM KAVRO_VEN.") + tabela), "0") << tabela;
    EXPECT_EQ(Valor("SELECT NVL(ID_IMPORTACAO_PRODUTO, 0) || '/' || NVL(ID_LAYOUT_ARQUIVO_EXP_REC, 0) "
                    "FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 2401"),
              "0/0");
    Host("sql", "DROP TRIGGER KAVRO_VEN.TBU_LOTE_FALHA;\nDROP TRIGGER KAVRO_VEN.TBU_ORDEM_FALHA;\n");
  }
}

// Two imports of one file into one order at once, in two processes: one
// batch, linked by the order, holding the file once; the other import is
// refused with its cause, and no batch is left that no order points at.
TEST_F(ImportCommand, TwoImportsOfOneOrderAtOnceStoreOneBatchOnce) {
  using linhavostrale::Linha;
  const fs::path arquivo = dir_ / "entrega.txt";
  std::ofstream(arquivo, std::ios::binary) << Linha({.caixa = "CX94000001"}) << "\r\n"
                                           << Linha({.caixa = "CX94000002"}) << "\r\n";
  const std::string base = std::string(HOST_STANDIN_PATH) + " --db " + (dir_ / "demo.db").string();
  for (int rodada = 0; rodada < 3; ++rodada) {
    SCOPED_TRACE(rodada);
    for (const char* sql : {"DELETE FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM", "DELETE FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO",
                            "UPDATE KAVRO_VEN.RECEPCAO_PRODUTO SET ID_IMPORTACAO_PRODUTO = NULL",
                            "DELETE FROM KAVRO_VEN.IMPORTACAO_PRODUTO"})
      ASSERT_EQ(Host("sql", std::string(sql) + ";\n"), 0) << Saida();
    auto um = [&](const char* pasta) {
      return base + " --out " + (dir_ / pasta).string() + " import 2401 " + arquivo.string() + " > /dev/null 2>&1; echo $? > " +
             (dir_ / pasta).string() + ".rc";
    };
    const std::string dois = "(" + um("i1") + ") & (" + um("i2") + ") & wait";
    ASSERT_EQ(std::system(dois.c_str()), 0);
    auto saida = [&](const char* pasta) {
      std::ifstream f(dir_ / (std::string(pasta) + ".rc"));
      int rc = -1;
      f >> rc;
      return rc;
    };
    const int a = saida("i1"), b = saida("i2");
    EXPECT_TRUE((a == 0 && b == 1) || (a == 1 && b == 0)) << a << " / " << b;
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KAVRO_VEN.IMPORTACAO_PRODUTO"), "1");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO"), "1");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM"), "2");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KAVRO_VEN.IMPORTACAO_PRODUTO I, KAVRO_VEN.RECEPCAO_PRODUTO R "
                    "WHERE R.ID_IMPORTACAO_PRODUTO = I.ID_IMPORTACAO_PRODUTO AND R.ID_RECEPCAO_PRODUTO = 2401"),
              "1");
    std::ifstream recusa(dir_ / (a == 1 ? "i1" : "i2") / "result.txt");
    std::string causa;
    std::getline(recusa, causa);
    EXPECT_EQ(causa.rfind("error: ", 0), 0u) << causa;
    EXPECT_GT(causa.size(), 40u) << "the refusal names its cause: " << causa;
  }
}

// A refused file while another import's file lands in the same batch (a
// trigger plays the other process, adding its file when the refusal marks
// the batch divergent): the command tells the refusal of its own file.
TEST_F(ImportCommand, ARefusedFileIsRefusedWhileAnotherFileLandsInTheBatch) {
  using linhavostrale::Linha;
  const fs::path arquivo = dir_ / "entrega.txt";
  std::ofstream(arquivo, std::ios::binary) << Linha({.caixa = "CX95000001"}) << "\r\n";
  ASSERT_EQ(Host("import 2401 " + arquivo.string(), ""), 0) << Saida();
  ASSERT_EQ(Host("sql",
                 "CREATE TRIGGER KAVRO_VEN.TAU_OUTRO_ARQUIVO AFTER UPDATE ON KAVRO_VEN.IMPORTACAO_PRODUTO FOR EACH ROW\n"
                 "BEGIN\n  IF :NEW.STATUS = 'D' AND :OLD.STATUS = 'P' THEN\n"
                 "    INSERT INTO KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO (ID_IMPORTACAO_PRODUTO_ARQUIVO, "
                 "ID_IMPORTACAO_PRODUTO, NOME_ARQUIVO) VALUES (999999, :NEW.ID_IMPORTACAO_PRODUTO, 'outro.txt');\n"
                 "  END IF;\nEND;\n/\n"),
            0)
      << Saida();
  // The same box again: refused.
  EXPECT_EQ(Host("import 2401 " + arquivo.string(), ""), 1) << Saida();
  EXPECT_EQ(Le("result.txt").rfind("error: Existem inconsistências no arquivo", 0), 0u) << Le("result.txt");
  EXPECT_NE(Saida().find("file refused"), std::string::npos) << Saida();
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO"), "2") << "the first file and the other one";
}

// Stopped by a signal while it stores a large file, an import stores its
// batch wholly or not at all: a signal before the batch's commit closes the
// host's session with the work open, which rolls it back (no box and no file
// row); one that lands after it finds every box stored. Either way the run
// ends "interrupted" with the signal's code, saying what it stored. The
// signal comes once the run has answered the import's question (its
// transcript shows the answer): the file is being read and stored.
TEST_F(ImportCommand, AnImportStoppedBySignalStoresItsFileWhollyOrNotAtAll) {
  using linhavostrale::Linha;
  const fs::path arquivo = dir_ / "grande.txt";
  const int total = 200000;
  {
    std::ofstream f(arquivo, std::ios::binary);
    for (int i = 0; i < total; ++i) f << Linha({.caixa = "CX" + std::to_string(97000000 + i)}) << "\r\n";
  }
  const long caixas = std::stol(Valor("SELECT COUNT(*) FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM"));
  const long arquivos = std::stol(Valor("SELECT COUNT(*) FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO"));
  // The program runs in the foreground of its shell (a background job would
  // ignore SIGINT); a watcher beside it sends the signal.
  const std::string transcricao = (dir_ / "out" / "transcript.txt").string();
  const std::string cmd = "f() { (until grep -q 'Deseja importar o arquivo' '" + transcricao +
                          "' 2>/dev/null || ! kill -0 $$ 2>/dev/null; do sleep 0.01; done; kill -INT $$) & exec \"$@\"; }; "
                          "f " + std::string(HOST_STANDIN_PATH) + " --db " + (dir_ / "demo.db").string() + " --out " +
                          (dir_ / "out").string() + " import 2401 " + arquivo.string() + " > " +
                          (dir_ / "stdout.txt").string() + " 2>&1";
  const int raw = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(raw)) << Saida();
  EXPECT_EQ(WEXITSTATUS(raw), 130) << Saida();
  const std::string resultado = Le("result.txt");
  const long caixasDepois = std::stol(Valor("SELECT COUNT(*) FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM"));
  const long arquivosDepois = std::stol(Valor("SELECT COUNT(*) FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO"));
  const std::string lote =
      Valor("SELECT NVL(ID_IMPORTACAO_PRODUTO, 0) FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 2401");
  const bool nada = caixasDepois == caixas && arquivosDepois == arquivos;
  const bool tudo = caixasDepois == caixas + total && arquivosDepois == arquivos + 1;
  EXPECT_TRUE(nada || tudo) << "boxes " << caixas << " -> " << caixasDepois << ", files " << arquivos << " -> "
                            << arquivosDepois;
  // What result.txt says was stored is what the database holds: the file,
  // or the new batch of the order without it, or nothing.
  if (tudo) {
    EXPECT_EQ(resultado, "interrupted (SIGINT) after storing the file grande.txt (200000 boxes) in batch " + lote +
                             " of order 2401\n");
  } else if (lote != "0") {
    EXPECT_EQ(resultado, "interrupted (SIGINT) after storing batch " + lote + " of order 2401, without the file grande.txt\n");
  } else {
    EXPECT_EQ(resultado, "interrupted (SIGINT): nothing stored\n");
  }
}

}  // namespace
