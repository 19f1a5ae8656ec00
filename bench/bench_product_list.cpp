// The product list's load (TF_Produtos::CarregaProdutos, every row fetched)
// over 10,000 products on a database stand-in file, against a floor in the
// same run: plain SQLite opened as the stand-in opens it and plain C++ doing
// the same work: the user's rights and the company's workflow flag read,
// then the list's statement written for SQLite (the same outer joins over
// the product view written out with the same joins, the same columns,
// computed texts, filters and order), every column of every row copied into
// C++ values. The connections are open and the statements prepared before
// the clock starts on both sides. The ratio of the load's CPU time over the
// floor's (the median of the rounds' ratios, RatioReporter.h) is printed at
// the end; the target is at most 2.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "BancoDoBenchmark.h"
#include "PisoSqlite.h"
#include "RatioReporter.h"
#include "platform/ui/Application.h"
#include "products/U_Produtos.h"
#include "support/LibraryFixture.h"

namespace {

constexpr int kProdutos = 10000;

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

// ---- The floor -----------------------------------------------------------------

//! The product view as plain SQLite: the product row with the descriptions
//! of its codes, its technical-sheet revision and its block state, by the
//! same outer joins as KAVRO_VEN.V_PRODUTO (?4: the session's company).
//! Only the view's columns the list reads besides the product's own.
const char* const kVisaoPiso = R"(
SELECT P.*,
       P.DESCRICAO DESCRICAO_PRODUTO,
       A.NOME DESCRICAO_ALMOXARIFADO,
       M.DESCRICAO DESCRICAO_MATERIAL,
       L.CODIGO_LINHA,
       L.DESCRICAO DESCRICAO_LINHA,
       GI.CODIGO_GRUPO_ICMS,
       GI.DESCRICAO DESCRICAO_GRUPO_ICMS,
       P.CODIGO_SITUACAO_TRIBUTARIA DESCRICAO_SITUACAO_TRIBUTARIA,
       NULL DESCRICAO_TAMANHO,
       P.ID_TAMANHO CODIGO_TAMANHO,
       NULL SIGLA_TAMANHO,
       E.DESCRICAO DESCRICAO_EMBALAGEM,
       E.PESO PESO_EMBALAGEM,
       CASE WHEN E.ID_EMBALAGEM IS NOT NULL
            THEN printf(' %.3f', E.PESO) || ' (' || IFNULL(E.DESCRICAO, '') || ')' END DESCRICAO_PESO_EMBALAGEM,
       UPPER(SUBSTR(CF.DESCRICAO, 1, 255)) DESCRICAO_CLASSIFICACAO,
       CF.CODIGO_CLASSIFICACAO CODIGO_CLASSIFICACAO_FISCAL,
       CF.CODIGO_NCM,
       TE.DESCRICAO DESCRICAO_TIPO_EMBALAGEM,
       GR.CODIGO_GRUPO CODIGO_GRUPO_RENDIMENTO,
       GR.DESCRICAO DESCRICAO_GRUPO_RENDIMENTO,
       FR.CODIGO_FAMILIA CODIGO_FAMILIA_RENDIMENTO,
       FR.DESCRICAO DESCRICAO_FAMILIA_RENDIMENTO,
       FR.RENDIMENTO_COMPOSTO RENDIMENTO_REPROCESSO,
       P.UNIDADE_MEDIDA_INDEA DESCRICAO_INDEA,
       FT.DESCRICAO DESCRICAO_FICHA_TECNICA,
       FT.CODIGO_FICHA_TECNICA,
       FT.CAMINHO_DOCUMENTO,
       CASE P.TIPO_PECA WHEN 1 THEN 'Traseiro' WHEN 2 THEN 'PA' WHEN 3 THEN 'Dianteiro' WHEN 4 THEN 'TR+PA'
                        WHEN 5 THEN 'Corte Menor' WHEN 6 THEN 'DI+TR+PA' END DESCRICAO_TIPO_PECA,
       EFD.CODIGO_TIPO_EFD,
       GE.CODIGO CODIGO_GENERO,
       CN.CODIGO CODIGO_CLASSIFICACAO,
       I.DESCRICAO DESCRICAO_IDENTIFICACAO,
       F.NOME FAMILIA,
       G.NOME GRUPO,
       MA.DESCRICAO DESCRICAO_MARCA,
       EFD.DESCRICAO DESC_TIPO_EFD,
       GE.DESCRICAO DESC_GENERO,
       CN.DESCRICAO DESC_CLASSIFICACAO,
       (SELECT MAX(R.NUMERO_REVISAO) FROM "KAVRO_PCP.REVISAO_FICHA_TECNICA" R
         WHERE R.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO) NUMERO_REVISAO,
       (SELECT MAX(R.DATA_REVISAO) FROM "KAVRO_PCP.REVISAO_FICHA_TECNICA" R
         WHERE R.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO) DATA_REVISAO,
       CASE WHEN H.ID_HISTORICO_BLOQUEIO_MATERIAL IS NULL THEN 'D'
            WHEN H.TIPO = 'B' THEN 'B'
            WHEN IFNULL(H.SITUACAO_APROVACAO, 'A') IN ('P', 'R') THEN 'B'
            ELSE 'D' END ATIVO,
       H.ID_HISTORICO_BLOQUEIO_MATERIAL,
       CASE WHEN H.ID_HISTORICO_BLOQUEIO_MATERIAL IS NOT NULL THEN IFNULL(H.SITUACAO_APROVACAO, 'A')
            WHEN IFNULL(P.SITUACAO, 0) = 0 AND
                 (SELECT IFNULL(MAX(PM.UTILIZA_WORKFLOW_PRODUTOS), 0) FROM "KAVRO_MAT.PARAMETRO_MATERIAIS" PM
                   WHERE PM.CODIGO_EMPRESA = ?4) = 1 THEN 'P'
            ELSE 'A' END SITUACAO_APROVACAO_HISTORICO,
       H.USUARIO_APROVACAO USUARIO_APROVACAO_HISTORICO,
       H.DATA_APROVACAO DATA_APROVACAO_HISTORICO,
       CASE WHEN H.SITUACAO_APROVACAO = 'P' THEN 1 ELSE 0 END POSSUI_SOLICITACAO_WORKFLOW
  FROM "KAVRO_VEN.PRODUTO" P
  LEFT JOIN "KAVRO_MAT.MATERIAL" M ON M.CODIGO_MATERIAL = P.CODIGO_MATERIAL
  LEFT JOIN "KAVRO_MAT.ALMOXARIFADO" A ON A.CODIGO_ALMOXARIFADO = P.CODIGO_ALMOXARIFADO
  LEFT JOIN "KAVRO_VEN.LINHA" L ON L.SEQUENCIAL_LINHA = P.SEQUENCIAL_LINHA
  LEFT JOIN "KAVRO_VEN.GRUPO_ICMS" GI ON GI.SEQUENCIAL_GRUPO_ICMS = P.SEQUENCIAL_GRUPO_ICMS
  LEFT JOIN "KAVRO_VEN.EMBALAGEM" E ON E.ID_EMBALAGEM = P.ID_EMBALAGEM
  LEFT JOIN "KAVRO_FIS.CLASSIFICACAO_FISCAL" CF ON CF.ID_CLASSIFICACAO_FISCAL = P.ID_CLASSIFICACAO_FISCAL
  LEFT JOIN "KAVRO_MAT.TIPO_EMBALAGEM" TE ON TE.CODIGO_TIPO_EMBALAGEM = P.CODIGO_TIPO_EMBALAGEM
  LEFT JOIN "KAVRO_PCP.GRUPO" GR ON GR.ID_GRUPO = P.ID_GRUPO
  LEFT JOIN "KAVRO_PCP.V_FAMILIA_RENDIMENTO_PRODUTO" FX ON FX.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO
  LEFT JOIN "KAVRO_PCP.FAMILIA_COMPOSICAO_PRODUTO" FR ON FR.ID_FAMILIA_COMPOSICAO_PRODUTO = FX.ID_FAMILIA_COMPOSICAO_PRODUTO
  LEFT JOIN "KAVRO_PCP.FICHA_TECNICA" FT ON FT.ID_FICHA_TECNICA = P.ID_FICHA_TECNICA
  LEFT JOIN "KAVRO_FIS.TIPO_ITEM_EFD" EFD ON EFD.ID_TIPO_ITEM_EFD = P.ID_TIPO_ITEM_EFD
  LEFT JOIN "KAVRO_FIS.GENERO_ITEM" GE ON GE.ID_GENERO_ITEM = P.ID_GENERO_ITEM
  LEFT JOIN "KAVRO_FIS.CLASSIFICACAO_ITEM_NFE" CN ON CN.ID_CLASSIFICACAO_ITEM_NFE = P.ID_CLASSIFICACAO_ITEM_NFE
  LEFT JOIN "KAVRO_MAT.IDENTIFICACAO" I ON I.CODIGO_IDENTIFICACAO = P.CODIGO_IDENTIFICACAO
  LEFT JOIN "KAVRO_MAT.FAMILIA" F ON F.CODIGO_FAMILIA = P.CODIGO_FAMILIA
  LEFT JOIN "KAVRO_MAT.GRUPO" G ON G.CODIGO_GRUPO = P.CODIGO_GRUPO
  LEFT JOIN "KAVRO_MAT.MARCA" MA ON MA.CODIGO_MARCA = P.CODIGO_MARCA
  LEFT JOIN "KAVRO_MAT.V_ULTIMO_BLOQUEIO_MATERIAL" UH ON UH.CODIGO_MATERIAL = P.CODIGO_MATERIAL
  LEFT JOIN "KAVRO_MAT.HISTORICO_BLOQUEIO_MATERIAL" H ON H.ID_HISTORICO_BLOQUEIO_MATERIAL = UH.ID_HISTORICO_BLOQUEIO_MATERIAL)";

