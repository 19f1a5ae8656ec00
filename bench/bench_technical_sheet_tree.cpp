// The technical-sheet tree as the list's print builds it, at 10,000, 40,000
// and 100,000 nodes: the item dataset opened, the tree built with every
// component expanded, and the tree order written under key 2 of
// KAVRO.CLAUSULA_IN. Each size is a sheet of its own in one database file
// (groups five deep, materials, and one component item in about 900 items,
// each expanding one of 10 component sheets of 100 items, one of them using
// another component sheet).
//
// The floor, measured in the same run on the same file: plain SQLite opened
// as the stand-in opens it and plain C++ doing the same work: the same items
// statement (the sheet's hierarchy by a recursive query, with the same
// columns and outer-joined descriptions, in the same order), every column of
// every row copied into C++ values, each component sheet read once by the
// same statement, the same tree of nodes with their texts, and the same rows
// written under key 2 in one transaction. The connections are open and the
// statements known before the clock starts on both sides.
//
// CPU time, the median of the ratios of the rounds (RatioReporter.h); the
// target is at most 3 times the floor. The time per node of the measured side
// is printed for each size: within each round it is taken over the smallest
// size's of the same round, and the median of those must not exceed 1.2 (the
// tree grows linearly). A larger tree that costs less per node is no growth:
// the smallest size carries the fixed costs of a build, and on a shared
// machine its few milliseconds vary the most.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <deque>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "BancoDoBenchmark.h"
#include "PisoSqlite.h"
#include "RatioReporter.h"
#include "platform/data/Query.h"
#include "platform/ui/TreeList.h"
#include "products/FichaTecnicaArvore.h"
#include "support/LibraryFixture.h"

