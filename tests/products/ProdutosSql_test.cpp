// The product database on a fresh stand-in. Every statement of the product
// code runs: each query, each update statement of the list and of the detail
// form's child datasets, with every parameter null inside a transaction that
// is rolled back. Only a refused null (ORA-01400/01407) may stop a write;
// anything else (a table or column the schema lacks, a construct the stand-in
// does not translate) fails. Then what the schema itself decides: the column
// order of the tables written by position or in a fixed order, the block state
// of KAVRO_VEN.V_PRODUTO, the triggers (material, change columns, change log)
// and the values the columns keep.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ProdutosFixture.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/data/UpdateSQL.h"
#include "products/Webhooks.API.Familia.h"
#include "products/Webhooks.API.Produtos.h"

namespace {

class ProdutosSql : public testsupport::ProdutosFixture {
 protected:
  //! Runs sql with every parameter null; returns the error text, "" when it ran.
  std::string Executa(const std::string& sql) {
    data::Query q("Data_Base");
    q.SQL().SetText(sql);
    for (int i = 0; i < q.ParamCount(); ++i) q.GetParams()[i].SetDataType(data::ftString);
    lib.Database().StartTransaction();
    std::string erro;
    try {
      if (core::Trim(sql).rfind("SELECT", 0) == 0 || core::Trim(sql).rfind("select", 0) == 0)
        q.Open();
      else
        q.ExecSQL();
    } catch (const core::EDatabaseError& e) {
      const std::string texto = e.what();
      if (texto.find("ORA-01400") == std::string::npos && texto.find("ORA-01407") == std::string::npos)
        erro = texto;
    }
    lib.Database().Rollback();
    return erro;
  }

  //! The column names of a table or view, in order.
  std::vector<std::string> Colunas(const std::string& tabela) {
    std::vector<std::string> out;
    for (const auto& c : lib.Exec("SELECT * FROM " + tabela + " WHERE 1 = 0").columns) out.push_back(c.name);
    return out;
  }

