// Receiving orders on a database stand-in file, each case against a floor
// measured in the same run, the ratios printed at the end. Every floor is
// plain C++ on the SQLite C API (and, for the spreadsheet, libzip), nothing
// of the system's code inside it, on the stand-in's own database file opened
// as the stand-in opens it (flags, pragmas, the attached side file).
//
// Closing: an order of 5,000 expected boxes (five products, the label-reading
// log on) closed through the detail form's button (B_EncerrarRecepcaoClick:
// the boxes read, per box a log row, its destination and the received box
// with its entry lot and the expected box it consumes, the header stamped,
// all in one transaction, then the header and the expected-against-received
// view read again). The floor does the same on the same typed tables: reads
// the header and the expected boxes (every value copied), then per box the
// log row, the destinations when the product changes, the received box, its
// entry lot and the consumed expected box, stamps the header, commits and
// reads the header and the view again. Both sides are checked for the rows
// they leave. Target: at most 5 times the floor.
//
// Traceability import, and its large workbooks: see the blocks of their own below.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "PisoSqlite.h"
#include "RatioReporter.h"
#include "platform/core/Env.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dispatch.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "receiving/U_OrdemRecebimento.h"
#include "receiving/PlanilhaRastreados.h"
#include "receiving/U_OrdemRecebimentoDetalhe.h"
#include "support/LibraryFixture.h"
#include "support/ScriptedInteraction.h"

namespace rastreados {
//! Releases the traceability import's library and folder, when it is there.
void Libera();
}  // namespace rastreados

namespace {

using bench::AbrePiso;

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
    // One library per process: the traceability import of the round before goes first.
    rastreados::Libera();
    std::filesystem::remove_all(Pasta());  // the file of an earlier round, filled again below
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

//! The rows a closing of the order leaves: boxes, log rows, entry lots, consumed
//! expected boxes and the header's release flag, as one text to compare.
const char* const kSqlResultadoEncerramento =
    "SELECT (SELECT COUNT(*) FROM KAVRO_VEN.ITEM_RECEPCAO_PRODUTO) || '/' || "
    "(SELECT COUNT(*) FROM KAVRO.LOG_LEITURA_ETIQUETA) || '/' || (SELECT COUNT(*) FROM KAVRO_PCP.LOTE_ENTRADA) || '/' || "
    "(SELECT COUNT(*) FROM KAVRO_VEN.CONSISTENCIA_ITEM_RECEPCAO WHERE ID_ITEM_RECEPCAO_PRODUTO IS NOT NULL) || '/' || "
    "(SELECT LIBERADA_RECEPCAO FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 1) FROM DUAL";
const std::string kEncerrada = std::to_string(kCaixas) + "/" + std::to_string(kCaixas) + "/" +
                               std::to_string(kCaixas) + "/" + std::to_string(kCaixas) + "/1";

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
    const std::string feito = a.lib->Scalar(kSqlResultadoEncerramento).AsString();
    a.ui.ClearRecords();
    state.ResumeTiming();
    if (feito != kEncerrada) state.SkipWithError(("the closing left " + feito).c_str());
  }
}
BENCHMARK(BM_Encerramento5000)->Unit(benchmark::kMillisecond)->Iterations(3);

void Executa(sqlite3* db, const char* sql) { bench::ExecutaPiso(db, sql); }

sqlite3_stmt* Prepara(sqlite3* db, const char* sql) { return bench::PreparaPiso(db, sql); }

//! A value read from SQLite, copied.
using Valor = std::variant<std::monostate, int64_t, double, std::string>;

//! Every value of the statement's current row, copied into linha.
void CopiaLinha(sqlite3_stmt* st, std::vector<Valor>& linha) {
  linha.clear();
  for (int i = 0; i < sqlite3_column_count(st); ++i) switch (sqlite3_column_type(st, i)) {
      case SQLITE_INTEGER: linha.emplace_back(static_cast<int64_t>(sqlite3_column_int64(st, i))); break;
      case SQLITE_FLOAT: linha.emplace_back(sqlite3_column_double(st, i)); break;
      case SQLITE_NULL: linha.emplace_back(); break;
      default:
        linha.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                       static_cast<size_t>(sqlite3_column_bytes(st, i))));
    }
}

//! All the rows of the statement (bound already), every value copied; the statement is reset.
std::vector<std::vector<Valor>> LeTudo(sqlite3_stmt* st) {
  std::vector<std::vector<Valor>> linhas;
  while (sqlite3_step(st) == SQLITE_ROW) CopiaLinha(st, linhas.emplace_back());
  sqlite3_reset(st);
  return linhas;
}

double Numero(const Valor& v) {
  if (const auto* i = std::get_if<int64_t>(&v)) return static_cast<double>(*i);
  if (const auto* d = std::get_if<double>(&v)) return *d;
  return 0;
}

//! Binds a copied value to the parameter n.
void Liga(sqlite3_stmt* st, int n, const Valor& v) {
  if (const auto* i = std::get_if<int64_t>(&v))
    sqlite3_bind_int64(st, n, *i);
  else if (const auto* d = std::get_if<double>(&v))
    sqlite3_bind_double(st, n, *d);
  else if (const auto* t = std::get_if<std::string>(&v))
    sqlite3_bind_text(st, n, t->data(), static_cast<int>(t->size()), SQLITE_STATIC);
  else
    sqlite3_bind_null(st, n);
}

//! The index of the first column named nome.
int Coluna(sqlite3_stmt* st, const char* nome) {
  for (int i = 0; i < sqlite3_column_count(st); ++i)
    if (std::strcmp(sqlite3_column_name(st, i), nome) == 0) return i;
  throw std::runtime_error(std::string("no column ") + nome);
}

//! Now as the stand-in's dates hold it: days since 30/12/1899, local time.
double Agora() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  const auto dias = std::chrono::sys_days(std::chrono::year(local.tm_year + 1900) / (local.tm_mon + 1) / local.tm_mday) -
                    std::chrono::sys_days(std::chrono::year(1899) / 12 / 30);
  return static_cast<double>(dias.count()) + (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) / 86400.0;
}

//! The station's name as the closing writes it: the client's name, else the host's first 15 characters, in capitals.
std::string Estacao() {
  const char* cliente = std::getenv("ClientName");
  std::string nome = cliente && std::strlen(cliente) >= 4 ? cliente : "";
  if (nome.empty()) {
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    nome = std::string(host).substr(0, 15);
  }
  for (char& c : nome) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return nome;
}

