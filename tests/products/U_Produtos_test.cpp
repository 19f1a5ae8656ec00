// The product list and the record rules of a product row, on the library
// loaded in process with a fresh database stand-in and the scripted Interaction.
#include "products/U_Produtos.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ProdutosFixture.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/Dispatch.h"
#include "services/U_KAVRO.h"

namespace {

using testsupport::ProdutosFixture;

class Produtos : public ProdutosFixture {};

TEST_F(Produtos, WithoutTheConfigurationTheRegisterSaysSoAndClosesWithoutADetailForm) {
  for (const bool modal : {true, false})
    for (const char* config :
         {"DELETE KAVRO.CONFIG_KAVRO", "UPDATE KAVRO.CONFIG_KAVRO SET ATIVA_CAD_PRODUTO_SUPRIMENTO = 0"}) {
      SCOPED_TRACE(std::string(config) + (modal ? " modal" : " non-modal"));
      lib.Exec("DELETE KAVRO.CONFIG_KAVRO");
      lib.Exec("INSERT INTO KAVRO.CONFIG_KAVRO (ID_CONFIG, ATIVA_CAD_PRODUTO_SUPRIMENTO) VALUES (1, 1)");
      lib.Exec(config);
      script.ClearRecords();
      ExibeProdutos(modal);
      // A modal list is freed once closed; a non-modal one stays, closed, until the library unloads.
      if (modal) {
        EXPECT_EQ(F_Produtos, nullptr);
      } else {
        ASSERT_NE(F_Produtos, nullptr);
        EXPECT_FALSE(F_Produtos->Visible());
      }
      EXPECT_EQ(F_ProdutosDetalhe, nullptr);
      ASSERT_EQ(script.Messages().size(), 1u);
      EXPECT_EQ(script.Messages()[0].type, ui::MsgType::Error);
      EXPECT_EQ(script.Messages()[0].text,
                "É necessário configurar o sistema para ativar a utilização deste cadastro! Ative o parâmetro "
                "\"Ativa Cadastro Produto/Suprimento\" nas Configurações do Sistema!\" ");
      EXPECT_TRUE(script.ModalForms().empty());
      if (F_Produtos != nullptr) F_Produtos->Free();
    }
}

// Without the workflow the list has no tabs and no approval filter: product
// 30, blocked and waiting for approval, is listed like the others.
TEST_F(Produtos, TheSearchLineBindsItsValueAndTheSituationFilters) {
  lib.Exec("INSERT INTO KAVRO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, CODIGO_MATERIAL, DESCRICAO) "
           "VALUES (3, 30, 30, 'FINALIZADO ALCATRA')");
  lib.Exec("INSERT INTO KAVRO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, CODIGO_MATERIAL, DESCRICAO) "
           "VALUES (4, 40, 40, NULL)");
  lib.Exec("INSERT INTO KAVRO_MAT.HISTORICO_BLOQUEIO_MATERIAL VALUES "
           "(2, 30, SYSDATE, 'REVISAO', 'B', 'KAVRO_TESTE', 1, 'P', NULL, NULL, 'A', 1)");
  TF_Produtos& lista = AbreLista();
  EXPECT_EQ(Codigos(), (std::vector<int>{1, 2, 30, 40}));
  EXPECT_EQ(lista.TabControl->Tabs().Count(), 0);
  EXPECT_FALSE(lista.grdMaterialDBTableView1->Bands[1].Visible);

  struct Caso {
    const char* campo;
    const char* operador;
    const char* texto;
    int situacao;
    std::vector<int> codigos;
  };
  const Caso casos[] = {
      {"Produto", "Finalizado", "finalizado", 0, {1}},
      {"Produto", "Iniciado", "finalizado", 0, {30}},
      {"Produto", "Contendo", "finalizado", 0, {1, 30}},
      {"Produto", "Contendo", "D'AGUA", 0, {2}},
      {"Produto", "Contendo", "' OR '1'='1", 0, {}},
      {"Código Produto", "=", "30", 0, {30}},
      {"Código Grupo", "=", "2", 0, {2}},
      {"Data Criação", ">", "01/01/2000", 0, {1, 2, 30, 40}},
      {"Data Criação", "<", "01/01/2000", 0, {}},
      {"Produto", "Contendo", "  ", 0, {1, 2, 30}},  // blanks are a search: a product without description drops out
      {"Produto", "Contendo", "", 1, {2, 30}},
      {"Produto", "Contendo", "", 2, {1, 40}},
  };
  for (const Caso& c : casos) {
    lista.ComboBox1->SetItemIndex(lista.ComboBox1->Items().IndexOf(c.campo));
    lista.ComboBox2->SetItemIndex(lista.ComboBox2->Items().IndexOf(c.operador));
    lista.cmbSituacao->SetItemIndex(c.situacao);
    lista.Word_Search->SetText(c.texto);
    lista.CarregaProdutos(false);
    EXPECT_EQ(Codigos(), c.codigos) << c.campo << " " << c.operador << " " << c.texto;
    for (lista.Q_Produto->First(); c.situacao != 0 && !lista.Q_Produto->Eof(); lista.Q_Produto->Next())
      EXPECT_EQ(lista.Q_Produto->FieldByName("ATIVO").AsString(), c.situacao == 1 ? "B" : "D");
  }
  EXPECT_FALSE(lista.pnlAguarde->Visible());
  EXPECT_EQ(lista.ProgressBar1->Position(), 100);
}

TEST_F(Produtos, AFiscalUserCannotAddDeleteOrCopyButMayChange) {
  lib.Exec("UPDATE KAVRO_VEN.PERMISSAO_PRODUTO SET PESQUISA_DESENVOLVIMENTO = 0");
  TF_Produtos& lista = AbreLista();
  ASSERT_FALSE(lista.Registro.vPermissaoProdutoPD);
  ASSERT_TRUE(lista.Registro.vPermissaoProdutoFISCAL);
  const std::pair<std::function<void()>, const char*> acoes[] = {
      {[&] { ui::user::Click(*lista.B_Novo); }, "Incluir Novos Produtos"},
      {[&] { ui::user::Click(*lista.B_Exclui); }, "Excluir Produtos"},
      {[&] { ui::user::Click(*lista.btnCopiar); }, "Copiar Produtos"},
      {[&] { ui::user::Key(lista, 'C', ui::ssCtrl); }, "Copiar Produtos"},
  };
  for (const auto& [acao, texto] : acoes) {
    script.ClearRecords();
    acao();
    ASSERT_EQ(script.Messages().size(), 1u) << texto;
    EXPECT_EQ(script.Messages()[0].type, ui::MsgType::Error) << texto;
    EXPECT_EQ(script.Messages()[0].text, std::string("Usuário (KAVRO_TESTE) não possui permissão para ") + texto +
                                             ". Verifique o cadastro de Permissão Produto.");
    EXPECT_TRUE(script.ModalForms().empty());
  }
  bool aberto = false;
  Altera(1, [&](TF_ProdutosDetalhe& d) {
    aberto = true;
    EXPECT_EQ(d.Tipo_Operacao, "U");
    EXPECT_FALSE(d.DBEdit1->Enabled());
  });
  EXPECT_TRUE(aberto);
  EXPECT_EQ(lib.Scalar("SELECT COUNT(*) FROM KAVRO_VEN.PRODUTO").AsInteger(), 2);
}

}  // namespace

