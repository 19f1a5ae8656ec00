// The reader frame with the built-in fixed-width reader, on the database
// stand-in built from db/ and the scripted Interaction.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fileimport/CancelamentoImportacao.h"
#include "fileimport/ConsistenciaRecepcao.h"
#include "fileimport/ImportacaoArquivo.h"
#include "platform/core/Exceptions.h"
#include "support/ImportacaoFixture.h"
#include "support/ScriptedInteraction.h"
#include "support/StandInDb.h"
#include "fileimport/LinhaVostrale.h"

namespace {

namespace fs = std::filesystem;
using fileimport::ImportacaoArquivo;
using namespace linhavostrale;

// Checks a batch's path from file to cancellation: choosing the layout's reader, importing box
// lines, generating reception rows from them, undoing that and cancelling. The batch's STATUS ties
// the tests together: an accepted file leaves it at P, a refused one sets D, generation sets I,
// undo goes back to P and cancelling sets C. This fixture loads the base rows, writes line files
// to a temporary folder and runs the reader on batch 7; the derived fixture starts with three
// boxes already imported. Some tests fail one statement after another to show that an interrupted
// operation leaves no partial rows.
class ImportacaoArquivoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    using namespace importacaoteste;
    for (const char* sql : {kLayoutVostrale, kFornecedorRioClaro}) db_.Exec(sql);
    for (const char* sql : kMaterialRioClaro) db_.Exec(sql);
    for (const char* sql : kIntegracaoRioClaro) db_.Exec(sql);
    db_.Exec(kLoteSete);
  }

  std::string Arquivo(const std::string& nome, const std::vector<std::string>& linhas) {
    return pasta_.Arquivo(nome, linhas);
  }
  // Runs a new reader on batch 7 and returns whether the file was accepted. The reader stays in
  // imp_, so the pointer given through saida is good only until the next call. It is handed out
  // before the import starts, which lets a test read Falha() and Inconsistencias() after a
  // refusal; if the constructor throws, saida is left untouched.
  bool Importa(const std::string& caminho, ImportacaoArquivo** saida = nullptr) {
    imp_ = std::make_unique<ImportacaoArquivo>(db_.Session(), fileimport::LoteImportacao{7, 1, 2401, 1, "", ""}, caminho);
    if (saida) *saida = imp_.get();
    return imp_->ImportaArquivo(1);
  }
  // The table name is joined into the SQL, since an identifier cannot be a bind variable; pass
  // only literal names of KAVRO_VEN tables.
  int64_t Conta(const char* tabela) {
    return db_.Scalar(std::string("SELECT COUNT(*) FROM KAVRO_VEN.") + tabela).AsInt64();
  }
  // Reads without a batch filter, so it relies on the table holding a single batch. The tests' own
  // status updates have no WHERE either.
  std::string Status() { return db_.Scalar("SELECT STATUS FROM KAVRO_VEN.IMPORTACAO_PRODUTO").AsString(); }

  testsupport::StandInDb db_;
  testsupport::ScriptedInteraction ui_;
  importacaoteste::PastaTemporaria pasta_{"fileimport-"};
  // Declared after db_, so it is destroyed first: the reader was built on that database's session.
  std::unique_ptr<ImportacaoArquivo> imp_;
};

