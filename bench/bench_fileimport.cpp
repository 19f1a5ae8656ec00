// Speed of a supplier file import against raw SQLite in the same run, with the
// ratio printed at the end (target: at most 3 times the floor). The import
// reads, checks and stores a 100,000-line "Vostrale ERP" file (unique boxes,
// a few products and dates) in one transaction through the stand-in: the
// reader frame, the built-in fixed-width reader, the box-already-imported
// lookup of every box and one insert per box. The floor inserts the very rows
// the import stored (same columns, same table with its box index, same
// database file settings) with one prepared statement in one transaction.
//
// The same for a 100,000-line ";" layout file (box, product, two dates with
// few distinct values, two "REAL" weights, one dropped field), read, checked
// and stored by the layout reader, against the same kind of floor. And a
// 100,000-object JSON file of the same boxes, imported with one parse: its
// counter rss_per_file_byte is the growth of the peak resident memory over the
// file's size (meaningful when it runs alone: --benchmark_filter=Json).

#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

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
  // The layouts of the ";" and JSON files: the same fields, one of them dropped.
  for (const char* formato : {"P", "J"}) {
    const int64_t id = formato[0] == 'P' ? 9 : 10;
    s->Execute("INSERT INTO KAVRO_VEN.LAYOUT_ARQUIVO_EXP_REC (ID_LAYOUT_ARQUIVO_EXP_REC, DESCRICAO, FORMATO, USO_INTERNO) "
               "VALUES (:ID, 'Bench', :F, 0)",
               {{"ID", core::Variant(id)}, {"F", core::Variant(formato)}});
    const char* campos[][2] = {{"NUMERO_CAIXA", "X"},          {"CODIGO_PRODUTO", "X"}, {"DATA_PRODUCAO", "DDMMYYYY"},
                               {"DATA_VALIDADE", "DDMMYYYY"}, {"PESO", "9999,99"},     {"PESO_BRUTO", "999.999"},
                               {"DESCRICAO", "X"}};
    int ordem = 0;
    for (const auto& c : campos)
      s->Execute("INSERT INTO KAVRO_VEN.LAYOUT_EXP_REC_CAMPOS (ID_LAYOUT_EXP_REC_CAMPOS, ID_LAYOUT_ARQUIVO_EXP_REC, "
                 "CAMPO, FORMATO, ORDEM) VALUES (KAVRO_VEN.SQ_LAYOUT_EXP_REC_CAMPOS.NEXTVAL, :ID, :C, :F, :O)",
                 {{"ID", core::Variant(id)}, {"C", core::Variant(c[0])}, {"F", core::Variant(c[1])},
                  {"O", core::Variant(++ordem)}});
  }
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

//! The ";" layout file and the JSON file of the same 100,000 boxes, written once per run.
const std::string& ArquivoLayout(bool json) {
  auto escreve = [](bool emJson) {
    const std::string p = TempPath(emJson ? "bench-fileimport.json" : "bench-fileimport-pv.txt");
    std::ofstream f(p, std::ios::binary);
    const char* const datas[] = {"01122026", "02122026", "03122026"};
    if (emJson) f << "[";
    for (int i = 0; i < kLinhas; ++i) {
      char caixa[16];
      std::snprintf(caixa, sizeof caixa, "CX%08d", i + 1);
      const std::string produto = "TR10" + std::to_string(i % 5 + 1);
      if (emJson)
        f << (i ? ",\n" : "") << "{\"caixa\": \"" << caixa << "\", \"produto\": \"" << produto << "\", \"producao\": \""
          << datas[i % 3] << "\", \"validade\": \"" << datas[(i + 1) % 3] << "\", \"peso\": " << 2000 + i % 500
          << ", \"bruto\": 20." << i % 1000 << ", \"descricao\": \"caixa " << i << "\"}";
      else
        f << caixa << ';' << produto << ';' << datas[i % 3] << ';' << datas[(i + 1) % 3] << ';' << 2000 + i % 500
          << ";20," << i % 1000 << ";caixa " << i << "\r\n";
    }
    if (emJson) f << "]\n";
    return p;
  };
  static const std::string pv = escreve(false), js = escreve(true);
  return json ? js : pv;
}