namespace {

// A new product under the approval workflow: the first free code, the
// defaults, the save that stops at the language message, a GTIN row and a
// Unicode description added from the detail form, the final save and the
// list on "Aguardando Aprovação".
TEST_F(Produtos, ANewProductTakesTheFirstFreeCodeItsDefaultsAndItsChildRows) {
  lib.Exec("INSERT INTO KAVRO_MAT.PARAMETRO_MATERIAIS (CODIGO_EMPRESA, UTILIZA_WORKFLOW_PRODUTOS) VALUES (1, 1)");
  TF_Produtos& lista = AbreLista();
  ASSERT_TRUE(lista.Registro.vUtilizaAprovacaoWorkflow);
  ASSERT_EQ(lista.TabControl->Tabs().Count(), 3);
  EXPECT_EQ(lista.TabControl->Tabs()[1], "Aguardando Aprovação");

  script.OnModal("F_ProdutosDetalheGuiaEan13", [](ui::Form& f) {
    auto& g = static_cast<TF_ProdutosDetalheGuiaEan13&>(f);
    g.MainTable->FieldByName("CODIGO_EMPRESA").SetAsInteger(2);
    g.DBEdit1->SetText("2");
    g.DBEdit1Exit(g.DBEdit1);
    EXPECT_EQ(g.MainTable->FieldByName("CODIGO_EAN").AsString(), "7890000000031");
    ui::user::Click(*g.B_Grava);
  });
  script.OnModal("F_ProdutosDetalheDescricao", [](ui::Form& f) {
    auto& d = static_cast<TF_ProdutosDetalheDescricao&>(f);
    d.MainTable->FieldByName("ID_IDIOMA").SetAsInteger(2);
    d.DBEdit2->SetText("2");
    d.TntEdit1->SetText("牛排");
    d.TntEdit2->SetText("");
    ui::user::Click(*d.B_Grava);
  });
  script.OnModal("F_ProdutosDetalhe", [&](ui::Form& f) {
    auto& d = static_cast<TF_ProdutosDetalhe&>(f);
    data::Query& p = *lista.Q_Produto;
    EXPECT_EQ(p.FieldByName("CODIGO_PRODUTO").AsInteger(), 3);  // 1 and 2 are taken
    EXPECT_EQ(p.FieldByName("CODIGO_MATERIAL").AsInteger(), 3);
    EXPECT_EQ(p.FieldByName("QUANTIDADE_MAXIMA_PECAS").AsInteger(), 99);
    EXPECT_EQ(p.FieldByName("TIPO_CLASSIFICACAO").AsString(), "CSO");
    EXPECT_EQ(p.FieldByName("REGRA_SAIDA").AsString(), "CI");
    EXPECT_EQ(p.FieldByName("SITUACAO_APROVACAO_HISTORICO").AsString(), "P");
    EXPECT_EQ(d.pnlSituacao->Caption(), "Aguardando Aprovação");
    PreencheObrigatorios(p, "ACEM", "7890000000031");

    ui::user::Click(*d.B_Grava);
    ASSERT_FALSE(script.Messages().empty());
    EXPECT_EQ(script.LastMessage().caption, ".:: Advertência ::.");
    EXPECT_EQ(script.LastMessage().text, "É obrigatório informar ao menos um Idioma para o Produto!");
    EXPECT_EQ(lib.Scalar("SELECT COUNT(*) FROM KAVRO_VEN.PRODUTO WHERE CODIGO_PRODUTO = 3").AsInteger(), 0);

    d.PageControl2->SetActivePage(d.TabComercial);
    d.pgProdutosComercial->SetActivePage(d.tabGtin);
    ui::user::Click(*d.btnAddGtin);
    d.PageControl2->SetActivePage(d.TabFichaTecnica);
    d.pgFichaTecnica->SetActivePage(d.TabIdiomas);
    ui::user::Click(*d.B_AdicionaDescricao);
    EXPECT_EQ(d.Q_Descricao()->FieldByName("DESCRICAO").AsString(), "(UNICODE)");
    ui::user::Click(*d.B_Grava);
  });
  script.ClearRecords();
  ui::user::Click(*lista.B_Novo);
  EXPECT_EQ(script.Unused(), "");
  EXPECT_EQ(lib.Scalar("SELECT DESCRICAO FROM KAVRO_VEN.PRODUTO WHERE CODIGO_PRODUTO = 3").AsString(), "ACEM");
  EXPECT_EQ(lib.Scalar("SELECT CODIGO_MATERIAL FROM KAVRO_VEN.PRODUTO WHERE CODIGO_PRODUTO = 3").AsInteger(), 3);
  EXPECT_EQ(lib.Scalar("SELECT DESCRICAO FROM KAVRO_MAT.MATERIAL WHERE CODIGO_MATERIAL = 3").AsString(), "ACEM");
  EXPECT_EQ(lib.Scalar("SELECT DESCRICAO FROM KAVRO_VEN.PRODUTO_PCP P, KAVRO_VEN.PRODUTO X "
                       "WHERE X.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO AND X.CODIGO_PRODUTO = 3")
                .AsString(),
            "5B729263");  // the UTF-16 code units, low byte first
  EXPECT_EQ(lista.TabControl->TabIndex(), 1);
  EXPECT_EQ(lista.Q_Produto->FieldByName("CODIGO_PRODUTO").AsInteger(), 3);
}

}  // namespace