// With USO_INTERNO 1 the description picks the reader; with 0 the format letter does and the
// description is ignored. So "CSV" gives 1 as an internal layout but 7 with format F and 0, and
// "Vostrale ERP" gives 6 with format T. Formats P and E share type 5.
TEST_F(ImportacaoArquivoTest, DispatcherPicksTheReaderOfEachLayout) {
  struct Caso {
    const char* descricao;
    const char* formato;
    int interno;
    int tipo;
  } casos[] = {
      {"Vostrale ERP", "X", 1, 0}, {"CSV", "C", 1, 1},           {"TXT - 218 Posições", "X", 1, 2},
      {"TXT - 251 Posições", "X", 1, 3}, {"Outro", "J", 0, 4},   {"Outro", "P", 0, 5},
      {"Outro", "E", 0, 5},        {"Outro", "T", 0, 6},         {"Outro", "F", 0, 7},
      {"Outro", "X", 0, 0},        {"CSV", "F", 0, 7},           {"Vostrale ERP", "T", 0, 6},
  };
  // Incremented before use, so the twelve cases get ids 101 to 112 and 999 below is sure to be
  // missing.
  int id = 100;
  for (const auto& c : casos) {
    db_.Exec("INSERT INTO KAVRO_VEN.LAYOUT_ARQUIVO_EXP_REC (ID_LAYOUT_ARQUIVO_EXP_REC, DESCRICAO, FORMATO, USO_INTERNO) "
             "VALUES (:ID, :D, :F, :U)",
             {{"ID", ++id}, {"D", c.descricao}, {"F", c.formato}, {"U", c.interno}});
    EXPECT_EQ(fileimport::TipoLayout(db_.Session(), id), c.tipo) << c.descricao << " " << c.formato;
  }
  // The result is the same 0 as for the internal Vostrale layout, so a caller cannot tell a
  // missing layout from that one by the number.
  EXPECT_EQ(fileimport::TipoLayout(db_.Session(), 999), 0) << "a missing layout";
}

// One file mixes lines of 447, 376 and 200 characters, so the length is judged line by line and
// decides which fields are there to read.
TEST_F(ImportacaoArquivoTest, PassingFileStoresOneBoxPerLineAndKeepsTheStatus) {
  Caixa c447{.tamanho = 447, .caixa = "CX1", .pallet = "00000000000000000777"};
  Caixa c376{.tamanho = 376, .caixa = "CX2", .abate376 = "15032023"};
  Caixa c200{.tamanho = 200, .caixa = "CX3"};
  ImportacaoArquivo* imp = nullptr;
  ASSERT_TRUE(Importa(Arquivo("entrega.txt", {Linha(c447), Linha(c376), Linha(c200)}), &imp)) << imp->Falha();
  EXPECT_EQ(Conta("IMPORTACAO_PRODUTO_ARQUIVO"), 1);
  EXPECT_EQ(Conta("IMPORTACAO_PRODUTO_ITEM"), 3);
  EXPECT_EQ(Status(), "P");
  EXPECT_TRUE(ui_.Messages().empty());
  // Sorting by box number ties row 0 to the 447-character line, row 1 to the 376 one and row 2 to
  // the 200 one. TO_CHAR fixes the date's text, so the comparison does not depend on a session
  // date format.
  auto r = db_.Exec(
      "SELECT NUMERO_CAIXA, SEQUENCIAL_PRODUTO, PESO_LIQUIDO, TARA_INTERNA, TARA_PALLET, ID_PALLET, "
      "TO_CHAR(DATA_ABATE, 'DD/MM/YYYY') DATA_ABATE, BANDA, CODIGO_SIF FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM ORDER BY NUMERO_CAIXA");
  ASSERT_EQ(r.rows.size(), 3u);
  EXPECT_EQ(testsupport::Coluna(r, 0, "NUMERO_CAIXA").AsString(), "CX1");
  EXPECT_EQ(testsupport::Coluna(r, 0, "SEQUENCIAL_PRODUTO").AsInt64(), 2401);
  EXPECT_DOUBLE_EQ(testsupport::Coluna(r, 0, "PESO_LIQUIDO").AsFloat(), 25.0);
  EXPECT_DOUBLE_EQ(testsupport::Coluna(r, 0, "TARA_INTERNA").AsFloat(), 0.15) << "a packaging tare is scaled";
  EXPECT_DOUBLE_EQ(testsupport::Coluna(r, 0, "TARA_PALLET").AsFloat(), 150) << "a pallet tare is not";
  EXPECT_EQ(testsupport::Coluna(r, 0, "ID_PALLET").AsInt64(), 777);
  EXPECT_EQ(testsupport::Coluna(r, 0, "DATA_ABATE").AsString(), "14/12/2026");
  EXPECT_EQ(testsupport::Coluna(r, 1, "DATA_ABATE").AsString(), "15/03/2023") << "the slaughter date of a 376-character line";
  EXPECT_TRUE(testsupport::Coluna(r, 1, "ID_PALLET").IsClear()) << "an all-zero pallet number is no pallet";
  EXPECT_TRUE(testsupport::Coluna(r, 2, "CODIGO_SIF").IsClear() || testsupport::Coluna(r, 2, "CODIGO_SIF").AsString().empty()) << "a 200-character line has no SIF";
  EXPECT_TRUE(testsupport::Coluna(r, 2, "BANDA").IsClear());
}