namespace {

constexpr int kTamanhos[] = {10000, 40000, 100000};
constexpr int kFichasComponente = 10;
constexpr int kItensComponente = 100;
constexpr int kChaveOrdem = 2;

//! The sheet of a tree of nos nodes.
int FichaDoTamanho(int nos) { return nos == 10000 ? 1 : nos == 40000 ? 2 : 3; }
//! Component items of a tree of nos nodes: each expands 100 items, and one
//! in ten (sheet 101) 100 more of the sheet it uses.
int ComponentesDoTamanho(int nos) { return nos / 1000; }
//! The sheet's own items: the nodes the expansions do not add.
int ItensDoTamanho(int nos) {
  const int componentes = ComponentesDoTamanho(nos);
  return nos - componentes * kItensComponente - (componentes / kFichasComponente) * kItensComponente;
}

//! CPU time of the calling thread, in seconds.
double Agora() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

//! The time per node of the measured side at each size, in microseconds, one a run in run order.
std::map<int, std::vector<double>>& TempoPorNo() {
  static std::map<int, std::vector<double>> tempos;
  return tempos;
}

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

//! The sheet of a tree of nos nodes: 10 groups, each holding 5, each of
//! those 2, then one and one more: 360 groups five deep; under the deepest
//! groups materials and the component items, spread evenly.
void PreencheFicha(testsupport::LibraryFixture& lib, int nos) {
  const int ficha = FichaDoTamanho(nos), base = ficha * 1000000;
  lib.Exec(
      "INSERT INTO KAVRO_PCP.FICHA_TECNICA (ID_FICHA_TECNICA, CODIGO_FICHA_TECNICA, TIPO, DESCRICAO, "
      "CODIGO_UNIDADE_MEDIDA, FATOR) VALUES (:1, :1, 'P', 'PRODUTO', 'KG', 1)",
      {{"1", core::Variant(ficha)}});
  int id = 1;
  std::vector<int> folhas;
  auto grupo = [&](int pai) {
    const int g = base + id++;
    Item(lib, g, ficha, "G", pai, 0, g - base);
    return g;
  };
  for (int a = 0; a < 10; ++a) {
    const int g1 = grupo(0);
    for (int b = 0; b < 5; ++b) {
      const int g2 = grupo(g1);
      for (int c = 0; c < 2; ++c) folhas.push_back(grupo(grupo(grupo(g2))));
    }
  }
  const int itens = ItensDoTamanho(nos), componentes = ComponentesDoTamanho(nos);
  const int passo = (itens - id + 1) / componentes;
  int usados = 0;
  for (int n = 0; id <= itens; ++n, ++id) {
    const int pai = folhas[static_cast<size_t>(n) % folhas.size()];
    if (usados < componentes && n % passo == 0)
      Item(lib, base + id, ficha, "C", pai, 101 + usados++ % kFichasComponente, id);
    else
      Item(lib, base + id, ficha, "M", pai, 0, id);
  }
}

void Preenche(testsupport::LibraryFixture& lib) {
  lib.Session().StartTransaction();
  for (int m = 1; m <= 50; ++m)
    lib.Exec("INSERT INTO KAVRO_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, NOME) VALUES (:1, :2, :2)",
             {{"1", core::Variant(m)}, {"2", core::Variant("MATERIAL " + std::to_string(m))}});
  for (int f = 0; f < kFichasComponente; ++f)
    lib.Exec(
        "INSERT INTO KAVRO_PCP.FICHA_TECNICA (ID_FICHA_TECNICA, CODIGO_FICHA_TECNICA, TIPO, DESCRICAO, "
        "CODIGO_UNIDADE_MEDIDA, FATOR) VALUES (:1, :1, 'C', 'COMPONENTE', 'KG', 10)",
        {{"1", core::Variant(101 + f)}});
  // Each component sheet: 100 materials; sheet 101 also uses sheet 102.
  for (int f = 0; f < kFichasComponente; ++f)
    for (int i = 0; i < kItensComponente; ++i) {
      const int chave = 900000 + f * 1000 + i;
      if (f == 0 && i == 0)
        Item(lib, chave, 101 + f, "C", 0, 102, i);
      else
        Item(lib, chave, 101 + f, "M", 0, 0, i);
    }
  for (int nos : kTamanhos) PreencheFicha(lib, nos);
  lib.Session().Commit();
}

bench::BancoDoBenchmark& Prepara() {
  return bench::PreparaBanco("bench_technical_sheet_tree", "fichas.db", Preenche);
}

// ---- The measured side -------------------------------------------------------

void BM_ArvoreFichaTecnica(benchmark::State& state) {
  Prepara();
  const int nos = static_cast<int>(state.range(0)), ficha = FichaDoTamanho(nos);
  for (auto _ : state) {
    const double inicio = Agora();
    data::Query itens("Data_Base");
    itens.SQL().SetText(fichatecnica::SqlItens());
    itens.ParamByName("ID_FICHA_TECNICA").SetAsInteger(ficha);
    itens.Open();
    ui::TreeList arvore;
    fichatecnica::TArvoreFichaTecnica(arvore).create_menu(itens, ficha);
    fichatecnica::GravaOrdemDosNos(arvore, kChaveOrdem);
    const double porNo = (Agora() - inicio) / nos * 1e6;
    TempoPorNo()[nos].push_back(porNo);
    if (arvore.Count() != nos)
      state.SkipWithError(("the tree has " + std::to_string(arvore.Count()) + " nodes").c_str());
  }
}

// ---- The floor ---------------------------------------------------------------

//! The items of a sheet (?1) as a hierarchy from the items without parent,
//! with the level, the descriptions and the basis of each consumption, in
//! the order of level, type and sequence: the columns of the items
//! statement, in its order. The hierarchy's rows are read first (CROSS JOIN
//! keeps that order), each item then found by its key.
const char* const kItensPiso = R"(
WITH RECURSIVE H(ID, NIVEL) AS (
  SELECT I.ID_FICHA_TECNICA_ITEM, 1 FROM "KAVRO_PCP.FICHA_TECNICA_ITEM" I
   WHERE I.ID_FICHA_TECNICA_ITEM_PAI IS NULL AND I.ID_FICHA_TECNICA = ?1
  UNION ALL
  SELECT I.ID_FICHA_TECNICA_ITEM, H.NIVEL + 1 FROM H
    JOIN "KAVRO_PCP.FICHA_TECNICA_ITEM" I ON I.ID_FICHA_TECNICA_ITEM_PAI = H.ID)
SELECT I.ID_FICHA_TECNICA_ITEM, I.ID_FICHA_TECNICA, I.ID_FICHA_TECNICA_COMPONENTE, I.CODIGO_MATERIAL,
       I.CODIGO_UNIDADE_MEDIDA, I.ID_COR, I.ID_PROCESSO, I.ID_FICHA_TECNICA_ITEM_PAI, I.DESCRICAO,
       I.TIPO, I.QUANTIDADE, I.CONSUMO_REAL, I.TIPO_CONSUMO_REAL, I.TIPO_CONSUMO_PREVISTO,
       I.ESPECIE, I.FORMA_CONSUMO, I.ALTERACAO_PRODUCAO, I.SEQUENCIA, I.GERA_ITEM_SUB_OP,
       I.TIPO_EMBALAGEM, H.NIVEL,
       CASE I.TIPO WHEN 'C' THEN FC.DESCRICAO WHEN 'M' THEN IFNULL(M.NOME, M.DESCRICAO) ELSE I.DESCRICAO END,
       CASE I.TIPO WHEN 'C' THEN 'Componente' WHEN 'M' THEN 'Matéria-Prima' ELSE 'Grupo' END,
       FC.DESCRICAO, IFNULL(M.NOME, M.DESCRICAO), C.DESCRICAO, PR.DESCRICAO,
       IFNULL(I.CODIGO_UNIDADE_MEDIDA, '?'), IFNULL(F.CODIGO_UNIDADE_MEDIDA, '?'), F.FATOR,
       CASE WHEN I.TIPO_CONSUMO_PREVISTO = 'U' THEN '1 KG'
            WHEN F.FATOR IS NULL OR F.CODIGO_UNIDADE_MEDIDA IS NULL THEN '?'
            ELSE F.FATOR || ' ' || F.CODIGO_UNIDADE_MEDIDA END,
       CASE WHEN I.TIPO_CONSUMO_REAL = 'P' THEN '1 KG'
            WHEN I.TIPO_CONSUMO_REAL = 'U' THEN '1 PC'
            WHEN F.FATOR IS NULL OR F.CODIGO_UNIDADE_MEDIDA IS NULL THEN '?'
            ELSE F.FATOR || ' ' || F.CODIGO_UNIDADE_MEDIDA END
  FROM H
 CROSS JOIN "KAVRO_PCP.FICHA_TECNICA_ITEM" I ON I.ID_FICHA_TECNICA_ITEM = H.ID
  JOIN "KAVRO_PCP.FICHA_TECNICA" F ON F.ID_FICHA_TECNICA = I.ID_FICHA_TECNICA
  LEFT JOIN "KAVRO_PCP.FICHA_TECNICA" FC ON FC.ID_FICHA_TECNICA = I.ID_FICHA_TECNICA_COMPONENTE
  LEFT JOIN "KAVRO_MAT.MATERIAL" M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL
  LEFT JOIN "KAVRO_PCP.COR" C ON C.ID_COR = I.ID_COR
  LEFT JOIN "KAVRO_PCP.PROCESSO" PR ON PR.ID_PROCESSO = I.ID_PROCESSO
 WHERE I.ID_FICHA_TECNICA = ?1
 ORDER BY H.NIVEL, I.TIPO, I.SEQUENCIA)";