//! The floor's statements on the stand-in's own file (its typed tables, keys and indexes).
struct PisoEncerramento {
  sqlite3* db;
  sqlite3_stmt *cabecalho, *caixas, *destino, *log, *item, *lote, *consome, *carimba, *consistencia, *maiores;
  explicit PisoEncerramento(const std::string& caminho) : db(AbrePiso(caminho)) {
    cabecalho = Prepara(db, "SELECT * FROM \"KAVRO_VEN.RECEPCAO_PRODUTO\" WHERE \"ID_RECEPCAO_PRODUTO\" = ?1");
    // The expected boxes with the box received for each, its traced row and the traceability code
    // (SIF in 4 digits, slaughter or production date as DDMMYY, "ØØØØ"; no company here has a mask).
    caixas = Prepara(
        db,
        "SELECT CI.*, P.\"CODIGO_PRODUTO\", P.\"DESCRICAO_FATURAMENTO\", "
        "       P.\"CODIGO_PRODUTO\" || ' - ' || P.\"DESCRICAO_FATURAMENTO\" AS DESCRICAO_PRODUTO, "
        "       IRP.\"QUANTIDADE\" AS QUANTIDADE_RECEPCAO, IRP.\"PESO\" AS PESO_RECEPCAO, "
        "       EXISTS (SELECT 1 FROM \"KAVRO_VEN.COMPOSICAO\" CO WHERE CO.\"SEQUENCIAL_PRODUTO\" = "
        "CI.\"SEQUENCIAL_PRODUTO\") AS POSSUI_COMPOSICAO, "
        "       IRP.\"ID_RECEPCAO_PRODUTO\" AS RECEBIDA, IRP.\"ID_IDIOMA\", IRP.\"NUMERO_LOTE\", IRP.\"INCOMPLETA\", "
        "       IRP.\"ID_RECEPCAO_ITEM_RASTREADO\", "
        "       CASE WHEN PP.\"MASCARA_CODIGO_RASTREABILIDADE\" IS NULL THEN "
        "         substr(substr('0000' || COALESCE(CAST(RIR.\"SIF\" AS TEXT), CI.\"CODIGO_SIF\"), -4), 1, 4) || "
        "         strftime('%d%m', COALESCE(RIR.\"DATA_ABATE\", CI.\"DATA_ABATE\", CI.\"DATA_PRODUCAO\") + 2415018.5) || "
        "         substr(strftime('%Y', COALESCE(RIR.\"DATA_ABATE\", CI.\"DATA_ABATE\", CI.\"DATA_PRODUCAO\") + "
        "2415018.5), 3) || 'ØØØØ' END AS RASTREABILIDADE "
        "  FROM \"KAVRO_VEN.CONSISTENCIA_ITEM_RECEPCAO\" CI "
        "  JOIN \"KAVRO_VEN.PRODUTO\" P ON P.\"SEQUENCIAL_PRODUTO\" = CI.\"SEQUENCIAL_PRODUTO\" "
        "  LEFT JOIN \"KAVRO_VEN.ITEM_RECEPCAO_PRODUTO\" IRP "
        "    ON IRP.\"NUMERO_CAIXA\" = CI.\"NUMERO_CAIXA\" AND IRP.\"ID_RECEPCAO_PRODUTO\" = ?1 "
        "  LEFT JOIN \"KAVRO_PCP.RECEPCAO_ITEM_RASTREADO\" RIR "
        "    ON RIR.\"ID_RECEPCAO_ITEM_RASTREADO\" = IRP.\"ID_RECEPCAO_ITEM_RASTREADO\" "
        "  LEFT JOIN \"KAVRO_PCP.PARAMETROS\" PP ON PP.\"CODIGO_EMPRESA\" = CI.\"CODIGO_EMPRESA_DESTINO\" "
        " WHERE CI.\"NUMERO_DOCUMENTO\" = ?2 AND CI.\"SERIE\" = ?3 "
        " ORDER BY CI.\"SEQUENCIAL_PRODUTO\", CI.\"NUMERO_CAIXA\"");
    destino = Prepara(
        db,
        "SELECT D.\"ID_DESTINO_RECEPCAO_PRODUTO\", CASE WHEN D.\"TIPO_ESTOQUE\" = 'P' THEN 'OP ' || X.\"ID_TABELA_PCP\" "
        "       ELSE COALESCE(CA.\"DESCRICAO\", D.\"DESCRICAO\") END DESCRICAO_ESTOQUE, D.\"TIPO_ESTOQUE\", "
        "       X.\"ID_TABELA_PCP\", X.\"GANCHEIRA\", X.\"IMPRIMIR_ETIQUETA\", "
        "       CASE WHEN X.\"GANCHEIRA\" = 1 THEN X.\"QUANTIDADE_GANCHEIRA\" ELSE 1 END, "
        "       D.\"ID_ENDERECO_ALMOXARIFADO\", D.\"ID_CAMARA\", D.\"ATUALIZA_ESTOQUE\", COUNT(*) OVER () "
        "  FROM (SELECT IP.\"ID_DESTINO_RECEPCAO_PRODUTO\", IP.\"ID_TABELA_PCP\", IP.\"GANCHEIRA\", "
        "               IP.\"IMPRIMIR_ETIQUETA\", IP.\"QUANTIDADE_GANCHEIRA\" "
        "          FROM \"KAVRO_VEN.RECEPCAO_ITEM_PROGRAMADO\" IP "
        "          JOIN \"KAVRO_VEN.RECEPCAO_PRODUTO\" R ON R.\"ID_RECEPCAO_PRODUTO\" = IP.\"ID_RECEPCAO_PRODUTO\" "
        "         WHERE IP.\"ID_RECEPCAO_PRODUTO\" = ?1 AND IP.\"FORMA_ENTRADA\" = ?2 "
        "           AND COALESCE(IP.\"DATA_RECEPCAO\", R.\"DATA_RECEPCAO\") = ?3 "
        "           AND (?4 = 0 OR IP.\"SEQUENCIAL_PRODUTO\" = ?4) "
        "        UNION "
        "        SELECT FE.\"ID_DESTINO_RECEPCAO_PRODUTO\", FE.\"ID_TABELA_PCP\", FE.\"GANCHEIRA\", "
        "               FE.\"IMPRIMIR_ETIQUETA\", FE.\"QUANTIDADE_GANCHEIRA\" "
        "          FROM \"KAVRO_VEN.RECEPCAO_FORMA_ENTRADA\" FE "
        "          JOIN \"KAVRO_VEN.RECEPCAO_PRODUTO\" R ON R.\"ID_RECEPCAO_PRODUTO\" = FE.\"ID_RECEPCAO_PRODUTO\" "
        "         WHERE FE.\"ID_RECEPCAO_PRODUTO\" = ?1 AND FE.\"FORMA_ENTRADA\" = ?2 AND R.\"DATA_RECEPCAO\" = ?3) X "
        "  JOIN \"KAVRO_VEN.DESTINO_RECEPCAO_PRODUTO\" D "
        "    ON D.\"ID_DESTINO_RECEPCAO_PRODUTO\" = X.\"ID_DESTINO_RECEPCAO_PRODUTO\" "
        "  LEFT JOIN \"KAVRO_MAT.CAMARA\" CA ON CA.\"ID_CAMARA\" = D.\"ID_CAMARA\" ORDER BY 2");
    log = Prepara(db,
                  "INSERT INTO \"KAVRO.LOG_LEITURA_ETIQUETA\" (\"ID_LOG_LEITURA_ETIQUETA\", \"USUARIO\", \"DATA\", "
                  "\"TERMINAL\", \"CODBAR\", \"CHAVE\", \"PROCESSO\") VALUES (?1, ?2, ?3, ?4, ?5, ?6, 'RECEPCAO')");
    item = Prepara(
        db,
        "INSERT INTO \"KAVRO_VEN.ITEM_RECEPCAO_PRODUTO\" (\"ID_ITEM_RECEPCAO_PRODUTO\", \"ID_RECEPCAO_PRODUTO\", "
        "\"SEQUENCIAL_PRODUTO\", \"NUMERO_CAIXA\", \"CODIGO_ALMOXARIFADO\", \"QUANTIDADE\", \"PESO\", \"FORMA_ENTRADA\", "
        "\"USUARIO\", \"DATA_PRODUCAO\", \"DATA_ABATE\", \"DATA_VALIDADE\", \"ID_DESTINO_RECEPCAO_PRODUTO\", "
        "\"TARA_TOTAL\", \"TARA_EMBALAGEM\", \"TARA_CAIXA\", \"SIF\", \"NUMERO_NOTA_ENTRADA\", \"NOME_TERMINAL\", "
        "\"DATA_RECEPCIONADA\") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, "
        "?18, ?19, ?20)");
    // What the database does for each received box: its entry lot, and the expected box it consumes.
    lote = Prepara(db,
                   "INSERT INTO \"KAVRO_PCP.LOTE_ENTRADA\" (\"ID_LOTE_ENTRADA\", \"ID_ITEM_RECEPCAO_PRODUTO\", "
                   "\"SEQUENCIAL_PRODUTO\", \"CODIGO_SIF\", \"QUANTIDADE\", \"PESO\") VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    consome = Prepara(db,
                      "UPDATE \"KAVRO_VEN.CONSISTENCIA_ITEM_RECEPCAO\" SET \"ID_ITEM_RECEPCAO_PRODUTO\" = ?1 "
                      "WHERE \"NUMERO_CAIXA\" = ?2 AND \"ID_ITEM_RECEPCAO_PRODUTO\" IS NULL "
                      "AND (?3 IS NULL OR \"NUMERO_DOCUMENTO\" = ?3)");
    carimba = Prepara(db,
                      "UPDATE \"KAVRO_VEN.RECEPCAO_PRODUTO\" SET \"DATA_LIBERACAO_RECEPCAO\" = ?2, "
                      "\"USUARIO_LIBERACAO_RECEPCAO\" = ?3, \"LIBERADA_RECEPCAO\" = 1, \"DATA_ENCERRAMENTO\" = ?4, "
                      "\"USUARIO_ENCERRAMENTO\" = ?3 WHERE \"ID_RECEPCAO_PRODUTO\" = ?1");
    // The order's expected against received boxes per product, shown again after the closing.
    consistencia = Prepara(
        db,
        "SELECT SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO_FATURAMENTO, SUM(PESO_CONS), SUM(QUANTIDADE_CONS), "
        "       SUM(PESO_REC), SUM(QUANTIDADE_REC) "
        "  FROM (SELECT C.\"SEQUENCIAL_PRODUTO\", P.\"CODIGO_PRODUTO\", P.\"DESCRICAO_FATURAMENTO\", "
        "               COALESCE(C.\"PESO\", 0) PESO_CONS, COALESCE(C.\"QUANTIDADE\", 1) QUANTIDADE_CONS, "
        "               0 PESO_REC, 0 QUANTIDADE_REC "
        "          FROM \"KAVRO_VEN.CONSISTENCIA_ITEM_RECEPCAO\" C "
        "          JOIN \"KAVRO_VEN.PRODUTO\" P ON P.\"SEQUENCIAL_PRODUTO\" = C.\"SEQUENCIAL_PRODUTO\" "
        "         WHERE C.\"NUMERO_DOCUMENTO\" = ?2 AND C.\"SERIE\" = ?3 "
        "        UNION ALL "
        "        SELECT I.\"SEQUENCIAL_PRODUTO\", P.\"CODIGO_PRODUTO\", P.\"DESCRICAO_FATURAMENTO\", 0, 0, "
        "               COALESCE(I.\"PESO\", 0), COALESCE(I.\"QUANTIDADE\", 1) "
        "          FROM \"KAVRO_VEN.ITEM_RECEPCAO_PRODUTO\" I "
        "          JOIN \"KAVRO_VEN.RECEPCAO_PRODUTO\" R "
        "            ON R.\"ID_RECEPCAO_PRODUTO\" = I.\"ID_RECEPCAO_PRODUTO\" AND R.\"TIPO_RECEPCAO\" <> 'D' "
        "          JOIN \"KAVRO_VEN.RECEPCAO_ITEM_PROGRAMADO\" IP ON IP.\"ID_RECEPCAO_PRODUTO\" = R.\"ID_RECEPCAO_PRODUTO\" "
        "           AND IP.\"SEQUENCIAL_PRODUTO\" = I.\"SEQUENCIAL_PRODUTO\" AND IP.\"FORMA_ENTRADA\" = 'L' "
        "          JOIN \"KAVRO_VEN.PRODUTO\" P ON P.\"SEQUENCIAL_PRODUTO\" = I.\"SEQUENCIAL_PRODUTO\" "
        "         WHERE I.\"ID_RECEPCAO_PRODUTO\" = ?1) "
        " GROUP BY SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO_FATURAMENTO ORDER BY DESCRICAO_FATURAMENTO");
    // The next keys of the rows the closing writes.
    maiores = Prepara(db,
                      "SELECT (SELECT COALESCE(MAX(\"ID_LOG_LEITURA_ETIQUETA\"), 0) FROM \"KAVRO.LOG_LEITURA_ETIQUETA\"), "
                      "(SELECT COALESCE(MAX(\"ID_ITEM_RECEPCAO_PRODUTO\"), 0) FROM \"KAVRO_VEN.ITEM_RECEPCAO_PRODUTO\"), "
                      "(SELECT COALESCE(MAX(\"ID_LOTE_ENTRADA\"), 0) FROM \"KAVRO_PCP.LOTE_ENTRADA\")");
  }
  ~PisoEncerramento() {
    for (sqlite3_stmt* st : {cabecalho, caixas, destino, log, item, lote, consome, carimba, consistencia, maiores})
      sqlite3_finalize(st);
    sqlite3_close(db);
  }