namespace {

// The checks before a post, each on product 1 opened for change: what the
// person changes, the message shown (empty: none) with its icon, the control
// that has the focus afterwards (its page shown first, the focus then put on
// the code) and whether the row is saved.
TEST_F(Produtos, TheChecksBeforeAPostRefuseOrLetTheSaveGoOn) {
  for (const char* sql : {
           "INSERT INTO KAVRO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, CODIGO_MATERIAL, DESCRICAO) "
           "VALUES (903, 5, NULL, 'SEM MATERIAL')",
           "INSERT INTO KAVRO_PCP.ETIQUETA (ID_ETIQUETA, TIPO, SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO) "
           "VALUES (1, 'E', 901, 10)",
           // Chamber 5 has an address in warehouse 10, where material 1 is kept; chamber 6 has none.
           "INSERT INTO KAVRO_MAT.CAMARA (ID_CAMARA, CODIGO_CAMARA, DESCRICAO) VALUES (1, 5, 'CAMARA 5')",
           "INSERT INTO KAVRO_MAT.CAMARA (ID_CAMARA, CODIGO_CAMARA, DESCRICAO) VALUES (2, 6, 'CAMARA 6')",
           "UPDATE KAVRO_MAT.ENDERECO_ALMOXARIFADO SET ID_CAMARA = 1 WHERE ID_ENDERECO_ALMOXARIFADO = 1",
           "INSERT INTO KAVRO_MAT.ESTOQUE (CODIGO_ALMOXARIFADO, CODIGO_MATERIAL, ATIVO) VALUES (10, 1, 1)",
           // The chamber is typed only with automatic addressing.
           "UPDATE KAVRO_VEN.PRODUTO SET ENDERECAR_AUTOMATICAMENTE = 1 WHERE SEQUENCIAL_PRODUTO = 901",
       })
    lib.Exec(sql);
  using ui::MsgType;
  auto campo = [](const char* nome, double valor) {
    return [nome, valor](data::DataSet& p) { p.FieldByName(nome).SetAsFloat(valor); };
  };
  auto texto = [](const char* nome, const char* valor) {
    return [nome, valor](data::DataSet& p) { p.FieldByName(nome).SetAsString(valor); };
  };
  struct Caso {
    const char* nome;
    std::function<void(data::DataSet&)> altera;
    std::string mensagem;
    MsgType icone;
    const char* foco;  // the control focused after the message; nullptr: not checked
    bool grava;
  };
  const Caso casos[] = {
      {"code of another product and material", campo("CODIGO_PRODUTO", 2),
       "Operação não permitida! Já existe um material cadastrado com este código de Produto (2).", MsgType::Error,
       nullptr, false},
      {"code of a product without material", campo("CODIGO_PRODUTO", 5),
       "Operação não permitida! Já existe um produto cadastrado com este código (5).", MsgType::Error, nullptr,
       false},
      {"no shelf life", campo("DIAS_VALIDADE", 0), "O Campo Dias Validade deve ser maior que 0 (zero)!",
       MsgType::Warning, "cxDBSpinEdit1", false},
      {"equal piece weights",
       [](data::DataSet& p) {
         p.FieldByName("PESO_PECA_MINIMO").SetAsFloat(2);
         p.FieldByName("PESO_PECA_MAXIMO").SetAsFloat(2);
       },
       "", MsgType::Information, nullptr, true},
      {"smaller maximum piece weight",
       [](data::DataSet& p) {
         p.FieldByName("PESO_PECA_MINIMO").SetAsFloat(2);
         p.FieldByName("PESO_PECA_MAXIMO").SetAsFloat(1);
       },
       "O Peso máximo da Classificação de Peso por Peça deverá ser maior que o Peso mínino!", MsgType::Information,
       "DBEdit17", false},
      {"chamber of the product's warehouse", campo("CODIGO_CAMARA", 5), "", MsgType::Information, nullptr, true},
      {"chamber of no warehouse of the product", campo("CODIGO_CAMARA", 6),
       "Câmara não localizada para o almoxarifado padrão!", MsgType::Warning, "edtCamara", false},
      {"bar code of another product", texto("CODIGO_BARRA", "7890000000024"),
       "ATENÇÃO: O Código de Barras informado já foi cadastrado e não pode ser duplicado! Por favor Verifique ",
       MsgType::Warning, "DBEdit2", false},
      {"label update with automatic movement by lot",
       [](data::DataSet& p) {
         p.FieldByName("UTILIZA_ATUALIZACAO_ETQ_RECP").SetAsInteger(1);
         p.FieldByName("MOVIMENTACAO_PRODUCAO").SetAsString("A");
         p.FieldByName("FORMA_MOVIMENTACAO").SetAsString("L");
       },
       "Só é permitido realizar Processo de Atualização Etiqueta nos Produtos com Movimentação Automática com "
       "Código de Barra!",
       MsgType::Warning, nullptr, false},
      {"weight label by lot without standard weight",
       [](data::DataSet& p) {
         p.FieldByName("UTILIZA_ETQ_PESO_PREFIXO2").SetAsInteger(1);
         p.FieldByName("FORMA_MOVIMENTACAO").SetAsString("L");
       },
       "", MsgType::Information, nullptr, true},
      {"weight label with standard weight",
       [](data::DataSet& p) {
         p.FieldByName("UTILIZA_ETQ_PESO_PREFIXO2").SetAsInteger(1);
         p.FieldByName("PERMITE_PESO_PADRAO").SetAsInteger(1);
         p.FieldByName("FORMA_MOVIMENTACAO").SetAsString("L");
       },
       "Só é permitido marcar \"Utiliza etiqueta de peso (prefixo \"2\") para separar ou expedir\", caso o produto "
       "não permita \"Peso Padrão\" e for \"Etiqueta por Lote\"!",
       MsgType::Warning, nullptr, false},
      {"weight label not by lot", campo("UTILIZA_ETQ_PESO_PREFIXO2", 1),
       "Só é permitido marcar \"Utiliza etiqueta de peso (prefixo \"2\") para separar ou expedir\", caso o produto "
       "não permita \"Peso Padrão\" e for \"Etiqueta por Lote\"!",
       MsgType::Warning, nullptr, false},
      {"bar-code exit rule without pattern", texto("REGRA_SAIDA", "CB"),
       "Quando é marcado a forma de expedição por código de barras nas Regras de Saída, é obrigatório informar um "
       "padrão de código de barras.",
       MsgType::Warning, nullptr, false},
      {"manual movement with a label in stock", texto("FORMA_MOVIMENTACAO", "M"),
       "Não foi possível alterar a Forma de Movimentação pois existem etiquetas ativas no estoque(Almoxarifado 10). "
       "Efetue um inventário para que as etiquetas sejam canceladas e então proceda com a alteração!",
       MsgType::Error, nullptr, false},
      // Last: the category stays in the row and its field warns again whenever it loses the focus.
      {"unknown inspection category", campo("ID_CATEGORIA_SIF", 99),
       "Atenção! Categoria SIF não localizada. Por favor verifique.", MsgType::Error, "edtCategoriaSIF", true},
  };
  TF_Produtos& lista = AbreLista();
  for (const Caso& c : casos) {
    script.ClearRecords();
    lib.Exec("UPDATE KAVRO_VEN.PRODUTO SET OBSERVACAO = NULL, ID_CATEGORIA_SIF = NULL, ID_CAMARA = NULL "
             "WHERE SEQUENCIAL_PRODUTO = 901");
    Altera(1, [&](TF_ProdutosDetalhe& d) {
      data::Query& p = *lista.Q_Produto;
      // What an earlier case saved in the row goes back to product 1's values.
      p.FieldByName("ID_CATEGORIA_SIF").Clear();
      p.FieldByName("CODIGO_CAMARA").Clear();
      p.FieldByName("UTILIZA_ETQ_PESO_PREFIXO2").SetAsInteger(0);
      p.FieldByName("FORMA_MOVIMENTACAO").SetAsString("C");
      if (c.foco != nullptr) {
        FocaControle(d.Find<ui::Control>(c.foco));
        FocaControle(d.DBEdit1);  // the code cannot take the focus on a change: its panel does
      } else {
        d.PageControl2->SetActivePage(d.TabComercial);
      }
      c.altera(p);
      p.FieldByName("OBSERVACAO").SetAsString("ALTERADO");
      ui::user::Click(*d.B_Grava);
      if (c.foco != nullptr) {
        ASSERT_NE(d.ActiveControl(), nullptr) << c.nome;
        EXPECT_EQ(d.ActiveControl()->Name(), c.foco) << c.nome;
      }
      if (!c.grava) {
        EXPECT_EQ(p.State(), data::dsEdit) << c.nome;
        const std::string nome = c.nome;
        if (nome == "code of another product and material") {
          EXPECT_EQ(p.FieldByName("CODIGO_PRODUTO").AsInteger(), 1);  // the previous code is back
        } else if (nome == "chamber of no warehouse of the product") {
          EXPECT_TRUE(p.FieldByName("ID_CAMARA").IsNull());
          EXPECT_TRUE(p.FieldByName("DESCRICAO_CAMARA").IsNull());
        } else if (nome == "manual movement with a label in stock") {
          EXPECT_EQ(d.PageControl2->ActivePage(), d.TabFichaTecnica);
          EXPECT_EQ(d.pgFichaTecnica->ActivePage(), d.TabGeral);
        }
        d.Cancela();
      }
    });
    const std::string mensagem = script.Messages().empty() ? "" : script.Messages()[0].text;
    EXPECT_EQ(mensagem, c.mensagem) << c.nome;
    if (!script.Messages().empty()) {
      EXPECT_EQ(script.Messages()[0].type, c.icone) << c.nome;
    }
    EXPECT_EQ(Scalar("SELECT OBSERVACAO FROM KAVRO_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 901").AsString(),
              c.grava ? "ALTERADO" : "")
        << c.nome;
  }
  // The post itself refuses dispatch by bar code without a pattern, also
  // when the save button's own check is not on the way.
  script.ClearRecords();
  Altera(1, [&](TF_ProdutosDetalhe& d) {
    data::Query& p = *lista.Q_Produto;
    p.FieldByName("ID_CATEGORIA_SIF").Clear();
    p.FieldByName("REGRA_SAIDA").SetAsString("CB");
    EXPECT_THROW(p.Post(), core::EAbort);
    d.Cancela();
  });
  ASSERT_FALSE(script.Messages().empty());
  EXPECT_EQ(script.Messages().back().text,
            "Quando é marcado a forma de expedição por código de barras nas Regras de Saída, é obrigatório informar um "
            "padrão de código de barras.");
  // The chamber found was written as the product's.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM KAVRO.PARAMETRO_LOG WHERE NOME_TABELA = 'KAVRO_VEN.PRODUTO' "
                   "AND CHAVE_TABELA = '901' AND NOME_CAMPO = 'ID_CAMARA' AND VALOR_NOVO = '1'")
                .AsInteger(),
            1);
  // The product database logged each saved change of the observation.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM KAVRO.PARAMETRO_LOG WHERE NOME_TABELA = 'KAVRO_VEN.PRODUTO' "
                   "AND CHAVE_TABELA = '901' AND NOME_CAMPO = 'OBSERVACAO' AND VALOR_NOVO = 'ALTERADO'")
                .AsInteger(),
            4);
}

