// The technical-sheet tree of a sheet of 10,000 items (groups five deep,
// 100 component items over 10 component sheets of 100 items, one of them
// using another component sheet), as the list's print builds it: the item
// dataset opened, the tree built with every component expanded, and the tree
// order written under key 2 of KAVRO.CLAUSULA_IN. The floor, measured in the
// same run on the same file: one recursive CTE prepared directly on SQLite
// returning the same node list (item key and level, in tree order, the
// component sheets' items under each component). CPU time, best of three;
// the target is at most 3 times the floor.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

#include "BancoDoBenchmark.h"
#include "RatioReporter.h"
#include "platform/data/Query.h"
#include "platform/ui/TreeList.h"
#include "products/FichaTecnicaArvore.h"
#include "support/LibraryFixture.h"

namespace {

constexpr int kFicha = 1;
constexpr int kItens = 10000;
constexpr int kComponentes = 100;
constexpr int kFichasComponente = 10;
constexpr int kItensComponente = 100;

//! Nodes of the built tree: the sheet's items, 100 expansions of 100 items,
//! and the nested component's 100 items under each of the 10 uses of the
//! sheet that holds it.
constexpr int kNos =
    kItens + kComponentes * kItensComponente + (kComponentes / kFichasComponente) * kItensComponente;

void Item(testsupport::LibraryFixture& lib, int id, int ficha, const char* tipo, int pai, int componente,
          int seq) {
  lib.Exec(
      "INSERT INTO KAVRO_PCP.FICHA_TECNICA_ITEM (ID_FICHA_TECNICA_ITEM, ID_FICHA_TECNICA, TIPO, "
      "ID_FICHA_TECNICA_ITEM_PAI, ID_FICHA_TECNICA_COMPONENTE, CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, "
      "QUANTIDADE, CONSUMO_REAL, TIPO_CONSUMO_PREVISTO, TIPO_CONSUMO_REAL, SEQUENCIA, DESCRICAO) "
      "VALUES (:ID, :F, :T, :P, :C, :M, 'KG', 1.5, 1.5, 'F', 'F', :S, :D)",
      {{"ID", core::Variant(id)},
       {"F", core::Variant(ficha)},
       {"T", core::Variant(std::string(tipo))},
       {"P", pai == 0 ? core::Variant::Null() : core::Variant(pai)},
       {"C", componente == 0 ? core::Variant::Null() : core::Variant(componente)},
       {"M", std::string(tipo) == "M" ? core::Variant(1 + id % 50) : core::Variant::Null()},
       {"S", core::Variant(seq)},
       {"D", core::Variant("ITEM " + std::to_string(id))}});
}

void Preenche(testsupport::LibraryFixture& lib) {
  lib.Session().StartTransaction();
  for (int m = 1; m <= 50; ++m)
    lib.Exec("INSERT INTO KAVRO_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, NOME) VALUES (:1, :2, :2)",
             {{"1", core::Variant(m)}, {"2", core::Variant("MATERIAL " + std::to_string(m))}});
  lib.Exec(
      "INSERT INTO KAVRO_PCP.FICHA_TECNICA (ID_FICHA_TECNICA, CODIGO_FICHA_TECNICA, TIPO, DESCRICAO, "
      "CODIGO_UNIDADE_MEDIDA, FATOR) VALUES (1, 1, 'P', 'PRODUTO', 'KG', 1)");
  for (int f = 0; f < kFichasComponente; ++f)
    lib.Exec(
        "INSERT INTO KAVRO_PCP.FICHA_TECNICA (ID_FICHA_TECNICA, CODIGO_FICHA_TECNICA, TIPO, DESCRICAO, "
        "CODIGO_UNIDADE_MEDIDA, FATOR) VALUES (:1, :1, 'C', 'COMPONENTE', 'KG', 10)",
        {{"1", core::Variant(101 + f)}});
  // The sheet: 10 groups, each holding 5, each of those 2, then one and one
  // more: 360 groups five deep; under each deepest group materials and one
  // component item out of every 100 items.
  int id = 1;
  std::vector<int> folhas;
  for (int a = 0; a < 10; ++a) {
    const int g1 = id++;
    Item(lib, g1, kFicha, "G", 0, 0, g1);
    for (int b = 0; b < 5; ++b) {
      const int g2 = id++;
      Item(lib, g2, kFicha, "G", g1, 0, g2);
      for (int c = 0; c < 2; ++c) {
        const int g3 = id++;
        Item(lib, g3, kFicha, "G", g2, 0, g3);
        const int g4 = id++;
        Item(lib, g4, kFicha, "G", g3, 0, g4);
        const int g5 = id++;
        Item(lib, g5, kFicha, "G", g4, 0, g5);
        folhas.push_back(g5);
      }
    }
  }
  int componentes = 0;
  for (int n = 0; id <= kItens; ++n, ++id) {
    const int pai = folhas[static_cast<size_t>(n) % folhas.size()];
    if (componentes < kComponentes && n % 95 == 0)
      Item(lib, id, kFicha, "C", pai, 101 + componentes++ % kFichasComponente, id);
    else
      Item(lib, id, kFicha, "M", pai, 0, id);
  }
  // Each component sheet: 100 materials; sheet 101 also uses sheet 102.
  for (int f = 0; f < kFichasComponente; ++f)
    for (int i = 0; i < kItensComponente; ++i) {
      const int chave = 100000 + f * 1000 + i;
      if (f == 0 && i == 0)
        Item(lib, chave, 101 + f, "C", 0, 102, i);
      else
        Item(lib, chave, 101 + f, "M", 0, 0, i);
    }
  lib.Session().Commit();
}

//! The floor: the node list by one recursive CTE, every row read.
int64_t Piso(const std::string& arquivo) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(arquivo.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(
      db,
      "WITH RECURSIVE n(id, comp, tipo, nivel, caminho) AS ("
      " SELECT I.\"ID_FICHA_TECNICA_ITEM\", I.\"ID_FICHA_TECNICA_COMPONENTE\", I.\"TIPO\", 1,"
      "        printf('%08d', I.\"ID_FICHA_TECNICA_ITEM\")"
      "   FROM \"KAVRO_PCP.FICHA_TECNICA_ITEM\" I"
      "  WHERE I.\"ID_FICHA_TECNICA\" = 1 AND I.\"ID_FICHA_TECNICA_ITEM_PAI\" IS NULL"
      " UNION ALL"
      " SELECT C.\"ID_FICHA_TECNICA_ITEM\", C.\"ID_FICHA_TECNICA_COMPONENTE\", C.\"TIPO\", n.nivel + 1,"
      "        n.caminho || '/' || printf('%08d', C.\"ID_FICHA_TECNICA_ITEM\")"
      "   FROM n JOIN \"KAVRO_PCP.FICHA_TECNICA_ITEM\" C ON C.\"ID_FICHA_TECNICA_ITEM_PAI\" = n.id"
      " UNION ALL"
      " SELECT C.\"ID_FICHA_TECNICA_ITEM\", C.\"ID_FICHA_TECNICA_COMPONENTE\", C.\"TIPO\", n.nivel + 1,"
      "        n.caminho || '/' || printf('%08d', C.\"ID_FICHA_TECNICA_ITEM\")"
      "   FROM n JOIN \"KAVRO_PCP.FICHA_TECNICA_ITEM\" C ON n.tipo = 'C' AND C.\"ID_FICHA_TECNICA\" = n.comp"
      "    AND C.\"ID_FICHA_TECNICA_ITEM_PAI\" IS NULL)"
      " SELECT id, nivel FROM n ORDER BY caminho",
      -1, &st, nullptr);
  int64_t linhas = 0;
  while (st != nullptr && sqlite3_step(st) == SQLITE_ROW) {
    benchmark::DoNotOptimize(sqlite3_column_int64(st, 0));
    benchmark::DoNotOptimize(sqlite3_column_int64(st, 1));
    ++linhas;
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return linhas;
}

bench::BancoDoBenchmark& Prepara() {
  return bench::PreparaBanco("bench_technical_sheet_tree", "fichas.db", Preenche);
}

void BM_ArvoreFichaTecnica(benchmark::State& state) {
  Prepara();
  for (auto _ : state) {
    data::Query itens("Data_Base");
    itens.SQL().SetText(fichatecnica::SqlItens());
    itens.ParamByName("ID_FICHA_TECNICA").SetAsInteger(kFicha);
    itens.Open();
    ui::TreeList arvore;
    fichatecnica::TArvoreFichaTecnica(arvore).create_menu(itens, kFicha);
    fichatecnica::GravaOrdemDosNos(arvore, 2);
    if (arvore.Count() != kNos)
      state.SkipWithError(("the tree has " + std::to_string(arvore.Count()) + " nodes").c_str());
  }
}
BENCHMARK(BM_ArvoreFichaTecnica)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void BM_ArvoreFichaTecnica_Floor(benchmark::State& state) {
  const bench::BancoDoBenchmark& a = Prepara();
  for (auto _ : state)
    if (Piso(a.arquivo) != kNos) state.SkipWithError("the floor lost nodes");
}
BENCHMARK(BM_ArvoreFichaTecnica_Floor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  const int falhas =
      bench::RunWithRatios(argc, argv,
                           {{"BM_ArvoreFichaTecnica/iterations:1/repeats:3",
                             "BM_ArvoreFichaTecnica_Floor/iterations:1/repeats:3", 3.0,
                             "one recursive CTE prepared directly on SQLite over the same file returning the "
                             "same node list (item key "
                             "and level in tree order, component sheets expanded), every row read"}});
  bench::LiberaBanco();
  return falhas;
}