//! The view's columns the list reads besides the product's own.
const char* const kColunasDaVisaoPiso[] = {
    "DESCRICAO_PRODUTO", "DESCRICAO_ALMOXARIFADO", "DESCRICAO_MATERIAL", "CODIGO_LINHA", "DESCRICAO_LINHA",
    "CODIGO_GRUPO_ICMS", "DESCRICAO_GRUPO_ICMS", "DESCRICAO_SITUACAO_TRIBUTARIA", "DESCRICAO_TAMANHO",
    "CODIGO_TAMANHO", "SIGLA_TAMANHO", "DESCRICAO_EMBALAGEM", "PESO_EMBALAGEM", "DESCRICAO_PESO_EMBALAGEM",
    "DESCRICAO_CLASSIFICACAO", "CODIGO_CLASSIFICACAO_FISCAL", "CODIGO_NCM", "DESCRICAO_TIPO_EMBALAGEM",
    "CODIGO_GRUPO_RENDIMENTO", "DESCRICAO_GRUPO_RENDIMENTO", "CODIGO_FAMILIA_RENDIMENTO",
    "DESCRICAO_FAMILIA_RENDIMENTO", "RENDIMENTO_REPROCESSO", "DESCRICAO_INDEA", "DESCRICAO_FICHA_TECNICA",
    "CODIGO_FICHA_TECNICA", "CAMINHO_DOCUMENTO", "DESCRICAO_TIPO_PECA", "CODIGO_TIPO_EFD", "CODIGO_GENERO",
    "CODIGO_CLASSIFICACAO", "DESCRICAO_IDENTIFICACAO", "FAMILIA", "GRUPO", "DESCRICAO_MARCA", "ATIVO",
    "DESC_TIPO_EFD", "DESC_GENERO", "DESC_CLASSIFICACAO", "NUMERO_REVISAO", "DATA_REVISAO",
    "ID_HISTORICO_BLOQUEIO_MATERIAL", "SITUACAO_APROVACAO_HISTORICO", "USUARIO_APROVACAO_HISTORICO",
    "DATA_APROVACAO_HISTORICO", "POSSUI_SOLICITACAO_WORKFLOW"};

