// Receiving orders on a database stand-in file, each case against a floor
// measured in the same run, the ratios printed at the end.
//
// Closing: an order of 5,000 expected boxes (five products, the label-reading
// log on) closed through the detail form's button (B_EncerrarRecepcaoClick:
// the boxes read, per box a log row, its destination and the received box
// with its entry lot, the header stamped and read again, all in one
// transaction). The floor inserts the same box and log rows with prepared
// statements, plus one destination select per box, straight on SQLite in one
// transaction, on a database file in the same folder. Target: at most 5 times
// the floor.
//
// Traceability import: see the block of its own below.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <xlsxwriter.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "RatioReporter.h"
#include "platform/core/Env.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dispatch.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "receiving/LeitorPlanilha.h"
#include "receiving/U_OrdemRecebimento.h"
#include "receiving/U_OrdemRecebimentoDetalhe.h"
#include "support/LibraryFixture.h"
#include "support/ScriptedInteraction.h"

namespace {

std::string Pasta() { return core::CurrentEnv().TempFolder() + "/bench-receiving-" + std::to_string(::getpid()); }

// --- Closing ---------------------------------------------------------------------------------------------

constexpr int kCaixas = 5000;
constexpr int kProdutos = 5;

struct AmbienteEncerramento {
  std::unique_ptr<testsupport::LibraryFixture> lib;
  testsupport::ScriptedInteraction ui;
};
std::unique_ptr<AmbienteEncerramento> encerramento;

void PreencheEncerramento(testsupport::LibraryFixture& lib) {
  const char* const linhas[] = {
      "INSERT INTO KAVRO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (1, 'Frigorífico', '11.111.111/0001-11')",
      "BEGIN KAVRO.PKG_KAVRO.SET_EMPRESA(1); END;",
      "INSERT INTO KAVRO_PCP.PARAMETROS (CODIGO_EMPRESA) VALUES (1)",
      "INSERT INTO KAVRO_VEN.PARAMETROS (CODIGO_EMPRESA, ATIVA_CONTROLE_LOG_ETIQUETA) VALUES (1, 1)",
      "INSERT INTO KAVRO_MAT.PARAMETRO_MATERIAIS (CODIGO_EMPRESA, UTILIZA_NORMATIVA_BRC) VALUES (1, 0)",
      "INSERT INTO KAVRO_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME) VALUES (10, 1, 'Câmara Fria')",
      "INSERT INTO KAVRO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, ATIVA) "
      "VALUES (1, 100, 'Fornecedor', '22.222.222/0001-22', 1)",
      "INSERT INTO KAVRO_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, RAZAO_SOCIAL, CGC, FORMA_RECEPCAO_PROD_MAT) "
      "VALUES (100, 1, 'Fornecedor', '22.222.222/0001-22', 4)",
      "INSERT INTO KAVRO_VEN.DESTINO_RECEPCAO_PRODUTO (ID_DESTINO_RECEPCAO_PRODUTO, CODIGO_DESTINO, DESCRICAO, "
      "TIPO_ESTOQUE) VALUES (1, 1, 'Estoque', 'E')",
      "INSERT INTO KAVRO_VEN.DESTINO_RECEPCAO_PRODUTO (ID_DESTINO_RECEPCAO_PRODUTO, CODIGO_DESTINO, DESCRICAO, "
      "TIPO_ESTOQUE) VALUES (2, 2, 'Congelados', 'E')",
      "INSERT INTO KAVRO_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, ID_ENTIDADE, DATA_RECEPCAO, "
      "TIPO_RECEPCAO, FORMA_ENTRADA, CODIGO_ALMOXARIFADO, TIPO_RASTREABILIDADE, NUMERO_NOTA_ENTRADA, SERIE) "
      "VALUES (1, 1, 1, TRUNC(SYSDATE), 'C', 'L', 10, 'A', 123, '1')",
      "INSERT INTO KAVRO_VEN.RECEPCAO_FORMA_ENTRADA (ID_RECEPCAO_FORMA_ENTRADA, ID_RECEPCAO_PRODUTO, "
      "CODIGO_ALMOXARIFADO, ID_DESTINO_RECEPCAO_PRODUTO, FORMA_ENTRADA) VALUES (1, 1, 10, 2, 'L')",
  };
  for (const char* sql : linhas) lib.Exec(sql);
  lib.Session().StartTransaction();
  for (int p = 1; p <= kProdutos; ++p) {
    lib.Exec("INSERT INTO KAVRO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, DESCRICAO_FATURAMENTO, "
             "CODIGO_UNIDADE_MEDIDA) VALUES (:1, :1, 'Produto', 'PRODUTO', 'KG')",
             {{"1", core::Variant(p)}});
    lib.Exec("INSERT INTO KAVRO_VEN.RECEPCAO_ITEM_PROGRAMADO (ID_RECEPCAO_ITEM_PROGRAMADO, ID_RECEPCAO_PRODUTO, "
             "SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO, ID_DESTINO_RECEPCAO_PRODUTO, FORMA_ENTRADA) "
             "VALUES (:1, 1, :1, 10, 1, 'L')",
             {{"1", core::Variant(p)}});
  }
  for (int i = 1; i <= kCaixas; ++i) {
    char caixa[16];
    std::snprintf(caixa, sizeof caixa, "CX%08d", i);
    lib.Exec("INSERT INTO KAVRO_VEN.CONSISTENCIA_ITEM_RECEPCAO (ID_CONSISTENCIA_ITEM_RECEPCAO, NUMERO_DOCUMENTO, "
             "NUMERO_NOTA_SAIDA, SERIE, SEQUENCIAL_PRODUTO, NUMERO_CAIXA, PESO, QUANTIDADE, DATA_PRODUCAO, "
             "DATA_VALIDADE, DATA_ABATE, TARA_TOTAL, TARA_EMBALAGEM, TARA_CAIXA, CODIGO_SIF, CODIGO_EMPRESA_DESTINO) "
             "VALUES (:1, 123, 123, '1', :2, :3, 20.5, 1, TRUNC(SYSDATE) - 3, TRUNC(SYSDATE) + 90, "
             "TRUNC(SYSDATE) - 5, 1.5, 0.5, 1, '77', 1)",
             {{"1", core::Variant(i)}, {"2", core::Variant(i % kProdutos + 1)}, {"3", core::Variant(caixa)}});
  }
  lib.Session().Commit();
}

AmbienteEncerramento& PreparaEncerramento() {
  if (!encerramento) {
    std::filesystem::create_directories(Pasta());
    encerramento = std::make_unique<AmbienteEncerramento>();
    encerramento->lib = std::make_unique<testsupport::LibraryFixture>(
        testsupport::LibraryFixture::Parameters{{"LANGUAGE", "1"}}, "KAVRO_TESTE", Pasta() + "/standin.db");
    PreencheEncerramento(*encerramento->lib);
  }
  return *encerramento;
}

//! The order as it was before any closing.
void ReabreOrdem(testsupport::LibraryFixture& lib) {
  lib.Session().StartTransaction();
  lib.Exec("DELETE FROM KAVRO_VEN.ITEM_RECEPCAO_PRODUTO");
  lib.Exec("DELETE FROM KAVRO.LOG_LEITURA_ETIQUETA");
  lib.Exec("UPDATE KAVRO_VEN.RECEPCAO_PRODUTO SET LIBERADA_RECEPCAO = 0, DATA_LIBERACAO_RECEPCAO = NULL, "
           "USUARIO_LIBERACAO_RECEPCAO = NULL, DATA_ENCERRAMENTO = NULL, USUARIO_ENCERRAMENTO = NULL");
  lib.Session().Commit();
}

void BM_Encerramento5000(benchmark::State& state) {
  AmbienteEncerramento& a = PreparaEncerramento();
  for (auto _ : state) {
    state.PauseTiming();
    ReabreOrdem(*a.lib);
    F_OrdemRecebimento = ui::CreateForm<TF_OrdemRecebimento>(&ui::App());
    F_OrdemRecebimento->Show();
    a.ui.OnModal("F_OrdemRecebimentoDetalhe", [&](ui::Form& f) {
      auto& d = static_cast<TF_OrdemRecebimentoDetalhe&>(f);
      a.ui.Answer(ui::MsgButton::Yes);
      state.ResumeTiming();
      ui::user::Click(*d.B_EncerrarRecepcao);
      state.PauseTiming();
    });
    F_OrdemRecebimento->MainTable->Locate("ID_RECEPCAO_PRODUTO", core::Variant(1));
    ui::user::Click(*F_OrdemRecebimento->B_Altera);
    F_OrdemRecebimento->Free();
    const int64_t caixas = a.lib->Scalar("SELECT COUNT(*) FROM KAVRO_VEN.ITEM_RECEPCAO_PRODUTO").AsInt64();
    const int64_t logs = a.lib->Scalar("SELECT COUNT(*) FROM KAVRO.LOG_LEITURA_ETIQUETA").AsInt64();
    a.ui.ClearRecords();
    state.ResumeTiming();
    if (caixas != kCaixas || logs != kCaixas) state.SkipWithError("the closing did not write every box and log row");
  }
}
BENCHMARK(BM_Encerramento5000)->Unit(benchmark::kMillisecond)->Iterations(3);

//! Runs sql on db; raises on an error.
void Executa(sqlite3* db, const char* sql) {
  char* erro = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &erro) != SQLITE_OK) {
    std::string texto = erro ? erro : "sqlite error";
    sqlite3_free(erro);
    throw std::runtime_error(texto);
  }
}