  //! The order as it was before any closing.
  void Reabre() {
    Executa(db,
            "BEGIN; DELETE FROM \"KAVRO_VEN.ITEM_RECEPCAO_PRODUTO\"; DELETE FROM \"KAVRO.LOG_LEITURA_ETIQUETA\"; "
            "DELETE FROM \"KAVRO_PCP.LOTE_ENTRADA\"; "
            "UPDATE \"KAVRO_VEN.CONSISTENCIA_ITEM_RECEPCAO\" SET \"ID_ITEM_RECEPCAO_PRODUTO\" = NULL; "
            "UPDATE \"KAVRO_VEN.RECEPCAO_PRODUTO\" SET \"LIBERADA_RECEPCAO\" = 0, \"DATA_LIBERACAO_RECEPCAO\" = NULL, "
            "\"USUARIO_LIBERACAO_RECEPCAO\" = NULL, \"DATA_ENCERRAMENTO\" = NULL, \"USUARIO_ENCERRAMENTO\" = NULL; "
            "COMMIT");
  }

  //! Closes order 1 as the button does; the boxes received.
  int Encerra(const std::string& usuario, const std::string& terminal) {
    // The header and the expected boxes of its invoice, every value copied.
    sqlite3_bind_int(cabecalho, 1, 1);
    std::vector<std::vector<Valor>> cab = LeTudo(cabecalho);
    const std::vector<Valor>& c = cab.at(0);
    auto campo = [&](const char* nome) -> const Valor& {
      return c[static_cast<size_t>(Coluna(cabecalho, nome))];
    };
    const Valor idOrdem = campo("ID_RECEPCAO_PRODUTO"), nota = campo("NUMERO_NOTA_ENTRADA"),
                serie = campo("SERIE"), forma = campo("FORMA_ENTRADA"), almoxarifado = campo("CODIGO_ALMOXARIFADO"),
                dataRecepcao = campo("DATA_RECEPCAO");
    Liga(caixas, 1, idOrdem);
    Liga(caixas, 2, nota);
    Liga(caixas, 3, serie);
    const std::vector<std::vector<Valor>> esperadas = LeTudo(caixas);
    const int kRecebida = Coluna(caixas, "RECEBIDA"), kNumero = Coluna(caixas, "NUMERO_CAIXA"),
              kProduto = Coluna(caixas, "SEQUENCIAL_PRODUTO"), kQuantidade = Coluna(caixas, "QUANTIDADE"),
              kPeso = Coluna(caixas, "PESO"), kTaraTotal = Coluna(caixas, "TARA_TOTAL"),
              kTaraEmbalagem = Coluna(caixas, "TARA_EMBALAGEM"), kTaraCaixa = Coluna(caixas, "TARA_CAIXA"),
              kProducao = Coluna(caixas, "DATA_PRODUCAO"), kAbate = Coluna(caixas, "DATA_ABATE"),
              kValidade = Coluna(caixas, "DATA_VALIDADE"), kSif = Coluna(caixas, "CODIGO_SIF");
    const std::string chave = std::to_string(static_cast<int64_t>(Numero(idOrdem)));
    Executa(db, "BEGIN");
    sqlite3_step(maiores);
    int64_t proximoLog = sqlite3_column_int64(maiores, 0) + 1, proximoItem = sqlite3_column_int64(maiores, 1) + 1,
            proximoLote = sqlite3_column_int64(maiores, 2) + 1;
    sqlite3_reset(maiores);
    const double agora = Agora();
    Valor produtoDestino;
    bool temDestino = false;
    int64_t idDestino = 0;
    int recebidas = 0;
    for (const auto& cx : esperadas) {
      if (!std::holds_alternative<std::monostate>(cx[static_cast<size_t>(kRecebida)])) continue;
      const Valor& numero = cx[static_cast<size_t>(kNumero)];
      sqlite3_bind_int64(log, 1, proximoLog++);
      sqlite3_bind_text(log, 2, usuario.data(), static_cast<int>(usuario.size()), SQLITE_STATIC);
      sqlite3_bind_double(log, 3, agora);
      sqlite3_bind_text(log, 4, terminal.data(), static_cast<int>(terminal.size()), SQLITE_STATIC);
      Liga(log, 5, numero);
      sqlite3_bind_text(log, 6, chave.data(), static_cast<int>(chave.size()), SQLITE_STATIC);
      if (sqlite3_step(log) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
      sqlite3_reset(log);
      // The destinations are read again when the product changes.
      const Valor& produto = cx[static_cast<size_t>(kProduto)];
      if (!temDestino || produto != produtoDestino) {
        Liga(destino, 1, idOrdem);
        Liga(destino, 2, forma);
        Liga(destino, 3, dataRecepcao);
        Liga(destino, 4, produto);
        const std::vector<std::vector<Valor>> destinos = LeTudo(destino);
        idDestino = destinos.empty() ? 0 : static_cast<int64_t>(Numero(destinos[0][0]));
        produtoDestino = produto;
        temDestino = true;
      }
      const int64_t id = proximoItem++;
      sqlite3_bind_int64(item, 1, id);
      Liga(item, 2, idOrdem);
      Liga(item, 3, produto);
      Liga(item, 4, numero);
      Liga(item, 5, almoxarifado);
      Liga(item, 6, cx[static_cast<size_t>(kQuantidade)]);
      Liga(item, 7, cx[static_cast<size_t>(kPeso)]);
      Liga(item, 8, forma);
      sqlite3_bind_text(item, 9, usuario.data(), static_cast<int>(usuario.size()), SQLITE_STATIC);
      // The dates go in as days, as the day/month/year text the closing writes reads back.
      for (auto [n, col] : {std::pair{10, kProducao}, {11, kAbate}, {12, kValidade}}) {
        const Valor& d = cx[static_cast<size_t>(col)];
        if (std::holds_alternative<std::monostate>(d))
          sqlite3_bind_null(item, n);
        else
          sqlite3_bind_double(item, n, std::floor(Numero(d)));
      }
      sqlite3_bind_double(item, 13, static_cast<double>(idDestino));
      Liga(item, 14, cx[static_cast<size_t>(kTaraTotal)]);
      Liga(item, 15, cx[static_cast<size_t>(kTaraEmbalagem)]);
      Liga(item, 16, cx[static_cast<size_t>(kTaraCaixa)]);
      Liga(item, 17, cx[static_cast<size_t>(kSif)]);
      Liga(item, 18, nota);
      sqlite3_bind_text(item, 19, terminal.data(), static_cast<int>(terminal.size()), SQLITE_STATIC);
      Liga(item, 20, dataRecepcao);
      if (sqlite3_step(item) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
      sqlite3_reset(item);
      sqlite3_bind_int64(lote, 1, proximoLote++);
      sqlite3_bind_int64(lote, 2, id);
      Liga(lote, 3, produto);
      Liga(lote, 4, cx[static_cast<size_t>(kSif)]);
      Liga(lote, 5, cx[static_cast<size_t>(kQuantidade)]);
      Liga(lote, 6, cx[static_cast<size_t>(kPeso)]);
      if (sqlite3_step(lote) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
      sqlite3_reset(lote);
      sqlite3_bind_int64(consome, 1, id);
      Liga(consome, 2, numero);
      Liga(consome, 3, nota);
      if (sqlite3_step(consome) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
      sqlite3_reset(consome);
      ++recebidas;
    }
    // The header stamped released and closed (the closing date without its time).
    Liga(carimba, 1, idOrdem);
    sqlite3_bind_double(carimba, 2, agora);
    sqlite3_bind_text(carimba, 3, usuario.data(), static_cast<int>(usuario.size()), SQLITE_STATIC);
    sqlite3_bind_double(carimba, 4, std::floor(agora));
    if (sqlite3_step(carimba) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
    sqlite3_reset(carimba);
    Executa(db, "COMMIT");
    // The header and the expected-against-received view read again.
    sqlite3_bind_int(cabecalho, 1, 1);
    if (LeTudo(cabecalho).size() != 1) throw std::runtime_error("the header went away");
    Liga(consistencia, 1, idOrdem);
    Liga(consistencia, 2, nota);
    Liga(consistencia, 3, serie);
    if (LeTudo(consistencia).size() != static_cast<size_t>(kProdutos)) throw std::runtime_error("the view lost products");
    return recebidas;
  }
};

void BM_Encerramento5000_Floor(benchmark::State& state) {
  AmbienteEncerramento& a = PreparaEncerramento();
  const std::string usuario = "KAVRO_TESTE", terminal = Estacao();
  try {
    PisoEncerramento p(Pasta() + "/standin.db");
    for (auto _ : state) {
      state.PauseTiming();
      p.Reabre();
      state.ResumeTiming();
      const int recebidas = p.Encerra(usuario, terminal);
      state.PauseTiming();
      const std::string feito = a.lib->Scalar(kSqlResultadoEncerramento).AsString();
      state.ResumeTiming();
      if (recebidas != kCaixas || feito != kEncerrada) {
        state.SkipWithError(("the floor's closing left " + feito).c_str());
        break;
      }
    }
    p.Reabre();
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}
BENCHMARK(BM_Encerramento5000_Floor)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// --- Traceability import ----------------------------------------------------------------------------------
//
// A 5,000-row XLSX traceability spreadsheet imported through the detail
// form's import button (file read, header check, per row: the product,
// species, age, race and reason lookups, the repeated-sequence count, a
// sequence value and the insert; the file's stamp; one transaction; then the
// tab's traced rows read again). The floor reads the same file itself (the
// package with libzip, the sheet's and the shared strings' XML with the
// standard library), checks the header, does the same lookups, counts and
// inserts with statements prepared once, stamps the file on the order in one
// transaction and reads the tab's rows again (every value copied), on the
// same database file. Its rows are checked against the import's (column
// sums). The imported rows are deleted before each run, outside the timing.
// Target: the import at most 3 times its floor.
namespace rastreados {

constexpr int kLinhas = 5000;

struct Ambiente {
  std::filesystem::path pasta = std::filesystem::temp_directory_path() / "bench_receiving_rastreados";
  std::string banco, planilha;
  std::unique_ptr<testsupport::LibraryFixture> lib;
};
std::unique_ptr<Ambiente> ambiente;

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
           "INSERT INTO KAVRO_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, ID_ENTIDADE, DATA_RECEPCAO, "
           "TIPO_RECEPCAO, FORMA_ENTRADA, CODIGO_ALMOXARIFADO, TIPO_RASTREABILIDADE, UTILIZA_RASTREABILIDADE_ABATE, "
           "UTILIZA_SEQUENCIA_PECA_BANDA, ID_DESTINO_ABATE) VALUES (1, 1, 1, TRUNC(SYSDATE), 'C', 'L', 10, 'A', 1, 1, 1)",
       })
    fx.Exec(sql);
  for (const char* sql : planilha_rastreados::kCadastros) fx.Exec(sql);
  planilha_rastreados::EscreveXlsx(ambiente->planilha, kLinhas);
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

//! The imported rows and the order's stamp summed column by column, to hold
//! the floor's rows against the import's.
std::string Resumo(testsupport::LibraryFixture& fx) {
  return fx.Scalar("SELECT COUNT(*) || '/' || SUM(SEQUENCIA_ABATE) || '/' || SUM(BANDA) || '/' || SUM(SIF) || '/' || "
                   "SUM(DATA_ABATE) || '/' || SUM(ID_ESPECIE) || '/' || SUM(ID_IDADE) || '/' || SUM(ID_RACA) || '/' || "
                   "ROUND(SUM(VALOR_PH), 6) || '/' || SUM(MATURACAO_SANITARIA) || '/' || SUM(SEQUENCIAL_PRODUTO) || '/' || "
                   "SUM(LENGTH(SEXO || DIA || MOTIVO_DESCLASSIFICACAO)) || '/' || SUM(INSTR(SEXO, 'M')) || '/' || "
                   "SUM(INSTR(MOTIVO_DESCLASSIFICACAO, 'HEM')) || '/' || "
                   "(SELECT LENGTH(ARQUIVO_RASTREADOS) || USUARIO_IMPORTACAO_RASTREADOS FROM KAVRO_VEN.RECEPCAO_PRODUTO "
                   "WHERE ID_RECEPCAO_PRODUTO = 1) "
                   "FROM KAVRO_PCP.RECEPCAO_ITEM_RASTREADO WHERE ORIGEM = 'I'")
      .AsString();
}
std::string resumoDaImportacao;  // of the import's last run, when it ran

//! The resident memory of this process (VmRSS) or its peak since the last
//! ZeraPico (VmHWM), in kB.
long long Memoria(const char* campo) {
  std::ifstream status("/proc/self/status");
  for (std::string linha; std::getline(status, linha);)
    if (linha.rfind(campo, 0) == 0) return std::strtoll(linha.c_str() + std::strlen(campo), nullptr, 10);
  return 0;
}
void ZeraPico() { std::ofstream("/proc/self/clear_refs") << "5"; }

//! Each run of state: the order's traced rows deleted (untimed), then arquivo
//! imported through the detail form's button, which must leave linhas rows;
//! resumo, when given, takes the rows' summary. Counter MB: the resident
//! memory the import added at its peak, the most of the runs.
void ImportaPeloBotao(benchmark::State& state, const std::string& arquivo, long long linhas, std::string* resumo) {
  Ambiente& a = Prepara();
  testsupport::ScriptedInteraction ui_;
  F_OrdemRecebimento = ui::CreateForm<TF_OrdemRecebimento>(&ui::App());
  F_OrdemRecebimento->Show();
  F_OrdemRecebimento->MainTable->Locate("ID_RECEPCAO_PRODUTO", core::Variant(1));
  double megas = 0;
  ui_.OnModal("F_OrdemRecebimentoDetalhe", [&](ui::Form& f) {
    auto& d = static_cast<TF_OrdemRecebimentoDetalhe&>(f);
    for (auto _ : state) {
      state.PauseTiming();
      a.lib->Exec("DELETE FROM KAVRO_PCP.RECEPCAO_ITEM_RASTREADO");
      ui_.Answer(ui::mrYes);
      ui_.File(arquivo);
      ZeraPico();
      const long long antes = Memoria("VmRSS:");
      state.ResumeTiming();
      try {
        d.Btn_ImportaExcelClick(d.Btn_ImportaExcel);
      } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        break;
      }
      state.PauseTiming();
      megas = std::max(megas, static_cast<double>(Memoria("VmHWM:") - antes) / 1024);
      const long long importadas = Importadas(*a.lib);
      if (resumo != nullptr) *resumo = Resumo(*a.lib);
      state.ResumeTiming();
      if (importadas != linhas) {
        state.SkipWithError("the import lost rows");
        break;
      }
    }
    if (d.Cabecalho().State() != data::dsBrowse) d.Cabecalho().Cancel();
  });
  ui::user::Click(*F_OrdemRecebimento->B_Altera);
  F_OrdemRecebimento->Free();
  state.counters["MB"] = megas;
}

void BM_ImportaRastreados(benchmark::State& state) {
  ImportaPeloBotao(state, Prepara().planilha, kLinhas, &resumoDaImportacao);
}
BENCHMARK(BM_ImportaRastreados)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- The floor's reading of the spreadsheet: libzip for the package, the standard library for the XML ----

//! One member of the package, whole.
std::string Membro(zip_t* zip, const char* nome) {
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat(zip, nome, 0, &st) != 0) throw std::runtime_error(std::string("no ") + nome + " in the file");
  std::string texto(static_cast<size_t>(st.size), '\0');
  zip_file_t* f = zip_fopen(zip, nome, 0);
  if (!f) throw std::runtime_error(std::string("cannot read ") + nome);
  const zip_int64_t lidos = zip_fread(f, texto.data(), texto.size());
  zip_fclose(f);
  if (lidos != static_cast<zip_int64_t>(texto.size())) throw std::runtime_error(std::string("cannot read ") + nome);
  return texto;
}

//! An attribute's value inside a tag's text; empty when absent.
std::string_view Atributo(std::string_view tag, std::string_view nome) {
  size_t p = 0;
  while ((p = tag.find(nome, p)) != std::string_view::npos) {
    const bool inicio = p > 0 && (tag[p - 1] == ' ' || tag[p - 1] == '\t' || tag[p - 1] == '\n');
    const size_t igual = p + nome.size();
    if (inicio && igual + 1 < tag.size() && tag[igual] == '=' && (tag[igual + 1] == '"' || tag[igual + 1] == '\'')) {
      const size_t fim = tag.find(tag[igual + 1], igual + 2);
      return tag.substr(igual + 2, fim - igual - 2);
    }
    p = igual;
  }
  return {};
}

//! XML text with its five entities and character references decoded, appended to destino.
void Decodifica(std::string_view t, std::string& destino) {
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] != '&') {
      destino += t[i];
      continue;
    }
    const size_t fim = t.find(';', i);
    const std::string_view e = t.substr(i + 1, fim - i - 1);
    if (e == "amp") destino += '&';
    else if (e == "lt") destino += '<';
    else if (e == "gt") destino += '>';
    else if (e == "quot") destino += '"';
    else if (e == "apos") destino += '\'';
    else if (!e.empty() && e[0] == '#') {
      unsigned long c = e.size() > 1 && (e[1] == 'x' || e[1] == 'X') ? std::stoul(std::string(e.substr(2)), nullptr, 16)
                                                                     : std::stoul(std::string(e.substr(1)));
      if (c < 0x80) destino += static_cast<char>(c);
      else if (c < 0x800) destino += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
      else if (c < 0x10000)
        destino += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                    static_cast<char>(0x80 | (c & 0x3F))};
      else
        destino += {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
                    static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
    }
    i = fim;
  }
}