//! Product columns the list does not show.
const char* const kColunasForaDaLista[] = {"CODIGO_PRODUTO", "PERMITE_CORTE_MENOR", "PERMITE_QUARTEIO",
                                           "PERMITE_TENDAL", "QUARTO_TRASEIRO"};

//! The list statement as plain SQLite: the product's columns (read from the
//! table's definition), the view's, the computed texts and the same outer
//! joins over the view, filtered by situation (?1) and approval (?2, ?3), in
//! the order of the product code.
std::string SqlDaListaPiso(sqlite3* db) {
  // The code is a number already: TO_NUMBER of it is the code itself.
  std::string s = "SELECT V.CODIGO_PRODUTO";
  sqlite3_stmt* colunas = bench::PreparaPiso(db, "SELECT name FROM pragma_table_info('KAVRO_VEN.PRODUTO')");
  while (sqlite3_step(colunas) == SQLITE_ROW) {
    const std::string c = reinterpret_cast<const char*>(sqlite3_column_text(colunas, 0));
    if (std::none_of(std::begin(kColunasForaDaLista), std::end(kColunasForaDaLista),
                     [&c](const char* fora) { return c == fora; }))
      s += ", V." + c;
  }
  sqlite3_finalize(colunas);
  for (const char* c : kColunasDaVisaoPiso) s += ", V." + std::string(c);
  s += std::string(R"(,
       CASE V.ATIVO WHEN 'D' THEN 'Desbloqueado' ELSE 'Bloqueado' END DESCRICAO_SITUACAO,
       IFNULL(V.CODIGO_FAMILIA_RENDIMENTO, '') || ' - ' || IFNULL(V.DESCRICAO_FAMILIA_RENDIMENTO, '') DESC_FAMILIA_RENDIMENTO,
       CASE V.POSSUI_SOLICITACAO_WORKFLOW WHEN 1 THEN 'Sim' ELSE 'Não' END DESCRICAO_SOLICITACAO_WORKFLOW,
       CASE V.SITUACAO_APROVACAO_HISTORICO WHEN 'A' THEN 'Aprovado' WHEN 'R' THEN 'Reprovado' WHEN 'P' THEN 'Pendente' END
         DESCRICAO_SITUACAO_APROVACAO,
       CASE WHEN CAST(V.CODIGO_PRODUTO AS TEXT) <> CAST(V.CODIGO_MATERIAL AS TEXT)
            THEN 'Código Material (Interno): ' || CAST(V.CODIGO_MATERIAL AS TEXT) END DESCRICAO_CODIGO_MATERIAL,
       CASE PE.PADRAO WHEN '8' THEN 'GTIN-8' WHEN '12' THEN 'GTIN-12' WHEN '13' THEN 'GTIN-13' WHEN '14' THEN 'GTIN-14'
                      ELSE 'Uso Interno' END DESCRICAO_PADRAO,
       IFD.CODIGO_INSPECAO,
       IFD.DESCRICAO DESCRICAO_CERTIFICADO_INSPECAO,
       L1.DESCRICAO DESCRICAO_LAYOUT_ETQ_INTERNA,
       L2.DESCRICAO DESCRICAO_TESTEIRA_PADRAO,
       L3.DESCRICAO DESCRICAO_TESTEIRA_SECUND,
       L4.DESCRICAO DESCRICAO_TESTEIRA_INTERNA,
       L5.DESCRICAO DESCRICAO_TESTEIRA_PALLET,
       C.CODIGO_CAMARA,
       C.DESCRICAO DESCRICAO_CAMARA,
       EA.DESCRICAO DESCRICAO_ENDERECO,
       EA.BUSCA CODIGO_ENDERECO,
       ID.DESCRICAO DESCRICAO_IDIOMA,
       CS.DESCRICAO DESCRICAO_CATEGORIA_SIF,
       GP.DESCRICAO DESCRICAO_GRUPO_PICKING
  FROM ()") + kVisaoPiso + R"() V
  LEFT JOIN "KAVRO_PEC.INSPECAO_FEDERAL" IFD ON IFD.ID_INSPECAO_FEDERAL = V.ID_INSPECAO_FEDERAL
  LEFT JOIN "KAVRO_VEN.LAYOUT_EXP" L1 ON L1.ID_LAYOUT_EXP = V.ID_LAYOUT_ETQ_INTERNA
  LEFT JOIN "KAVRO_VEN.LAYOUT_EXP" L2 ON L2.ID_LAYOUT_EXP = V.ID_LAYOUT_TEST_PADRAO
  LEFT JOIN "KAVRO_VEN.LAYOUT_EXP" L3 ON L3.ID_LAYOUT_EXP = V.ID_LAYOUT_TEST_SECUNDARIO
  LEFT JOIN "KAVRO_VEN.LAYOUT_EXP" L4 ON L4.ID_LAYOUT_EXP = V.ID_LAYOUT_ETQ_INTERNA_SEC
  LEFT JOIN "KAVRO_VEN.LAYOUT_EXP" L5 ON L5.ID_LAYOUT_EXP = V.ID_LAYOUT_ETQ_PALLET
  LEFT JOIN "KAVRO_MAT.CAMARA" C ON C.ID_CAMARA = V.ID_CAMARA
  LEFT JOIN "KAVRO_MAT.ENDERECO_ALMOXARIFADO" EA ON EA.ID_ENDERECO_ALMOXARIFADO = V.ID_ENDERECO_ALMOXARIFADO
  LEFT JOIN "KAVRO_PCP.IDIOMA" ID ON ID.ID_IDIOMA = V.ID_IDIOMA_ETIQUETA
  LEFT JOIN "KAVRO_VEN.V_CATEGORIA_SIF" CS ON CS.ID_CATEGORIA_SIF = V.ID_CATEGORIA_SIF
  LEFT JOIN "KAVRO_VEN.GRUPO_PICKING" GP ON GP.ID_GRUPO_PICKING = V.ID_GRUPO_PICKING
  LEFT JOIN "KAVRO_VEN.PRODUTO_EAN" PE ON PE.ID_PRODUTO_EAN = V.ID_PRODUTO_EAN
 WHERE (V.ATIVO = ?1 OR ?1 = 'T')
   AND (?2 = 0 OR (?2 = 1 AND V.SITUACAO_APROVACAO_HISTORICO = ?3))
 ORDER BY V.CODIGO_PRODUTO NULLS LAST)";
  return s;
}

