// The product list's load (TF_Produtos::CarregaProdutos) over 10,000 products
// on a database stand-in file, against a floor in the same run: the same
// products read with their descriptions (the product row, its material,
// warehouse, line, family, group, identification, brand, technical sheet,
// latest block-history row and revision) by one statement prepared directly
// on SQLite over the same file, every column of every row read. The ratio of
// the load's CPU time over the floor's (best of three) is printed at the end;
// the target is at most 2.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <ctime>
#include <map>
#include <string>

#include "BancoDoBenchmark.h"
#include "RatioReporter.h"
#include "platform/ui/Application.h"
#include "products/U_Produtos.h"
#include "support/LibraryFixture.h"

namespace {

constexpr int kProdutos = 10000;

//! CPU time of the calling thread, in seconds.
double Agora() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void Preenche(testsupport::LibraryFixture& lib) {
  lib.Exec("INSERT INTO KAVRO.CONFIG_KAVRO (ID_CONFIG, ATIVA_CAD_PRODUTO_SUPRIMENTO) VALUES (1, 1)");
  lib.Exec("INSERT INTO KAVRO_VEN.PERMISSAO_PRODUTO (USUARIO, PESQUISA_DESENVOLVIMENTO, FISCAL) VALUES ('KAVRO_TESTE', 1, 1)");
  lib.Exec("INSERT INTO KAVRO_MAT.FAMILIA (CODIGO_FAMILIA, NOME) VALUES (1, 'BOVINOS')");
  lib.Exec("INSERT INTO KAVRO_MAT.GRUPO (CODIGO_GRUPO, CODIGO_FAMILIA, NOME) VALUES (1, 1, 'CORTES')");
  lib.Exec("INSERT INTO KAVRO_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA) VALUES (10, 'CAMARA', 1)");
  lib.Session().StartTransaction();
  for (int i = 1; i <= kProdutos; ++i) {
    lib.Exec("INSERT INTO KAVRO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, CODIGO_MATERIAL, DESCRICAO, "
             "CODIGO_FAMILIA, CODIGO_GRUPO, CODIGO_ALMOXARIFADO, CODIGO_UNIDADE_MEDIDA, PESO_BRUTO, TIPO, SITUACAO) "
             "VALUES (:1, :1, :1, :2, 1, 1, 10, 'KG', 20.5, 'P', 1)",
             {{"1", core::Variant(i)}, {"2", core::Variant("PRODUTO " + std::to_string(i))}});
    if (i % 10 == 0)
      lib.Exec("INSERT INTO KAVRO_MAT.HISTORICO_BLOQUEIO_MATERIAL VALUES (:1, :1, SYSDATE, 'M', 'B', 'U', 1, 'A', "
               "NULL, NULL, 'A', 1)",
               {{"1", core::Variant(i)}});
  }
  lib.Session().Commit();
}

//! The floor: the same rows and their descriptions through one prepared statement.
double Piso(const std::string& arquivo) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(arquivo.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT P.*, P.\"DESCRICAO\", A.\"NOME\", M.\"DESCRICAO\", L.\"CODIGO_LINHA\", L.\"DESCRICAO\", "
                     "F.\"NOME\", G.\"NOME\", I.\"DESCRICAO\", MA.\"DESCRICAO\", FT.\"DESCRICAO\", FT.\"CODIGO_FICHA_TECNICA\", "
                     "FT.\"CAMINHO_DOCUMENTO\", H.\"ID_HISTORICO_BLOQUEIO_MATERIAL\", H.\"TIPO\", H.\"SITUACAO_APROVACAO\", "
                     "H.\"USUARIO_APROVACAO\", H.\"DATA_APROVACAO\", "
                     "(SELECT MAX(R.\"NUMERO_REVISAO\") FROM \"KAVRO_PCP.REVISAO_FICHA_TECNICA\" R "
                     "  WHERE R.\"SEQUENCIAL_PRODUTO\" = P.\"SEQUENCIAL_PRODUTO\") "
                     "FROM \"KAVRO_VEN.PRODUTO\" P "
                     "LEFT JOIN \"KAVRO_MAT.MATERIAL\" M ON M.\"CODIGO_MATERIAL\" = P.\"CODIGO_MATERIAL\" "
                     "LEFT JOIN \"KAVRO_MAT.ALMOXARIFADO\" A ON A.\"CODIGO_ALMOXARIFADO\" = P.\"CODIGO_ALMOXARIFADO\" "
                     "LEFT JOIN \"KAVRO_VEN.LINHA\" L ON L.\"SEQUENCIAL_LINHA\" = P.\"SEQUENCIAL_LINHA\" "
                     "LEFT JOIN \"KAVRO_MAT.FAMILIA\" F ON F.\"CODIGO_FAMILIA\" = P.\"CODIGO_FAMILIA\" "
                     "LEFT JOIN \"KAVRO_MAT.GRUPO\" G ON G.\"CODIGO_GRUPO\" = P.\"CODIGO_GRUPO\" "
                     "LEFT JOIN \"KAVRO_MAT.IDENTIFICACAO\" I ON I.\"CODIGO_IDENTIFICACAO\" = P.\"CODIGO_IDENTIFICACAO\" "
                     "LEFT JOIN \"KAVRO_MAT.MARCA\" MA ON MA.\"CODIGO_MARCA\" = P.\"CODIGO_MARCA\" "
                     "LEFT JOIN \"KAVRO_PCP.FICHA_TECNICA\" FT ON FT.\"ID_FICHA_TECNICA\" = P.\"ID_FICHA_TECNICA\" "
                     "LEFT JOIN \"KAVRO_MAT.HISTORICO_BLOQUEIO_MATERIAL\" H ON H.\"ID_HISTORICO_BLOQUEIO_MATERIAL\" = "
                     "  (SELECT MAX(X.\"ID_HISTORICO_BLOQUEIO_MATERIAL\") FROM \"KAVRO_MAT.HISTORICO_BLOQUEIO_MATERIAL\" X "
                     "    WHERE X.\"CODIGO_MATERIAL\" = P.\"CODIGO_MATERIAL\") "
                     "ORDER BY P.\"CODIGO_PRODUTO\"",
                     -1, &st, nullptr);
  const double inicio = Agora();
  int64_t linhas = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    for (int c = 0; c < sqlite3_column_count(st); ++c) benchmark::DoNotOptimize(sqlite3_column_value(st, c));
    ++linhas;
  }
  const double tempo = Agora() - inicio;
  sqlite3_finalize(st);
  sqlite3_close(db);
  if (linhas != kProdutos) return -1;
  return tempo;
}