// Columns of kItensPiso the tree reads.
enum ColunaPiso {
  cItem = 0,
  cFicha = 1,
  cComponente = 2,
  cUnidade = 4,
  cPai = 7,
  cTipo = 9,
  cQuantidade = 10,
  cReal = 11,
  cNivel = 20,
  cDescricao = 21,
  cCor = 25,
  cPrevisto = 30,
  cDescReal = 31,
};

//! A node of the floor's tree: the item's record, its text and picture.
struct NoPiso {
  int64_t item = 0;
  int64_t ficha = 0;
  int64_t componente = 0;  // the component's sheet; 0 for any other type
  std::string tipo;
  double nivel = 0;
  double quantidade = 0, real = 0;
  std::string descricao, unidade, previsto, descReal, cor;
  std::string texto;
  int imagem = -1;
  int pai = -1;
  std::vector<int> filhos;
};

//! A quantity as the tree shows it: general format with a decimal comma, one blank for zero.
std::string Quantidade(double valor) {
  if (valor == 0) return " ";
  char buf[32];
  const int n = std::snprintf(buf, sizeof buf, "%.15g", valor);
  std::string t(buf, static_cast<size_t>(n));
  std::replace(t.begin(), t.end(), '.', ',');
  return t;
}

class ArvorePiso {
 public:
  explicit ArvorePiso(sqlite3* db)
      : db_(db),
        itens_(bench::PreparaPiso(db, kItensPiso)),
        limpa_(bench::PreparaPiso(db, "DELETE FROM temp.\"KAVRO.CLAUSULA_IN\" WHERE CHAVE = ?1")),
        grava_(bench::PreparaPiso(
            db, "INSERT INTO temp.\"KAVRO.CLAUSULA_IN\" (CHAVE, NUMERO, CARACTER) VALUES (?1, ?2, ?3)")) {}
  ~ArvorePiso() {
    for (sqlite3_stmt* st : {itens_, limpa_, grava_}) sqlite3_finalize(st);
  }
  ArvorePiso(const ArvorePiso&) = delete;
  ArvorePiso& operator=(const ArvorePiso&) = delete;

