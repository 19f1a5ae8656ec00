// Speed of a supplier file import against plain SQLite in the same run, with
// the ratios printed at the end. Each measured run does what the batch form's
// import does: it reads, checks and stores the file in one transaction
// through the stand-in, then reloads the batch's items into the form's item
// query (the grid the person sees afterwards).
//
// The files: a 100,000-line "Vostrale ERP" fixed-width file (unique boxes, a
// few products and dates: the reader frame, the built-in reader, the
// box-already-imported lookup of every box and one insert per box); a
// 100,000-line ";" layout file (box, product, two dates with few distinct
// values, two "REAL" weights, one dropped field) read by the layout reader;
// and a 100,000-object JSON file of the same boxes, imported with one parse:
// its counter rss_per_file_byte is the growth of the peak resident memory
// during the import over the file's size (the peak is reset before each
// import, with the memory freed before given back), the worst run held
// against a target of 3 bytes per file byte. That one measures the import
// alone: the reload's grid is the form's, not the import's memory.
//
// Every floor is plain C++ on the SQLite C API, nothing of the system's code
// inside it, on a database file made with the same schema and opened as the
// stand-in opens its files (flags, pragmas, the attached side file); its
// statements are prepared outside the timing. Two floors per file:
// - "raw": the file row and the boxes an import stored, inserted again with
//   prepared statements in one transaction, then the items read back with the
//   form's item query (every value copied). Target: at most 3 times.
// - "complete": what a capable programmer writes without the system: read the
//   file, cut and convert its fields, check each box against the stored
//   batches and the product against the supplier's mapping (each product
//   looked up once), store the file row and insert every box with prepared
//   statements in one transaction, then read the items back the same way. Its
//   rows are checked against those the import stored (count and column sums).
//   Target: the import at most 1.5 times its complete floor.
//
// And the growth: each file imported at 100,000 and at 300,000 lines, CPU time
// per line; the time per line at 300,000 at most 1.2 times that at 100,000.
//
// Each round runs every benchmark once, in random order, so a slow spell of a shared
// machine falls on an import and its floors alike. The memory figure allows
// it: every benchmark frees what it made, and the JSON import measures the
// growth of its own peak from a heap trimmed just before it.

#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <malloc.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ArquivosDoBenchmark.h"
#include "PisoSqlite.h"
#include "RatioReporter.h"
#include "fileimport/ImportacaoArquivo.h"
#include "fileimport/LinhaVostrale.h"
#include "fileimport/U_OrdemRecebimentoImportarProdutoDetalhe.h"
#include "platform/core/Env.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/oradb/Session.h"
#include "schema/Esquema.h"

