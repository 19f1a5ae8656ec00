// Speed of a supplier file import against raw SQLite in the same run, with the
// ratio printed at the end (target: at most 3 times the floor). The import
// reads, checks and stores a 100,000-line "Vostrale ERP" file (unique boxes,
// a few products and dates) in one transaction through the stand-in: the
// reader frame, the built-in fixed-width reader, the box-already-imported
// lookup of every box and one insert per box. The floor inserts the very rows
// the import stored (same columns, same table with its box index, same
// database file settings) with one prepared statement in one transaction.

#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "RatioReporter.h"
#include "fileimport/ImportacaoArquivo.h"
#include "fileimport/LinhaVostrale.h"
#include "platform/core/Env.h"
#include "platform/oradb/Session.h"

namespace {

constexpr int kLinhas = 100000;
const char* const kTabela = "\"KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM\"";

std::string TempPath(const std::string& name) { return core::CurrentEnv().TempFolder() + "/" + name; }

void RemoveDb(const std::string& path) {
  for (const char* sfx : {"", "-wal", "-shm", "-integracao", "-integracao-wal", "-integracao-shm", "-sequencias"})
    std::remove((path + sfx).c_str());
}

//! A stand-in database file with the schema, a supplier with the built-in
//! layout, five mapped products and one pending batch (7).
std::unique_ptr<oradb::Server> Base(const std::string& path) {
  RemoveDb(path);
  oradb::ServerOptions options;
  options.path = path;
  options.schemaFolder = PROJECT_SOURCE_DIR "/db";
  auto server = oradb::Server::Open(options);
  auto s = server->OpenSession("kavro");
  s->Execute("INSERT INTO KAVRO_VEN.LAYOUT_ARQUIVO_EXP_REC (ID_LAYOUT_ARQUIVO_EXP_REC, DESCRICAO, FORMATO, USO_INTERNO) "
             "VALUES (1, 'Vostrale ERP', 'X', 1)");
  s->Execute("INSERT INTO KAVRO_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, ID_LAYOUT_ARQUIVO_EXP_REC) "
             "VALUES (2401, 'Rio Claro', '24010203000104', 1)");
  for (int p = 1; p <= 5; ++p) {
    const core::Variant id(static_cast<int64_t>(2400 + p));
    s->Execute("INSERT INTO KAVRO_MAT.MATERIAL (CODIGO_MATERIAL, NOME) VALUES (:ID, 'Material')", {{"ID", id}});
    s->Execute("INSERT INTO KAVRO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, CODIGO_MATERIAL) "
               "VALUES (:ID, :ID, 'Produto', :ID)",
               {{"ID", id}});
    s->Execute("INSERT INTO KAVRO_MAT.MATERIAL_FORNECEDOR (SEQUENCIAL_MATERIAL_FORNECEDOR, CODIGO_FORNECEDOR, "
               "CODIGO_MATERIAL, CODIGO_MATERIAL_FORNECEDOR) VALUES (:ID, 2401, :ID, :C)",
               {{"ID", id}, {"C", core::Variant("TR10" + std::to_string(p))}});
  }
  s->Execute("INSERT INTO KAVRO_VEN.IMPORTACAO_PRODUTO (ID_IMPORTACAO_PRODUTO, CODIGO_EMPRESA, STATUS, "
             "CODIGO_FORNECEDOR, ID_LAYOUT_ARQUIVO_EXP_REC) VALUES (7, 1, 'P', 2401, 1)");
  return server;
}

//! The 100,000-line file, written once per run.
const std::string& Arquivo() {
  static const std::string caminho = [] {
    const std::string p = TempPath("bench-fileimport.txt");
    std::ofstream f(p, std::ios::binary);
    const char* const datas[] = {"01122026", "02122026", "03122026"};
    for (int i = 0; i < kLinhas; ++i) {
      linhavostrale::Caixa c;
      char caixa[16];
      std::snprintf(caixa, sizeof caixa, "CX%08d", i + 1);
      c.caixa = caixa;
      c.produto = "TR10" + std::to_string(i % 5 + 1);
      c.producao = datas[i % 3];
      f << linhavostrale::Linha(c) << "\r\n";
    }
    return p;
  }();
  return caminho;
}

void Limpa(oradb::Session& s) {
  s.Execute("DELETE FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM");
  s.Execute("DELETE FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO");
  s.Execute("UPDATE KAVRO_VEN.IMPORTACAO_PRODUTO SET STATUS = 'P'");
}

bool Importa(oradb::Session& s, std::string& falha) {
  fileimport::ImportacaoArquivo imp(s, fileimport::LoteImportacao{7, 1, 2401, 1}, Arquivo());
  imp.Avisos().erro = [](const std::string&, const std::string&) {};
  const bool ok = imp.ImportaArquivo(1);
  falha = imp.Falha();
  return ok;
}

void BM_Import100k_StandIn(benchmark::State& state) {
  const std::string path = TempPath("bench-fileimport-standin.db");
  auto server = Base(path);
  auto s = server->OpenSession("kavro");
  Arquivo();
  for (auto _ : state) {
    state.PauseTiming();
    Limpa(*s);
    state.ResumeTiming();
    std::string falha;
    if (!Importa(*s, falha)) state.SkipWithError(falha.c_str());
  }
  state.counters["boxes"] = s->Execute("SELECT COUNT(*) FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM").rows[0][0].AsFloat();
  s.reset();
  server.reset();
  RemoveDb(path);
}

//! The rows one import stored, as SQLite values, with the column names.
struct Linhas {
  std::vector<std::string> colunas;
  std::vector<std::vector<sqlite3_value*>> valores;
  ~Linhas() {
    for (auto& l : valores)
      for (sqlite3_value* v : l) sqlite3_value_free(v);
  }
};

void BM_Import100k_Raw(benchmark::State& state) {
  const std::string path = TempPath("bench-fileimport-raw.db");
  auto server = Base(path);
  auto s = server->OpenSession("kavro");
  std::string falha;
  if (!Importa(*s, falha)) {
    state.SkipWithError(falha.c_str());
    return;
  }
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
  Linhas linhas;
  {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, ("SELECT * FROM " + std::string(kTabela)).c_str(), -1, &st, nullptr);
    for (int i = 0; i < sqlite3_column_count(st); ++i) linhas.colunas.emplace_back(sqlite3_column_name(st, i));
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::vector<sqlite3_value*> l;
      for (int i = 0; i < sqlite3_column_count(st); ++i) l.push_back(sqlite3_value_dup(sqlite3_column_value(st, i)));
      linhas.valores.push_back(std::move(l));
    }
    sqlite3_finalize(st);
  }
  std::string insert = "INSERT INTO " + std::string(kTabela) + " (", marcas;
  for (size_t i = 0; i < linhas.colunas.size(); ++i) {
    insert += (i ? ", \"" : "\"") + linhas.colunas[i] + "\"";
    marcas += i ? ", ?" : "?";
  }
  insert += ") VALUES (" + marcas + ")";
  for (auto _ : state) {
    state.PauseTiming();
    sqlite3_exec(db, ("DELETE FROM " + std::string(kTabela)).c_str(), nullptr, nullptr, nullptr);
    state.ResumeTiming();
    sqlite3_stmt* st = nullptr;
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db, insert.c_str(), -1, &st, nullptr);
    for (const auto& l : linhas.valores) {
      for (size_t i = 0; i < l.size(); ++i) sqlite3_bind_value(st, static_cast<int>(i + 1), l[i]);
      if (sqlite3_step(st) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
  state.counters["boxes"] = static_cast<double>(linhas.valores.size());
  sqlite3_close(db);
  s.reset();
  server.reset();
  RemoveDb(path);
}

BENCHMARK(BM_Import100k_StandIn)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Import100k_Raw)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const int falhas = bench::RunWithRatios(argc, argv, {{"BM_Import100k_StandIn/iterations:3", "BM_Import100k_Raw/iterations:3", 3.0}});
  std::remove(TempPath("bench-fileimport.txt").c_str());
  return falhas;
}