  //! Builds the tree of sheet ficha and writes its order under key chave; returns the nodes.
  size_t Monta(int64_t ficha, int chave) {
    ficha_ = ficha;
    nos_.clear();
    lidas_.clear();
    LinhasPiso linhas;
    Le(ficha, linhas);
    std::unordered_map<int64_t, int> porItem;
    porItem.reserve(linhas.Linhas());
    for (size_t r = 0; r < linhas.Linhas(); ++r) {
      const int64_t pai = linhas.Inteiro(r, cPai);
      int no = -1;
      if (pai == 0) {
        no = Novo(-1, linhas, r, linhas.Numero(r, cNivel));
      } else if (auto achado = porItem.find(pai); achado != porItem.end()) {
        no = Novo(achado->second, linhas, r, linhas.Numero(r, cNivel));
      }
      if (no >= 0) porItem.emplace(nos_[static_cast<size_t>(no)].item, no);
    }
    std::vector<int> componentes;
    for (int no : Ordem())
      if (nos_[static_cast<size_t>(no)].tipo == "C" && nos_[static_cast<size_t>(no)].filhos.empty())
        componentes.push_back(no);
    for (int no : componentes) Expande(no);
    Grava(chave);
    return nos_.size();
  }

 private:
  using LinhasPiso = bench::LinhasPiso;

  void Le(int64_t ficha, LinhasPiso& linhas) {
    sqlite3_bind_int64(itens_, 1, ficha);
    bench::LeLinhas(itens_, linhas);
  }

  int Novo(int pai, const LinhasPiso& l, size_t r, double nivel) {
    NoPiso no;
    no.item = l.Inteiro(r, cItem);
    no.ficha = l.Inteiro(r, cFicha);
    no.tipo = std::string(l.Texto(r, cTipo));
    no.componente = no.tipo == "C" ? l.Inteiro(r, cComponente) : 0;
    no.nivel = nivel;
    no.quantidade = l.Numero(r, cQuantidade);
    no.real = l.Numero(r, cReal);
    no.descricao = std::string(l.Texto(r, cDescricao));
    no.unidade = std::string(l.Texto(r, cUnidade));
    no.previsto = std::string(l.Texto(r, cPrevisto));
    no.descReal = std::string(l.Texto(r, cDescReal));
    no.cor = std::string(l.Texto(r, cCor));
    return Acrescenta(pai, std::move(no));
  }

  int Acrescenta(int pai, NoPiso no) {
    no.texto = no.descricao + ';' + Quantidade(no.quantidade) + ';' + no.unidade + ';' + no.previsto + ';' +
               Quantidade(no.real) + ';' + no.unidade + ';' + no.descReal;
    no.imagem = no.tipo == "C" ? 0 : no.tipo == "G" ? 1 : no.tipo == "M" ? 2 : -1;
    no.pai = pai;
    const int indice = static_cast<int>(nos_.size());
    nos_.push_back(std::move(no));
    if (pai >= 0) nos_[static_cast<size_t>(pai)].filhos.push_back(indice);
    return indice;
  }