//! The text of every <t> element between de and ate, decoded.
std::string TextoDosT(std::string_view xml) {
  std::string texto;
  size_t p = 0;
  while ((p = xml.find("<t", p)) != std::string_view::npos) {
    const size_t fimTag = xml.find('>', p);
    if (xml[p + 2] != '>' && xml[p + 2] != ' ') {
      p = fimTag;
      continue;
    }
    if (xml[fimTag - 1] == '/') {  // <t/>
      p = fimTag;
      continue;
    }
    const size_t fim = xml.find("</t>", fimTag);
    Decodifica(xml.substr(fimTag + 1, fim - fimTag - 1), texto);
    p = fim + 4;
  }
  return texto;
}

//! The first sheet of an XLSX file: its cells as text by row and column (1-based).
struct Folha {
  std::vector<std::vector<std::string>> linhas;  // [row - 1][column - 1]
  int UltimaLinha() const { return static_cast<int>(linhas.size()); }
  const std::string& Celula(int linha, int coluna) const {
    static const std::string vazia;
    if (linha < 1 || linha > UltimaLinha()) return vazia;
    const auto& l = linhas[static_cast<size_t>(linha - 1)];
    return coluna >= 1 && coluna <= static_cast<int>(l.size()) ? l[static_cast<size_t>(coluna - 1)] : vazia;
  }
};