  std::string Texto(const std::string& sql) { return Scalar(sql).AsString(); }
};

TEST_F(ProdutosSql, EveryStatementOfTheProductCodeRuns) {
  TF_Produtos& lista = AbreLista();
  std::vector<std::pair<std::string, std::string>> sentencas;
  auto comUpdate = [&](const std::string& nome, data::Query& q) {
    sentencas.emplace_back(nome, q.SQL().Text());
    // An update object may leave a kind of write out (insert and delete only).
    if (data::UpdateSQL* u = q.UpdateObject())
      for (const auto& [tipo, texto] :
           {std::pair{" insert", u->InsertSQL().Text()}, std::pair{" modify", u->ModifySQL().Text()},
            std::pair{" delete", u->DeleteSQL().Text()}})
        if (!core::Trim(texto).empty()) sentencas.emplace_back(nome + tipo, texto);
  };
  comUpdate("Q_Produto", *lista.Q_Produto);
  // The search line, with each column of the field list.
  for (int i = 0; i < lista.ComboBox1->Items().Count(); ++i) {
    lista.ComboBox1->SetItemIndex(i);
    lista.Word_Search->SetText("1");
    lista.CarregaProdutos(true);
    sentencas.emplace_back("Q_Produto " + lista.ComboBox1->Text(), lista.Q_Produto->SQL().Text());
  }
  for (data::Query* q :
       {lista.Q_PermissaoProduto.get(), lista.Q_ParametroMaterial.get(), lista.TB_Unidade_Medida.get()})
    comUpdate("lista", *q);
  TF_ProdutosDetalhe& d = *F_ProdutosDetalhe;
  for (cadastro::DadosFilho* f : {&d.Composicao,
                                  &d.Descricao,
                                  &d.ComposicaoCertificado,
                                  &d.TabelaNutricional,
                                  &d.EAN13,
                                  &d.RegistroRotulo,
                                  &d.Enderecamento,
                                  &d.ConversaoUnidade,
                                  &d.Fornecimento,
                                  &d.GrupoProduto,
                                  &d.ComposicaoRastreabilidade,
                                  &d.Item,
                                  &d.PadraoProduto,
                                  &d.ImagemFichaTecnica,
                                  &d.SimilarPallet,
                                  &d.Template,
                                  &d.PadraoCodBar,
                                  &d.TipoPeca,
                                  &d.TipoConservacao,
                                  &d.Movimentacao,
                                  &d.TipoLinha,
                                  &d.TipoEmbalagem,
                                  &d.SugestaoRegraSaidaManual})
    comUpdate(f->Query->Name, *f->Query);
  comUpdate("Q_Bloqueio", *d.Q_Bloqueio);
  comUpdate("Q_Historico", *d.Q_Historico);
  comUpdate("Q_padrao", *d.F_GuiaEan13->Q_padrao);
  TProdutos produtos(nullptr);
  comUpdate("TCadastroProduto", *produtos.TCadastroProduto);
  TFamilia familia(nullptr);
  comUpdate("TFamilia", *familia.TFamiliaQuery);

  ASSERT_GT(sentencas.size(), 50u);
  for (const auto& [nome, sql] : sentencas) EXPECT_EQ(Executa(sql), "") << nome << "\n" << sql;
}

// The product table holds the columns of the list's insert in that order, then
// the columns a copy carries besides, then the change columns; the block
// history, written without a column list, has its approval user and date at
// positions 9 and 10.
TEST_F(ProdutosSql, TablesWrittenInAFixedOrderHaveTheirColumnsInThatOrder) {
  TF_Produtos& lista = AbreLista();
  std::string insert = lista.Q_Produto->UpdateObject()->InsertSQL().Text();
  insert = insert.substr(insert.find('(') + 1);
  insert = insert.substr(0, insert.find(')'));
  std::vector<std::string> esperadas;
  for (size_t inicio = 0, fim; inicio < insert.size(); inicio = fim + 1) {
    fim = std::min(insert.find(',', inicio), insert.size());
    esperadas.push_back(core::Trim(insert.substr(inicio, fim - inicio)));
  }
  ASSERT_EQ(esperadas.size(), 164u);
  for (const char* c :
       {"ALIQUOTA_IPI", "TRIBUTA_IPI", "PRECO_VENDA", "ALTERADO", "FORMA_EXPEDICAO", "CUSTO_PRECO_VENDA",
        "ALTERADO2", "PERMITE_QUARTEIO", "PERMITE_CORTE_MENOR", "PERMITE_TENDAL", "QUARTO_TRASEIRO",
        "DATA_CRIACAO", "USUARIO_CRIACAO", "DATA_ALTERACAO", "USUARIO_ALTERACAO"})
    esperadas.push_back(c);
  EXPECT_EQ(Colunas("KAVRO_VEN.PRODUTO"), esperadas);

  const std::vector<std::string> historico = Colunas("KAVRO_MAT.HISTORICO_BLOQUEIO_MATERIAL");
  ASSERT_EQ(historico.size(), 12u);
  const std::pair<int, const char*> posicoes[] = {{1, "ID_HISTORICO_BLOQUEIO_MATERIAL"},
                                                  {2, "CODIGO_MATERIAL"},
                                                  {3, "DATA"},
                                                  {5, "TIPO"},
                                                  {6, "USUARIO"},
                                                  {7, "ID_MOTIVO_BLOQUEIO_MATERIAL"},
                                                  {8, "SITUACAO_APROVACAO"},
                                                  {9, "USUARIO_APROVACAO"},
                                                  {10, "DATA_APROVACAO"},
                                                  {11, "SETOR_APROVACAO"},
                                                  {12, "CODIGO_EMPRESA"}};
  for (const auto& [posicao, nome] : posicoes) EXPECT_EQ(historico[posicao - 1], nome) << posicao;
}

// The block state the list shows comes from the material's latest history row
// (the largest key among the rows of its latest date); without history a
// product waits for approval while SITUACAO is 0 under the company's workflow.
TEST_F(ProdutosSql, TheViewTakesTheBlockStateFromTheLatestHistoryRow) {
  lib.Exec(
      "INSERT INTO KAVRO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, CODIGO_MATERIAL, DESCRICAO) "
      "VALUES (903, 3, 3, 'ACEM')");
  lib.Exec(
      "INSERT INTO KAVRO_MAT.PARAMETRO_MATERIAIS (CODIGO_EMPRESA, UTILIZA_WORKFLOW_PRODUTOS) VALUES (1, 0)");
  lib.Exec(
      "INSERT INTO KAVRO_MAT.PARAMETRO_MATERIAIS (CODIGO_EMPRESA, UTILIZA_WORKFLOW_PRODUTOS) VALUES (2, 1)");
  struct Historico {
    int dias;  // days before today
    const char* tipo;
    const char* situacao;  // nullptr: null
  };
  struct Caso {
    const char* nome;
    int workflow;
    int situacaoProduto;
    std::vector<Historico> historico;  // in key order
    const char* ativo;
    const char* situacao;
  };
  const Caso casos[] = {
      {"no history, the workflow only at another company", 0, 0, {}, "D", "A"},
      {"no history, new product under the workflow", 1, 0, {}, "D", "P"},
      {"no history, approved product under the workflow", 1, 1, {}, "D", "A"},
      {"blocked", 1, 0, {{1, "B", "A"}}, "B", "A"},
      {"unblock pending", 1, 0, {{2, "B", "A"}, {1, "D", "P"}}, "B", "P"},
      {"unblock rejected", 1, 0, {{2, "B", "A"}, {1, "D", "R"}}, "B", "R"},
      {"unblock approved", 1, 0, {{2, "B", "A"}, {1, "D", "A"}}, "D", "A"},
      {"unblock without a situation", 0, 0, {{2, "B", "A"}, {1, "D", nullptr}}, "D", "A"},
      {"same date: the larger key", 0, 0, {{0, "D", "A"}, {0, "B", "A"}}, "B", "A"},
  };
  for (const Caso& c : casos) {
    lib.Exec("DELETE FROM KAVRO_MAT.HISTORICO_BLOQUEIO_MATERIAL WHERE CODIGO_MATERIAL = 3");
    lib.Exec(
        "UPDATE KAVRO_MAT.PARAMETRO_MATERIAIS SET UTILIZA_WORKFLOW_PRODUTOS = :W WHERE CODIGO_EMPRESA = 1",
        {{"W", core::Variant(c.workflow)}});
    lib.Exec("UPDATE KAVRO_VEN.PRODUTO SET SITUACAO = :S WHERE SEQUENCIAL_PRODUTO = 903",
             {{"S", core::Variant(c.situacaoProduto)}});
    int id = 10;
    for (const Historico& h : c.historico)
      lib.Exec(
          "INSERT INTO KAVRO_MAT.HISTORICO_BLOQUEIO_MATERIAL VALUES (:ID, 3, TRUNC(SYSDATE) - :DIAS, "
          "'MOTIVO', "
          ":TIPO, 'KAVRO_TESTE', 1, :SITUACAO, NULL, NULL, 'A', 1)",
          {{"ID", core::Variant(id++)},
           {"DIAS", core::Variant(h.dias)},
           {"TIPO", core::Variant(h.tipo)},
           {"SITUACAO", h.situacao ? core::Variant(h.situacao) : core::Variant()}});
    const oradb::Result r = lib.Exec(
        "SELECT ATIVO, SITUACAO_APROVACAO_HISTORICO FROM KAVRO_VEN.V_PRODUTO WHERE SEQUENCIAL_PRODUTO = 903");
    ASSERT_EQ(r.rows.size(), 1u) << c.nome;
    EXPECT_EQ(r.rows[0][0].AsString(), c.ativo) << c.nome;
    EXPECT_EQ(r.rows[0][1].AsString(), c.situacao) << c.nome;
  }
}

// One row per product, whatever it is joined to, with the codes and
// descriptions the detail form types and writes.
TEST_F(ProdutosSql, TheViewListsEachProductOnceWithTheCodesTheFormTypes) {
  for (const char* sql : {
           "INSERT INTO KAVRO_FIS.CLASSIFICACAO_FISCAL (ID_CLASSIFICACAO_FISCAL, CODIGO_CLASSIFICACAO, CODIGO_NCM, "
           "DESCRICAO) VALUES (32, '0206', '02062000', 'Miudezas')",
           "INSERT INTO KAVRO_VEN.EMBALAGEM (ID_EMBALAGEM, DESCRICAO, PESO) VALUES (4, 'CAIXA PAPELAO', 1.5)",
           "UPDATE KAVRO_VEN.PRODUTO SET ID_CLASSIFICACAO_FISCAL = 32, ID_EMBALAGEM = 4 WHERE SEQUENCIAL_PRODUTO = 901",
           "INSERT INTO KAVRO_PCP.FAMILIA_COMPOSICAO_PRODUTO VALUES (7, 70, 'DIANTEIRO', 901, 60.004)",
           "INSERT INTO KAVRO_PCP.FAMILIA_COMPOSICAO_PRODUTO VALUES (8, 80, 'TRASEIRO', 901, 39.996)",
           "INSERT INTO KAVRO_PCP.REVISAO_FICHA_TECNICA (ID_REVISAO_FICHA_TECNICA, SEQUENCIAL_PRODUTO, "
           "NUMERO_REVISAO) VALUES (1, 901, 1)",
           "INSERT INTO KAVRO_PCP.REVISAO_FICHA_TECNICA (ID_REVISAO_FICHA_TECNICA, SEQUENCIAL_PRODUTO, "
           "NUMERO_REVISAO) VALUES (2, 901, 2)",
       })
    lib.Exec(sql);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM KAVRO_VEN.V_PRODUTO").AsInteger(), 2);
  const char* const colunas =
      "CODIGO_CLASSIFICACAO_FISCAL, DESCRICAO_CLASSIFICACAO, CODIGO_NCM, NVL(DESCRICAO_PESO_EMBALAGEM, '-'), "
      "CODIGO_FAMILIA_RENDIMENTO, TO_CHAR(RENDIMENTO_REPROCESSO * 1000), NUMERO_REVISAO, DESCRICAO_PRODUTO";
  struct Caso {
    int sequencial;
    std::vector<std::string> esperado;
  };
  const Caso casos[] = {
      {901, {"0206", "MIUDEZAS", "02062000", " 1.500 (CAIXA PAPELAO)", "70", "60004", "2", "PICANHA FINALIZADO"}},
      {902, {"", "", "", "-", "", "", "", "COSTELA D'AGUA"}},
  };
  for (const Caso& c : casos) {
    const oradb::Result r = lib.Exec(std::string("SELECT ") + colunas +
                                     " FROM KAVRO_VEN.V_PRODUTO WHERE SEQUENCIAL_PRODUTO = :S",
                                     {{"S", core::Variant(c.sequencial)}});
    ASSERT_EQ(r.rows.size(), 1u) << c.sequencial;
    for (size_t i = 0; i < c.esperado.size(); ++i)
      EXPECT_EQ(r.rows[0][i].AsString(), c.esperado[i]) << c.sequencial << " " << r.columns[i].name;
  }

  // An inactive warehouse is not offered nor found by code.
  lib.Exec("INSERT INTO KAVRO_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA, ATIVO) "
           "VALUES (11, 'DESATIVADO', 1, 0)");
  EXPECT_EQ(Texto("SELECT LISTAGG(CODIGO_ALMOXARIFADO, ',') WITHIN GROUP (ORDER BY CODIGO_ALMOXARIFADO) "
                  "FROM KAVRO_MAT.V_ALMOXARIFADO"),
            "10");
}

// The product database keeps the product's material in step, fills the change
// columns and logs each changed column.
TEST_F(ProdutosSql, TriggersKeepTheMaterialTheChangeColumnsAndTheLogInStep) {
  lib.Exec(
      "INSERT INTO KAVRO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, CODIGO_MATERIAL, DESCRICAO, "
      "CODIGO_UNIDADE_MEDIDA, CODIGO_ALMOXARIFADO, CODIGO_FAMILIA, CODIGO_GRUPO) "
      "VALUES (903, 3, 3, 'ACEM', 'KG', 10, 1, 2)");
  const char* const material =
      "SELECT DESCRICAO || '|' || NOME || '|' || CODIGO_UNIDADE_MEDIDA || '|' || CODIGO_ALMOXARIFADO || '|' || "
      "CODIGO_FAMILIA || '|' || CODIGO_GRUPO FROM KAVRO_MAT.MATERIAL WHERE CODIGO_MATERIAL = 3";
  EXPECT_EQ(Texto(material), "ACEM|ACEM|KG|10|1|2");
  EXPECT_EQ(Texto("SELECT USUARIO_CRIACAO || '|' || TO_CHAR(TRUNC(DATA_CRIACAO) - TRUNC(SYSDATE)) || '|' || "
                  "NVL(USUARIO_ALTERACAO, '-') FROM KAVRO_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 903"),
            "KAVRO_TESTE|0|-");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM KAVRO.PARAMETRO_LOG WHERE CHAVE_TABELA = '903'").AsInteger(), 0);

  lib.Exec(
      "UPDATE KAVRO_VEN.PRODUTO SET DESCRICAO = 'ACEM EXTRA', OBSERVACAO = 'NOVA', CODIGO_GRUPO = 2 "
      "WHERE SEQUENCIAL_PRODUTO = 903");
  EXPECT_EQ(Texto(material), "ACEM EXTRA|ACEM EXTRA|KG|10|1|2");
  EXPECT_EQ(Texto("SELECT USUARIO_ALTERACAO || '|' || TO_CHAR(TRUNC(DATA_ALTERACAO) - TRUNC(SYSDATE)) "
                  "FROM KAVRO_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 903"),
            "KAVRO_TESTE|0");
  // One row per changed column, unchanged ones (CODIGO_GRUPO) and the change columns left out.
  EXPECT_EQ(Texto("SELECT LISTAGG(NOME_CAMPO || ':' || NVL(VALOR_ANTIGO, '-') || '>' || VALOR_NOVO || ':' || "
                  "USUARIO, ',') WITHIN GROUP (ORDER BY NOME_CAMPO) FROM KAVRO.PARAMETRO_LOG "
                  "WHERE NOME_TABELA = 'KAVRO_VEN.PRODUTO' AND CHAVE_TABELA = '903'"),
            "DESCRICAO:ACEM>ACEM EXTRA:KAVRO_TESTE,OBSERVACAO:->NOVA:KAVRO_TESTE");

  // The material goes with the last product that uses it.
  lib.Exec(
      "INSERT INTO KAVRO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, CODIGO_MATERIAL, DESCRICAO) "
      "VALUES (904, 4, 3, 'ACEM 2')");
  lib.Exec("DELETE FROM KAVRO_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 903");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM KAVRO_MAT.MATERIAL WHERE CODIGO_MATERIAL = 3").AsInteger(), 1);
  lib.Exec("DELETE FROM KAVRO_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 904");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM KAVRO_MAT.MATERIAL WHERE CODIGO_MATERIAL = 3").AsInteger(), 0);
}

// Values keep what was stored: percentages their three decimals (60.004 %),
// an EAN contract its leading zeros.
TEST_F(ProdutosSql, ColumnsKeepTheValuesStored) {
  struct Caso {
    const char* tabela;
    const char* coluna;
    const char* chave;  // columns and values of a row
    const char* valores;
    const char* onde;  // the row
    const char* valor;
    const char* lido;  // the value read back, numbers times 1000
  };
  const Caso casos[] = {
      {"KAVRO_VEN.COMPOSICAO", "PERCENTUAL_PESO", "SEQUENCIAL_COMPOSICAO, SEQUENCIAL_PRODUTO", "1, 901",
       "SEQUENCIAL_COMPOSICAO = 1", "60.004", "60004"},
      {"KAVRO_VEN.COMPOSICAO", "PERCENTUAL_FINANCEIRO", "SEQUENCIAL_COMPOSICAO, SEQUENCIAL_PRODUTO", "2, 901",
       "SEQUENCIAL_COMPOSICAO = 2", "39.996", "39996"},
      {"KAVRO_VEN.COMPOSICAO_CERTIFICADO", "PERCENTUAL", "ID_COMPOSICAO_CERTIFICADO, SEQUENCIAL_PRODUTO",
       "1, 901", "ID_COMPOSICAO_CERTIFICADO = 1", "60.004", "60004"},
      {"KAVRO_VEN.PRODUTO", "PERCENTUAL_LIMITE_PESO", "SEQUENCIAL_PRODUTO, CODIGO_PRODUTO", "903, 3",
       "SEQUENCIAL_PRODUTO = 903", "60.004", "60004"},
      {"KAVRO_VEN.PRODUTO", "ALIQUOTA_ICMS_INTERNO", "SEQUENCIAL_PRODUTO, CODIGO_PRODUTO", "904, 4",
       "SEQUENCIAL_PRODUTO = 904", "17.125", "17125"},
      {"KAVRO_VEN.PRODUTO", "ANP_PERCENTUAL_MIXGN", "SEQUENCIAL_PRODUTO, CODIGO_PRODUTO", "905, 5",
       "SEQUENCIAL_PRODUTO = 905", "0.001", "1"},
      {"KAVRO_MAT.EAN_HOMOLOGADO", "CONTRATO", "FAIXA_PRODUTO_INICIAL, FAIXA_PRODUTO_FINAL", "1, 999",
       "FAIXA_PRODUTO_FINAL = 999", "'078912345'", "078912345"},
  };
  for (const Caso& c : casos) {
    lib.Exec(std::string("INSERT INTO ") + c.tabela + " (" + c.chave + ", " + c.coluna + ") VALUES (" +
             c.valores + ", " + c.valor + ")");
    const std::string lido =
        c.valor[0] == '\'' ? std::string(c.coluna) : std::string("TO_CHAR(") + c.coluna + " * 1000)";
    EXPECT_EQ(Texto("SELECT " + lido + " FROM " + c.tabela + " WHERE " + c.onde), c.lido)
        << c.tabela << "." << c.coluna;
  }
}

// Columns that the product copy, the block history and the technical-sheet
// forms and report read or write, beyond the statements above.
TEST_F(ProdutosSql, TheTablesOfTheCopyAndTheTechnicalSheetHaveTheirColumns) {
  const std::pair<const char*, const char*> casos[] = {
      {"KAVRO_MAT.MATERIAL",
       "CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA, CODIGO_ALMOXARIFADO, ID_LAYOUT_EXP"},
      {"KAVRO_VEN.LAYOUT_EXP", "ID_LAYOUT_EXP, DESCRICAO, ATIVO"},
      {"KAVRO_VEN.COTA_VENDA_PRODUTO", "ID_COTA_VENDA_PRODUTO, ID_COTA_VENDA, SEQUENCIAL_PRODUTO"},
      {"KAVRO_MAT.HIST_BLOQUEIO_MATERIAL_ANEXOS",
       "ID_HIST_BLOQUEIO_MAT_ANEXOS, ID_HISTORICO_BLOQUEIO_MATERIAL, SETOR_APROVACAO, ARQUIVO"},
      {"KAVRO_VEN.LOG_PRODUTO_FISCAL",
       "SEQUENCIAL_PRODUTO, DATA_ALTERACAO, USUARIO_ALTERACAO, DESCRITIVO, SITUACAO_APROVACAO"},
      {"KAVRO_PCP.REVISAO_FICHA_TECNICA",
       "SEQUENCIAL_PRODUTO, NUMERO_REVISAO, DATA_REVISAO, DESCRICAO, SITUACAO_APROVACAO"},
      {"KAVRO_PCP.FICHA_TECNICA",
       "ID_FICHA_TECNICA, CODIGO_FICHA_TECNICA, TIPO, DESCRICAO, CODIGO_UNIDADE_MEDIDA, FATOR, ID_COR, "
       "CAMINHO_DOCUMENTO"},
      {"KAVRO_PCP.FICHA_TECNICA_PROCESSO",
       "ID_FICHA_TECNICA_PROCESSO, ID_FICHA_TECNICA, ID_PROCESSO, AGRUPAR_ORDEM_PRODUCAO, "
       "AGRUPAR_COMPONENTE, "
       "AGRUPAR_COR, EXIBIR_MATERIA_PRIMA, ORDEM"},
      {"KAVRO_PCP.FICHA_TECNICA_UNIDADE",
       "ID_FICHA_TECNICA_UNIDADE, ID_FICHA_TECNICA, CODIGO_UNIDADE_MEDIDA, FATOR"},
      {"KAVRO_PCP.FICHA_TECNICA_COR", "ID_FICHA_TECNICA_COR, ID_FICHA_TECNICA, ID_COR"},
      {"KAVRO_PCP.FICHA_TECNICA_ITEM_SUB",
       "ID_FICHA_TECNICA_ITEM_SUB, ID_FICHA_TECNICA_ITEM, CODIGO_MATERIAL"},
      {"KAVRO_PCP.FICHA_TECNICA_ITEM_COR",
       "ID_FICHA_TECNICA_ITEM_COR, ID_FICHA_TECNICA_ITEM, ID_COR, CODIGO_MATERIAL"},
      {"KAVRO.CLAUSULA_IN", "CHAVE, NUMERO, CARACTER"},
      {"KAVRO_RH.FUNCIONARIO", "NOME, USERNAME, PERMITE_ALTERAR_TARA_PRODUTO"},
  };
  for (const auto& [tabela, colunas] : casos)
    EXPECT_EQ(Executa(std::string("SELECT ") + colunas + " FROM " + tabela), "") << tabela;
  // The copy's check of the material's label layout.
  EXPECT_EQ(Executa("SELECT M.ID_LAYOUT_EXP, L.ATIVO FROM KAVRO_VEN.PRODUTO P, KAVRO_MAT.MATERIAL M, "
                    "KAVRO_VEN.LAYOUT_EXP L WHERE M.CODIGO_MATERIAL = P.CODIGO_MATERIAL "
                    "AND M.ID_LAYOUT_EXP = L.ID_LAYOUT_EXP AND P.CODIGO_PRODUTO = :CODIGO_PRODUTO"),
            "");
}

}  // namespace