sqlite3_stmt* Prepara(sqlite3* db, const char* sql) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
  return st;
}

//! The floor's file: the box, log and destination tables with the stand-in's
//! keys and indexes, the same order, items, entry mode and destinations.
sqlite3* BasePiso(const std::string& caminho) {
  for (const char* sfx : {"", "-wal", "-shm"}) std::remove((caminho + sfx).c_str());
  sqlite3* db = nullptr;
  sqlite3_open(caminho.c_str(), &db);
  Executa(db,
          "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
          "CREATE TABLE ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO INTEGER PRIMARY KEY, ID_RECEPCAO_PRODUTO, "
          " SEQUENCIAL_PRODUTO, NUMERO_CAIXA, CODIGO_ALMOXARIFADO, QUANTIDADE, PESO, FORMA_ENTRADA, USUARIO, "
          " DATA_PRODUCAO, DATA_ABATE, DATA_VALIDADE, ID_DESTINO_RECEPCAO_PRODUTO, TARA_TOTAL, TARA_EMBALAGEM, "
          " TARA_CAIXA, SIF, NUMERO_NOTA_ENTRADA, NOME_TERMINAL, DATA_RECEPCIONADA, ID_IDIOMA, NUMERO_LOTE, "
          " INCOMPLETA DEFAULT 0, ID_RECEPCAO_ITEM_RASTREADO, ID_GANCHEIRA, ETIQUETA_FORNECEDOR, ID_PALLET);"
          "CREATE INDEX IX_ITEM_REC ON ITEM_RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO);"
          "CREATE INDEX IX_ITEM_CX ON ITEM_RECEPCAO_PRODUTO (NUMERO_CAIXA);"
          "CREATE TABLE LOG_LEITURA_ETIQUETA (ID_LOG_LEITURA_ETIQUETA INTEGER PRIMARY KEY, USUARIO, DATA, TERMINAL, "
          " CODBAR, CHAVE, PROCESSO);"
          "CREATE INDEX IX_LOG_CHAVE ON LOG_LEITURA_ETIQUETA (PROCESSO, CHAVE);"
          "CREATE TABLE RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO INTEGER PRIMARY KEY, DATA_RECEPCAO);"
          "CREATE TABLE RECEPCAO_ITEM_PROGRAMADO (ID_RECEPCAO_ITEM_PROGRAMADO INTEGER PRIMARY KEY, ID_RECEPCAO_PRODUTO, "
          " SEQUENCIAL_PRODUTO, ID_DESTINO_RECEPCAO_PRODUTO, FORMA_ENTRADA, ID_TABELA_PCP, GANCHEIRA, "
          " IMPRIMIR_ETIQUETA, QUANTIDADE_GANCHEIRA, DATA_RECEPCAO);"
          "CREATE INDEX IX_IP_REC ON RECEPCAO_ITEM_PROGRAMADO (ID_RECEPCAO_PRODUTO);"
          "CREATE TABLE RECEPCAO_FORMA_ENTRADA (ID_RECEPCAO_FORMA_ENTRADA INTEGER PRIMARY KEY, ID_RECEPCAO_PRODUTO, "
          " ID_DESTINO_RECEPCAO_PRODUTO, FORMA_ENTRADA, ID_TABELA_PCP, GANCHEIRA, IMPRIMIR_ETIQUETA, "
          " QUANTIDADE_GANCHEIRA);"
          "CREATE TABLE DESTINO_RECEPCAO_PRODUTO (ID_DESTINO_RECEPCAO_PRODUTO INTEGER PRIMARY KEY, DESCRICAO, "
          " TIPO_ESTOQUE, ID_CAMARA, ID_ENDERECO_ALMOXARIFADO, ATUALIZA_ESTOQUE);"
          "CREATE TABLE CAMARA (ID_CAMARA INTEGER PRIMARY KEY, DESCRICAO);"
          "INSERT INTO RECEPCAO_PRODUTO VALUES (1, 46000);"
          "INSERT INTO DESTINO_RECEPCAO_PRODUTO VALUES (1, 'Estoque', 'E', NULL, NULL, 1);"
          "INSERT INTO DESTINO_RECEPCAO_PRODUTO VALUES (2, 'Congelados', 'E', NULL, NULL, 1);"
          "INSERT INTO RECEPCAO_FORMA_ENTRADA VALUES (1, 1, 2, 'L', NULL, 0, 0, NULL);");
  for (int p = 1; p <= kProdutos; ++p)
    Executa(db, ("INSERT INTO RECEPCAO_ITEM_PROGRAMADO VALUES (" + std::to_string(p) + ", 1, " + std::to_string(p) +
                 ", 1, 'L', NULL, 0, 0, NULL, NULL)")
                    .c_str());
  return db;
}