TEST_F(ImportacaoArquivoTest, RefusedFilesStoreNothingAndMarkTheBatchDivergent) {
  struct Caso {
    const char* nome;
    std::vector<std::string> linhas;
    std::string falha;                   // the "Erro" box's text (starts with)
    std::vector<std::string> posicoes;   // the grid rows' positions, in order
  };
  Caixa ok{.caixa = "CX1"};
  Caixa curta{.tamanho = 190};
  Caixa longa{.tamanho = 448, .caixa = "CX9"};
  Caixa semLiquido{.caixa = "CX2", .liquido = "000000"};
  Caixa dataRuim{.caixa = "CX3", .producao = "32AB2026"};
  Caixa especieBranca{.tamanho = 447, .caixa = "CX4", .pallet = "00000000000000000001", .especie = "         "};
  const std::string inconsistente = "Existem inconsistências no arquivo. Por favor verifique.\rProcessamento Cancelado !";
  // The first case holds a line that is accepted elsewhere, so only its .doc name can refuse it.
  // Positions are 1-based and inclusive: the production date "32AB2026" fills 53 to 60, eight
  // characters, and the nine blanks of especieBranca fill 390 to 398. Lengths 190 and 448 fall
  // outside the accepted range on either side, 448 by a single character.
  const std::vector<Caso> casos = {
      {"entrega.doc", {Linha(ok)}, "Operation aborted", {}},
      {"vazio.txt", {}, "ERRO! O arquivo está vazio. Por favor verifique.", {}},
      {"curta.txt", {Linha(ok), Linha(curta)}, "Operation aborted", {"1 a 206"}},
      {"longa.txt", {Linha(longa)}, inconsistente, {"1 a 447"}},
      {"faltas.txt", {Linha(ok), Linha(semLiquido)}, inconsistente, {"85 a 90"}},
      {"repetida.txt", {Linha(ok), Linha(ok)}, inconsistente, {"182 a 206"}},
      {"conversao.txt", {Linha(ok), Linha(Caixa{.caixa = "CX6"}), Linha(dataRuim)}, "Linha 3, posição 53 a 60: ", {}},
      {"especie.txt", {Linha(especieBranca)}, "Linha 1, posição 390 a 398: ", {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    // Put back to P before each case, so the D expected at the end comes from this file and not
    // from the one before.
    db_.Exec("UPDATE KAVRO_VEN.IMPORTACAO_PRODUTO SET STATUS = 'P'");
    ui_.ClearRecords();
    ImportacaoArquivo* imp = nullptr;
    EXPECT_FALSE(Importa(Arquivo(c.nome, c.linhas), &imp));
    // rfind with start 0 can match only at the beginning, so this is a prefix test; the conversion
    // messages go on after the position with text that is not pinned here.
    EXPECT_EQ(imp->Falha().rfind(c.falha, 0), 0u) << imp->Falha();
    ASSERT_FALSE(ui_.Messages().empty());
    EXPECT_EQ(ui_.Messages().back().caption, "Erro");
    EXPECT_EQ(ui_.Messages().back().text, imp->Falha());
    std::vector<std::string> posicoes;
    for (const auto& i : imp->Inconsistencias()) posicoes.push_back(i.posicao);
    // For the conversion failures, whose message starts with "Linha", the grid rows are left
    // unchecked; the empty lists in those cases are not expectations.
    if (!c.falha.starts_with("Linha")) { EXPECT_EQ(posicoes, c.posicoes); }
    EXPECT_EQ(Conta("IMPORTACAO_PRODUTO_ARQUIVO"), 0);
    EXPECT_EQ(Conta("IMPORTACAO_PRODUTO_ITEM"), 0);
    EXPECT_EQ(Status(), "D");
  }
}

// The net weight is "053500" and the gross "53500 ": one number, two texts. Because the check
// compares texts, the zero tares are reported as if the weights differed.
TEST_F(ImportacaoArquivoTest, GridRowsAreCutToTheirWidthsAndTheTareCheckReadsTheTexts) {
  Caixa tara{.caixa = "CX5", .liquido = "053500", .bruto = "53500 "};
  std::string l = Linha(tara);
  // Twelve zeros from position 91 blank out two six-character tares, which the grid row shows
  // joined by an "e".
  Poe(l, 91, "000000000000");
  ImportacaoArquivo* imp = nullptr;
  EXPECT_FALSE(Importa(Arquivo("tara.txt", {l}), &imp));
  ASSERT_EQ(imp->Inconsistencias().size(), 1u);
  // Ten characters, trailing blank included: the position text is cut there, before the second
  // range it was going to name.
  EXPECT_EQ(imp->Inconsistencias()[0].posicao, "91 a 96 e ");
  EXPECT_EQ(imp->Inconsistencias()[0].conteudo, "000000e000000");

  // The gross weight now has the same text as the net, and the same zero tares pass.
  Poe(l, 150, "053500");
  db_.Exec("UPDATE KAVRO_VEN.IMPORTACAO_PRODUTO SET STATUS = 'P'");
  EXPECT_TRUE(Importa(Arquivo("tara.txt", {l}), &imp)) << "equal gross and net texts pass";
}

// Pass n makes the n-th statement fail. If an import ran 10 statements, passes 1 to 10 would fail
// and pass 11 would meet no fault, succeed and end the loop, so the test needs no fixed statement
// count.
TEST_F(ImportacaoArquivoTest, AFaultAtAnyStatementLeavesTheTablesAsBefore) {
  const std::string caminho = Arquivo("entrega.txt", {Linha({.caixa = "CX1"}), Linha({.tamanho = 447, .caixa = "CX2"})});
  for (uint64_t n = 1;; ++n) {
    SCOPED_TRACE(n);
    db_.Exec("UPDATE KAVRO_VEN.IMPORTACAO_PRODUTO SET STATUS = 'P'");
    uint64_t vistos = 0;
    bool falhou = false;
    // Installed after the status reset, so that update is not counted. Only the n-th statement
    // fails; those after it work again, which lets the code under test do its rollback or
    // follow-up work.
    db_.Server().InjectFault([&](const oradb::StatementProbe&) -> std::string {
      if (++vistos == n) {
        falhou = true;
        return "ORA-03113: end-of-file on communication channel";
      }
      return "";
    });
    ImportacaoArquivo* imp = nullptr;
    bool gravou = false;
    try {
      gravou = Importa(caminho, &imp);
    } catch (const core::Exception&) {
      // the dispatcher's own lookup failed: raised to the add-file guard
    }
    // Must come before the checks: their queries run on the same server and could be hit as
    // statement n. The callback also refers to locals of this pass, so it must not outlive it.
    db_.Server().InjectFault(nullptr);
    if (!falhou) {
      EXPECT_TRUE(gravou) << imp->Falha();
      EXPECT_EQ(Conta("IMPORTACAO_PRODUTO_ITEM"), 2);
      break;
    }
    EXPECT_FALSE(gravou);
    EXPECT_EQ(Conta("IMPORTACAO_PRODUTO_ARQUIVO"), 0);
    EXPECT_EQ(Conta("IMPORTACAO_PRODUTO_ITEM"), 0);
  }
}

// Starts the generation, undo and cancel tests from an accepted file of three boxes, CX1 on pallet
// 77 and CX2 and CX3 on none, with the batch at P.
class ConsistenciaRecepcaoTest : public ImportacaoArquivoTest {
 protected:
  // The base rows come first, as the import at the end needs them. Movement type 61 and the
  // automatic dismantling flag 1 are set for company 1 and come back in the generated rows. If the
  // import fails, the fatal assertion keeps the test body from running.
  void SetUp() override {
    ImportacaoArquivoTest::SetUp();
    db_.Exec("INSERT INTO KAVRO_MAT.TIPO_MOVIMENTACAO (CODIGO_TIPO_MOVIMENTACAO, DESCRICAO, ESPECIE_RELACIONADA) VALUES (61, 'Recepção', 'REC')");
    db_.Exec("INSERT INTO KAVRO_PCP.PARAMETROS (CODIGO_EMPRESA, RECEPCAO_IMPORTACAO_PRODUTO, DESMONTAR_PALLET_LER_ETQ_EXP) VALUES (1, 61, 1)");
    ASSERT_TRUE(Importa(Arquivo("entrega.txt", {Linha({.tamanho = 447, .caixa = "CX1", .pallet = "00000000000000000077"}),
                                                Linha({.caixa = "CX2"}), Linha({.caixa = "CX3"})})));
  }
  fileimport::DocumentoRecepcao doc_{456, "1"};
};

TEST_F(ConsistenciaRecepcaoTest, GenerationWritesRomaneioRowsAndLinksAndUndoReusesTheRomaneio) {
  ASSERT_TRUE(fileimport::GeraConsistenciaRecepcao(db_.Session(), 7, doc_));
  EXPECT_EQ(Status(), "I");
  EXPECT_EQ(Conta("ROMANEIO"), 1);
  EXPECT_EQ(Conta("CONSISTENCIA_ITEM_RECEPCAO"), 3);
  EXPECT_EQ(db_.Scalar("SELECT COUNT(*) FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM WHERE ID_CONSISTENCIA_ITEM_RECEPCAO IS NULL").AsInt64(), 0);
  auto r = db_.Exec("SELECT NUMERO_CAIXA, ID_PALLET, DESTINO_PALLET, TIPO_PALLET, SEQUENCIAL_PRODUTO_PALLET, TARA_PALLET, "
                    "DESMONTAR_AUTOMATICO_PALLET, NUMERO_DOCUMENTO, TIPO_MOVIMENTO "
                    "FROM KAVRO_VEN.CONSISTENCIA_ITEM_RECEPCAO ORDER BY NUMERO_CAIXA");
  EXPECT_EQ(testsupport::Coluna(r, 0, "ID_PALLET").AsInt64(), 77);
  EXPECT_EQ(testsupport::Coluna(r, 0, "DESTINO_PALLET").AsString(), "PRD");
  EXPECT_EQ(testsupport::Coluna(r, 0, "TIPO_PALLET").AsString(), "N");
  EXPECT_EQ(testsupport::Coluna(r, 0, "SEQUENCIAL_PRODUTO_PALLET").AsInt64(), 2401);
  EXPECT_DOUBLE_EQ(testsupport::Coluna(r, 0, "TARA_PALLET").AsFloat(), 150);
  EXPECT_EQ(testsupport::Coluna(r, 0, "DESMONTAR_AUTOMATICO_PALLET").AsInt64(), 1);
  EXPECT_EQ(testsupport::Coluna(r, 0, "NUMERO_DOCUMENTO").AsInt64(), 456) << "the order's invoice, not the file's";
  EXPECT_EQ(testsupport::Coluna(r, 0, "TIPO_MOVIMENTO").AsInt64(), 61);
  // Columns 1 to 6 of the select run from ID_PALLET to DESMONTAR_AUTOMATICO_PALLET. For CX2 and
  // CX3, which have no pallet, all six must be null, the dismantling flag too, although the
  // company's parameter is 1.
  for (int i : {1, 2})
    for (int col : {1, 2, 3, 4, 5, 6}) EXPECT_TRUE(r.rows[i][col].IsClear()) << i << "," << col;

  const auto romaneio = db_.Scalar("SELECT SEQUENCIAL_ROMANEIO FROM KAVRO_VEN.IMPORTACAO_PRODUTO").AsInt64();
  ASSERT_TRUE(fileimport::DesfazImportacao(db_.Session(), 7));
  EXPECT_EQ(Status(), "P");
  EXPECT_EQ(Conta("CONSISTENCIA_ITEM_RECEPCAO"), 0);
  ASSERT_TRUE(fileimport::GeraConsistenciaRecepcao(db_.Session(), 7, doc_));
  EXPECT_EQ(Conta("ROMANEIO"), 1) << "the romaneio is reused";
  EXPECT_EQ(db_.Scalar("SELECT SEQUENCIAL_ROMANEIO FROM KAVRO_VEN.IMPORTACAO_PRODUTO").AsInt64(), romaneio);

  db_.Exec("INSERT INTO KAVRO_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, NUMERO_ROMANEIO, DATA_RECEPCAO) "
           "VALUES (31, 1, :R, TO_DATE('16/12/2026', 'DD/MM/YYYY'))", {{"R", romaneio}});
  ui_.ClearRecords();
  EXPECT_FALSE(fileimport::DesfazImportacao(db_.Session(), 7));
  EXPECT_EQ(Status(), "I");
  ASSERT_FALSE(ui_.Messages().empty());
  EXPECT_NE(ui_.Messages().back().text.find("\"31\" - Data \"16/12/2026\""), std::string::npos) << ui_.Messages().back().text;
}

// A processed batch refused once stays processed, and a box already linked
// is never given a second row: generate, generate again, and a batch put back
// to divergent with its boxes linked, all give one set of rows.
TEST_F(ConsistenciaRecepcaoTest, RefusedOrRepeatedGenerationsGiveOneSetOfRows) {
  ASSERT_TRUE(fileimport::GeraConsistenciaRecepcao(db_.Session(), 7, doc_));
  for (int vez = 1; vez <= 2; ++vez) {
    SCOPED_TRACE(vez);
    ui_.ClearRecords();
    EXPECT_FALSE(fileimport::GeraConsistenciaRecepcao(db_.Session(), 7, doc_));
    EXPECT_EQ(Status(), "I") << "the refusal leaves the status";
    ASSERT_FALSE(ui_.Messages().empty());
    EXPECT_EQ(ui_.Messages().back().text.rfind("ATENÇÃO! Para Gerar Consistencia Item Recepção", 0), 0u);
    EXPECT_EQ(Conta("CONSISTENCIA_ITEM_RECEPCAO"), 3);
  }
  db_.Exec("UPDATE KAVRO_VEN.IMPORTACAO_PRODUTO SET STATUS = 'D'");
  ASSERT_TRUE(fileimport::GeraConsistenciaRecepcao(db_.Session(), 7, doc_));
  EXPECT_EQ(Status(), "I");
  EXPECT_EQ(Conta("CONSISTENCIA_ITEM_RECEPCAO"), 3) << "linked boxes are not generated again";
}

TEST_F(ConsistenciaRecepcaoTest, WithoutTheMovementTypeNothingIsWrittenAndTheBatchIsDivergent) {
  // Cleared after the import, so the batch is at P when generation starts and the D below comes
  // from the refusal.
  db_.Exec("UPDATE KAVRO_PCP.PARAMETROS SET RECEPCAO_IMPORTACAO_PRODUTO = NULL");
  EXPECT_FALSE(fileimport::GeraConsistenciaRecepcao(db_.Session(), 7, doc_));
  EXPECT_EQ(Status(), "D");
  EXPECT_EQ(Conta("CONSISTENCIA_ITEM_RECEPCAO"), 0);
  EXPECT_EQ(ui_.Messages().back().text.rfind("ATENÇÃO! Deverá ser parametrizado o Tipo de Movimentação", 0), 0u);
}

TEST_F(ConsistenciaRecepcaoTest, AFaultAtAnyStatementOfGenerationOrUndoLeavesTheTablesAsBefore) {
  // Runs acao with its n-th statement failing and returns whether that statement was reached;
  // false tells the loops that acao ran to its end. The action must report failure exactly when
  // the fault struck, so a swallowed error fails here.
  auto comFalha = [&](uint64_t n, const std::function<bool()>& acao) {
    uint64_t vistos = 0;
    bool falhou = false;
    db_.Server().InjectFault([&](const oradb::StatementProbe&) -> std::string {
      if (++vistos == n) {
        falhou = true;
        return "ORA-03113: end-of-file on communication channel";
      }
      return "";
    });
    const bool ok = acao();
    db_.Server().InjectFault(nullptr);
    EXPECT_EQ(ok, !falhou);
    return falhou;
  };
  // A failed pass leaves the batch at D, which generation accepts, so the next pass can start
  // without a reset. The last pass succeeds and leaves I, the state the undo loop needs.
  for (uint64_t n = 1;; ++n) {
    SCOPED_TRACE("generation, statement " + std::to_string(n));
    if (!comFalha(n, [&] { return fileimport::GeraConsistenciaRecepcao(db_.Session(), 7, doc_); })) break;
    EXPECT_EQ(Status(), "D");
    EXPECT_EQ(Conta("ROMANEIO"), 0);
    EXPECT_EQ(Conta("CONSISTENCIA_ITEM_RECEPCAO"), 0);
    EXPECT_EQ(db_.Scalar("SELECT COUNT(*) FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM WHERE ID_CONSISTENCIA_ITEM_RECEPCAO IS NOT NULL").AsInt64(), 0);
  }
  EXPECT_EQ(Status(), "I");
  for (uint64_t n = 1;; ++n) {
    SCOPED_TRACE("undo, statement " + std::to_string(n));
    if (!comFalha(n, [&] { return fileimport::DesfazImportacao(db_.Session(), 7); })) break;
    EXPECT_EQ(Status(), "I");
    EXPECT_EQ(Conta("CONSISTENCIA_ITEM_RECEPCAO"), 3);
  }
  EXPECT_EQ(Status(), "P");
}

// The status change, the cleared romaneio number and the deleted romaneio must go together: after
// a fault the batch is still P with its romaneio, and after success it is C with neither.
TEST_F(ConsistenciaRecepcaoTest, CancelDeletesTheRomaneioWithTheStatusChangeOrNothing) {
  ASSERT_TRUE(fileimport::GeraConsistenciaRecepcao(db_.Session(), 7, doc_));
  ui_.Answer(ui::MsgButton::Yes);
  EXPECT_FALSE(fileimport::CancelaImportacao(db_.Session(), 7)) << "an imported batch is not cancelled";
  EXPECT_EQ(ui_.Messages().back().text.rfind("ATENÇÃO! O Cancelamento", 0), 0u);
  // Undo brings the batch back to P, from which it can be cancelled, and leaves the romaneio in
  // place, so there is one for the cancellation to delete.
  ASSERT_TRUE(fileimport::DesfazImportacao(db_.Session(), 7));
  for (uint64_t n = 1;; ++n) {
    SCOPED_TRACE(n);
    uint64_t vistos = 0;
    bool falhou = false;
    db_.Server().InjectFault([&](const oradb::StatementProbe&) -> std::string {
      if (++vistos != n) return "";
      falhou = true;
      return "ORA-03113: end-of-file on communication channel";
    });
    // A Yes is scripted for each attempt, before the call that asks for it.
    ui_.Answer(ui::MsgButton::Yes);
    const bool ok = fileimport::CancelaImportacao(db_.Session(), 7);
    db_.Server().InjectFault(nullptr);
    if (!falhou) {
      EXPECT_TRUE(ok);
      break;
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(Status(), "P");
    EXPECT_EQ(Conta("ROMANEIO"), 1);
  }
  EXPECT_EQ(Status(), "C");
  EXPECT_EQ(Conta("ROMANEIO"), 0);
  EXPECT_TRUE(db_.Scalar("SELECT SEQUENCIAL_ROMANEIO FROM KAVRO_VEN.IMPORTACAO_PRODUTO").IsClear());
}

}  // namespace