namespace {

using bench::RemoveDb;
using bench::AbrePiso;
using bench::TempPath;

constexpr int kLinhas = 100000;
constexpr int kLinhasGrande = 300000;

//! A stand-in database file with the schema, a supplier with the built-in
//! layout, five mapped products and one pending batch (7).
std::unique_ptr<oradb::Server> Base(const std::string& path) {
  RemoveDb(path);
  oradb::ServerOptions options;
  options.path = path;
  options.schemaFolder = PROJECT_SOURCE_DIR "/db";
  auto server = schema::AbreServidor(options);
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

//! The files of the run, written once each: the fixed-width file, the ";"
//! layout file and the JSON file of the same boxes, by number of lines.
enum class Formato { Fixo, PontoVirgula, Json };

std::map<std::pair<Formato, int>, std::string>& Feitos() {
  static std::map<std::pair<Formato, int>, std::string> feitos;
  return feitos;
}

const std::string& Arquivo(Formato formato = Formato::Fixo, int linhas = kLinhas) {
  auto [it, novo] = Feitos().emplace(std::pair{formato, linhas}, std::string());
  if (!novo) return it->second;
  const char* const extensao = formato == Formato::Fixo ? ".txt" : formato == Formato::Json ? ".json" : "-pv.txt";
  it->second = TempPath("bench-fileimport-" + std::to_string(linhas) + extensao);
  std::ofstream f(it->second, std::ios::binary);
  const char* const datas[] = {"01122026", "02122026", "03122026"};
  if (formato == Formato::Json) f << "[";
  for (int i = 0; i < linhas; ++i) {
    char caixa[16];
    std::snprintf(caixa, sizeof caixa, "CX%08d", i + 1);
    const std::string produto = "TR10" + std::to_string(i % 5 + 1);
    if (formato == Formato::Fixo) {
      linhavostrale::Caixa c;
      c.caixa = caixa;
      c.produto = produto;
      c.producao = datas[i % 3];
      f << linhavostrale::Linha(c) << "\r\n";
    } else if (formato == Formato::Json) {
      f << (i ? ",\n" : "") << "{\"caixa\": \"" << caixa << "\", \"produto\": \"" << produto << "\", \"producao\": \""
        << datas[i % 3] << "\", \"validade\": \"" << datas[(i + 1) % 3] << "\", \"peso\": " << 2000 + i % 500
        << ", \"bruto\": 20." << i % 1000 << ", \"descricao\": \"caixa " << i << "\"}";
    } else {
      f << caixa << ';' << produto << ';' << datas[i % 3] << ';' << datas[(i + 1) % 3] << ';' << 2000 + i % 500
        << ";20," << i % 1000 << ";caixa " << i << "\r\n";
    }
  }
  if (formato == Formato::Json) f << "]\n";
  return it->second;
}

int64_t LayoutDe(Formato f) { return f == Formato::Fixo ? 1 : f == Formato::PontoVirgula ? 9 : 10; }

void Limpa(oradb::Session& s) {
  s.Execute("DELETE FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM");
  s.Execute("DELETE FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO");
  s.Execute("UPDATE KAVRO_VEN.IMPORTACAO_PRODUTO SET STATUS = 'P'");
}

// The batch form's item query (Q_ItensImportados), reopened after every import.
const char* const kSqlItens = TF_OrdemRecebimentoImportarProdutoDetalhe::kSqlItensImportados;

//! The session's items grid: the item query on a database that adopts the session.
struct GradeItens {
  data::Database base;
  data::Query itens;
  explicit GradeItens(oradb::Session& s) {
    base.AdoptSession(&s);
    itens.SetDatabase(&base);
    itens.SQL().SetText(kSqlItens);
  }
  ~GradeItens() {
    itens.Close();
    base.DropSession();
  }
  //! Reopens the grid on the batch; its number of rows.
  int Reabre() {
    itens.Close();
    itens.ParamByName("ID_IMPORTACAO_PRODUTO").SetAsFloat(7);
    itens.Open();
    return itens.RecordCount();
  }
};

//! Imports the file into batch 7 and reloads the grid, as the form's import does.
bool Importa(oradb::Session& s, GradeItens* grade, std::string& falha, const std::string& arquivo, int64_t layout,
             int linhas = kLinhas) {
  fileimport::ImportacaoArquivo imp(s, fileimport::LoteImportacao{7, 1, 2401, layout, "", ""}, arquivo);
  imp.Avisos().erro = [](const std::string&, const std::string&) {};
  bool ok = imp.ImportaArquivo(layout) && imp.CaixasGravadas() == linhas;
  falha = ok ? std::string() : imp.Falha().empty() ? "the import stored another number of boxes" : imp.Falha();
  if (ok && grade && grade->Reabre() != linhas) {
    ok = false;
    falha = "the reloaded grid holds another number of boxes";
  }
  return ok;
}

//! The import of a file of kLinhas lines, reloaded into the grid.
void ImportaComGrade(benchmark::State& state, const char* nome, Formato formato) {
  const std::string path = TempPath(nome);
  auto server = Base(path);
  auto s = server->OpenSession("kavro");
  const std::string& arquivo = Arquivo(formato);
  {
    GradeItens grade(*s);
    for (auto _ : state) {
      state.PauseTiming();
      Limpa(*s);
      state.ResumeTiming();
      std::string falha;
      if (!Importa(*s, &grade, falha, arquivo, LayoutDe(formato))) state.SkipWithError(falha.c_str());
    }
  }
  state.counters["boxes"] = s->Execute("SELECT COUNT(*) FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM").rows[0][0].AsFloat();
  s.reset();
  server.reset();
  RemoveDb(path);
}

void BM_Import100k_StandIn(benchmark::State& state) {
  ImportaComGrade(state, "bench-fileimport-standin.db", Formato::Fixo);
}
void BM_ImportLayout100k_StandIn(benchmark::State& state) {
  ImportaComGrade(state, "bench-fileimport-layout.db", Formato::PontoVirgula);
}

using bench::SegundosCpu;

//! The growth of the import: each file at 100,000 and 300,000 lines (import
//! and reload), the CPU time per line of each; ratio: the worst of the two
//! files' time per line at 300,000 over that at 100,000.
void BM_ImportGrowth(benchmark::State& state) {
  const std::string path = TempPath("bench-fileimport-growth.db");
  auto server = Base(path);
  auto s = server->OpenSession("kavro");
  for (Formato f : {Formato::Fixo, Formato::PontoVirgula})
    for (int n : {kLinhas, kLinhasGrande}) Arquivo(f, n);
  double pior = 0;
  {
    GradeItens grade(*s);
    for (auto _ : state) {
      pior = 0;
      for (Formato f : {Formato::Fixo, Formato::PontoVirgula}) {
        double porLinha[2] = {0, 0};
        for (int i = 0; i < 2; ++i) {
          const int n = i == 0 ? kLinhas : kLinhasGrande;
          state.PauseTiming();
          Limpa(*s);
          state.ResumeTiming();
          std::string falha;
          const double antes = SegundosCpu();
          if (!Importa(*s, &grade, falha, Arquivo(f, n), LayoutDe(f), n)) state.SkipWithError(falha.c_str());
          porLinha[i] = (SegundosCpu() - antes) / n * 1e6;
        }
        const char* nome = f == Formato::Fixo ? "fixed" : "semicolon";
        state.counters[std::string(nome) + "_us_per_line_100k"] = porLinha[0];
        state.counters[std::string(nome) + "_us_per_line_300k"] = porLinha[1];
        pior = std::max(pior, porLinha[1] / porLinha[0]);
      }
    }
  }
  state.counters["ratio"] = pior;
  state.counters["target"] = 1.2;
  s.reset();
  server.reset();
  RemoveDb(path);
}

//! A line of /proc/self/status in kB ("VmRSS", "VmHWM").
long StatusKb(const char* nome) {
  std::ifstream f("/proc/self/status");
  std::string linha;
  while (std::getline(f, linha))
    if (linha.rfind(nome, 0) == 0 && linha.size() > std::strlen(nome) && linha[std::strlen(nome)] == ':')
      return std::atol(linha.c_str() + std::strlen(nome) + 1);
  return 0;
}

//! The resident size now, with memory freed earlier given back and the peak
//! reset to it, so that each repetition measures its own peak from here.
long ResidenteAntes() {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
  return StatusKb("VmRSS");
}

void BM_ImportJson100k(benchmark::State& state) {
  const std::string path = TempPath("bench-fileimport-json.db");
  auto server = Base(path);
  auto s = server->OpenSession("kavro");
  const std::string& arquivo = Arquivo(Formato::Json);
  long crescimento = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Limpa(*s);
    const long antes = ResidenteAntes();
    state.ResumeTiming();
    std::string falha;
    if (!Importa(*s, nullptr, falha, arquivo, 10)) state.SkipWithError(falha.c_str());
    crescimento = std::max(crescimento, StatusKb("VmHWM") - antes);
  }
  const double bytes = static_cast<double>(std::ifstream(arquivo, std::ios::binary | std::ios::ate).tellg());
  state.counters["file_mb"] = bytes / 1e6;
  state.counters["rss_per_file_byte"] = static_cast<double>(crescimento) * 1024 / bytes;
  s.reset();
  server.reset();
  RemoveDb(path);
}

// ---- The floors: the SQLite C API and the standard library only ------------

//! The form's item query straight on SQLite: the batch's boxes with their
//! file's name and their product's code and description.
std::string SqlItensSqlite() {
  std::string sql = "SELECT ";
  for (const char* c : {"ID_IMPORTACAO_PRODUTO_ITEM", "ID_IMPORTACAO_PRODUTO_ARQUIVO", "ID_CONSISTENCIA_ITEM_RECEPCAO",
                        "NUMERO_CAIXA", "CODIGO_PRODUTO_ARQUIVO", "SEQUENCIAL_PRODUTO", "SEQUENCIA_PESAGEM",
                        "DATA_PRODUCAO", "DATA_VALIDADE", "QUANTIDADE", "PESO_BRUTO", "PESO_LIQUIDO", "TARA_INTERNA",
                        "TARA_EXTERNA", "TARA_TOTAL", "SERIE", "NUMERO_DOCUMENTO", "CODIGO_SIF", "ID_PALLET",
                        "TARA_PALLET", "TARA_RACK", "TARA_STRECH", "TARA_CANTONEIRA", "BANDA", "SEQUENCIA_ABATE",
                        "DATA_ABATE", "ID_ESPECIE", "SEXO", "ID_IDADE", "DIA", "ID_REGISTRO_ABATE", "CNPJ_FORNECEDOR"})
    sql += std::string("IPI.\"") + c + "\", ";
  return sql +
         "IPA.\"NOME_ARQUIVO\", PRO.\"CODIGO_PRODUTO\", PRO.\"DESCRICAO\" "
         "FROM \"KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM\" IPI "
         "JOIN \"KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO\" IPA "
         "ON IPI.\"ID_IMPORTACAO_PRODUTO_ARQUIVO\" = IPA.\"ID_IMPORTACAO_PRODUTO_ARQUIVO\" "
         "LEFT JOIN \"KAVRO_VEN.PRODUTO\" PRO ON PRO.\"SEQUENCIAL_PRODUTO\" = IPI.\"SEQUENCIAL_PRODUTO\" "
         "WHERE IPA.\"ID_IMPORTACAO_PRODUTO\" = 7";
}

//! The rows of the item query, packed: the numbers of each row in query order,
//! its texts one after another with where each ends (the texts are the columns
//! kTextos names), and a bit per column that is null.
constexpr int kColunasItens = 35, kNumerosItens = 26;
constexpr bool kTextos[kColunasItens] = {0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1,
                                         0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 1, 1, 1, 1};
struct Itens {
  std::vector<double> numeros;
  std::string textos;
  std::vector<uint32_t> fimTextos;
  std::vector<uint64_t> nulos;
  size_t Linhas() const { return nulos.size(); }
};

//! Runs the item query and copies every value of every row (room made for
//! the boxes expected); the number of rows.
size_t LeItens(sqlite3_stmt* st, Itens& itens, size_t esperados) {
  itens = Itens();
  itens.numeros.reserve(esperados * kNumerosItens);
  itens.fimTextos.reserve(esperados * (kColunasItens - kNumerosItens));
  itens.textos.reserve(esperados * 64);
  itens.nulos.reserve(esperados);
  while (sqlite3_step(st) == SQLITE_ROW) {
    uint64_t nulos = 0;
    for (int i = 0; i < kColunasItens; ++i) {
      if (sqlite3_column_type(st, i) == SQLITE_NULL) nulos |= uint64_t{1} << i;
      if (kTextos[i]) {
        const unsigned char* texto = sqlite3_column_text(st, i);
        if (texto) itens.textos.append(reinterpret_cast<const char*>(texto), static_cast<size_t>(sqlite3_column_bytes(st, i)));
        itens.fimTextos.push_back(static_cast<uint32_t>(itens.textos.size()));
      } else {
        itens.numeros.push_back(sqlite3_column_double(st, i));
      }
    }
    itens.nulos.push_back(nulos);
  }
  sqlite3_reset(st);
  return itens.Linhas();
}

sqlite3_stmt* Prepara(sqlite3* db, const std::string& sql) { return bench::PreparaPiso(db, sql); }

//! The rows of one table, as SQLite values, with its insert statement.
struct Tabela {
  std::string nome;
  std::vector<std::vector<sqlite3_value*>> valores;
  sqlite3_stmt* insere = nullptr;
  Tabela(sqlite3* db, std::string n) : nome(std::move(n)) {
    sqlite3_stmt* st = Prepara(db, "SELECT * FROM \"" + nome + "\"");
    std::string insert = "INSERT INTO \"" + nome + "\" (", marcas;
    for (int i = 0; i < sqlite3_column_count(st); ++i) {
      insert += (i ? ", \"" : "\"") + std::string(sqlite3_column_name(st, i)) + "\"";
      marcas += i ? ", ?" : "?";
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::vector<sqlite3_value*> l;
      for (int i = 0; i < sqlite3_column_count(st); ++i) l.push_back(sqlite3_value_dup(sqlite3_column_value(st, i)));
      valores.push_back(std::move(l));
    }
    sqlite3_finalize(st);
    insere = Prepara(db, insert + ") VALUES (" + marcas + ")");
  }
  ~Tabela() {
    sqlite3_finalize(insere);
    for (auto& l : valores)
      for (sqlite3_value* v : l) sqlite3_value_free(v);
  }
  bool Insere() {
    for (const auto& l : valores) {
      for (size_t i = 0; i < l.size(); ++i) sqlite3_bind_value(insere, static_cast<int>(i + 1), l[i]);
      const bool ok = sqlite3_step(insere) == SQLITE_DONE;
      sqlite3_reset(insere);
      if (!ok) return false;
    }
    return true;
  }
};

// The raw floor: the file row and the boxes an import of that file stored,
// inserted again on SQLite, then the items read back.
void Piso(benchmark::State& state, const char* nome, Formato formato) {
  const std::string path = TempPath(nome);
  auto server = Base(path);
  auto s = server->OpenSession("kavro");
  std::string falha;
  if (!Importa(*s, nullptr, falha, Arquivo(formato), LayoutDe(formato))) {
    state.SkipWithError(falha.c_str());
    return;
  }
  s.reset();
  sqlite3* db = AbrePiso(path);
  {
    Tabela arquivos(db, "KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO"), itens(db, "KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM");
    sqlite3_stmt* grade = Prepara(db, SqlItensSqlite());
    size_t lidas = 0;
    for (auto _ : state) {
      state.PauseTiming();
      sqlite3_exec(db, "DELETE FROM \"KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM\"; DELETE FROM \"KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO\"",
                   nullptr, nullptr, nullptr);
      state.ResumeTiming();
      sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
      if (!arquivos.Insere() || !itens.Insere()) state.SkipWithError(sqlite3_errmsg(db));
      sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
      Itens lidos;
      lidas = LeItens(grade, lidos, itens.valores.size());
    }
    if (lidas != static_cast<size_t>(kLinhas)) state.SkipWithError("the raw floor read back another number of boxes");
    state.counters["boxes"] = static_cast<double>(itens.valores.size());
    sqlite3_finalize(grade);
  }
  sqlite3_close(db);
  server.reset();
  RemoveDb(path);
}

// ---- The complete floor ----------------------------------------------------

//! Days since 30/12/1899 of a "ddmmyyyy" text (the stand-in's DATE values).
double DiaDe(std::string_view t) {
  auto inteiro = [&](size_t de, size_t n) {
    int v = 0;
    std::from_chars(t.data() + de, t.data() + de + n, v);
    return v;
  };
  const int d = inteiro(0, 2), m = inteiro(2, 2), a = inteiro(4, 4);
  // Days from the civil date (proleptic Gregorian), then shifted to 30/12/1899.
  const int y = a - (m <= 2);
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return static_cast<double>(era * 146097 + doe - 719468 + 25569);
}

std::string_view Apara(std::string_view v) {
  while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
  while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
  return v;
}

bool Ausente(std::string_view v, std::string_view zeros) { return v.empty() || v == zeros; }

//! The statements of the complete floor, prepared once on the database file.
struct PisoCompleto {
  sqlite3* db = nullptr;
  sqlite3_stmt* caixa = nullptr;    // the box in a batch not cancelled (of the supplier, for layout files)
  sqlite3_stmt* produto = nullptr;  // the supplier's product mapping
  sqlite3_stmt* arquivo = nullptr;  // the file row
  sqlite3_stmt* item = nullptr;     // one box
  sqlite3_stmt* grade = nullptr;    // the form's item query
  std::unordered_map<std::string, int64_t> produtos;
  std::unordered_map<std::string_view, double> datas;
  std::unordered_set<std::string_view> caixas;  // views into the file's text, alive for the whole import
  int64_t proximoItem = 1, proximoArquivo = 1;

