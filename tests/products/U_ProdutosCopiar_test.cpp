// The product copy dialog, opened from the product list on the library loaded
// in process, with the scripted Interaction and a loopback webhook endpoint.
#include "products/U_ProdutosCopiar.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "WebhookFixture.h"
#include "framework/U_Erro.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/ui/Dispatch.h"

namespace {

//! The twelve tables a copy writes, with the column that ties a row to its
//! product or material.
const std::pair<const char*, const char*> kTabelas[] = {
    {"KAVRO_VEN.PRODUTO", "SEQUENCIAL_PRODUTO"},
    {"KAVRO_VEN.COMPOSICAO", "SEQUENCIAL_PRODUTO"},
    {"KAVRO_VEN.COMPOSICAO_RASTREABILIDADE", "SEQUENCIAL_PRODUTO"},
    {"KAVRO_VEN.GRUPO_PRODUTO", "SEQUENCIAL_PRODUTO"},
    {"KAVRO_VEN.PRODUTO_PCP", "SEQUENCIAL_PRODUTO"},
    {"KAVRO_VEN.COMPOSICAO_CERTIFICADO", "SEQUENCIAL_PRODUTO"},
    {"KAVRO_VEN.TABELA_NUTRICIONAL", "SEQUENCIAL_PRODUTO"},
    {"KAVRO_VEN.PRODUTO_SIMILAR_PALLET", "SEQUENCIAL_PRODUTO"},
    {"KAVRO_VEN.COTA_VENDA_PRODUTO", "SEQUENCIAL_PRODUTO"},
    {"KAVRO_MAT.MATERIAL_FORNECEDOR", "CODIGO_MATERIAL"},
    {"KAVRO_MAT.ESTOQUE", "CODIGO_MATERIAL"},
    {"KAVRO_MAT.CONVERSAO_UNIDADE", "CODIGO_MATERIAL"},
};

class CopiaProdutos : public testsupport::WebhookProdutos {
 protected:
  CopiaProdutos() {
    // Product 901 (code 1, material 1) with rows in every copied table; two
    // conversion units of which the new material would already hold none.
    for (const char* sql : {
             "UPDATE KAVRO_VEN.PRODUTO SET PRECO_VENDA = 12.5, PERMITE_TENDAL = 1, REGRA_SAIDA = 'CB', "
             "OBSERVACAO = 'COPIA-ME', TIPO = 'X', SITUACAO = 3 WHERE SEQUENCIAL_PRODUTO = 901",
             "INSERT INTO KAVRO_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, ATIVO) VALUES (7, 'CAIXA', 1)",
             "UPDATE KAVRO_MAT.MATERIAL SET ID_LAYOUT_EXP = 7 WHERE CODIGO_MATERIAL = 1",
             "INSERT INTO KAVRO_VEN.COMPOSICAO (SEQUENCIAL_COMPOSICAO, SEQUENCIAL_PRODUTO, SEQUENCIAL_PRODUTO_FILHO, "
             "QUANTIDADE, PERCENTUAL_PESO, CODIGO_ALMOXARIFADO) VALUES (900, 901, 902, 2, 40, 10)",
             "INSERT INTO KAVRO_VEN.COMPOSICAO_RASTREABILIDADE VALUES (900, 901, 902)",
             "INSERT INTO KAVRO_VEN.GRUPO_PRODUTO VALUES (900, 901, 902)",
             "INSERT INTO KAVRO_VEN.PRODUTO_PCP (ID_PRODUTO_PCP, SEQUENCIAL_PRODUTO, ID_IDIOMA, DESCRICAO) "
             "VALUES (900, 901, 2, '6C5F')",
             "INSERT INTO KAVRO_VEN.COMPOSICAO_CERTIFICADO VALUES (900, 901, 'CARNE', 1, 100)",
             "INSERT INTO KAVRO_VEN.TABELA_NUTRICIONAL VALUES (900, 901, 1, 'PROTEINA', '20 g', '40')",
             "INSERT INTO KAVRO_VEN.TABELA_NUTRICIONAL VALUES (901, 901, 2, 'GORDURA', '5 g', '9')",
             "INSERT INTO KAVRO_VEN.PRODUTO_SIMILAR_PALLET VALUES (900, 901, 902)",
             "INSERT INTO KAVRO_VEN.COTA_VENDA_PRODUTO VALUES (900, 3, 901, 10)",
             "INSERT INTO KAVRO_MAT.MATERIAL_FORNECEDOR (SEQUENCIAL_MATERIAL_FORNECEDOR, CODIGO_FORNECEDOR, "
             "CODIGO_MATERIAL, DESCRICAO, CODIGO_MATERIAL_FORNECEDOR) VALUES (900, 5, 1, 'PICANHA DO FORNECEDOR', 'F-1')",
             "INSERT INTO KAVRO_MAT.ESTOQUE (CODIGO_ALMOXARIFADO, CODIGO_MATERIAL, ESTOQUE_MINIMO, XYZ) "
             "VALUES (10, 1, 5, 'Y')",
             "INSERT INTO KAVRO_MAT.CONVERSAO_UNIDADE VALUES (1, 'CX', 12, 1)",
             "INSERT INTO KAVRO_MAT.CONVERSAO_UNIDADE VALUES (1, 'KG', 1, 0)",
         })
      lib.Exec(sql);
  }