Folha LeFolha(const std::string& arquivo) {
  int erro = 0;
  zip_t* zip = zip_open(arquivo.c_str(), ZIP_RDONLY, &erro);
  if (!zip) throw std::runtime_error("the file is no XLSX package");
  const std::unique_ptr<zip_t, int (*)(zip_t*)> fecha(zip, &zip_close);
  // The first sheet of the workbook, through its relationship.
  const std::string livro = Membro(zip, "xl/workbook.xml"), relacoes = Membro(zip, "xl/_rels/workbook.xml.rels");
  const size_t sheet = livro.find("<sheet ");
  const std::string_view tagFolha(livro.data() + sheet, livro.find('>', sheet) - sheet);
  const std::string id(Atributo(tagFolha, "r:id"));
  std::string alvo;
  for (size_t p = relacoes.find("<Relationship "); p != std::string::npos; p = relacoes.find("<Relationship ", p + 1)) {
    const std::string_view tag(relacoes.data() + p, relacoes.find('>', p) - p);
    if (Atributo(tag, "Id") == id) alvo = std::string(Atributo(tag, "Target"));
  }
  if (alvo.empty()) throw std::runtime_error("the workbook names no sheet");
  if (alvo[0] == '/') alvo.erase(0, 1);
  else alvo = "xl/" + alvo;
  // The shared strings, in order.
  std::vector<std::string> comuns;
  if (zip_name_locate(zip, "xl/sharedStrings.xml", 0) >= 0) {
    const std::string xml = Membro(zip, "xl/sharedStrings.xml");
    for (size_t p = xml.find("<si"); p != std::string::npos; p = xml.find("<si", p + 1)) {
      const size_t fim = xml.find("</si>", p);
      comuns.push_back(TextoDosT(std::string_view(xml).substr(p, fim - p)));
      p = fim;
    }
  }
  // The cells: a shared string, an inline string, or a value's text as written.
  Folha folha;
  const std::string xml = Membro(zip, alvo.c_str());
  const std::string_view x(xml);
  for (size_t p = x.find("<c "); p != std::string_view::npos; p = x.find("<c ", p + 1)) {
    const size_t fimTag = x.find('>', p);
    const std::string_view tag = x.substr(p, fimTag - p);
    const std::string_view ref = Atributo(tag, "r"), tipo = Atributo(tag, "t");
    int coluna = 0, linha = 0;
    size_t i = 0;
    for (; i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z'; ++i) coluna = coluna * 26 + (ref[i] - 'A' + 1);
    std::from_chars(ref.data() + i, ref.data() + ref.size(), linha);
    if (linha < 1 || coluna < 1) throw std::runtime_error("a cell without its place");
    std::string texto;
    if (x[fimTag - 1] != '/') {
      const size_t fim = x.find("</c>", fimTag);
      const std::string_view corpo = x.substr(fimTag + 1, fim - fimTag - 1);
      if (tipo == "inlineStr") {
        texto = TextoDosT(corpo);
      } else if (const size_t v = corpo.find("<v>"); v != std::string_view::npos) {
        const std::string_view valor = corpo.substr(v + 3, corpo.find("</v>", v) - v - 3);
        if (tipo == "s") {
          size_t n = 0;
          std::from_chars(valor.data(), valor.data() + valor.size(), n);
          texto = comuns.at(n);
        } else {
          Decodifica(valor, texto);
        }
      }
      p = fim;
    }
    if (folha.linhas.size() < static_cast<size_t>(linha)) folha.linhas.resize(static_cast<size_t>(linha));
    auto& l = folha.linhas[static_cast<size_t>(linha - 1)];
    if (l.size() < static_cast<size_t>(coluna)) l.resize(static_cast<size_t>(coluna));
    l[static_cast<size_t>(coluna - 1)] = std::move(texto);
  }
  return folha;
}

// ---- The floor's import ----------------------------------------------------------------------------------

//! One prepared statement, reset and rebound per use.
struct Comando {
  sqlite3* db;
  sqlite3_stmt* st = nullptr;
  Comando(sqlite3* d, const std::string& sql) : db(d) {
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
  }
  ~Comando() { sqlite3_finalize(st); }
  //! The first column of the first row for the text bound to ?1, copied; a null value without a row.
  //! The statement is reset at once, so it holds no read of the file between uses.
  Valor Primeira(std::string_view texto) {
    sqlite3_bind_text(st, 1, texto.data(), static_cast<int>(texto.size()), SQLITE_STATIC);
    Valor v;
    if (sqlite3_step(st) == SQLITE_ROW) {
      std::vector<Valor> linha;
      CopiaLinha(st, linha);
      v = std::move(linha.at(0));
    }
    sqlite3_reset(st);
    return v;
  }
  //! The first column of the first row as a number; 0 without a row.
  double Id(std::string_view texto) { return Numero(Primeira(texto)); }
  void Passo() {
    if (sqlite3_step(st) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
    sqlite3_reset(st);
  }
};

std::string_view Apara(std::string_view v) {
  while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
  while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
  return v;
}

std::string Maiusculas(std::string_view v) {
  std::string r(v);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

double NumeroDe(std::string_view v) {
  v = Apara(v);
  double d = 0;
  const auto [fim, erro] = std::from_chars(v.data(), v.data() + v.size(), d);
  if (erro != std::errc() || fim != v.data() + v.size()) throw std::runtime_error("'" + std::string(v) + "' is no number");
  return d;
}

//! The floor's statements on the stand-in's own file, prepared once.
struct PisoRastreados {
  sqlite3* db;
  Comando existem, exclui, produto, especie, idade, raca, motivo, repetida, insere, carimba, grade, maior;
  explicit PisoRastreados(const std::string& banco)
      : db(AbrePiso(banco)),
        existem(db, "SELECT COUNT(RI.\"ORIGEM\") FROM \"KAVRO_PCP.RECEPCAO_ITEM_RASTREADO\" RI "
                    "WHERE RI.\"ORIGEM\" = 'I' AND RI.\"ID_RECEPCAO_PRODUTO\" = ?1"),
        exclui(db, "DELETE FROM \"KAVRO_PCP.RECEPCAO_ITEM_RASTREADO\" WHERE \"ID_RECEPCAO_PRODUTO\" = ?1 "
                   "AND \"ORIGEM\" = 'I'"),
        produto(db, "SELECT \"SEQUENCIAL_PRODUTO\" FROM \"KAVRO_VEN.PRODUTO\" WHERE UPPER(\"CODIGO_PRODUTO\") = "
                    "UPPER(?1) AND \"TIPO_CLASSIFICACAO\" = 'CCO'"),
        especie(db, "SELECT \"ID_ESPECIE_GADO\" FROM \"KAVRO_PEC.ESPECIE_GADO\" WHERE UPPER(\"DESCRICAO\") = UPPER(?1)"),
        idade(db, "SELECT \"ID_IDADE\" FROM \"KAVRO_PEC.IDADE\" WHERE UPPER(\"DESCRICAO\") = UPPER(?1)"),
        raca(db, "SELECT \"ID_RACA\" FROM \"KAVRO_PEC.RACA\" WHERE UPPER(\"DESCRICAO\") = UPPER(?1)"),
        motivo(db, "SELECT \"SIGLA\" FROM \"KAVRO_PEC.MOTIVO_DESCLASSIFICACAO\" WHERE UPPER(\"DESCRICAO\") = "
                   "UPPER(?1) AND \"ATIVO\" = 1"),
        repetida(db, "SELECT COUNT(1) FROM \"KAVRO_PCP.RECEPCAO_ITEM_RASTREADO\" WHERE \"ORIGEM\" = 'I' "
                     "AND \"SEQUENCIA_ABATE\" = ?1 AND \"ID_RECEPCAO_PRODUTO\" = ?2"),
        insere(db, "INSERT INTO \"KAVRO_PCP.RECEPCAO_ITEM_RASTREADO\" (\"ID_RECEPCAO_ITEM_RASTREADO\", "
                   "\"ID_RECEPCAO_PRODUTO\", \"SIF\", \"DATA_ABATE\", \"SEQUENCIA_ABATE\", \"ID_ESPECIE\", \"SEXO\", "
                   "\"ID_IDADE\", \"RESULTADO_CLASSIFICACAO\", \"MATURACAO_SANITARIA\", \"SEQUENCIAL_PRODUTO\", \"DIA\", "
                   "\"BANDA\", \"ID_RACA\", \"MOTIVO_DESCLASSIFICACAO\", \"VALOR_PH\", \"ORIGEM\") VALUES (?1, ?2, ?3, ?4, "
                   "?5, ?6, ?7, ?8, NULL, ?9, ?10, ?11, ?12, ?13, ?14, ?15, 'I')"),
        carimba(db, "UPDATE \"KAVRO_VEN.RECEPCAO_PRODUTO\" SET \"ARQUIVO_RASTREADOS\" = ?1, "
                    "\"USUARIO_IMPORTACAO_RASTREADOS\" = ?2, \"DATA_IMPORTACAO_RASTREADOS\" = ?3 "
                    "WHERE \"ID_RECEPCAO_PRODUTO\" = ?4"),
        // The order's traced rows as the tab shows them, read again after the import.
        grade(db,
              "SELECT 0 SELECIONA, IR.\"ID_RECEPCAO_ITEM_RASTREADO\", IR.\"ID_RECEPCAO_PRODUTO\", IR.\"SEQUENCIA_ABATE\", "
              "IR.\"BANDA\", IR.\"DIA\", IR.\"SEQUENCIAL_PRODUTO\", IR.\"SIF\", IR.\"DATA_ABATE\", IR.\"ID_ESPECIE\", "
              "IR.\"SEXO\", IR.\"ID_IDADE\", IR.\"VALOR_PH\", IR.\"ID_RACA\", IR.\"MATURACAO_SANITARIA\", "
              "IR.\"RESULTADO_CLASSIFICACAO\", IR.\"MOTIVO_DESCLASSIFICACAO\", IR.\"ID_CONSISTENCIA_ITEM_RECEPCAO\", "
              "IR.\"ORIGEM\", IR.\"LOTE\", IR.\"TIPO\", IR.\"DOCUMENTO\", IR.\"DATA_PRODUCAO\", IR.\"DATA_VALIDADE\", "
              "IR.\"QUANTIDADE\", IR.\"PESO\", P.\"CODIGO_PRODUTO\", P.\"DESCRICAO\", P.\"PESO_LIQUIDO\", "
              "P.\"CODIGO_UNIDADE_MEDIDA\", EG.\"DESCRICAO\", EG.\"SEXO\", "
              "CASE EG.\"SEXO\" WHEN 'F' THEN 'FEMEA' ELSE 'MACHO' END, ID.\"CODIGO_IDADE\", ID.\"DESCRICAO\", "
              "RA.\"CODIGO_RACA\", RA.\"DESCRICAO\", MD.\"DESCRICAO\", "
              "(SELECT COUNT(*) FROM \"KAVRO_PCP.RECEPCAO_ITEM_RASTREADO\" X "
              "   JOIN \"KAVRO_VEN.PRODUTO\" XP ON XP.\"SEQUENCIAL_PRODUTO\" = X.\"SEQUENCIAL_PRODUTO\" "
              "  WHERE X.\"ID_RECEPCAO_PRODUTO\" = ?1 AND X.\"ORIGEM\" = 'I'), "
              "(SELECT SUM(I.\"PESO\") FROM \"KAVRO_VEN.ITEM_RECEPCAO_PRODUTO\" I "
              "  WHERE I.\"ID_RECEPCAO_PRODUTO\" = IR.\"ID_RECEPCAO_PRODUTO\" "
              "    AND I.\"ID_RECEPCAO_ITEM_RASTREADO\" = IR.\"ID_RECEPCAO_ITEM_RASTREADO\"), "
              "CASE WHEN P.\"CODIGO_UNIDADE_MEDIDA\" = 'KG' THEN "
              "  (SELECT SUM(I.\"QUANTIDADE\") FROM \"KAVRO_VEN.ITEM_RECEPCAO_PRODUTO\" I "
              "    WHERE I.\"ID_RECEPCAO_PRODUTO\" = IR.\"ID_RECEPCAO_PRODUTO\" "
              "      AND I.\"ID_RECEPCAO_ITEM_RASTREADO\" = IR.\"ID_RECEPCAO_ITEM_RASTREADO\") "
              "ELSE (SELECT CASE COUNT(*) WHEN 0 THEN 1 ELSE COUNT(*) END FROM \"KAVRO_VEN.ITEM_RECEPCAO_PRODUTO\" I "
              "       WHERE I.\"ID_RECEPCAO_PRODUTO\" = IR.\"ID_RECEPCAO_PRODUTO\" "
              "         AND I.\"ID_RECEPCAO_ITEM_RASTREADO\" = IR.\"ID_RECEPCAO_ITEM_RASTREADO\") END "
              "  FROM \"KAVRO_PCP.RECEPCAO_ITEM_RASTREADO\" IR "
              "  JOIN \"KAVRO_VEN.PRODUTO\" P ON P.\"SEQUENCIAL_PRODUTO\" = IR.\"SEQUENCIAL_PRODUTO\" "
              "  LEFT JOIN \"KAVRO_PEC.ESPECIE_GADO\" EG ON EG.\"ID_ESPECIE_GADO\" = IR.\"ID_ESPECIE\" "
              "  LEFT JOIN \"KAVRO_PEC.IDADE\" ID ON ID.\"ID_IDADE\" = IR.\"ID_IDADE\" "
              "  LEFT JOIN \"KAVRO_PEC.RACA\" RA ON RA.\"ID_RACA\" = IR.\"ID_RACA\" "
              "  LEFT JOIN \"KAVRO_PEC.MOTIVO_DESCLASSIFICACAO\" MD ON MD.\"SIGLA\" = IR.\"MOTIVO_DESCLASSIFICACAO\" "
              " WHERE IR.\"ID_RECEPCAO_PRODUTO\" = ?1 "
              " ORDER BY IR.\"SEQUENCIA_ABATE\", IR.\"BANDA\", P.\"CODIGO_PRODUTO\""),
        maior(db, "SELECT COALESCE(MAX(\"ID_RECEPCAO_ITEM_RASTREADO\"), 0) FROM \"KAVRO_PCP.RECEPCAO_ITEM_RASTREADO\"") {}
  ~PisoRastreados() { sqlite3_close(db); }
};

const char* const kCabecalhosPlanilha[13] = {"SEQUENCIA", "BANDA", "PRODUTO", "SIF",  "DATA ABATE", "Espécie",
                                             "IDADE",     "PH",    "Raça",    "SEXO", "DIA",        "Maturação",
                                             "Desclassificação Manual"};

//! The floor: the file read and checked, every row looked up, counted and
//! inserted, the file stamped on the order, in one transaction, then the
//! order's traced rows read again; the rows inserted.
long long Piso(PisoRastreados& p, const std::string& arquivo, const std::string& usuario) {
  const double ordem = 1;
  const Folha f = LeFolha(arquivo);
  for (int c = 1; c <= 13; ++c)
    if (Maiusculas(f.Celula(1, c)) != Maiusculas(kCabecalhosPlanilha[c - 1])) throw std::runtime_error("header");
  sqlite3_reset(p.existem.st);
  sqlite3_bind_double(p.existem.st, 1, ordem);
  const bool sobrepoe = sqlite3_step(p.existem.st) == SQLITE_ROW && sqlite3_column_int64(p.existem.st, 0) > 0;
  sqlite3_reset(p.existem.st);
  Executa(p.db, "BEGIN");
  long long inseridas = 0;
  try {
    if (sobrepoe) {
      sqlite3_bind_double(p.exclui.st, 1, ordem);
      p.exclui.Passo();
    }
    sqlite3_step(p.maior.st);
    int64_t proximo = sqlite3_column_int64(p.maior.st, 0) + 1;
    sqlite3_reset(p.maior.st);
    // An empty cell keeps the value of the nearest earlier row.
    Valor dataAbate, especie, idade, raca, sexo, dia, motivo;
    sqlite3_stmt* st = p.insere.st;
    for (int l = 2; l <= f.UltimaLinha(); ++l) {
      auto cel = [&](int c) -> const std::string& { return f.Celula(l, c); };
      auto vazia = [&](int c) { return Apara(cel(c)).empty(); };
      auto numeroOuNulo = [&](int n, int c) {
        if (vazia(c))
          sqlite3_bind_null(st, n);
        else
          sqlite3_bind_double(st, n, NumeroDe(cel(c)));
      };
      if (vazia(1)) throw std::runtime_error("no sequence");
      const double sequencia = NumeroDe(cel(1));
      sqlite3_bind_double(p.repetida.st, 1, sequencia);
      sqlite3_bind_double(p.repetida.st, 2, ordem);
      const bool repetida = sqlite3_step(p.repetida.st) == SQLITE_ROW && sqlite3_column_int64(p.repetida.st, 0) > 0;
      sqlite3_reset(p.repetida.st);
      if (repetida) throw std::runtime_error("repeated sequence");
      sqlite3_reset(st);
      sqlite3_bind_double(st, 5, sequencia);
      if (!vazia(2) && cel(2) != "1" && cel(2) != "2") throw std::runtime_error("band");
      numeroOuNulo(12, 2);
      if (vazia(3)) {
        sqlite3_bind_null(st, 10);
      } else {
        const double produto = p.produto.Id(cel(3));
        if (produto == 0) throw std::runtime_error("product");
        sqlite3_bind_double(st, 10, produto);
      }
      if (vazia(4))
        sqlite3_bind_null(st, 3);  // the order has no SIF of its own here
      else
        sqlite3_bind_double(st, 3, NumeroDe(cel(4)));
      if (!vazia(5)) dataAbate = NumeroDe(cel(5));  // the cell holds the date's serial number: its days
      auto procura = [&](int c, Comando& busca, Valor& destino) {
        if (vazia(c)) return;
        const double id = busca.Id(cel(c));
        if (id == 0) throw std::runtime_error("lookup");
        destino = id;
      };
      procura(6, p.especie, especie);
      procura(7, p.idade, idade);
      numeroOuNulo(15, 8);
      procura(9, p.raca, raca);
      if (!vazia(10)) {
        std::string s = Maiusculas(cel(10));
        if (s != "F" && s != "M") throw std::runtime_error("sex");
        sexo = std::move(s);
      }
      if (!vazia(11)) dia = cel(11);
      numeroOuNulo(9, 12);
      if (!vazia(13)) {
        Valor sigla = p.motivo.Primeira(cel(13));
        const auto* texto = std::get_if<std::string>(&sigla);
        if (!texto || texto->empty()) throw std::runtime_error("reason");
        motivo = std::move(sigla);
      }
      Liga(st, 4, dataAbate);
      Liga(st, 6, especie);
      Liga(st, 8, idade);
      Liga(st, 13, raca);
      Liga(st, 7, sexo);
      Liga(st, 11, dia);
      Liga(st, 14, motivo);
      sqlite3_bind_int64(st, 1, proximo++);
      sqlite3_bind_double(st, 2, ordem);
      if (sqlite3_step(st) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(p.db));
      ++inseridas;
    }
    sqlite3_reset(st);
    // The file itself stamped on the order, with who and when.
    std::ifstream in(arquivo, std::ios::binary | std::ios::ate);
    std::string bytes(static_cast<size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    sqlite3_bind_blob(p.carimba.st, 1, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
    sqlite3_bind_text(p.carimba.st, 2, usuario.data(), static_cast<int>(usuario.size()), SQLITE_STATIC);
    sqlite3_bind_double(p.carimba.st, 3, Agora());
    sqlite3_bind_double(p.carimba.st, 4, ordem);
    p.carimba.Passo();
    Executa(p.db, "COMMIT");
  } catch (...) {
    sqlite3_exec(p.db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  sqlite3_reset(p.grade.st);
  sqlite3_bind_double(p.grade.st, 1, ordem);
  if (static_cast<long long>(LeTudo(p.grade.st).size()) != inseridas) throw std::runtime_error("the tab lost rows");
  return inseridas;
}

void BM_ImportaRastreados_Floor(benchmark::State& state) {
  Ambiente& a = Prepara();
  try {
    PisoRastreados p(a.banco);
    for (auto _ : state) {
      state.PauseTiming();
      a.lib->Exec("DELETE FROM KAVRO_PCP.RECEPCAO_ITEM_RASTREADO");
      state.ResumeTiming();
      const long long inseridas = Piso(p, a.planilha, "KAVRO_TESTE");
      state.PauseTiming();
      const std::string resumo = Resumo(*a.lib);
      state.ResumeTiming();
      if (inseridas != kLinhas || (!resumoDaImportacao.empty() && resumo != resumoDaImportacao)) {
        state.SkipWithError(("the floor stored other rows: " + resumo + " / " + resumoDaImportacao).c_str());
        break;
      }
    }
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}
BENCHMARK(BM_ImportaRastreados_Floor)->Unit(benchmark::kMillisecond)->Iterations(3);

// --- Large workbooks: the growth ----------------------------------------------------------------------------
//
// Large real workbooks imported through the same button with the default
// settings, at two sizes of each format: XLSX of 50,000 and 100,000 rows
// (written by libxlsxwriter), XLS of 32,500 and 65,000 rows (the format
// holds 65,536; written by the tests' EscritorXls), every row of the 13
// columns (PlanilhaRastreados.h). The larger of each format over the
// smaller, twice its rows, shows how the import grows: target at most 2.5
// (linear: 2). Counter MB: the resident memory an import adds at its peak;
// target at most 256 for the larger ones.

//! The workbook of linhas rows in the format asked, written once into the
//! environment's folder (again when the closing case, run in between, has
//! made the environment anew and its folder with it).
const std::string& Grande(bool xls, int linhas) {
  static std::map<std::pair<bool, int>, std::string> escritas;
  auto [i, nova] = escritas.emplace(std::pair{xls, linhas}, std::string());
  const std::string caminho = (Prepara().pasta / ("grande-" + std::to_string(linhas) + (xls ? ".xls" : ".xlsx"))).string();
  if (nova || i->second != caminho || !std::filesystem::exists(caminho)) {
    i->second = caminho;
    if (xls) planilha_rastreados::EscreveXls(i->second, linhas);
    else planilha_rastreados::EscreveXlsx(i->second, linhas);
  }
  return i->second;
}

void BM_ImportaGrande(benchmark::State& state, bool xls, int linhas) {
  ImportaPeloBotao(state, Grande(xls, linhas), linhas, nullptr);
}
BENCHMARK_CAPTURE(BM_ImportaGrande, xlsx_50000, false, 50000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_ImportaGrande, xlsx_100000, false, 100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_ImportaGrande, xls_32500, true, 32500)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_ImportaGrande, xls_65000, true, 65000)->Unit(benchmark::kMillisecond)->Iterations(1);

std::vector<bench::RatioTarget> Alvos() {
  return {{"BM_ImportaRastreados/iterations:3", "BM_ImportaRastreados_Floor/iterations:3", 3.0,
           "plain C++ on SQLite opened as the stand-in opens it: the file read with libzip and the standard library, "
           "the header checked, the same lookups, repeated-sequence counts and inserts with statements prepared once, "
           "the file stamped on the order, in one transaction, then the tab's traced rows read again"},
          {"BM_ImportaGrande/xlsx_100000/iterations:1", "BM_ImportaGrande/xlsx_50000/iterations:1", 2.5,
           "the same import of an XLSX of half the rows (50,000): linear growth gives 2"},
          {"BM_ImportaGrande/xls_65000/iterations:1", "BM_ImportaGrande/xls_32500/iterations:1", 2.5,
           "the same import of an XLS of half the rows (32,500): linear growth gives 2"}};
}

std::vector<bench::CounterTarget> Memorias() {
  return {{"BM_ImportaGrande/xlsx_100000/iterations:1", "MB", 256},
          {"BM_ImportaGrande/xls_65000/iterations:1", "MB", 256}};
}

}  // namespace rastreados

int main(int argc, char** argv) {
  std::vector<bench::RatioTarget> alvos = {
      {"BM_Encerramento5000/iterations:3", "BM_Encerramento5000_Floor/iterations:3", 5.0,
       "plain C++ on SQLite opened as the stand-in opens it, on the same typed tables: the header and the expected "
       "boxes read, per box a log row, the destinations when the product changes, the received box, its entry lot and "
       "the consumed expected box, the header stamped, in one transaction, then the header and the view read again"},
  };
  for (const bench::RatioTarget& t : rastreados::Alvos()) alvos.push_back(t);
  const int falhas = bench::RunWithRatios(argc, argv, alvos, {}, rastreados::Memorias());
  rastreados::Libera();
  encerramento.reset();
  std::filesystem::remove_all(Pasta());
  return falhas;
}