TEST_F(Produtos, OnlyAChangeOfAPublishedFieldFlagsTheWebhook) {
  TF_Produtos& lista = AbreLista();
  // What the flags held before the post (an earlier post may have set
  // them), the field changed and what the flags hold after it.
  struct Caso {
    const char* antes;
    const char* campo;
    const char* operacao;
    const char* envia;
  };
  // Each published column alone flags an update; a note alone flags nothing.
  for (const Caso& c : {Caso{"N", "OBSERVACAO", "N", "N"}, Caso{"S", "OBSERVACAO", "S", "S"},
                        Caso{"N", "DESCRICAO_PRODUTO", "U", "S"}, Caso{"N", "CODIGO_FAMILIA", "U", "S"},
                        Caso{"N", "CODIGO_GRUPO", "U", "S"}, Caso{"N", "CODIGO_ALMOXARIFADO", "U", "S"},
                        Caso{"N", "CODIGO_UNIDADE_MEDIDA", "U", "S"}}) {
    Altera(1, [&](TF_ProdutosDetalhe& d) {
      d.Tipo_Operacao = c.antes;
      d.EnviaWebHooks = c.antes;
      lista.Q_Produto->FieldByName(c.campo).SetAsInteger(2);
      lista.Q_Produto->Post();
      EXPECT_EQ(d.Tipo_Operacao, c.operacao) << c.campo;
      EXPECT_EQ(d.EnviaWebHooks, c.envia) << c.campo;
      d.Cancela();
    });
  }
}

}  // namespace

namespace {

// The revision of product 1's technical sheet raised with or without an open
// transaction, and with the list row at rest or being edited. Inside a
// transaction nothing may be committed: a rollback takes back the revision
// and the transaction's other work alike.
TEST_F(Produtos, TheRevisionCommitsOnlyWhenNoTransactionIsOpen) {
  struct Caso {
    const char* nome;
    bool emTransacao;
    bool editando;
  };
  TF_Produtos& lista = AbreLista();
  data::Database& db = lib.Database();
  data::Query& p = *lista.Q_Produto;
  for (const Caso& c : {Caso{"no transaction, row at rest", false, false},
                        Caso{"inside a transaction", true, false},
                        Caso{"row being edited", false, true}}) {
    lib.Exec("DELETE KAVRO_PCP.REVISAO_FICHA_TECNICA");
    lib.Exec("UPDATE KAVRO_VEN.PRODUTO SET OBSERVACAO = NULL WHERE SEQUENCIAL_PRODUTO = 902");
    p.CancelUpdates();
    ASSERT_TRUE(p.Locate("CODIGO_PRODUTO", core::Variant(1))) << c.nome;
    if (c.editando) p.Edit();
    if (c.emTransacao) {
      db.StartTransaction();
      lib.Exec("UPDATE KAVRO_VEN.PRODUTO SET OBSERVACAO = 'EM CURSO' WHERE SEQUENCIAL_PRODUTO = 902");
    }
    atualizaNumeroRevisaoFichaTecnica(*lista.Q_Produto, 901);
    EXPECT_EQ(db.InTransaction(), c.emTransacao) << c.nome;
    // The row shows the new number unless it was being edited; the change
    // stays in the cached updates.
    EXPECT_EQ(p.FieldByName("NUMERO_REVISAO").AsInteger(), c.editando ? 0 : 1) << c.nome;
    EXPECT_EQ(p.State(), c.editando ? data::dsEdit : data::dsBrowse) << c.nome;
    EXPECT_EQ(p.UpdatesPending(), !c.editando) << c.nome;
    if (c.editando) p.Cancel();
    if (c.emTransacao) db.Rollback();
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM KAVRO_PCP.REVISAO_FICHA_TECNICA WHERE SEQUENCIAL_PRODUTO = 901").AsInteger(),
              c.emTransacao ? 0 : 1)
        << c.nome;
    EXPECT_TRUE(Scalar("SELECT OBSERVACAO FROM KAVRO_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 902").IsClear()) << c.nome;
  }
  p.CancelUpdates();
}