void BM_Encerramento5000_Floor(benchmark::State& state) {
  const std::string caminho = (std::filesystem::create_directories(Pasta()), Pasta() + "/floor.db");
  sqlite3* db = BasePiso(caminho);
  sqlite3_stmt* destino = Prepara(
      db,
      "SELECT D.ID_DESTINO_RECEPCAO_PRODUTO, CASE WHEN D.TIPO_ESTOQUE = 'P' THEN 'OP ' || X.ID_TABELA_PCP "
      "       ELSE COALESCE(CA.DESCRICAO, D.DESCRICAO) END DESCRICAO_ESTOQUE, D.TIPO_ESTOQUE, X.ID_TABELA_PCP, "
      "       X.GANCHEIRA, X.IMPRIMIR_ETIQUETA, CASE WHEN X.GANCHEIRA = 1 THEN X.QUANTIDADE_GANCHEIRA ELSE 1 END, "
      "       D.ID_ENDERECO_ALMOXARIFADO, D.ID_CAMARA, D.ATUALIZA_ESTOQUE, COUNT(*) OVER () "
      "  FROM (SELECT IP.ID_DESTINO_RECEPCAO_PRODUTO, IP.ID_TABELA_PCP, IP.GANCHEIRA, IP.IMPRIMIR_ETIQUETA, "
      "               IP.QUANTIDADE_GANCHEIRA FROM RECEPCAO_ITEM_PROGRAMADO IP "
      "          JOIN RECEPCAO_PRODUTO R ON R.ID_RECEPCAO_PRODUTO = IP.ID_RECEPCAO_PRODUTO "
      "         WHERE IP.ID_RECEPCAO_PRODUTO = ?1 AND IP.FORMA_ENTRADA = ?2 "
      "           AND COALESCE(IP.DATA_RECEPCAO, R.DATA_RECEPCAO) = ?3 AND (?4 = 0 OR IP.SEQUENCIAL_PRODUTO = ?4) "
      "        UNION "
      "        SELECT FE.ID_DESTINO_RECEPCAO_PRODUTO, FE.ID_TABELA_PCP, FE.GANCHEIRA, FE.IMPRIMIR_ETIQUETA, "
      "               FE.QUANTIDADE_GANCHEIRA FROM RECEPCAO_FORMA_ENTRADA FE "
      "          JOIN RECEPCAO_PRODUTO R ON R.ID_RECEPCAO_PRODUTO = FE.ID_RECEPCAO_PRODUTO "
      "         WHERE FE.ID_RECEPCAO_PRODUTO = ?1 AND FE.FORMA_ENTRADA = ?2 AND R.DATA_RECEPCAO = ?3) X "
      "  JOIN DESTINO_RECEPCAO_PRODUTO D ON D.ID_DESTINO_RECEPCAO_PRODUTO = X.ID_DESTINO_RECEPCAO_PRODUTO "
      "  LEFT JOIN CAMARA CA ON CA.ID_CAMARA = D.ID_CAMARA ORDER BY 2");
  sqlite3_stmt* caixa = Prepara(
      db,
      "INSERT INTO ITEM_RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO, NUMERO_CAIXA, CODIGO_ALMOXARIFADO, "
      " QUANTIDADE, PESO, FORMA_ENTRADA, USUARIO, DATA_PRODUCAO, DATA_ABATE, DATA_VALIDADE, "
      " ID_DESTINO_RECEPCAO_PRODUTO, TARA_TOTAL, TARA_EMBALAGEM, TARA_CAIXA, SIF, NUMERO_NOTA_ENTRADA, NOME_TERMINAL, "
      " DATA_RECEPCIONADA) VALUES (1, ?1, ?2, 10, 1, 20.5, 'L', 'KAVRO_TESTE', 45997, 45995, 46090, ?3, 1.5, 0.5, 1, "
      " '77', 123, 'TERMINAL', 46000)");
  sqlite3_stmt* log = Prepara(db,
                              "INSERT INTO LOG_LEITURA_ETIQUETA (USUARIO, DATA, TERMINAL, CODBAR, CHAVE, PROCESSO) "
                              "VALUES ('KAVRO_TESTE', 46000.5, 'TERMINAL', ?1, '1', 'RECEPCAO')");
  for (auto _ : state) {
    state.PauseTiming();
    Executa(db, "DELETE FROM ITEM_RECEPCAO_PRODUTO; DELETE FROM LOG_LEITURA_ETIQUETA;");
    state.ResumeTiming();
    Executa(db, "BEGIN");
    for (int i = 1; i <= kCaixas; ++i) {
      char numero[16];
      std::snprintf(numero, sizeof numero, "CX%08d", i);
      sqlite3_bind_text(log, 1, numero, -1, SQLITE_TRANSIENT);
      sqlite3_step(log);
      sqlite3_reset(log);
      sqlite3_bind_int(destino, 1, 1);
      sqlite3_bind_text(destino, 2, "L", -1, SQLITE_STATIC);
      sqlite3_bind_int(destino, 3, 46000);
      sqlite3_bind_int(destino, 4, i % kProdutos + 1);
      int64_t id = 0;
      if (sqlite3_step(destino) == SQLITE_ROW) id = sqlite3_column_int64(destino, 0);
      sqlite3_reset(destino);
      sqlite3_bind_int(caixa, 1, i % kProdutos + 1);
      sqlite3_bind_text(caixa, 2, numero, -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(caixa, 3, id);
      sqlite3_step(caixa);
      sqlite3_reset(caixa);
    }
    Executa(db, "COMMIT");
  }
  sqlite3_stmt* conta = Prepara(db, "SELECT COUNT(*) FROM ITEM_RECEPCAO_PRODUTO WHERE ID_DESTINO_RECEPCAO_PRODUTO = 2");
  sqlite3_step(conta);
  if (sqlite3_column_int64(conta, 0) != kCaixas) state.SkipWithError("the floor lost boxes");
  for (sqlite3_stmt* st : {destino, caixa, log, conta}) sqlite3_finalize(st);
  sqlite3_close(db);
}
BENCHMARK(BM_Encerramento5000_Floor)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// --- Traceability import ----------------------------------------------------------------------------------
//
// A 5,000-row XLSX traceability spreadsheet imported through the detail
// form's import button (file read, header check, per row: the product,
// species, age, race and reason lookups, the repeated-sequence count, a
// sequence value and the insert; the file's stamp; one transaction). The
// floor reads the same file with the same reader and does the same lookups,
// duplicate counts and inserts with statements prepared straight on SQLite
// in one transaction, on the same database file (same folder, same indexes).
// The imported rows are deleted before each run, outside the timing.
// Target: the import at most 3 times its floor.
namespace rastreados {

constexpr int kLinhas = 5000;

struct Ambiente {
  std::filesystem::path pasta = std::filesystem::temp_directory_path() / "bench_receiving_rastreados";
  std::string banco, planilha;
  std::unique_ptr<testsupport::LibraryFixture> lib;
};
std::unique_ptr<Ambiente> ambiente;

void EscrevePlanilha(const std::string& caminho) {
  const char* cab[] = {"SEQUENCIA", "BANDA", "PRODUTO", "SIF",  "DATA ABATE", "Espécie", "IDADE",
                       "PH",        "Raça",  "SEXO",    "DIA",  "Maturação",  "Desclassificação Manual"};
  const char* especies[] = {"Boi", "Vaca", "Novilha"};
  const char* idades[] = {"Até 24 meses", "De 25 a 36 meses"};
  const char* racas[] = {"Nelore", "Angus"};
  lxw_workbook* livro = workbook_new(caminho.c_str());
  lxw_worksheet* folha = workbook_add_worksheet(livro, "Rastreados");
  lxw_format* data = workbook_add_format(livro);
  format_set_num_format(data, "dd/mm/yyyy");
  for (int c = 0; c < 13; ++c) worksheet_write_string(folha, 0, static_cast<lxw_col_t>(c), cab[c], nullptr);
  for (int n = 0; n < kLinhas; ++n) {
    const auto l = static_cast<lxw_row_t>(n + 1);
    worksheet_write_number(folha, l, 0, 1 + n, nullptr);
    worksheet_write_number(folha, l, 1, 1 + n % 2, nullptr);
    worksheet_write_number(folha, l, 2, 11, nullptr);
    worksheet_write_number(folha, l, 3, 4507, nullptr);
    lxw_datetime dt = {2026, 12, static_cast<uint8_t>(1 + n % 28), 0, 0, 0};
    worksheet_write_datetime(folha, l, 4, &dt, data);
    worksheet_write_string(folha, l, 5, especies[n % 3], nullptr);
    worksheet_write_string(folha, l, 6, idades[n % 2], nullptr);
    worksheet_write_number(folha, l, 7, 5.5 + (n % 7) / 10.0, nullptr);
    worksheet_write_string(folha, l, 8, racas[n % 2], nullptr);
    worksheet_write_string(folha, l, 9, n % 3 == 0 ? "M" : "F", nullptr);
    worksheet_write_string(folha, l, 10, "SEG", nullptr);
    worksheet_write_number(folha, l, 11, 1 + n % 3, nullptr);
    worksheet_write_string(folha, l, 12, n % 50 == 0 ? "Hematoma" : "Contusão", nullptr);
  }
  if (workbook_close(livro) != LXW_NO_ERROR) throw std::runtime_error("the spreadsheet was not written");
}

Ambiente& Prepara() {
  if (ambiente) return *ambiente;
  // One library per process: the closing case, which runs before, is done.
  encerramento.reset();
  ambiente = std::make_unique<Ambiente>();
  std::filesystem::remove_all(ambiente->pasta);
  std::filesystem::create_directories(ambiente->pasta);
  ambiente->banco = (ambiente->pasta / "rastreados.db").string();
  ambiente->planilha = (ambiente->pasta / "rastreados.xlsx").string();
  ambiente->lib = std::make_unique<testsupport::LibraryFixture>(
      testsupport::LibraryFixture::Parameters{{"LANGUAGE", "1"}}, "KAVRO_TESTE", ambiente->banco);
  testsupport::LibraryFixture& fx = *ambiente->lib;
  for (const char* sql : {
           "INSERT INTO KAVRO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (1, 'Frigorífico', '1')",
           "BEGIN KAVRO.PKG_KAVRO.SET_EMPRESA(1); END;",
           "INSERT INTO KAVRO_PCP.PARAMETROS (CODIGO_EMPRESA) VALUES (1)",
           "INSERT INTO KAVRO_VEN.PARAMETROS (CODIGO_EMPRESA, PERMIT_LIBERAR_OR_SEM_CHAVE_NF) VALUES (1, 1)",
           "INSERT INTO KAVRO_MAT.PARAMETRO_MATERIAIS (CODIGO_EMPRESA, UTILIZA_NORMATIVA_BRC) VALUES (1, 0)",
           "INSERT INTO KAVRO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, ATIVA) "
           "VALUES (1, 100, 'Fornecedor', '22.222.222/0001-22', 1)",
           "INSERT INTO KAVRO_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, RAZAO_SOCIAL, CGC, SIF) "
           "VALUES (100, 1, 'Fornecedor', '22.222.222/0001-22', 77)",
           "INSERT INTO KAVRO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, TIPO_CLASSIFICACAO) "
           "VALUES (1, 11, 'Meia carcaça', 'CCO')",
           "INSERT INTO KAVRO_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO, SEXO) VALUES (1, 'Boi', 'M')",
           "INSERT INTO KAVRO_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO, SEXO) VALUES (2, 'Vaca', 'F')",
           "INSERT INTO KAVRO_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO, SEXO) VALUES (3, 'Novilha', 'F')",
           "INSERT INTO KAVRO_PEC.IDADE (ID_IDADE, CODIGO_IDADE, DESCRICAO) VALUES (1, '01', 'Até 24 meses')",
           "INSERT INTO KAVRO_PEC.IDADE (ID_IDADE, CODIGO_IDADE, DESCRICAO) VALUES (2, '02', 'De 25 a 36 meses')",
           "INSERT INTO KAVRO_PEC.RACA (ID_RACA, CODIGO_RACA, DESCRICAO) VALUES (1, '01', 'Nelore')",
           "INSERT INTO KAVRO_PEC.RACA (ID_RACA, CODIGO_RACA, DESCRICAO) VALUES (2, '02', 'Angus')",
           "INSERT INTO KAVRO_PEC.MOTIVO_DESCLASSIFICACAO (SIGLA, DESCRICAO, ATIVO) VALUES ('HEM', 'Hematoma', 1)",
           "INSERT INTO KAVRO_PEC.MOTIVO_DESCLASSIFICACAO (SIGLA, DESCRICAO, ATIVO) VALUES ('CON', 'Contusão', 1)",
           "INSERT INTO KAVRO_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, ID_ENTIDADE, DATA_RECEPCAO, "
           "TIPO_RECEPCAO, FORMA_ENTRADA, CODIGO_ALMOXARIFADO, TIPO_RASTREABILIDADE, UTILIZA_RASTREABILIDADE_ABATE, "
           "UTILIZA_SEQUENCIA_PECA_BANDA, ID_DESTINO_ABATE) VALUES (1, 1, 1, TRUNC(SYSDATE), 'C', 'L', 10, 'A', 1, 1, 1)",
       })
    fx.Exec(sql);
  EscrevePlanilha(ambiente->planilha);
  ui::App().OnException = nullptr;
  return *ambiente;
}

void Libera() {
  if (!ambiente) return;
  const auto pasta = ambiente->pasta;
  ambiente.reset();
  std::filesystem::remove_all(pasta);
}

long long Importadas(testsupport::LibraryFixture& fx) {
  return fx.Scalar("SELECT COUNT(*) FROM KAVRO_PCP.RECEPCAO_ITEM_RASTREADO WHERE ORIGEM = 'I'").AsInteger();
}

void BM_ImportaRastreados(benchmark::State& state) {
  Ambiente& a = Prepara();
  testsupport::ScriptedInteraction ui_;
  F_OrdemRecebimento = ui::CreateForm<TF_OrdemRecebimento>(&ui::App());
  F_OrdemRecebimento->Show();
  F_OrdemRecebimento->MainTable->Locate("ID_RECEPCAO_PRODUTO", core::Variant(1));
  ui_.OnModal("F_OrdemRecebimentoDetalhe", [&](ui::Form& f) {
    auto& d = static_cast<TF_OrdemRecebimentoDetalhe&>(f);
    for (auto _ : state) {
      state.PauseTiming();
      a.lib->Exec("DELETE FROM KAVRO_PCP.RECEPCAO_ITEM_RASTREADO");
      ui_.Answer(ui::mrYes);
      ui_.File(a.planilha);
      state.ResumeTiming();
      try {
        d.Btn_ImportaExcelClick(d.Btn_ImportaExcel);
      } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        break;
      }
      state.PauseTiming();
      if (Importadas(*a.lib) != kLinhas) state.SkipWithError("the import lost rows");
      state.ResumeTiming();
    }
    if (d.Cabecalho().State() != data::dsBrowse) d.Cabecalho().Cancel();
  });
  ui::user::Click(*F_OrdemRecebimento->B_Altera);
  F_OrdemRecebimento->Free();
}
BENCHMARK(BM_ImportaRastreados)->Unit(benchmark::kMillisecond)->Iterations(3);

//! One prepared statement, reset and rebound per use.
struct Comando {
  sqlite3* db;
  sqlite3_stmt* st = nullptr;
  Comando(sqlite3* d, const std::string& sql) : db(d) {
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
  }
  ~Comando() { sqlite3_finalize(st); }
  //! The first column of the first row for the text bound to ?1 (and ?2 when given); 0 without a row.
  double Valor(const std::string& texto, double segundo = -1) {
    sqlite3_reset(st);
    sqlite3_bind_text(st, 1, texto.c_str(), static_cast<int>(texto.size()), SQLITE_TRANSIENT);
    if (segundo >= 0) sqlite3_bind_double(st, 2, segundo);
    return sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_double(st, 0) : 0;
  }
};

//! The floor: the same reads, lookups, counts and inserts in plain C++ on SQLite.
long long Piso(const std::string& banco, const std::string& arquivo) {
  const planilha::Planilha p = planilha::Planilha::Abre(arquivo);
  for (int c = 1; c <= 13; ++c)
    if (p.Celula(1, c).empty()) throw std::runtime_error("header");
  sqlite3* db = nullptr;
  sqlite3_open(banco.c_str(), &db);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; BEGIN", nullptr, nullptr, nullptr);
  long long inseridas = 0;
  {
    Comando produto(db, "SELECT SEQUENCIAL_PRODUTO FROM \"KAVRO_VEN.PRODUTO\" WHERE UPPER(CODIGO_PRODUTO) = UPPER(?1) "
                        "AND TIPO_CLASSIFICACAO = 'CCO'");
    Comando especie(db, "SELECT ID_ESPECIE_GADO FROM \"KAVRO_PEC.ESPECIE_GADO\" WHERE UPPER(DESCRICAO) = UPPER(?1)");
    Comando idade(db, "SELECT ID_IDADE FROM \"KAVRO_PEC.IDADE\" WHERE UPPER(DESCRICAO) = UPPER(?1)");
    Comando raca(db, "SELECT ID_RACA FROM \"KAVRO_PEC.RACA\" WHERE UPPER(DESCRICAO) = UPPER(?1)");
    Comando motivo(db, "SELECT COUNT(SIGLA) FROM \"KAVRO_PEC.MOTIVO_DESCLASSIFICACAO\" WHERE UPPER(DESCRICAO) = "
                       "UPPER(?1) AND ATIVO = 1");
    Comando repetida(db, "SELECT COUNT(1) FROM \"KAVRO_PCP.RECEPCAO_ITEM_RASTREADO\" WHERE ORIGEM = 'I' AND "
                         "SEQUENCIA_ABATE = ?2 AND ID_RECEPCAO_PRODUTO = 1 AND ?1 IS NOT NULL");
    Comando insere(db,
                   "INSERT INTO \"KAVRO_PCP.RECEPCAO_ITEM_RASTREADO\" (ID_RECEPCAO_ITEM_RASTREADO, ID_RECEPCAO_PRODUTO, "
                   "SIF, DATA_ABATE, SEQUENCIA_ABATE, ID_ESPECIE, SEXO, ID_IDADE, RESULTADO_CLASSIFICACAO, "
                   "MATURACAO_SANITARIA, SEQUENCIAL_PRODUTO, DIA, BANDA, ID_RACA, MOTIVO_DESCLASSIFICACAO, VALOR_PH, "
                   "ORIGEM) VALUES (?1, 1, ?2, ?3, ?4, ?5, ?6, ?7, NULL, ?8, ?9, ?10, ?11, ?12, ?13, ?14, 'I')");
    for (int l = 2; l <= p.UltimaLinha(); ++l) {
      auto cel = [&](int c) { return p.Celula(l, c); };
      const double seq = core::StrToFloat(cel(1));
      if (repetida.Valor("x", seq) > 0) throw std::runtime_error("repeated");
      const double prod = produto.Valor(cel(3));
      const double esp = especie.Valor(cel(6)), ida = idade.Valor(cel(7)), rac = raca.Valor(cel(9));
      if (prod == 0 || esp == 0 || ida == 0 || rac == 0 || motivo.Valor(cel(13)) == 0)
        throw std::runtime_error("lookup");
      const std::string sexo = core::UpperCase(cel(10)), dia = cel(11);
      sqlite3_stmt* st = insere.st;
      sqlite3_reset(st);
      sqlite3_bind_double(st, 1, 100000 + inseridas);
      sqlite3_bind_double(st, 2, core::StrToFloat(cel(4)));
      sqlite3_bind_double(st, 3, core::StrToDateTime(cel(5)));
      sqlite3_bind_double(st, 4, seq);
      sqlite3_bind_double(st, 5, esp);
      sqlite3_bind_text(st, 6, sexo.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(st, 7, ida);
      sqlite3_bind_double(st, 8, core::StrToFloat(cel(12)));
      sqlite3_bind_double(st, 9, prod);
      sqlite3_bind_text(st, 10, dia.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(st, 11, core::StrToFloat(cel(2)));
      sqlite3_bind_double(st, 12, rac);
      sqlite3_bind_text(st, 13, cel(13) == "Hematoma" ? "HEM" : "CON", -1, SQLITE_STATIC);
      sqlite3_bind_double(st, 14, core::StrToFloat(cel(8)));
      if (sqlite3_step(st) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
      ++inseridas;
    }
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return inseridas;
}

void BM_ImportaRastreados_Floor(benchmark::State& state) {
  Ambiente& a = Prepara();
  for (auto _ : state) {
    state.PauseTiming();
    a.lib->Exec("DELETE FROM KAVRO_PCP.RECEPCAO_ITEM_RASTREADO");
    state.ResumeTiming();
    try {
      if (Piso(a.banco, a.planilha) != kLinhas) state.SkipWithError("the floor lost rows");
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      break;
    }
  }
}
BENCHMARK(BM_ImportaRastreados_Floor)->Unit(benchmark::kMillisecond)->Iterations(3);

std::vector<bench::RatioTarget> Alvos() {
  return {{"BM_ImportaRastreados/iterations:3", "BM_ImportaRastreados_Floor/iterations:3", 3.0,
           "the same file read by the same reader; the same lookups, duplicate counts and inserts prepared straight "
           "on SQLite in one transaction, on the same database file"}};
}

}  // namespace rastreados

int main(int argc, char** argv) {
  std::vector<bench::RatioTarget> alvos = {
      {"BM_Encerramento5000/iterations:3", "BM_Encerramento5000_Floor/iterations:3", 5.0,
       "5,000 box and log rows inserted with prepared statements and one destination select per box, on "
       "SQLite in one transaction"},
  };
  for (const bench::RatioTarget& t : rastreados::Alvos()) alvos.push_back(t);
  const int falhas = bench::RunWithRatios(argc, argv, alvos);
  rastreados::Libera();
  encerramento.reset();
  std::filesystem::remove_all(Pasta());
  return falhas;
}