//! The database file with its products and the library loaded over it, the
//! product list shown once.
bench::BancoDoBenchmark& Prepara() {
  return bench::PreparaBanco("bench_product_list", "produtos.db", [](testsupport::LibraryFixture& lib) {
    Preenche(lib);
    ExibeProdutos(false);
  });
}

//! The list's form, then the database.
void Libera() {
  if (bench::BancoPreparado() && F_Produtos) F_Produtos->Free();
  bench::LiberaBanco();
}

void BM_CarregaProdutos(benchmark::State& state) {
  Prepara();
  TF_Produtos& lista = *F_Produtos;
  for (auto _ : state) {
    lista.CarregaProdutos(false);
    lista.Q_Produto->Last();  // every row fetched, as the grid's scroll to the end does
    if (lista.Q_Produto->RecordCount() != kProdutos) state.SkipWithError("the list lost rows");
  }
}
BENCHMARK(BM_CarregaProdutos)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CarregaProdutos_Floor(benchmark::State& state) {
  const bench::BancoDoBenchmark& a = Prepara();
  for (auto _ : state)
    if (Piso(a.arquivo) < 0) state.SkipWithError("the floor lost rows");
}
BENCHMARK(BM_CarregaProdutos_Floor)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  const int falhas = bench::RunWithRatios(
      argc, argv,
      {{"BM_CarregaProdutos/iterations:3", "BM_CarregaProdutos_Floor/iterations:3", 2.0,
        "one statement prepared directly on SQLite over the same file returning the same rows and descriptions, "
        "every column of every row read"}});
  Libera();
  return falhas;
}