// The block state of the current row names the block button and colours the
// row: red text for a blocked product, white on dark blue for the selected row.
TEST_F(Produtos, TheBlockStateNamesTheBlockButtonAndColoursTheRow) {
  struct Caso {
    bool workflow;
    int codigo;
    const char* legenda;
    const char* dica;
  };
  const Caso casos[] = {
      {false, 1, "&Bloquear", "Bloquear Produto Selecionado."},
      {false, 2, "&Desbloquear", "Desbloquear Produto Selecionado."},
      {true, 1, "&Bloquear", "Bloquear Produto Selecionado."},
      {true, 2, "S&olicitar Aprovação", "Solicita Aprovação Produto Selecionado."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.workflow) + " " + std::to_string(c.codigo));
    lib.Exec("DELETE FROM KAVRO_MAT.PARAMETRO_MATERIAIS");
    if (c.workflow)
      lib.Exec("INSERT INTO KAVRO_MAT.PARAMETRO_MATERIAIS (CODIGO_EMPRESA, UTILIZA_WORKFLOW_PRODUTOS) VALUES (1, 1)");
    TF_Produtos& lista = AbreLista();
    ASSERT_EQ(Codigos(), (std::vector<int>{1, 2}));
    ASSERT_TRUE(lista.Q_Produto->Locate("CODIGO_PRODUTO", core::Variant(c.codigo)));
    EXPECT_EQ(lista.b_bloquear->Caption(), c.legenda);
    EXPECT_EQ(lista.b_bloquear->Hint(), c.dica);

    ui::GridBandedView& v = *lista.grdMaterialDBTableView1;
    const ui::GridColumn& coluna = *v.ColumnByFieldName("DESCRICAO_PRODUTO");
    for (int linha = 0; linha < v.RowCount(); ++linha) {
      const ui::CellStyle estilo = v.CellStyleAt(linha, coluna);
      const int codigo = v.Value(linha, "CODIGO_PRODUTO").AsInteger();
      if (codigo == c.codigo) {
        EXPECT_EQ(estilo.Color, ui::RGB(10, 36, 106)) << codigo;
        EXPECT_EQ(estilo.Font.Color, ui::clWhite) << codigo;
      } else {
        EXPECT_EQ(estilo.Font.Color, codigo == 2 ? ui::clRed : ui::clBlack) << codigo;
      }
    }
    F_Produtos->Free();
  }
}

// With the workflow each tab lists one approval situation; the request
// column shows only on "Aguardando Aprovação".
TEST_F(Produtos, WithTheWorkflowEachTabListsItsApprovalSituation) {
  lib.Exec("INSERT INTO KAVRO_MAT.PARAMETRO_MATERIAIS (CODIGO_EMPRESA, UTILIZA_WORKFLOW_PRODUTOS) VALUES (1, 1)");
  lib.Exec("INSERT INTO KAVRO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, CODIGO_MATERIAL, DESCRICAO, SITUACAO) "
           "VALUES (3, 30, 30, 'PENDENTE', 1)");
  lib.Exec("INSERT INTO KAVRO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, CODIGO_MATERIAL, DESCRICAO, SITUACAO) "
           "VALUES (4, 40, 40, 'REPROVADO', 1)");
  lib.Exec("INSERT INTO KAVRO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, CODIGO_MATERIAL, DESCRICAO, SITUACAO) "
           "VALUES (5, 50, 50, 'NOVO SEM HISTORICO', 0)");
  lib.Exec("INSERT INTO KAVRO_MAT.HISTORICO_BLOQUEIO_MATERIAL VALUES "
           "(2, 30, SYSDATE, 'REVISAO', 'D', 'KAVRO_TESTE', 1, 'P', NULL, NULL, 'A', 1)");
  lib.Exec("INSERT INTO KAVRO_MAT.HISTORICO_BLOQUEIO_MATERIAL VALUES "
           "(3, 40, SYSDATE, 'REVISAO', 'D', 'KAVRO_TESTE', 1, 'R', NULL, NULL, 'A', 1)");
  TF_Produtos& lista = AbreLista();
  ASSERT_EQ(lista.TabControl->Tabs().Count(), 3);
  EXPECT_TRUE(lista.grdMaterialDBTableView1->Bands[1].Visible);
  struct Caso {
    int aba;
    std::vector<int> codigos;
  };
  for (const Caso& c : {Caso{0, {1, 2}}, Caso{1, {30, 50}}, Caso{2, {40}}, Caso{0, {1, 2}}}) {
    ui::user::Select(*lista.TabControl, c.aba);
    EXPECT_EQ(Codigos(), c.codigos) << c.aba;
    EXPECT_EQ(lista.grdMaterialDBTableView1->ColumnByFieldName("DESCRICAO_SOLICITACAO_WORKFLOW")->Visible, c.aba == 1)
        << c.aba;
  }
}

// The dynamic filters follow the check box at "&Localizar" and are kept by
// the other reloads; a load that fails puts the wait panel, the cursor and
// the filters back before its error goes on.
TEST_F(Produtos, TheDynamicFiltersFollowTheCheckBoxAndAFailedLoadPutsEverythingBack) {
  TF_Produtos& lista = AbreLista();
  ui::GridBandedView& grade = *lista.grdMaterialDBTableView1;
  auto colunasFiltram = [&](bool sim) {
    for (int i = 0; i < grade.ColumnCount(); ++i)
      if (grade.Columns(i)->Filtering != sim || grade.Columns(i)->Sorting != sim) return false;
    return true;
  };
  EXPECT_TRUE(colunasFiltram(false));
  EXPECT_TRUE(grade.GridMode());
  struct Passo {
    const char* nome;
    bool marcado;
    bool falha;
    std::function<void()> recarrega;
    bool filtros;
  };
  auto localiza = [&] { lista.CarregaProdutos(false); };
  auto situacao = [&] { lista.CarregaProdutos(true); };
  const Passo passos[] = {
      {"ticked, Localizar", true, false, localiza, true},
      {"situation closed up", false, false, situacao, true},
      {"cleared, Localizar", false, false, localiza, false},
      {"ticked, Localizar fails", true, true, localiza, true},
      {"situation closed up fails", false, true, situacao, true},
      {"cleared, Localizar fails", false, true, localiza, false},
  };
  for (const Passo& p : passos) {
    SCOPED_TRACE(p.nome);
    lista.ckbFiltrosDinamicos->SetChecked(p.marcado);
    if (p.falha)
      lib.Server().InjectFault([](const oradb::StatementProbe& s) {
        return std::string(s.sql).find("KAVRO_VEN.V_PRODUTO V") != std::string::npos
                   ? std::string("ORA-03113: end-of-file on communication channel")
                   : std::string();
      });
    if (p.falha)
      EXPECT_THROW(p.recarrega(), core::EDatabaseError);
    else
      p.recarrega();
    lib.Server().InjectFault(nullptr);
    EXPECT_EQ(lista.filtrosDinamicosAtivos, p.filtros);
    EXPECT_TRUE(colunasFiltram(p.filtros));
    EXPECT_EQ(grade.GridMode(), !p.filtros);
    EXPECT_FALSE(lista.pnlAguarde->Visible());
    EXPECT_EQ(lista.ProgressBar1->Position(), 100);
    EXPECT_EQ(ui::App().ScreenCursor(), ui::crDefault);
    if (!p.falha) {
      EXPECT_EQ(Codigos(), (std::vector<int>{1, 2}));
    }
  }
}

