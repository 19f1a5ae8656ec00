// The receiving, dispatch and production-movement rules of the product
// detail form: every row of the rules' table applied on a real product, and
// the choices a person makes on the page "Movimentação", on the library
// loaded in process with the database stand-in and the scripted Interaction.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "AbasFixture.h"
#include "platform/ui/Dispatch.h"
#include "products/RegrasMovimentacao.h"

namespace {

class Movimentacao : public testsupport::AbasFixture {
 protected:
  //! Product 1 with a classification, a production movement (nullptr: none),
  //! a movement form, receiving and dispatch forms and the three flags.
  void Prepara(bool cco, const char* movimentacao, const char* forma, const char* recebimento, const char* saida,
               int marcas = 1) {
    lib.Exec("UPDATE KAVRO_VEN.PRODUTO SET TIPO_CLASSIFICACAO = :C, MOVIMENTACAO_PRODUCAO = :M, "
             "FORMA_MOVIMENTACAO = :F, FORMA_RECEBIMENTO = :R, REGRA_SAIDA = :S, PALETIZACAO_OBRIGATORIA = :X, "
             "IMPRIMIR_ETIQUETA_PRODUTO = :X, UTILIZA_ATUALIZACAO_ETQ_RECP = :X, TIPO_PECA = 3 "
             "WHERE SEQUENCIAL_PRODUTO = 901",
             {{"C", core::Variant(cco ? "CCO" : "CSO")},
              {"M", movimentacao == nullptr ? core::Variant::Null() : core::Variant(movimentacao)},
              {"F", core::Variant(forma)},
              {"R", core::Variant(recebimento)},
              {"S", core::Variant(saida)},
              {"X", core::Variant(marcas)}});
    if (F_Produtos != nullptr) F_Produtos->Free();
  }

  //! Shows the page "Movimentação" so a person can reach its controls.
  static void MostraMovimentacao(TF_ProdutosDetalhe& d) {
    d.PageControl2->SetActivePage(d.TabFichaTecnica);
    d.pgFichaTecnica->SetActivePage(d.TabGeral);
    d.pgMovimentacao->SetActivePage(d.tabMovimentacao);
  }