  //! The nodes in tree order: each node, then its children's subtrees in turn.
  std::vector<int> Ordem() const {
    std::vector<int> ordem, pilha;
    ordem.reserve(nos_.size());
    for (size_t i = nos_.size(); i-- > 0;)
      if (nos_[i].pai < 0) pilha.push_back(static_cast<int>(i));
    while (!pilha.empty()) {
      const int no = pilha.back();
      pilha.pop_back();
      ordem.push_back(no);
      const std::vector<int>& filhos = nos_[static_cast<size_t>(no)].filhos;
      for (auto f = filhos.rbegin(); f != filhos.rend(); ++f) pilha.push_back(*f);
    }
    return ordem;
  }

  //! Whether sheet ficha is the tree's own or a component's above no.
  bool NaCadeia(int no, int64_t ficha) const {
    if (ficha == ficha_) return true;
    for (int acima = nos_[static_cast<size_t>(no)].pai; acima >= 0; acima = nos_[static_cast<size_t>(acima)].pai)
      if (nos_[static_cast<size_t>(acima)].tipo == "C" && nos_[static_cast<size_t>(acima)].componente == ficha)
        return true;
    return false;
  }

  void Expande(int raiz) {
    std::vector<int> pendentes{raiz};
    while (!pendentes.empty()) {
      const int componente = pendentes.back();
      pendentes.pop_back();
      const NoPiso& dono = nos_[static_cast<size_t>(componente)];
      if (dono.tipo != "C" || !dono.filhos.empty() || NaCadeia(componente, dono.componente)) continue;
      const double nivel = dono.nivel;
      auto [lida, nova] = lidas_.try_emplace(dono.componente);
      if (nova) Le(dono.componente, lida->second);
      const LinhasPiso& linhas = lida->second;
      std::unordered_map<int64_t, int> porItem;
      porItem.reserve(linhas.Linhas());
      for (size_t r = 0; r < linhas.Linhas(); ++r) {
        auto achado = porItem.find(linhas.Inteiro(r, cPai));
        const int no = Novo(achado != porItem.end() ? achado->second : componente, linhas, r,
                            linhas.Numero(r, cNivel) + nivel);
        porItem.emplace(linhas.Inteiro(r, cItem), no);
        if (nos_[static_cast<size_t>(no)].tipo == "C") pendentes.push_back(no);
      }
    }
  }

  void Grava(int chave) {
    sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_bind_int(limpa_, 1, chave);
    sqlite3_step(limpa_);
    sqlite3_reset(limpa_);
    sqlite3_bind_int(grava_, 1, chave);
    std::map<double, std::string> niveis;
    std::string caracter;
    int posicao = 0;
    for (int indice : Ordem()) {
      const NoPiso& no = nos_[static_cast<size_t>(indice)];
      auto nivel = niveis.find(no.nivel);
      if (nivel == niveis.end()) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%04d", static_cast<int>(no.nivel));
        nivel = niveis.emplace(no.nivel, buf).first;
      }
      char numero[16];
      caracter = nivel->second;
      caracter.append(numero, std::to_chars(numero, numero + sizeof numero, posicao++).ptr);
      sqlite3_bind_int64(grava_, 2, no.item);
      sqlite3_bind_text(grava_, 3, caracter.data(), static_cast<int>(caracter.size()), SQLITE_STATIC);
      if (sqlite3_step(grava_) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
      sqlite3_reset(grava_);
    }
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  }

  sqlite3* db_;
  sqlite3_stmt *itens_, *limpa_, *grava_;
  int64_t ficha_ = 0;
  std::deque<NoPiso> nos_;  // grows without moving its nodes
  std::map<int64_t, LinhasPiso> lidas_;
};