//! The floor's statements on its own connection, prepared before the clock
//! starts (the stand-in keeps the list's statements prepared between loads).
struct ListaPiso {
  sqlite3* db;
  sqlite3_stmt* permissao;
  sqlite3_stmt* parametro;
  sqlite3_stmt* lista;
  int64_t empresa;
  std::string usuario;

  ListaPiso(const std::string& arquivo, int64_t empresa_, std::string usuario_)
      : db(bench::AbrePiso(arquivo)),
        permissao(bench::PreparaPiso(
            db, "SELECT PESQUISA_DESENVOLVIMENTO, FISCAL FROM \"KAVRO_VEN.PERMISSAO_PRODUTO\" WHERE USUARIO = ?1")),
        parametro(bench::PreparaPiso(db,
                                     "SELECT IFNULL(UTILIZA_WORKFLOW_PRODUTOS, 0) FROM \"KAVRO_MAT.PARAMETRO_MATERIAIS\" "
                                     "WHERE CODIGO_EMPRESA = ?1")),
        lista(bench::PreparaPiso(db, SqlDaListaPiso(db))),
        empresa(empresa_),
        usuario(std::move(usuario_)) {}
  ~ListaPiso() {
    for (sqlite3_stmt* st : {permissao, parametro, lista}) sqlite3_finalize(st);
    sqlite3_close_v2(db);
  }
  ListaPiso(const ListaPiso&) = delete;
  ListaPiso& operator=(const ListaPiso&) = delete;