  static std::string Campo(TF_ProdutosDetalhe& d, const char* nome) {
    return d.Produto().FieldByName(nome).AsString();
  }
};

// Movement values of a case as the product row stores them.
struct Entrada {
  const char* movimentacao;
  const char* forma;
};

Entrada EntradaDoCaso(TCasoMovimentacao caso) {
  switch (caso) {
    case TCasoMovimentacao::CodigoBarras:
      return {"A", "C"};
    case TCasoMovimentacao::Lote:
      return {"A", "L"};
    case TCasoMovimentacao::Simples:
      return {"M", "S"};
    default:
      return {nullptr, "C"};
  }
}

bool Contem(const std::vector<int>& v, int i) { return std::find(v.begin(), v.end(), i) != v.end(); }

// What each rule does for each classification and movement case, written
// from the rules as stated (the change rule writes, the show rule only
// locks): values written while the row is edited, flags zeroed, the groups
// and boxes or every control locked, the receiving and dispatch items
// disabled, and the box "Completar dados".
struct EfeitoEsperado {
  bool alteracao;
  bool cco;
  TCasoMovimentacao caso;
  const char* recebimento;
  const char* saida;
  std::vector<const char*> zerados;
  bool gruposBloqueados;
  bool tudoBloqueado;
  std::vector<int> itensRecebimento;
  std::vector<int> itensSaida;
  TCaixaCompletar completar;
};

const char* const kFlagCompletar = "UTILIZA_ATUALIZACAO_ETQ_RECP";
const std::vector<const char*> kTresFlagsMov = {"IMPRIMIR_ETIQUETA_PRODUTO", "PALETIZACAO_OBRIGATORIA", kFlagCompletar};
using CasoMov = TCasoMovimentacao;
using CaixaMov = TCaixaCompletar;

const EfeitoEsperado kEfeitosEsperados[] = {
    // change rule, not "CCO"
    {true, false, CasoMov::CodigoBarras, "EI", "CI", {}, true, false, {4}, {6}, CaixaMov::Livre},
    {true, false, CasoMov::Lote, "EP", "EP", {kFlagCompletar}, false, false, {3, 4}, {5, 6}, CaixaMov::Bloqueada},
    {true, false, CasoMov::Simples, "SE", "MA", kTresFlagsMov, false, true, {4}, {6}, CaixaMov::Livre},
    {true, false, CasoMov::Nenhum, nullptr, nullptr, {}, false, false, {4}, {6}, CaixaMov::Livre},
    // change rule, "CCO"
    {true, true, CasoMov::CodigoBarras, "BA", "BA", {}, true, false, {}, {}, CaixaMov::DesmarcadaBloqueada},
    {true, true, CasoMov::Lote, "EP", "EP", {kFlagCompletar}, false, false, {3, 4}, {5, 6}, CaixaMov::Bloqueada},
    {true, true, CasoMov::Simples, "BA", "BA", kTresFlagsMov, false, true, {}, {}, CaixaMov::Livre},
    {true, true, CasoMov::Nenhum, nullptr, nullptr, {}, false, false, {}, {}, CaixaMov::Livre},
    // show rule, not "CCO"
    {false, false, CasoMov::CodigoBarras, nullptr, nullptr, {}, true, false, {4}, {6}, CaixaMov::Livre},
    {false, false, CasoMov::Lote, nullptr, nullptr, {}, false, false, {3, 4}, {5, 6}, CaixaMov::DesmarcadaBloqueada},
    {false, false, CasoMov::Simples, nullptr, nullptr, {}, false, true, {4}, {6}, CaixaMov::Livre},
    {false, false, CasoMov::Nenhum, nullptr, nullptr, {}, false, false, {4}, {6}, CaixaMov::Livre},
    // show rule, "CCO"
    {false, true, CasoMov::CodigoBarras, nullptr, nullptr, {}, true, false, {}, {}, CaixaMov::DesmarcadaBloqueada},
    {false, true, CasoMov::Lote, nullptr, nullptr, {}, false, false, {3, 4}, {5, 6}, CaixaMov::Bloqueada},
    {false, true, CasoMov::Simples, nullptr, nullptr, {}, false, true, {}, {}, CaixaMov::Livre},
    {false, true, CasoMov::Nenhum, nullptr, nullptr, {}, false, false, {}, {}, CaixaMov::Livre},
};

// Every case of both rules, applied to a product whose receiving is "EL" and
// dispatch "E2" with the three flags ticked (a start no rule of the current
// indices acts on, except the lot case's at show, which opens both boxes):
// the change rule writes its values and zeroes its flags only while the row
// is edited, and both rules disable exactly the expected controls and items.
TEST_F(Movimentacao, EachCaseOfBothRulesHasItsStatedEffects) {
  for (const EfeitoEsperado& e : kEfeitosEsperados) {
    const bool alteracao = e.alteracao;
    SCOPED_TRACE(std::string(alteracao ? "change" : "show") + (e.cco ? " CCO " : " other ") +
                 std::to_string(static_cast<int>(e.caso)));
    const Entrada entrada = EntradaDoCaso(e.caso);
    Prepara(e.cco, entrada.movimentacao, entrada.forma, "EL", "E2");
    AbreLista();
    Altera(1, [&](TF_ProdutosDetalhe& d) {
      if (alteracao) d.AplicaRegrasMovimentacao();
      EXPECT_EQ(Campo(d, "FORMA_RECEBIMENTO"), e.recebimento != nullptr && alteracao ? e.recebimento : "EL");
      EXPECT_EQ(Campo(d, "REGRA_SAIDA"), e.saida != nullptr && alteracao ? e.saida : "E2");
      for (const char* flag : {"IMPRIMIR_ETIQUETA_PRODUTO", "PALETIZACAO_OBRIGATORIA", "UTILIZA_ATUALIZACAO_ETQ_RECP"}) {
        const bool zerado = std::any_of(e.zerados.begin(), e.zerados.end(),
                                        [&](const char* z) { return std::string(z) == flag; }) &&
                            alteracao;
        const bool desmarcado = std::string(flag) == "UTILIZA_ATUALIZACAO_ETQ_RECP" &&
                                e.completar == TCaixaCompletar::DesmarcadaBloqueada;
        EXPECT_EQ(Campo(d, flag), zerado || desmarcado ? "0" : "1") << flag;
      }
      const bool grupos = !e.gruposBloqueados && !e.tudoBloqueado;
      EXPECT_EQ(d.rgFormaRecebimento->Enabled(), grupos);
      EXPECT_EQ(d.rgFormaExpedicao->Enabled(), grupos);
      EXPECT_FALSE(d.comboCodigoBarras->Enabled());  // dispatch is not "CB"
      EXPECT_EQ(d.cbCompletarDadosEtqAposRecepcao->Enabled(),
                e.completar == TCaixaCompletar::Livre && !e.tudoBloqueado);
      // Receiving by pallet label locks palletization whatever the row says.
      const bool pallet = Campo(d, "FORMA_RECEBIMENTO") == "EP";
      EXPECT_EQ(d.cbPaletizacaoObrigatoria->Enabled(), !e.tudoBloqueado && !pallet);
      EXPECT_EQ(d.cbImprimirEtiquetaProduto->Enabled(), !e.tudoBloqueado);
      for (int i = 0; i < 5; ++i) EXPECT_EQ(d.rgFormaRecebimento->ItemEnabled(i), !Contem(e.itensRecebimento, i)) << i;
      for (int i = 0; i < 7; ++i) EXPECT_EQ(d.rgFormaExpedicao->ItemEnabled(i), !Contem(e.itensSaida, i)) << i;
      d.Produto().Cancel();
    });
  }
}

// What a person does on the page, against literal outcomes.
TEST_F(Movimentacao, APersonsChoicesSetTheFormsTheyImply) {
  struct Caso {
    const char* nome;
    bool cco;
    const char* movimentacao;
    const char* forma, *recebimento, *saida;
    std::function<void(TF_ProdutosDetalhe&)> acao;
    const char* recebimentoDepois, *saidaDepois, *paletizacao;
    bool gruposAbertos, paletizacaoAberta;
  };
  const Caso casos[] = {
      {"other product switched to automatic with barcode", false, "A", "S", "SE", "MA",
       [](TF_ProdutosDetalhe& d) { ui::user::Select(*d.grbMovimentacaoProduto, 0); }, "EI", "CI", "0", false, true},
      {"tendal product switched to automatic with barcode", true, "A", "S", "BA", "BA",
       [](TF_ProdutosDetalhe& d) { ui::user::Select(*d.grbMovimentacaoProduto, 0); }, "BA", "BA", "0", false, true},
      {"receiving without label", false, "A", "L", "EL", "EL",
       [](TF_ProdutosDetalhe& d) { ui::user::Select(*d.rgFormaRecebimento, 2); }, "SE", "MA", "0", true, false},
      {"receiving by pallet label", false, nullptr, "C", "EL", "E2",
       [](TF_ProdutosDetalhe& d) { ui::user::Select(*d.rgFormaRecebimento, 0); }, "EP", "E2", "1", true, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Prepara(c.cco, c.movimentacao, c.forma, c.recebimento, c.saida, 0);
    AbreLista();
    Altera(1, [&](TF_ProdutosDetalhe& d) {
      MostraMovimentacao(d);
      c.acao(d);
      EXPECT_EQ(Campo(d, "FORMA_RECEBIMENTO"), c.recebimentoDepois);
      EXPECT_EQ(Campo(d, "REGRA_SAIDA"), c.saidaDepois);
      EXPECT_EQ(Campo(d, "PALETIZACAO_OBRIGATORIA"), c.paletizacao);
      EXPECT_EQ(d.cbPaletizacaoObrigatoria->Checked(), std::string(c.paletizacao) == "1");
      EXPECT_EQ(d.rgFormaRecebimento->Enabled(), c.gruposAbertos);
      EXPECT_EQ(d.rgFormaExpedicao->Enabled(), c.gruposAbertos);
      EXPECT_EQ(d.cbPaletizacaoObrigatoria->Enabled(), c.paletizacaoAberta);
      if (std::string(c.recebimentoDepois) == "SE") {
        for (int i : {0, 1, 5}) EXPECT_FALSE(d.rgFormaExpedicao->ItemEnabled(i)) << i;
      }
      d.Produto().Cancel();
    });
  }
}

// A label that became active while the form was open: "Manual" is refused,
// the movement returns to "Automático" and the forms stay as they were.
TEST_F(Movimentacao, ManualMovementIsRefusedWhileLabelsAreActiveInStock) {
  Prepara(false, "A", "C", "EI", "CI");
  AbreLista();
  Altera(1, [&](TF_ProdutosDetalhe& d) {
    EXPECT_TRUE(d.DBLookupComboBoxmoviment->Enabled());
    lib.Exec("INSERT INTO KAVRO_PCP.ETIQUETA (ID_ETIQUETA, TIPO, SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO, CANCELADO, "
             "EXPEDIDO, LIBERADO_ENTRADA, LIBERADO_SAIDA) VALUES (1, 'E', 901, 10, 0, 0, 0, 0)");
    script.ClearRecords();
    EXPECT_THROW(d.DBLookupComboBoxmoviment->SelectKeyByUser(core::Variant("M")), core::EAbort);
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text,
              "Não foi possível alterar o tipo de movimentação da produção para \"Manual\" pois existem etiquetas "
              "ativas no estoque(Almoxarifado 10). Efetue um inventário para que as etiquetas sejam canceladas e "
              "então proceda com a alteração!");
    EXPECT_EQ(Campo(d, "MOVIMENTACAO_PRODUCAO"), "A");
    EXPECT_EQ(Campo(d, "FORMA_RECEBIMENTO"), "EI");
    EXPECT_EQ(Campo(d, "REGRA_SAIDA"), "CI");
    // Without the label the same choice goes through and opens nothing for the movement form.
    lib.Exec("DELETE KAVRO_PCP.ETIQUETA");
    EXPECT_TRUE(d.DBLookupComboBoxmoviment->SelectKeyByUser(core::Variant("M")));
    EXPECT_EQ(Campo(d, "FORMA_RECEBIMENTO"), "SE");
    EXPECT_EQ(Campo(d, "REGRA_SAIDA"), "MA");
    EXPECT_FALSE(d.grbMovimentacaoProduto->Enabled());
    d.Produto().Cancel();
  });
  // At show, an active label keeps the movement controls closed.
  lib.Exec("INSERT INTO KAVRO_PCP.ETIQUETA (ID_ETIQUETA, TIPO, SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO, CANCELADO, "
           "EXPEDIDO, LIBERADO_ENTRADA, LIBERADO_SAIDA) VALUES (2, 'E', 901, 10, 0, 0, 0, 0)");
  Prepara(false, "A", "C", "EI", "CI");
  AbreLista();
  Altera(1, [&](TF_ProdutosDetalhe& d) {
    EXPECT_FALSE(d.DBLookupComboBoxmoviment->Enabled());
    EXPECT_FALSE(d.grbMovimentacaoProduto->Enabled());
    d.Produto().Cancel();
  });
}

// Only the tendal classification has a piece type; choosing another empties
// it on a product being edited; back on tendal with automatic movement the
// product is received and dispatched by scale.
TEST_F(Movimentacao, TheClassificationDecidesThePieceTypeAndTheScale) {
  Prepara(true, "A", "S", "SE", "MA");
  AbreLista();
  Altera(1, [&](TF_ProdutosDetalhe& d) {
    // The classification is chosen only for a new product: open it as the insert does.
    d.DBRGTipoClassificacao->SetReadOnly(false);
    d.PageControl2->SetActivePage(d.TabInformacoesBasica);
    ui::user::Select(*d.DBRGTipoClassificacao, 1);
    EXPECT_TRUE(d.Produto().FieldByName("TIPO_PECA").IsNull());
    EXPECT_FALSE(d.cbTipoPeca->Enabled());
    ui::user::Select(*d.DBRGTipoClassificacao, 0);
    EXPECT_TRUE(d.cbTipoPeca->Enabled());
    EXPECT_EQ(Campo(d, "FORMA_RECEBIMENTO"), "BA");
    EXPECT_EQ(Campo(d, "REGRA_SAIDA"), "BA");
    EXPECT_FALSE(d.rgFormaRecebimento->Enabled());
    d.Produto().Cancel();
  });
}

// Showing a lot product writes no field but through the boxes it ticks and
// unticks by the current receiving and dispatch; its forms stay. Each case
// starts with the three flags as given.
TEST_F(Movimentacao, AtShowALotProductsBoxesFollowItsReceivingAndDispatch) {
  struct CasoLote {
    const char* nome;
    const char *recebimento, *saida;
    int marcas;
    const char *paletizacao, *etiqueta;
    bool paletizacaoAberta, etiquetaAberta;
  };
  const CasoLote casos[] = {
      {"received and dispatched by lot", "EL", "EL", 1, "1", "0", true, false},
      {"received by lot, dispatched by pallet", "EL", "EP", 0, "1", "0", false, false},
      {"received by pallet", "EP", "E2", 1, "1", "0", false, false},
      {"received by lot, dispatched otherwise", "EL", "E2", 1, "1", "1", true, true},
      {"received without label", "SE", "MA", 1, "0", "0", false, false},
  };
  for (const CasoLote& c : casos) {
    SCOPED_TRACE(c.nome);
    Prepara(false, "A", "L", c.recebimento, c.saida, c.marcas);
    AbreLista();
    Altera(1, [&](TF_ProdutosDetalhe& d) {
      EXPECT_EQ(Campo(d, "FORMA_RECEBIMENTO"), c.recebimento);
      EXPECT_EQ(Campo(d, "REGRA_SAIDA"), c.saida);
      EXPECT_EQ(Campo(d, "PALETIZACAO_OBRIGATORIA"), c.paletizacao);
      EXPECT_EQ(Campo(d, "IMPRIMIR_ETIQUETA_PRODUTO"), c.etiqueta);
      EXPECT_EQ(Campo(d, "UTILIZA_ATUALIZACAO_ETQ_RECP"), "0");
      EXPECT_EQ(d.cbPaletizacaoObrigatoria->Enabled(), c.paletizacaoAberta);
      EXPECT_EQ(d.cbImprimirEtiquetaProduto->Enabled(), c.etiquetaAberta);
      EXPECT_FALSE(d.cbCompletarDadosEtqAposRecepcao->Enabled());
      EXPECT_FALSE(d.rgFormaRecebimento->ItemEnabled(3));
      EXPECT_FALSE(d.rgFormaExpedicao->ItemEnabled(5));
      d.Produto().Cancel();
    });
  }
}

}  // namespace