//! The floor's key-2 rows as written, in order.
std::vector<std::pair<int64_t, std::string>> OrdemGravada(sqlite3* db) {
  std::vector<std::pair<int64_t, std::string>> linhas;
  sqlite3_stmt* st = bench::PreparaPiso(
      db, "SELECT NUMERO, CARACTER FROM temp.\"KAVRO.CLAUSULA_IN\" WHERE CHAVE = 2 ORDER BY rowid");
  while (sqlite3_step(st) == SQLITE_ROW)
    linhas.emplace_back(sqlite3_column_int64(st, 0), reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
  sqlite3_finalize(st);
  return linhas;
}

//! The stand-in's key-2 rows as the measured side wrote them, in order.
std::vector<std::pair<int64_t, std::string>> OrdemDoSistema() {
  data::Query q("Data_Base");
  q.SQL().SetText("SELECT NUMERO, CARACTER FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 2 ORDER BY ROWID");
  q.Open();
  std::vector<std::pair<int64_t, std::string>> linhas;
  for (; !q.Eof(); q.Next()) linhas.emplace_back(q.Fields()[0].AsInteger(), q.Fields()[1].AsString());
  return linhas;
}

void BM_ArvoreFichaTecnica_Floor(benchmark::State& state) {
  const bench::BancoDoBenchmark& a = Prepara();
  const int nos = static_cast<int>(state.range(0));
  // The connection as a session opens it, its copy of the session's temporary table made.
  sqlite3* db = bench::AbrePiso(a.arquivo);
  sqlite3_exec(db,
               "CREATE TEMP TABLE \"KAVRO.CLAUSULA_IN\" (\"CHAVE\" NUMBER(10,0), \"NUMERO\" NUMBER, \"DATA\" DATE, "
               "\"CARACTER\" VARCHAR2(4000))",
               nullptr, nullptr, nullptr);
  {
    ArvorePiso arvore(db);
    for (auto _ : state)
      if (arvore.Monta(FichaDoTamanho(nos), kChaveOrdem) != static_cast<size_t>(nos))
        state.SkipWithError("the floor's tree lost nodes");
  }
  // The floor wrote what the measured side writes (when it ran this size last).
  const auto piso = OrdemGravada(db), sistema = OrdemDoSistema();
  if (!sistema.empty() && sistema.size() == static_cast<size_t>(nos) && piso != sistema)
    state.SkipWithError("the floor wrote other rows than the tree's order");
  sqlite3_close_v2(db);
}

void Tamanhos(benchmark::internal::Benchmark* b) {
  for (int nos : kTamanhos) b->Arg(nos);
}
BENCHMARK(BM_ArvoreFichaTecnica)
    ->Apply(Tamanhos)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_ArvoreFichaTecnica_Floor)
    ->Apply(Tamanhos)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

//! Prints the time per node at each size (median) and its median over the
//! smallest size's, paired run by run; returns 1 when one is more than 1.2.
int ImprimeTempoPorNo() {
  const std::map<int, std::vector<double>>& tempos = TempoPorNo();
  if (tempos.empty()) return 0;
  const std::vector<double>& base = tempos.begin()->second;
  int falhas = 0;
  std::printf("\n%-44s %10s %10s %15s\n", "tree time per node (median)", "us/node", "vs first", "lowest-highest");
  for (const auto& [nos, porNo] : tempos) {
    std::vector<double> relacoes;
    for (size_t k = 0; k < porNo.size() && k < base.size(); ++k) relacoes.push_back(porNo[k] / base[k]);
    const bench::Mediana relacao(relacoes);
    const bool ok = relacao.mediana <= 1.2;
    if (!ok) ++falhas;
    std::printf("%-44s %10.2f %10.2f %7.2f-%-7.2f %s\n", ("BM_ArvoreFichaTecnica/" + std::to_string(nos)).c_str(),
                bench::Mediana(porNo).mediana, relacao.mediana, relacao.menor, relacao.maior, ok ? "met" : "not met");
  }
  return falhas == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const char* const definicao =
      "plain SQLite opened as the stand-in opens it and plain C++: the same items statement (recursive query, same "
      "columns and outer joins, same order), every value copied, each component sheet read once, the same tree of "
      "nodes and texts, the same key-2 rows written in one transaction";
  std::vector<bench::RatioTarget> alvos;
  for (int nos : kTamanhos) {
    const std::string sufixo = "/" + std::to_string(nos) + "/iterations:1";
    alvos.push_back({"BM_ArvoreFichaTecnica" + sufixo, "BM_ArvoreFichaTecnica_Floor" + sufixo, 3.0,
                     nos == kTamanhos[0] ? definicao : nullptr});
  }
  int falhas = bench::RunWithRatios(argc, argv, alvos);
  falhas += ImprimeTempoPorNo();
  bench::LiberaBanco();
  return falhas;
}