  PisoCompleto(const std::string& path, bool doFornecedor, const std::vector<const char*>& colunas) {
    db = AbrePiso(path);
    Prepara(grade, SqlItensSqlite());
    Prepara(caixa, std::string("SELECT IPA.\"NOME_ARQUIVO\" FROM \"KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM\" IPI, "
                               "\"KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO\" IPA, \"KAVRO_VEN.IMPORTACAO_PRODUTO\" IP "
                               "WHERE IPI.\"ID_IMPORTACAO_PRODUTO_ARQUIVO\" = IPA.\"ID_IMPORTACAO_PRODUTO_ARQUIVO\" "
                               "AND IP.\"ID_IMPORTACAO_PRODUTO\" = IPA.\"ID_IMPORTACAO_PRODUTO\" AND IP.\"STATUS\" <> 'C' "
                               "AND IPI.\"NUMERO_CAIXA\" = ?1") +
                       (doFornecedor ? " AND IP.\"CODIGO_FORNECEDOR\" = 2401" : ""));
    Prepara(produto,
            "SELECT PR.\"SEQUENCIAL_PRODUTO\" FROM \"KAVRO_VEN.PRODUTO\" PR, \"KAVRO_MAT.MATERIAL\" M, "
            "\"KAVRO_MAT.MATERIAL_FORNECEDOR\" MF WHERE PR.\"CODIGO_MATERIAL\" = M.\"CODIGO_MATERIAL\" "
            "AND M.\"CODIGO_MATERIAL\" = MF.\"CODIGO_MATERIAL\" AND MF.\"CODIGO_FORNECEDOR\" = 2401 "
            "AND MF.\"CODIGO_MATERIAL_FORNECEDOR\" = ?1");
    Prepara(arquivo,
            "INSERT INTO \"KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO\" (\"ID_IMPORTACAO_PRODUTO_ARQUIVO\", "
            "\"ID_IMPORTACAO_PRODUTO\", \"NOME_ARQUIVO\", \"ID_LAYOUT_ARQUIVO_EXP_REC\", \"ARQUIVO\") "
            "VALUES (?1, 7, ?3, ?4, ?2)");
    std::string sql = "INSERT INTO \"KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM\" (\"ID_IMPORTACAO_PRODUTO_ITEM\", "
                      "\"ID_IMPORTACAO_PRODUTO_ARQUIVO\"",
                valores = "?, ?";
    for (const char* c : colunas) {
      sql += std::string(", \"") + c + "\"";
      valores += ", ?";
    }
    Prepara(item, sql + ") VALUES (" + valores + ")");
  }
  ~PisoCompleto() {
    for (sqlite3_stmt* st : {caixa, produto, arquivo, item, grade}) sqlite3_finalize(st);
    sqlite3_close(db);
  }
  void Prepara(sqlite3_stmt*& st, const std::string& sql) { st = ::Prepara(db, sql); }
  void Exec(const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

  //! Starts the transaction and stores the file row (name and layout as the import stores them).
  void Inicia(const std::string& texto, const std::string& nome, int64_t layout) {
    produtos.clear();
    datas.clear();
    caixas.clear();
    Exec("BEGIN");
    sqlite3_bind_int64(arquivo, 1, proximoArquivo++);
    sqlite3_bind_text(arquivo, 2, texto.data(), static_cast<int>(texto.size()), SQLITE_STATIC);
    sqlite3_bind_text(arquivo, 3, nome.data(), static_cast<int>(nome.size()), SQLITE_STATIC);
    sqlite3_bind_int64(arquivo, 4, layout);
    sqlite3_step(arquivo);
    sqlite3_reset(arquivo);
  }
  //! True when the box is neither repeated in the file nor stored in a batch.
  bool CaixaLivre(std::string_view numero) {
    if (!caixas.emplace(numero).second) return false;
    sqlite3_bind_text(caixa, 1, numero.data(), static_cast<int>(numero.size()), SQLITE_STATIC);
    const bool livre = sqlite3_step(caixa) != SQLITE_ROW;
    sqlite3_reset(caixa);
    return livre;
  }
  //! The product's key, or -1 when the supplier has no mapping for the code.
  int64_t Produto(std::string_view codigo) {
    auto it = produtos.find(std::string(codigo));
    if (it != produtos.end()) return it->second;
    sqlite3_bind_text(produto, 1, codigo.data(), static_cast<int>(codigo.size()), SQLITE_STATIC);
    const int64_t seq = sqlite3_step(produto) == SQLITE_ROW ? sqlite3_column_int64(produto, 0) : -1;
    sqlite3_reset(produto);
    produtos.emplace(std::string(codigo), seq);
    return seq;
  }
  double Data(std::string_view texto) {
    auto it = datas.find(texto);
    if (it == datas.end()) it = datas.emplace(texto, DiaDe(texto)).first;
    return it->second;
  }
  //! Binds the next box's key and file; the caller binds the columns from 3 on and calls Grava.
  void NovaCaixa() {
    sqlite3_bind_int64(item, 1, proximoItem++);
    sqlite3_bind_int64(item, 2, proximoArquivo - 1);
  }
  void Texto(int coluna, std::string_view v) {
    sqlite3_bind_text(item, coluna, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
  }
  void Numero(int coluna, double v) { sqlite3_bind_double(item, coluna, v); }
  bool Grava() {
    const bool ok = sqlite3_step(item) == SQLITE_DONE;
    sqlite3_reset(item);
    return ok;
  }
  //! Commits (or rolls back a refused file) and, committed, reads the batch's items back.
  bool Termina(bool ok) {
    Exec(ok ? "COMMIT" : "ROLLBACK");
    if (!ok) return false;
    Itens itens;
    return LeItens(grade, itens, caixas.size()) == caixas.size();
  }
};

std::string LeArquivo(const std::string& caminho) {
  std::ifstream f(caminho, std::ios::binary | std::ios::ate);
  std::string texto(static_cast<size_t>(f.tellg()), '\0');
  f.seekg(0);
  f.read(texto.data(), static_cast<std::streamsize>(texto.size()));
  return texto;
}

std::string NomeDe(const std::string& caminho) { return caminho.substr(caminho.find_last_of('/') + 1); }

//! Calls linha(view) for every line of the text (CR LF or LF).
template <class F>
void CadaLinha(const std::string& texto, F&& linha) {
  size_t inicio = 0;
  while (inicio < texto.size()) {
    size_t fim = texto.find('\n', inicio);
    if (fim == std::string::npos) fim = texto.size();
    std::string_view l(texto.data() + inicio, fim - inicio);
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    if (!l.empty()) linha(l);
    inicio = fim + 1;
  }
}

double NumeroDe(std::string_view v) {
  double d = 0;
  std::from_chars(v.data(), v.data() + v.size(), d);
  return d;
}

//! The built-in fixed-width file, complete: returns false on a refused line.
bool PisoFixo(PisoCompleto& p, const std::string& caminho) {
  const std::string texto = LeArquivo(caminho);
  p.Inicia(texto, NomeDe(caminho), 1);
  bool ok = true;
  CadaLinha(texto, [&](std::string_view l) {
    if (l.size() < 191 || l.size() > 447) {
      ok = false;
      return;
    }
    auto campo = [&](int coluna, int largura) { return Apara(l.substr(static_cast<size_t>(coluna - 1), static_cast<size_t>(largura))); };
    const std::string_view caixa = campo(182, 25), produto = campo(37, 12);
    if (Ausente(caixa, "0000000000") || Ausente(campo(53, 8), "00000000") || Ausente(produto, "000000000000") ||
        Ausente(campo(85, 6), "000000") || Ausente(campo(175, 6), "000000") || Ausente(campo(61, 8), "00000000") ||
        Ausente(campo(7, 9), "000000000") || campo(4, 3).empty() || !p.CaixaLivre(caixa)) {
      ok = false;
      return;
    }
    const int64_t seq = p.Produto(produto);
    if (seq < 0) {
      ok = false;
      return;
    }
    const double interna = NumeroDe(campo(91, 6)), externa = NumeroDe(campo(97, 6));
    p.NovaCaixa();
    p.Texto(3, produto);
    p.Numero(4, static_cast<double>(seq));
    p.Numero(5, NumeroDe(campo(19, 6)));
    p.Texto(6, caixa);
    p.Numero(7, p.Data(l.substr(52, 8)));
    p.Numero(8, p.Data(l.substr(60, 8)));
    p.Numero(9, NumeroDe(campo(175, 6)) * 0.001);
    p.Numero(10, NumeroDe(campo(150, 6)) * 0.001);
    p.Numero(11, NumeroDe(campo(85, 6)) * 0.001);
    p.Numero(12, interna * 0.001);
    p.Numero(13, externa * 0.001);
    p.Numero(14, (interna + externa) * 0.001);
    p.Numero(15, NumeroDe(campo(4, 3)));
    p.Numero(16, NumeroDe(campo(7, 9)));
    p.Texto(17, l.size() >= 332 ? campo(329, 4) : std::string_view());
    if (!p.Grava()) ok = false;
  });
  return p.Termina(ok);
}

const std::vector<const char*> kColunasFixo = {
    "CODIGO_PRODUTO_ARQUIVO", "SEQUENCIAL_PRODUTO", "SEQUENCIA_PESAGEM", "NUMERO_CAIXA", "DATA_PRODUCAO",
    "DATA_VALIDADE",          "QUANTIDADE",         "PESO_BRUTO",        "PESO_LIQUIDO", "TARA_INTERNA",
    "TARA_EXTERNA",           "TARA_TOTAL",         "SERIE",             "NUMERO_DOCUMENTO", "CODIGO_SIF"};

//! The ";" layout file, complete (box; product; production; validity; weight 9999,99; gross 999.999; dropped).
bool PisoPontoVirgula(PisoCompleto& p, const std::string& caminho) {
  const std::string texto = LeArquivo(caminho);
  p.Inicia(texto, NomeDe(caminho), 9);
  bool ok = true;
  std::string_view c[7];
  CadaLinha(texto, [&](std::string_view l) {
    size_t inicio = 0;
    for (int i = 0; i < 7; ++i) {
      const size_t fim = i < 6 ? l.find(';', inicio) : l.size();
      if (fim == std::string_view::npos) {
        ok = false;
        return;
      }
      c[i] = l.substr(inicio, fim - inicio);
      inicio = fim + 1;
    }
    const std::string_view caixa = Apara(c[0]), produto = Apara(c[1]);
    if (caixa.empty() || produto.empty() || c[2].size() != 8 || c[3].size() != 8 || !p.CaixaLivre(caixa)) {
      ok = false;
      return;
    }
    const int64_t seq = p.Produto(produto);
    std::string bruto(c[5]);
    for (char& ch : bruto)
      if (ch == ',') ch = '.';
    const double liquido = NumeroDe(c[4]) * 0.01, pesoBruto = NumeroDe(bruto);
    if (seq < 0 || liquido == 0 || pesoBruto == 0) {
      ok = false;
      return;
    }
    p.NovaCaixa();
    p.Texto(3, caixa);
    p.Texto(4, produto);
    p.Numero(5, p.Data(c[2]));
    p.Numero(6, p.Data(c[3]));
    p.Numero(7, liquido);
    p.Numero(8, pesoBruto);
    p.Numero(9, static_cast<double>(seq));
    if (!p.Grava()) ok = false;
  });
  return p.Termina(ok);
}

const std::vector<const char*> kColunasPontoVirgula = {"NUMERO_CAIXA",  "CODIGO_PRODUTO_ARQUIVO", "DATA_PRODUCAO",
                                                       "DATA_VALIDADE", "PESO_LIQUIDO",           "PESO_BRUTO",
                                                       "SEQUENCIAL_PRODUTO"};

//! Count and column sums of the stored boxes, to hold the floor's rows against the import's.
std::string Resumo(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT COUNT(*), COUNT(DISTINCT \"NUMERO_CAIXA\"), SUM(\"PESO_LIQUIDO\"), SUM(\"PESO_BRUTO\"), "
                     "SUM(\"DATA_PRODUCAO\"), SUM(\"DATA_VALIDADE\"), SUM(\"SEQUENCIAL_PRODUTO\"), "
                     "SUM(LENGTH(\"CODIGO_PRODUTO_ARQUIVO\")) FROM \"KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM\"",
                     -1, &st, nullptr);
  std::string r;
  if (sqlite3_step(st) == SQLITE_ROW)
    for (int i = 0; i < sqlite3_column_count(st); ++i) {
      char b[64];
      std::snprintf(b, sizeof b, "%.3f ", sqlite3_column_double(st, i));
      r += b;
    }
  sqlite3_finalize(st);
  return r;
}

void PisoCompletoDe(benchmark::State& state, const char* nome, Formato formato) {
  const std::string path = TempPath(nome);
  const std::string& caminho = Arquivo(formato);
  const bool pontoVirgula = formato == Formato::PontoVirgula;
  auto server = Base(path);
  std::string esperado;
  {
    auto s = server->OpenSession("kavro");
    std::string falha;
    if (!Importa(*s, nullptr, falha, caminho, LayoutDe(formato))) {
      state.SkipWithError(falha.c_str());
      return;
    }
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    esperado = Resumo(db);
    sqlite3_close(db);
    Limpa(*s);
  }
  {
    PisoCompleto p(path, pontoVirgula, pontoVirgula ? kColunasPontoVirgula : kColunasFixo);
    p.proximoArquivo = 1000;
    for (auto _ : state) {
      state.PauseTiming();
      p.Exec("DELETE FROM \"KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM\"");
      p.Exec("DELETE FROM \"KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO\"");
      state.ResumeTiming();
      const bool ok = pontoVirgula ? PisoPontoVirgula(p, caminho) : PisoFixo(p, caminho);
      if (!ok) state.SkipWithError("the complete floor refused its file or read back other items");
    }
    if (Resumo(p.db) != esperado)
      state.SkipWithError(("the complete floor stored other rows: " + Resumo(p.db) + "/ " + esperado).c_str());
  }
  server.reset();
  RemoveDb(path);
}

void BM_Import100k_Raw(benchmark::State& state) { Piso(state, "bench-fileimport-raw.db", Formato::Fixo); }
void BM_ImportLayout100k_Raw(benchmark::State& state) {
  Piso(state, "bench-fileimport-layout-raw.db", Formato::PontoVirgula);
}
void BM_Import100k_Complete(benchmark::State& state) {
  PisoCompletoDe(state, "bench-fileimport-complete.db", Formato::Fixo);
}
void BM_ImportLayout100k_Complete(benchmark::State& state) {
  PisoCompletoDe(state, "bench-fileimport-layout-complete.db", Formato::PontoVirgula);
}

BENCHMARK(BM_Import100k_StandIn)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Import100k_Raw)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportLayout100k_StandIn)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportLayout100k_Raw)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Import100k_Complete)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportLayout100k_Complete)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportJson100k)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportGrowth)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const char* const cru =
      "plain SQLite, opened as the stand-in opens it: the file row and the boxes the import stored inserted again "
      "with prepared statements in one transaction, then the batch's items read back with the form's item query "
      "(every value copied)";
  const int falhas = bench::RunWithRatios(
      argc, argv,
      {{"BM_Import100k_StandIn/iterations:3", "BM_Import100k_Raw/iterations:3", 3.0, cru},
       {"BM_ImportLayout100k_StandIn/iterations:3", "BM_ImportLayout100k_Raw/iterations:3", 3.0, cru},
       {"BM_Import100k_StandIn/iterations:3", "BM_Import100k_Complete/iterations:3", 1.5,
        "plain C++ and the standard library on SQLite, opened as the stand-in opens it: read the file once, cut and "
        "convert the fields, check each box (in the file and in the stored batches) and each product (once) with "
        "prepared statements, store the file row and every box in one transaction, then read the batch's items back "
        "with the form's item query (every value copied)"},
       {"BM_ImportLayout100k_StandIn/iterations:3", "BM_ImportLayout100k_Complete/iterations:3", 1.5,
        "the same for the \";\" file"}},
      {}, {{"BM_ImportJson100k/iterations:1", "rss_per_file_byte", 3.0}}, /*takeTurns=*/true);
  for (const auto& [chave, caminho] : Feitos()) std::remove(caminho.c_str());
  return falhas;
}
