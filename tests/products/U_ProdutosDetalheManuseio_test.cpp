// The fiscal, packing, weight, label, yield and dispatch fields of the
// product detail form and the small rules between them, on the library
// loaded in process with the database stand-in and the scripted Interaction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AbasFixture.h"
#include "framework/U_Erro.h"
#include "platform/ui/Dispatch.h"

namespace {

class Manuseio : public testsupport::AbasFixture {
 protected:
  void Produto1(const std::string& colunas) {
    lib.Exec("UPDATE KAVRO_VEN.PRODUTO SET " + colunas + " WHERE SEQUENCIAL_PRODUTO = 901");
  }
  static void Pagina(TF_ProdutosDetalhe& d, ui::TabSheet* aba, ui::PageControl* pc, ui::TabSheet* sub) {
    d.PageControl2->SetActivePage(aba);
    if (pc != nullptr) pc->SetActivePage(sub);
  }
};

bool EditavelNoManuseio(const ui::Control& c) { return c.Enabled() && !c.ReadOnly(); }

// Minimum 2 with an empty maximum passes both edits; a maximum of 1 is
// refused from either edit with that edit's message; equal values pass.
TEST_F(Manuseio, ThePieceWeightsAreCheckedFromEitherEdit) {
  struct Caso {
    const char* minimo;
    const char* maximo;  // nullptr: empty
    const char* deMinimo;
    const char* deMaximo;
  };
  const Caso casos[] = {
      {"2", nullptr, nullptr, nullptr},
      {"2", "1", "O Peso mínimo deverá ser menor que o Peso máximo!",
       "O Peso máximo deverá ser maior que o Peso mínino!"},
      {"2", "2", nullptr, nullptr},
  };
  Detalhe([&](TF_ProdutosDetalhe& d) {
    Pagina(d, d.TabFichaTecnica, d.pgMovimentacao, d.tabPecasEmbalagem);
    d.pgFichaTecnica->SetActivePage(d.TabGeral);
    data::Query& p = d.Produto();
    for (const Caso& c : casos) {
      SCOPED_TRACE(std::string(c.minimo) + "/" + (c.maximo ? c.maximo : "empty"));
      p.FieldByName("PESO_PECA_MINIMO").SetAsString(c.minimo);
      if (c.maximo == nullptr)
        p.FieldByName("PESO_PECA_MAXIMO").Clear();
      else
        p.FieldByName("PESO_PECA_MAXIMO").SetAsString(c.maximo);
      for (auto [edit, mensagem] : {std::pair{static_cast<ui::Control*>(d.edtPesoPecaMinimo), c.deMinimo},
                                    std::pair{static_cast<ui::Control*>(d.DBEdit17), c.deMaximo}}) {
        ASSERT_TRUE(ui::user::Focus(*edit));
        script.ClearRecords();
        ui::user::Focus(*d.DBEdit8);
        if (mensagem == nullptr) {
          EXPECT_TRUE(script.Messages().empty()) << edit->Name();
          EXPECT_TRUE(d.DBEdit8->Focused());
        } else {
          ASSERT_EQ(script.Messages().size(), 1u) << edit->Name();
          EXPECT_EQ(script.Messages()[0].text, mensagem);
          EXPECT_TRUE(edit->Focused()) << edit->Name();
          // Mended, the edit can be left; the next edit starts from the same values.
          p.FieldByName("PESO_PECA_MAXIMO").Clear();
          ui::user::Focus(*d.DBEdit8);
          p.FieldByName("PESO_PECA_MAXIMO").SetAsString(c.maximo);
        }
      }
    }
    p.Cancel();
  });
}

// A product with a yield composition cannot lose "Rendimento Composto":
// each try ticks it again and raises the error, the guard cleared after it.
TEST_F(Manuseio, UntickingTheYieldCompositionOfAProductThatHasOneIsRefusedEveryTime) {
  lib.Exec("INSERT INTO KAVRO_PCP.FAMILIA_COMPOSICAO_PRODUTO (ID_FAMILIA_COMPOSICAO_PRODUTO, CODIGO_FAMILIA, "
           "SEQUENCIAL_PRODUTO, RENDIMENTO_COMPOSTO) VALUES (1, 1, 901, 50)");
  Produto1("RENDIMENTO_COMPOSTO = 1");
  Detalhe([&](TF_ProdutosDetalhe& d) {
    Pagina(d, d.TabFichaTecnica, d.pgMovimentacao, d.tabRendimento);
    d.pgFichaTecnica->SetActivePage(d.TabGeral);
    for (int vez = 0; vez < 2; ++vez) {
      SCOPED_TRACE(vez);
      std::string erro;
      script.OnModal("F_Erro", [&](ui::Form& f) { erro = static_cast<TF_Erro&>(f).sMensagemTecnica; });
      script.ExpectError("Este Produto possui \"Rendimento Composto\" cadastrado");
      ui::user::Click(*d.chkRendimentoComposto);
      EXPECT_EQ(erro,
                "Este Produto possui \"Rendimento Composto\" cadastrado nos parâmetros de Rendimentos.\r\n"
                "Exclua a composição de rendimento para poder desmarcá-lo!");
      EXPECT_TRUE(d.chkRendimentoComposto->Checked());
      EXPECT_EQ(d.Produto().FieldByName("RENDIMENTO_COMPOSTO").AsString(), "1");
      EXPECT_FALSE(d.alterandoRendimentoComposicao);
    }
    d.Produto().Cancel();
  });
  // Without a composition the box is free.
  lib.Exec("DELETE KAVRO_PCP.FAMILIA_COMPOSICAO_PRODUTO");
  F_Produtos->Free();
  Detalhe([&](TF_ProdutosDetalhe& d) {
    Pagina(d, d.TabFichaTecnica, d.pgMovimentacao, d.tabRendimento);
    d.pgFichaTecnica->SetActivePage(d.TabGeral);
    ui::user::Click(*d.chkRendimentoComposto);
    EXPECT_FALSE(d.chkRendimentoComposto->Checked());
    d.Produto().Cancel();
  });
}

// Retention shows its fields at show; unticking hides them and keeps their
// values; the ICMS-difference box runs the same rule.
TEST_F(Manuseio, TheRetentionFieldsHideWithoutLosingTheirValues) {
  Produto1("SUBSTITUICAO_RETENCAO = 1, VALOR_UNITARIO_RETENCAO = 2.5, ALIQUOTA_RETENCAO = 12");
  Detalhe([&](TF_ProdutosDetalhe& d) {
    Pagina(d, d.tabFiscal, d.PageControl1, d.tabFaturamento);
    EXPECT_TRUE(d.edtValorUnitarioRetencao->Visible());
    EXPECT_TRUE(d.lblPercentualRetencao->Visible());
    ui::user::Click(*d.chkSubstituicaoRetencao);
    for (ui::Control* c : std::vector<ui::Control*>{d.edtValorUnitarioRetencao, d.edtAliquotaRetencao,
                                                    d.lblValorUnitarioRetencao, d.lblAliquotaRetencao,
                                                    d.lblPercentualRetencao})
      EXPECT_FALSE(c->Visible()) << c->Name();
    ui::user::Click(*d.chkDescontaDiferencaIcms);
    EXPECT_FALSE(d.edtAliquotaRetencao->Visible());
    EXPECT_EQ(d.Produto().FieldByName("VALOR_UNITARIO_RETENCAO").AsFloat(), 2.5);
    EXPECT_EQ(d.Produto().FieldByName("ALIQUOTA_RETENCAO").AsFloat(), 12);
    d.Produto().Cancel();
  });
}

// The standard weight, the dispatch range, the multiple labels, the default
// dispatch form and the hook tare, at show and on a person's click.
TEST_F(Manuseio, TheHandlingBoxesOpenTheFieldsTheyGovern) {
  Produto1("PERMITE_PESO_PADRAO = 0, TIPO_PESO_PADRAO = 'V', VALIDAR_LIMITE_PESO = 0, MULTIPLAS_ETQ_EXPEDICAO = 1, "
           "MULTIPLAS_ETQ_EXPEDICAO_IMP = 1, PERMITE_PEDIDO_SEM_LEITOR = 0, FORMA_EXPEDICAO_PADRAO = 'B', "
           "MOVIMENTACAO_PRODUCAO = 'A', FORMA_MOVIMENTACAO = 'C', UTILIZA_GANCHEIRA = 0");
  Detalhe([&](TF_ProdutosDetalhe& d) {
    data::Query& p = d.Produto();
    // Unticked standard weight keeps the variations closed whatever the radio shows.
    EXPECT_FALSE(d.cxgTipoPeso->Enabled());
    EXPECT_FALSE(d.edtVariacaoPesoPadraoMinimo->Enabled());
    EXPECT_FALSE(d.edtVariacaoPesoPadraoMaximo->Enabled());
    Pagina(d, d.TabFichaTecnica, d.pgMovimentacao, d.tabPeso);
    d.pgFichaTecnica->SetActivePage(d.TabGeral);
    ui::user::Click(*d.chkPermitePesoPadrao);
    EXPECT_TRUE(d.cxgTipoPeso->Enabled());
    EXPECT_TRUE(d.edtVariacaoPesoPadraoMinimo->Enabled());
    ui::user::Select(*d.cxgTipoPeso, 0);
    EXPECT_FALSE(d.edtVariacaoPesoPadraoMaximo->Enabled());

    // The hook tare follows "Gancheira", written into its field.
    EXPECT_FALSE(d.edtTaraGancheira->Enabled());
    d.pgMovimentacao->SetActivePage(d.tabTaras);
    d.chkUtilizaGancheira->SetReadOnly(false);
    ui::user::Click(*d.chkUtilizaGancheira);
    EXPECT_EQ(p.FieldByName("UTILIZA_GANCHEIRA").AsString(), "1");
    EXPECT_TRUE(d.edtTaraGancheira->Enabled());

    // Dispatch: the default form was set to "Leitor" and is fixed under
    // automatic movement with barcode; the weight range opens with its box.
    EXPECT_EQ(p.FieldByName("FORMA_EXPEDICAO_PADRAO").AsString(), "L");
    EXPECT_FALSE(d.cxDBRadioGroupFormaPadrao->Enabled());
    EXPECT_FALSE(d.rdgTipoLimitePeso->Enabled());
    EXPECT_FALSE(d.pnlMinMax->Enabled());
    Pagina(d, d.TabComercial, d.pgProdutosComercial, d.tabExpedicao);
    ui::user::Click(*d.chkValidarLimitePeso);
    EXPECT_TRUE(d.rdgTipoLimitePeso->Enabled());
    EXPECT_TRUE(d.pnlMinMax->Enabled());
    // One label per piece only with multiple labels; its value stays.
    EXPECT_TRUE(d.chkMultiplasEtqExpedicaoImp->Visible());
    ui::user::Click(*d.chkMultiplasEtqExpedicao);
    EXPECT_FALSE(d.chkMultiplasEtqExpedicaoImp->Visible());
    EXPECT_EQ(p.FieldByName("MULTIPLAS_ETQ_EXPEDICAO_IMP").AsString(), "1");
    p.Cancel();
  });
}

// The default dispatch form is fixed while production moves the product
// automatically by barcode or grouped by lot, and open otherwise.
TEST_F(Manuseio, TheDefaultDispatchFormIsFixedUnderAutomaticMovementByBarcodeOrLot) {
  struct CasoForma {
    const char* movimentacao;
    const char* forma;
    bool aberta;
  };
  const CasoForma casos[] = {{"A", "C", false}, {"A", "L", false}, {"A", "S", true}, {"M", "L", true}};
  for (const CasoForma& c : casos) {
    SCOPED_TRACE(std::string(c.movimentacao) + "/" + c.forma);
    Produto1(std::string("PERMITE_PEDIDO_SEM_LEITOR = 1, FORMA_EXPEDICAO_PADRAO = 'B', MOVIMENTACAO_PRODUCAO = '") +
             c.movimentacao + "', FORMA_MOVIMENTACAO = '" + c.forma + "'");
    if (F_Produtos != nullptr) F_Produtos->Free();  // the list reads the product again
    Detalhe([&](TF_ProdutosDetalhe& d) {
      EXPECT_EQ(d.cxDBRadioGroupFormaPadrao->Enabled(), c.aberta);
      EXPECT_EQ(d.Produto().FieldByName("FORMA_EXPEDICAO_PADRAO").AsString(), "B");
      d.Produto().Cancel();
    });
  }
}

// Pending approval: the new fields follow the lock; the movement page
// follows only its own rules.
TEST_F(Manuseio, PendingApprovalLocksTheNewFieldsButNotTheMovementPage) {
  lib.Exec("INSERT INTO KAVRO_MAT.PARAMETRO_MATERIAIS (CODIGO_EMPRESA, UTILIZA_WORKFLOW_PRODUTOS) VALUES (1, 1)");
  lib.Exec("INSERT INTO KAVRO_MAT.HISTORICO_BLOQUEIO_MATERIAL VALUES (7, 1, SYSDATE, 'AJUSTE', 'D', 'KAVRO_TESTE', "
           "1, 'P', NULL, NULL, 'A', 1)");
  Produto1("PERMITE_PESO_PADRAO = 1, VALIDAR_LIMITE_PESO = 1, MOVIMENTACAO_PRODUCAO = NULL, FORMA_RECEBIMENTO = 'EL', "
           "REGRA_SAIDA = 'E2'");
  TF_Produtos& lista = AbreLista();
  lista.TabControl->SetTabIndex(1);
  lista.TabControlChange(lista.TabControl);
  bool aberto = false;
  Altera(1, [&](TF_ProdutosDetalhe& d) {
    aberto = true;
    for (const char* nome : {"chkPermitePesoPadrao", "cxgTipoPeso", "rdgTipoLimitePeso", "chkRendimentoComposto",
                             "chkValidarLimitePeso", "edtNumeroRecopi", "chkPapelImune", "edtCodigoAnvisa",
                             "edtDescricaoExportacao", "rgEpdvQuantidadeSecundaria", "edtTaraVara", "cbTipoPeca",
                             "DBLookupComboBoxmoviment", "grbMovimentacaoProduto", "rgSexo", "cbFormatoPadraoData"})
      EXPECT_FALSE(EditavelNoManuseio(*d.Find<ui::Control>(nome))) << nome;
    for (ui::Control* c : std::vector<ui::Control*>{d.rgFormaRecebimento, d.rgFormaExpedicao,
                                                    d.cbPaletizacaoObrigatoria})
      EXPECT_TRUE(c->Enabled()) << c->Name();
  });
  EXPECT_TRUE(aberto);
}

}  // namespace