// With the check box clear the list stays in grid mode and no column can be
// filtered or sorted. Ticked, "&Localizar" reads every row (the last, then
// the first) and the grid filters and sorts in memory; a reload that keeps
// the filters (the situation list, a tab) shows the same filter and order
// over the new rows, and clearing the box at "&Localizar" gives the plain list.
TEST_F(Produtos, TheDynamicFiltersFilterAndSortTheListInMemoryAndSurviveAReload) {
  lib.Exec("INSERT INTO KAVRO_MAT.FAMILIA (CODIGO_FAMILIA, NOME) VALUES (2, 'SUINOS')");
  for (const char* sql :
       {"INSERT INTO KAVRO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, CODIGO_MATERIAL, DESCRICAO, CODIGO_FAMILIA) "
        "VALUES (3, 30, 30, 'PERNIL', 2)",
        "INSERT INTO KAVRO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, CODIGO_MATERIAL, DESCRICAO, CODIGO_FAMILIA) "
        "VALUES (4, 40, 40, 'BARRIGA', 2)",
        "INSERT INTO KAVRO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, CODIGO_MATERIAL, DESCRICAO, CODIGO_FAMILIA) "
        "VALUES (5, 50, 50, 'LOMBO', 2)"})
    lib.Exec(sql);
  TF_Produtos& lista = AbreLista();
  ui::GridBandedView& grade = *lista.grdMaterialDBTableView1;
  ui::GridColumn& familia = *grade.ColumnByFieldName("FAMILIA");
  ui::GridColumn& descricao = *grade.ColumnByFieldName("DESCRICAO_PRODUTO");
  auto linhas = [&] {
    std::vector<std::string> out;
    grade.ForEachRow([&](int r) { out.push_back(grade.DisplayText(r, descricao)); });
    return out;
  };
  const std::vector<std::string> todas = {"PICANHA FINALIZADO", "COSTELA D'AGUA", "PERNIL", "BARRIGA", "LOMBO"};

  // Clear: grid mode, nothing filters or sorts.
  EXPECT_FALSE(grade.FilterBy(familia, {core::Variant("SUINOS")}));
  ui::user::ClickHeader(grade, descricao);
  EXPECT_EQ(linhas(), todas);

  // Ticked: every row is read, last then first, and the grid filters and sorts.
  std::vector<int> registros;
  lista.Q_Produto->AfterScroll = [&](data::DataSet& d) { registros.push_back(d.RecNo()); };
  lista.ckbFiltrosDinamicos->SetChecked(true);
  ui::user::Click(*lista.btnLocalizar);
  EXPECT_EQ(registros, (std::vector<int>{1, 5, 1}));  // the open, the last row, the first
  EXPECT_FALSE(grade.GridMode());
  EXPECT_EQ(grade.FilterValues(familia), (std::vector<core::Variant>{core::Variant("BOVINOS"), core::Variant("SUINOS")}));
  ASSERT_TRUE(grade.FilterBy(familia, {core::Variant("SUINOS")}));
  EXPECT_EQ(linhas(), (std::vector<std::string>{"PERNIL", "BARRIGA", "LOMBO"}));
  EXPECT_EQ(lista.Q_Produto->FieldByName("CODIGO_PRODUTO").AsInteger(), 30);  // the focus left product 1
  ui::user::ClickHeader(grade, descricao);
  EXPECT_EQ(linhas(), (std::vector<std::string>{"BARRIGA", "LOMBO", "PERNIL"}));
  ui::user::ClickHeader(grade, descricao);
  EXPECT_EQ(linhas(), (std::vector<std::string>{"PERNIL", "LOMBO", "BARRIGA"}));

  // A reload that keeps the filters shows the new rows under the same filter and order.
  lib.Exec("INSERT INTO KAVRO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, CODIGO_MATERIAL, DESCRICAO, CODIGO_FAMILIA) "
           "VALUES (6, 60, 60, 'COPA', 2)");
  lista.ckbFiltrosDinamicos->SetChecked(false);  // only "&Localizar" reads the box
  ui::user::Select(*lista.cmbSituacao, 0);
  EXPECT_EQ(linhas(), (std::vector<std::string>{"PERNIL", "LOMBO", "COPA", "BARRIGA"}));
  EXPECT_TRUE(familia.Filtering);

  // Cleared at "&Localizar": the plain list in the database's order, and no filter can be set.
  ui::user::Click(*lista.btnLocalizar);
  EXPECT_TRUE(grade.GridMode());
  EXPECT_EQ(linhas(), (std::vector<std::string>{"PICANHA FINALIZADO", "COSTELA D'AGUA", "PERNIL", "BARRIGA", "LOMBO",
                                                "COPA"}));
  EXPECT_FALSE(grade.FilterBy(familia, {core::Variant("BOVINOS")}));
}

}  // namespace