  //! Rows of each copied table tied to the product or material with those keys.
  std::vector<int> Linhas(const core::Variant& sequencial, const core::Variant& material) {
    std::vector<int> out;
    for (const auto& [tabela, coluna] : kTabelas)
      out.push_back(static_cast<int>(
          Scalar(std::string("SELECT COUNT(*) FROM ") + tabela + " WHERE " + coluna + " = " +
                 (std::string(coluna) == "CODIGO_MATERIAL" ? material : sequencial).AsString())
              .AsInteger()));
    return out;
  }
  int Produtos() { return static_cast<int>(Scalar("SELECT COUNT(*) FROM KAVRO_VEN.PRODUTO").AsInteger()); }

  //! Opens the list, selects product codigo and runs passo in the copy dialog opened by "&Copiar".
  void Copia(int codigo, std::function<void(TF_ProdutosCopiar&)> passo) {
    TF_Produtos& lista = AbreLista();
    ASSERT_TRUE(lista.Q_Produto->Locate("CODIGO_PRODUTO", core::Variant(codigo)));
    script.OnModal("F_ProdutosCopiar", [passo](ui::Form& f) { passo(static_cast<TF_ProdutosCopiar&>(f)); });
    ui::user::Click(*lista.btnCopiar);
  }

  //! "&OK", answering the closing question with resposta.
  void Ok(TF_ProdutosCopiar& d, int resposta = ui::mrNo) {
    script.Answer(resposta);
    ui::user::Click(*d.SpeedButton2);
  }
};

// The copied row takes every copied column of the origin (its type, situation
// and approval user included), the four new keys, and the table's defaults in
// the columns a copy leaves out; each child table gets the origin's rows under
// the new product or material; the material row comes from the product's
// trigger; the list reloads; nothing is posted without an integration.
TEST_F(CopiaProdutos, CopiesTheProductAndItsTwelveTablesUnderTheNewKeys) {
  double sequencial = 0, codigo = 0;
  std::string titulo;
  Copia(1, [&](TF_ProdutosCopiar& d) {
    titulo = d.Caption();
    EXPECT_EQ(d.edt_CodigoOrigem->Value(), 1);
    Ok(d);
    sequencial = d.vSQ_Produto;
    codigo = d.vCOD_Produto;
  });
  EXPECT_EQ(titulo, "Copiar Produtos");
  ASSERT_GT(sequencial, 0);
  EXPECT_EQ(script.Messages().back().text,
            "Operação concluída com sucesso! \rNovo Produto cadastrado.\rDeseja realizar uma nova cópia?");
  EXPECT_EQ(Linhas(core::Variant(sequencial), core::Variant(codigo)),
            (std::vector<int>{1, 1, 1, 1, 2, 1, 2, 1, 1, 1, 1, 2}));
  EXPECT_EQ(Linhas(core::Variant(901), core::Variant(1)), (std::vector<int>{1, 1, 1, 1, 2, 1, 2, 1, 1, 1, 1, 2}));

  const std::string novo = "FROM KAVRO_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = " + core::FloatToStr(sequencial);
  EXPECT_EQ(Scalar("SELECT CODIGO_PRODUTO || '/' || CODIGO_MATERIAL || '/' || CODIGO_BARRA " + novo).AsString(),
            core::FloatToStr(codigo) + "/" + core::FloatToStr(codigo) + "/" + core::FloatToStr(sequencial));
  // Copied: the insert's columns, the extras, the origin's type and situation.
  EXPECT_EQ(Scalar("SELECT DESCRICAO || '/' || OBSERVACAO || '/' || TIPO || '/' || SITUACAO || '/' || PRECO_VENDA || "
                   "'/' || PERMITE_TENDAL || '/' || DIAS_VALIDADE " + novo)
                .AsString(),
            "PICANHA FINALIZADO/COPIA-ME/X/3/12,5/1/30");
  // Left out: the table's defaults.
  EXPECT_TRUE(Scalar("SELECT REGRA_SAIDA " + novo).IsNull());
  EXPECT_TRUE(Scalar("SELECT FORMA_MOVIMENTACAO " + novo).IsNull());
  EXPECT_EQ(Scalar("SELECT DESCRICAO FROM KAVRO_MAT.MATERIAL WHERE CODIGO_MATERIAL = " + core::FloatToStr(codigo))
                .AsString(),
            "PICANHA FINALIZADO");
  EXPECT_EQ(Scalar("SELECT CODIGO_MATERIAL_FORNECEDOR || '/' || DESCRICAO FROM KAVRO_MAT.MATERIAL_FORNECEDOR "
                   "WHERE CODIGO_MATERIAL = " + core::FloatToStr(codigo))
                .AsString(),
            core::FloatToStr(codigo) + "/PICANHA DO FORNECEDOR");
  EXPECT_EQ(Scalar("SELECT SEQUENCIAL_PRODUTO_FILHO || '/' || QUANTIDADE || '/' || PERCENTUAL_PESO || '/' || "
                   "CODIGO_ALMOXARIFADO FROM KAVRO_VEN.COMPOSICAO WHERE SEQUENCIAL_PRODUTO = " +
                   core::FloatToStr(sequencial))
                .AsString(),
            "902/2/40/10");
  EXPECT_EQ(Scalar("SELECT LISTAGG(CODIGO || DESCRICAO || QUANTIDADE, ',') WITHIN GROUP (ORDER BY CODIGO) "
                   "FROM KAVRO_VEN.TABELA_NUTRICIONAL WHERE SEQUENCIAL_PRODUTO = " + core::FloatToStr(sequencial))
                .AsString(),
            "1PROTEINA20 g,2GORDURA5 g");
  EXPECT_EQ(Scalar("SELECT XYZ || ESTOQUE_MINIMO FROM KAVRO_MAT.ESTOQUE WHERE CODIGO_MATERIAL = " +
                   core::FloatToStr(codigo))
                .AsString(),
            "Y5");
  EXPECT_EQ(Pedidos(), 0);
  EXPECT_TRUE(F_Produtos->Q_Produto->Locate("CODIGO_PRODUTO", core::Variant(codigo)));
  EXPECT_FALSE(lib.Session().InTransaction());
}

// The new bar code is the new sequence written whole, with a zero put in
// front for as long as a product already has it. Yes to the closing
// question keeps the dialog open, and the next copy draws a fresh code when
// the origin field is left.
TEST_F(CopiaProdutos, TheBarCodeTakesZerosInFrontWhileTakenAndANewCopyDrawsAFreshCode) {
  // Codes 1 and 2 are taken, so the first draw takes three passes and the
  // product sequence reaches 12345, the part's example.
  Scalar("SELECT MAX(KAVRO_VEN.SQ_PRODUTO.NEXTVAL) FROM DUAL CONNECT BY LEVEL <= 12342");
  struct Caso {
    std::vector<std::string> tomados;
    double sequencial, codigo;
    std::string barra;
  };
  const Caso casos[] = {{{"12345"}, 12345, 3, "012345"}, {{"12346", "012346"}, 12346, 4, "0012346"}};
  std::vector<std::string> barras;
  Copia(1, [&](TF_ProdutosCopiar& d) {
    for (const Caso& c : casos) {
      ui::user::Click(*d.edt_CodigoOrigem);
      ui::user::Click(*d.edt_NovoCodigo);  // leaving the origin draws the code
      EXPECT_EQ(d.vSQ_Produto, c.sequencial);
      EXPECT_EQ(d.edt_NovoCodigo->Value(), c.codigo);
      for (size_t i = 0; i < c.tomados.size(); ++i)
        lib.Exec("UPDATE KAVRO_VEN.PRODUTO SET CODIGO_BARRA = :1 WHERE SEQUENCIAL_PRODUTO = :2",
                 {{"1", core::Variant(c.tomados[i])}, {"2", core::Variant(i == 0 ? 902 : 901)}});
      Ok(d, &c == &casos[0] ? ui::mrYes : ui::mrNo);
      EXPECT_EQ(d.ModalResult(), &c == &casos[0] ? ui::mrNone : ui::mrCancel);
      barras.push_back(Scalar("SELECT CODIGO_BARRA FROM KAVRO_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = " +
                              core::FloatToStr(c.sequencial))
                           .AsString());
    }
  });
  EXPECT_EQ(barras, (std::vector<std::string>{"012345", "0012346"}));
}

// A typed new code goes to the product and to its material; the sequence
// stays the drawn one. With an integration the new product is posted once,
// as an insert, before the commit.
TEST_F(CopiaProdutos, ATypedCodeGoesToProductAndMaterialAndTheWebhookIsPosted) {
  Configura("Produtos");
  Responde(200, R"({"status":"OK","message":"Gravado"})");
  double sequencial = 0;
  Copia(1, [&](TF_ProdutosCopiar& d) {
    ui::user::Click(*d.edt_CodigoOrigem);
    ui::user::Enter(*d.edt_NovoCodigo, "777");
    sequencial = d.vSQ_Produto;
    Ok(d);
  });
  EXPECT_EQ(Scalar("SELECT CODIGO_PRODUTO || '/' || CODIGO_MATERIAL FROM KAVRO_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = " +
                   core::FloatToStr(sequencial))
                .AsString(),
            "777/777");
  EXPECT_EQ(Linhas(core::Variant(sequencial), core::Variant(777)),
            (std::vector<int>{1, 1, 1, 1, 2, 1, 2, 1, 1, 1, 1, 2}));
  EXPECT_EQ(Pedidos(), 1);
  EXPECT_EQ(Corpo().rfind(R"({"documento":"Produtos","operacao":"insert","id_integracao":777,)", 0), 0u) << Corpo();
}

// Every refusal and failure writes nothing in any of the twelve tables: the
// checks show their own message; a database or webhook failure inside the
// copy rolls it all back and shows "Problemas ao Copiar Produto" with its reason.
TEST_F(CopiaProdutos, RefusalsAndFailuresLeaveNoRowInAnyTable) {
  struct Caso {
    const char* nome;
    std::function<void()> prepara;
    std::function<void(TF_ProdutosCopiar&)> preenche;
    std::string legenda;  //!< caption of the message, "" for a message dialog
    std::string mensagem;  //!< its text, or the start of it
  };
  auto nada = [](TF_ProdutosCopiar&) {};
  auto semPreparo = [] {};
  const Caso casos[] = {
      {"inactive label layout", [&] { lib.Exec("UPDATE KAVRO_VEN.LAYOUT_EXP SET ATIVO = 0"); }, nada, "",
       "ATENÇÃO: O Layout (7) parametrizado nos Parâmetros Materiais, encontra-se \"Inativo\", alterar o Layout no "
       "cadastro de Parâmetros! "},
      {"typed code of an existing material",
       [&] { lib.Exec("INSERT INTO KAVRO_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO) VALUES (555, 'EMBALAGEM')"); },
       [](TF_ProdutosCopiar& d) { ui::user::Enter(*d.edt_NovoCodigo, "555"); }, "",
       "Já existe um Material com este Código Informado 555 informe outro Código"},
      {"fault at the seventh statement",
       [&] {
         lib.Server().InjectFault([](const oradb::StatementProbe& p) {
           return std::string(p.sql).find("INSERT INTO KAVRO_VEN.TABELA_NUTRICIONAL") != std::string::npos
                      ? std::string("ORA-01653: unable to extend table")
                      : std::string();
         });
       },
       nada, ".:: Erro ::.", "Problemas ao Copiar Produto\rORA-01653: unable to extend table"},
      {"webhook failure",
       [&] {
         Configura("Produtos");
         Responde(500, "fora do ar");
       },
       nada, ".:: Erro ::.", "Problemas ao Copiar Produto\rErro ao comunicar com o WebHooks \r"},
      {"no origin", semPreparo, [](TF_ProdutosCopiar& d) { d.edt_CodigoOrigem->SetValue(0); }, ".:: Adivertência ::.",
       "Operação não realizada!\rCadastro de origem deve ser informado."},
      {"unknown origin", semPreparo, [](TF_ProdutosCopiar& d) { ui::user::Enter(*d.edt_CodigoOrigem, "99"); },
       ".:: Informação ::.", "Produto não cadastrado."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    c.prepara();
    const int produtos = Produtos();
    script.ClearRecords();
    Copia(1, [&](TF_ProdutosCopiar& d) {
      ui::user::Click(*d.edt_CodigoOrigem);
      c.preenche(d);
      ui::user::Click(*d.SpeedButton2);
    });
    lib.Server().InjectFault(nullptr);
    EXPECT_EQ(Produtos(), produtos);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM KAVRO_VEN.TABELA_NUTRICIONAL").AsInteger(), 2);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM KAVRO_MAT.CONVERSAO_UNIDADE").AsInteger(), 2);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM KAVRO_MAT.MATERIAL WHERE CODIGO_MATERIAL NOT IN (1, 2, 555)").AsInteger(), 0);
    EXPECT_FALSE(lib.Session().InTransaction());
    ASSERT_FALSE(script.Messages().empty());
    const ui::RecordedMessage& m = script.Messages().back();
    EXPECT_EQ(m.text.substr(0, c.mensagem.size()), c.mensagem);
    if (!c.legenda.empty()) { EXPECT_EQ(m.caption, c.legenda); }
    for (const ui::RecordedMessage& r : script.Messages()) EXPECT_EQ(r.text.find("Operação concluída"), std::string::npos);
    F_Produtos->Free();
    lib.Exec("UPDATE KAVRO_VEN.LAYOUT_EXP SET ATIVO = 1");
    lib.Exec("DELETE KAVRO_MAT.integracao_recurso");
    lib.Exec("DELETE KAVRO_MAT.integracao_api");
  }
}

// A new code that a product already has is an error of the error form; the
// dialog stays open. Without a screen name the dialog cannot be made.
TEST_F(CopiaProdutos, ATakenCodeIsAnErrorAndTheScreenNameIsRequired) {
  std::string erro;
  script.OnModal("F_Erro", [&](ui::Form& f) { erro = static_cast<TF_Erro&>(f).sMensagemTecnica; });
  script.ExpectError("Código digitado já existe.");
  ui::ModalResult fim = ui::mrNone;
  Copia(1, [&](TF_ProdutosCopiar& d) {
    ui::user::Enter(*d.edt_NovoCodigo, "2");
    ui::user::Click(*d.SpeedButton2);
    fim = static_cast<ui::ModalResult>(d.ModalResult());
  });
  EXPECT_NE(erro.find("Código digitado já existe."), std::string::npos) << erro;
  EXPECT_EQ(fim, ui::mrNone);
  EXPECT_EQ(Produtos(), 2);
  try {
    TF_ProdutosCopiar d(nullptr, "");
    FAIL() << "made without a screen name";
  } catch (const core::Exception& e) {
    EXPECT_STREQ(e.what(), "vNomeTela: Parâmetro deve ser informado.");
  }
}

}  // namespace