  //! The rows of the last load, kept until the next one replaces them, as
  //! the list keeps its own.
  bench::LinhasPiso produtos;

  //! The load: the user's rights and the company's workflow flag read, then
  //! every column of every product row of the list copied; returns the rows.
  size_t Carrega() {
    bench::LinhasPiso direitos, workflow, novos;
    sqlite3_bind_text(permissao, 1, usuario.data(), static_cast<int>(usuario.size()), SQLITE_STATIC);
    bench::LeLinhas(permissao, direitos);
    sqlite3_bind_int64(parametro, 1, empresa);
    bench::LeLinhas(parametro, workflow);
    const bool usaWorkflow = workflow.Linhas() > 0 && workflow.Inteiro(0, 0) == 1;
    sqlite3_bind_text(lista, 1, "T", 1, SQLITE_STATIC);
    sqlite3_bind_int(lista, 2, usaWorkflow ? 1 : 0);
    sqlite3_bind_text(lista, 3, "A", 1, SQLITE_STATIC);
    sqlite3_bind_int64(lista, 4, empresa);
    const size_t linhas = bench::LeLinhas(lista, novos);
    benchmark::DoNotOptimize(direitos);
    produtos = std::move(novos);
    return linhas;
  }
};

//! The floor's connection and statements, kept from run to run as the
//! stand-in keeps its session and the list its statements.
std::unique_ptr<ListaPiso> piso_;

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
  piso_.reset();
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
  bench::BancoDoBenchmark& a = Prepara();
  if (!piso_) {
    // The session's company and user, as the program knows them.
    const int64_t empresa =
        a.lib->Session().Execute("SELECT KAVRO.PKG_KAVRO.GET_EMPRESA FROM DUAL").rows.at(0).at(0).AsInt64();
    piso_ = std::make_unique<ListaPiso>(a.arquivo, empresa, "KAVRO_TESTE");
  }
  ListaPiso& piso = *piso_;
  // The floor returns the columns the list shows.
  if (sqlite3_column_count(piso.lista) != F_Produtos->Q_Produto->FieldCount())
    state.SkipWithError(("the floor returns " + std::to_string(sqlite3_column_count(piso.lista)) + " columns, the list " +
                         std::to_string(F_Produtos->Q_Produto->FieldCount()))
                            .c_str());
  for (auto _ : state)
    if (piso.Carrega() != kProdutos) state.SkipWithError("the floor lost rows");
}
BENCHMARK(BM_CarregaProdutos_Floor)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  const int falhas = bench::RunWithRatios(
      argc, argv,
      {{"BM_CarregaProdutos/iterations:3", "BM_CarregaProdutos_Floor/iterations:3", 2.0,
        "plain SQLite opened as the stand-in opens it and plain C++: the user's rights and the company's workflow "
        "flag read, then the list's statement (the same outer joins over the same view, the same columns, "
        "filters and order) with every column of every row copied into C++ values; statements prepared "
        "before the clock on both sides"}});
  Libera();
  return falhas;
}