namespace {

// The field checks give way to a pending approval request and to a stock
// change under way, while the later checks still run; a user with only the
// fiscal right is asked for the fiscal fields alone. Each case opens the list
// afresh with its rights and workflow and changes product 1.
TEST_F(Produtos, TheFieldChecksGiveWayToAPendingRequestAStockChangeOrTheFiscalRight) {
  enum class Situacao { Pendente, AlterandoEstoque, SoFiscal };
  struct Caso {
    const char* nome;
    Situacao situacao;
    std::function<void(data::DataSet&)> altera;
    std::string mensagem;
    bool grava;
  };
  auto semValidade = [](data::DataSet& p) { p.FieldByName("DIAS_VALIDADE").SetAsInteger(0); };
  auto etiquetaDePeso = [](data::DataSet& p) { p.FieldByName("UTILIZA_ETQ_PESO_PREFIXO2").SetAsInteger(1); };
  const std::string mensagemEtiqueta =
      "Só é permitido marcar \"Utiliza etiqueta de peso (prefixo \"2\") para separar ou expedir\", caso o produto "
      "não permita \"Peso Padrão\" e for \"Etiqueta por Lote\"!";
  const Caso casos[] = {
      {"pending request, no shelf life", Situacao::Pendente, semValidade, "", true},
      {"pending request, weight label not by lot", Situacao::Pendente, etiquetaDePeso, mensagemEtiqueta, false},
      {"stock change, no shelf life", Situacao::AlterandoEstoque, semValidade, "", true},
      {"stock change, weight label not by lot", Situacao::AlterandoEstoque, etiquetaDePeso, mensagemEtiqueta, false},
      {"fiscal right, no shelf life", Situacao::SoFiscal, semValidade,
       "Atenção! O Campo CODIGO_TIPO_EFD deve ser preenchido. Por favor verifique!", false},
      {"fiscal right, fiscal fields filled",
       Situacao::SoFiscal,
       [](data::DataSet& p) {
         p.FieldByName("DIAS_VALIDADE").SetAsInteger(0);
         p.FieldByName("CODIGO_TIPO_EFD").SetAsString("04");
         p.FieldByName("CODIGO_GRUPO_ICMS").SetAsInteger(7);
       },
       "", true},
  };
  for (const Caso& c : casos) {
    lib.Exec("DELETE KAVRO_MAT.PARAMETRO_MATERIAIS");
    lib.Exec("DELETE KAVRO_MAT.HISTORICO_BLOQUEIO_MATERIAL WHERE CODIGO_MATERIAL = 1");
    lib.Exec("UPDATE KAVRO_VEN.PRODUTO SET OBSERVACAO = NULL, SITUACAO = 1 WHERE SEQUENCIAL_PRODUTO = 901");
    lib.Exec(std::string("UPDATE KAVRO_VEN.PERMISSAO_PRODUTO SET PESQUISA_DESENVOLVIMENTO = ") +
             (c.situacao == Situacao::SoFiscal ? "0" : "1"));
    if (c.situacao == Situacao::Pendente)
      lib.Exec("INSERT INTO KAVRO_MAT.PARAMETRO_MATERIAIS (CODIGO_EMPRESA, UTILIZA_WORKFLOW_PRODUTOS) VALUES (1, 1)");
    script.ClearRecords();
    TF_Produtos& lista = AbreLista();
    Altera(1, [&](TF_ProdutosDetalhe& d) {
      data::Query& p = *lista.Q_Produto;
      // The request is made while the product is open.
      if (c.situacao == Situacao::Pendente)
        lib.Exec("INSERT INTO KAVRO_MAT.HISTORICO_BLOQUEIO_MATERIAL VALUES "
                 "(7, 1, SYSDATE, 'AJUSTE', 'B', 'KAVRO_TESTE', 1, 'P', NULL, NULL, 'A', 1)");
      d.V_ALTERANDO_ESTOQUE = c.situacao == Situacao::AlterandoEstoque;
      c.altera(p);
      p.FieldByName("OBSERVACAO").SetAsString("ALTERADO");
      ui::user::Click(*d.B_Grava);
      EXPECT_EQ(p.State(), c.grava ? data::dsBrowse : data::dsEdit) << c.nome;
      d.V_ALTERANDO_ESTOQUE = false;
      if (!c.grava) d.Cancela();
    });
    const std::string mensagem = script.Messages().empty() ? "" : script.Messages()[0].text;
    EXPECT_EQ(mensagem, c.mensagem) << c.nome;
    EXPECT_EQ(Scalar("SELECT OBSERVACAO FROM KAVRO_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 901").AsString(),
              c.grava ? "ALTERADO" : "")
        << c.nome;
    lista.Free();
  }
}

}  // namespace

namespace {

// A new product saved with a code typed over the proposed one: a code taken
// by another product and its material brings the proposed code back with the
// code field focused; a code that only a material has (no product) is free
// and is saved with that material, the constants of the insert, and the
// webhook flagged for an insert.
TEST_F(Produtos, ANewProductsTypedCodeIsCheckedAndItsMaterialFollowsIt) {
  lib.Exec("INSERT INTO KAVRO_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO) VALUES (7, 'SEM PRODUTO')");
  TF_Produtos& lista = AbreLista();
  script.OnModal("F_ProdutosDetalhe", [&](ui::Form& f) {
    auto& d = static_cast<TF_ProdutosDetalhe&>(f);
    data::Query& p = *lista.Q_Produto;
    PreencheObrigatorios(p, "ACEM", "7890000000031");
    d.ValidarTabelasFilhasProduto = false;
    ASSERT_EQ(p.FieldByName("CODIGO_PRODUTO").AsInteger(), 3);
    struct Caso {
      int codigo;
      std::string mensagem;
      int codigoDepois;
    };
    for (const Caso& c : {Caso{1, "Operação não permitida! Já existe um material cadastrado com este código de Produto (1).", 3},
                          Caso{7, "", 7}}) {
      script.ClearRecords();
      FocaControle(d.DBEdit17);
      p.FieldByName("CODIGO_PRODUTO").SetAsInteger(c.codigo);
      try {
        d.Grava();
      } catch (const core::EAbort&) {
      }
      const std::string mensagem = script.Messages().empty() ? "" : script.Messages()[0].text;
      EXPECT_EQ(mensagem, c.mensagem) << c.codigo;
      EXPECT_EQ(p.FieldByName("CODIGO_PRODUTO").AsInteger(), c.codigoDepois) << c.codigo;
      if (!c.mensagem.empty()) {
        EXPECT_EQ(p.State(), data::dsInsert);
        EXPECT_EQ(d.ActiveControl(), d.DBEdit1);
      }
    }
    EXPECT_EQ(d.Tipo_Operacao, "I");
    EXPECT_EQ(d.EnviaWebHooks, "S");
  });
  ui::user::Click(*lista.B_Novo);
  const oradb::Result r = lib.Exec(
      "SELECT CODIGO_MATERIAL, DESCRICAO, TIPO, SITUACAO, USUARIO_APROVACAO, ALIQUOTA_ICMS, DIAS_INCUBACAO "
      "FROM KAVRO_VEN.PRODUTO WHERE CODIGO_PRODUTO = 7");
  ASSERT_EQ(r.rows.size(), 1u);
  const std::vector<std::string> esperado = {"7", "ACEM", "P", "0", "0", "0", "0"};
  for (size_t i = 0; i < esperado.size(); ++i) EXPECT_EQ(r.rows[0][i].AsString(), esperado[i]) << i;
  EXPECT_EQ(Scalar("SELECT DESCRICAO FROM KAVRO_MAT.MATERIAL WHERE CODIGO_MATERIAL = 7").AsString(), "ACEM");
}

// A change writes the row's type and the constant approval columns, never the
// material code (the field checks are kept out of the way by a stock change,
// so the row's material code is not read back first).
TEST_F(Produtos, AChangeWritesTheTypeButNeverTheMaterial) {
  TF_Produtos& lista = AbreLista();
  Altera(1, [&](TF_ProdutosDetalhe& d) {
    data::Query& p = *lista.Q_Produto;
    d.V_ALTERANDO_ESTOQUE = true;
    p.FieldByName("TIPO").SetAsString("S");
    p.FieldByName("CODIGO_MATERIAL").SetAsInteger(2);
    p.FieldByName("DIAS_VALIDADE").Clear();
    ui::user::Click(*d.B_Grava);
    d.V_ALTERANDO_ESTOQUE = false;
    EXPECT_EQ(p.State(), data::dsBrowse);
  });
  const oradb::Result r = lib.Exec(
      "SELECT CODIGO_MATERIAL, TIPO, SITUACAO, USUARIO_APROVACAO, DIAS_VALIDADE, ALIQUOTA_ICMS "
      "FROM KAVRO_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 901");
  ASSERT_EQ(r.rows.size(), 1u);
  const std::vector<std::string> esperado = {"1", "S", "0", "0", "0", "0"};
  for (size_t i = 0; i < esperado.size(); ++i) EXPECT_EQ(r.rows[0][i].AsString(), esperado[i]) << i;
}

}  // namespace