void Limpa(oradb::Session& s) {
  s.Execute("DELETE FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM");
  s.Execute("DELETE FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO");
  s.Execute("UPDATE KAVRO_VEN.IMPORTACAO_PRODUTO SET STATUS = 'P'");
}

bool Importa(oradb::Session& s, std::string& falha, const std::string& arquivo = Arquivo(), int64_t layout = 1) {
  fileimport::ImportacaoArquivo imp(s, fileimport::LoteImportacao{7, 1, 2401, layout, "", ""}, arquivo);
  imp.Avisos().erro = [](const std::string&, const std::string&) {};
  const bool ok = imp.ImportaArquivo(layout) && imp.CaixasGravadas() == kLinhas;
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

void BM_ImportLayout100k_StandIn(benchmark::State& state) {
  const std::string path = TempPath("bench-fileimport-layout.db");
  auto server = Base(path);
  auto s = server->OpenSession("kavro");
  ArquivoLayout(false);
  for (auto _ : state) {
    state.PauseTiming();
    Limpa(*s);
    state.ResumeTiming();
    std::string falha;
    if (!Importa(*s, falha, ArquivoLayout(false), 9)) state.SkipWithError(falha.c_str());
  }
  s.reset();
  server.reset();
  RemoveDb(path);
}

long PicoKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

void BM_ImportJson100k(benchmark::State& state) {
  const std::string path = TempPath("bench-fileimport-json.db");
  auto server = Base(path);
  auto s = server->OpenSession("kavro");
  const std::string& arquivo = ArquivoLayout(true);
  const long antes = PicoKb();
  for (auto _ : state) {
    state.PauseTiming();
    Limpa(*s);
    state.ResumeTiming();
    std::string falha;
    if (!Importa(*s, falha, arquivo, 10)) state.SkipWithError(falha.c_str());
  }
  const double bytes = static_cast<double>(std::ifstream(arquivo, std::ios::binary | std::ios::ate).tellg());
  state.counters["file_mb"] = bytes / 1e6;
  state.counters["rss_per_file_byte"] = static_cast<double>(PicoKb() - antes) * 1024 / bytes;
  s.reset();
  server.reset();
  RemoveDb(path);
}

// The floor: the rows an import of that file stored, inserted again on SQLite.
void Piso(benchmark::State& state, const char* nome, const std::string& arquivo, int64_t layout) {
  const std::string path = TempPath(nome);
  auto server = Base(path);
  auto s = server->OpenSession("kavro");
  std::string falha;
  if (!Importa(*s, falha, arquivo, layout)) {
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

void BM_Import100k_Raw(benchmark::State& state) { Piso(state, "bench-fileimport-raw.db", Arquivo(), 1); }
void BM_ImportLayout100k_Raw(benchmark::State& state) {
  Piso(state, "bench-fileimport-layout-raw.db", ArquivoLayout(false), 9);
}

BENCHMARK(BM_Import100k_StandIn)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Import100k_Raw)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportLayout100k_StandIn)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportLayout100k_Raw)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportJson100k)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const int falhas = bench::RunWithRatios(
      argc, argv,
      {{"BM_Import100k_StandIn/iterations:3", "BM_Import100k_Raw/iterations:3", 3.0},
       {"BM_ImportLayout100k_StandIn/iterations:3", "BM_ImportLayout100k_Raw/iterations:3", 3.0}});
  for (const char* nome : {"bench-fileimport.txt", "bench-fileimport-pv.txt", "bench-fileimport.json"})
    std::remove(TempPath(nome).c_str());
  return falhas;
}