namespace {

// The check of the child tables, run on product 1 being changed (its
// language or GTIN rows removed first) or on a new product: the message, the
// tab brought into view and whether the check stays on afterwards.
TEST_F(Produtos, AProductNeedsALanguageAndAGtinRow) {
  struct Caso {
    const char* nome;
    bool novo;
    const char* remove;  // SQL run before, undone after
    bool ligado;
    std::string mensagem;
    const char* aba;
    bool ligadoDepois;
  };
  const std::string idioma = "É obrigatório informar ao menos um Idioma para o Produto!";
  const std::string gtin = "É obrigatório informar ao menos registro GTIN";
  const Caso casos[] = {
      {"both rows", false, nullptr, true, "", nullptr, true},
      {"no language", false, "DELETE KAVRO_VEN.PRODUTO_PCP WHERE SEQUENCIAL_PRODUTO = 901", true, idioma, "TabIdiomas",
       true},
      {"no GTIN", false, "DELETE KAVRO_VEN.PRODUTO_EAN WHERE SEQUENCIAL_PRODUTO = 901", true, gtin, "tabGtin", true},
      {"no GTIN, check off", false, "DELETE KAVRO_VEN.PRODUTO_EAN WHERE SEQUENCIAL_PRODUTO = 901", false, "", nullptr,
       false},
      {"new product", true, nullptr, true, idioma, "TabIdiomas", false},
  };
  TF_Produtos& lista = AbreLista();
  for (const Caso& c : casos) {
    script.ClearRecords();
    if (c.remove != nullptr) lib.Exec(c.remove);
    auto passo = [&](TF_ProdutosDetalhe& d) {
      d.PageControl2->SetActivePage(d.TabComercial);
      d.pgProdutosComercial->SetActivePage(d.tabExpedicao);
      d.ValidarTabelasFilhasProduto = c.ligado;
      bool recusou = false;
      try {
        d.validaTabelasFilhasProduto();
      } catch (const core::EAbort&) {
        recusou = true;
      }
      EXPECT_EQ(recusou, !c.mensagem.empty()) << c.nome;
      EXPECT_EQ(d.ValidarTabelasFilhasProduto, c.ligadoDepois) << c.nome;
      if (c.aba != nullptr) {
        auto* aba = d.Find<ui::TabSheet>(c.aba);
        ASSERT_NE(aba, nullptr);
        EXPECT_EQ(aba->PageControl()->ActivePage(), aba) << c.nome;
        EXPECT_EQ(d.PageControl2->ActivePage()->Name(), c.novo || c.aba == std::string("TabIdiomas")
                                                             ? "TabFichaTecnica"
                                                             : "TabComercial")
            << c.nome;
      }
      d.Cancela();
    };
    if (c.novo) {
      script.OnModal("F_ProdutosDetalhe", [&](ui::Form& f) { passo(static_cast<TF_ProdutosDetalhe&>(f)); });
      ui::user::Click(*lista.B_Novo);
    } else {
      Altera(1, passo);
    }
    ASSERT_EQ(script.Messages().size(), c.mensagem.empty() ? 0u : 1u) << c.nome;
    if (!c.mensagem.empty()) {
      EXPECT_EQ(script.Messages()[0].text, c.mensagem) << c.nome;
      EXPECT_EQ(script.Messages()[0].caption, ".:: Advertência ::.") << c.nome;
      EXPECT_EQ(script.Messages()[0].type, ui::MsgType::Warning) << c.nome;
    }
    lib.Exec("DELETE KAVRO_VEN.PRODUTO_PCP WHERE SEQUENCIAL_PRODUTO = 901");
    lib.Exec("DELETE KAVRO_VEN.PRODUTO_EAN WHERE SEQUENCIAL_PRODUTO = 901");
    lib.Exec("INSERT INTO KAVRO_VEN.PRODUTO_PCP (ID_PRODUTO_PCP, SEQUENCIAL_PRODUTO, ID_IDIOMA, DESCRICAO) "
             "VALUES (101, 901, 1, 'PICANHA')");
    lib.Exec("INSERT INTO KAVRO_VEN.PRODUTO_EAN (ID_PRODUTO_EAN, SEQUENCIAL_PRODUTO, CODIGO_EMPRESA, CODIGO_EAN, "
             "PADRAO) VALUES (201, 901, 1, '7890000000017', '13')");
  }
}

}  // namespace

namespace {

// Which labels of product 1 count as active in stock: one label per case,
// with its type, cancelled, dispatched and release flags; the warehouse
// reported when one counts.
TEST_F(Produtos, ActiveLabelsInStockAreEntryLabelsOrReleasedForEntryOnly) {
  struct Caso {
    const char* tipo;
    int cancelado, expedido, liberadoEntrada, liberadoSaida;
    bool ativa;
  };
  const Caso casos[] = {
      {"E", 0, 0, 0, 0, true},  {"E", 1, 0, 0, 0, false}, {"E", 0, 1, 0, 0, false}, {"G", 0, 0, 1, 0, true},
      {"G", 0, 0, 1, 1, false}, {"G", 0, 0, 0, 0, false}, {"G", 1, 0, 1, 0, false}, {"P", 0, 0, 1, 0, false},
  };
  TF_Produtos& lista = AbreLista();
  ASSERT_TRUE(lista.Q_Produto->Locate("CODIGO_PRODUTO", core::Variant(1)));
  for (const Caso& c : casos) {
    lib.Exec("DELETE KAVRO_PCP.ETIQUETA");
    lib.Exec("INSERT INTO KAVRO_PCP.ETIQUETA (ID_ETIQUETA, TIPO, SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO, CANCELADO, "
             "EXPEDIDO, LIBERADO_ENTRADA, LIBERADO_SAIDA) VALUES (1, :1, 901, 10, :2, :3, :4, :5)",
             {{"1", core::Variant(c.tipo)},
              {"2", core::Variant(c.cancelado)},
              {"3", core::Variant(c.expedido)},
              {"4", core::Variant(c.liberadoEntrada)},
              {"5", core::Variant(c.liberadoSaida)}});
    double cod_almoxarifado = 0;
    const std::string caso = std::string(c.tipo) + std::to_string(c.cancelado) + std::to_string(c.expedido) +
                             std::to_string(c.liberadoEntrada) + std::to_string(c.liberadoSaida);
    EXPECT_EQ(validarEstoqueProduto(*lista.Q_Produto, cod_almoxarifado), c.ativa) << caso;
    EXPECT_EQ(cod_almoxarifado, c.ativa ? 10 : 0) << caso;
  }
}

}  // namespace
