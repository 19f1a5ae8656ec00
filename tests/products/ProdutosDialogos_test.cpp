// The one-row dialogs of the product detail form, opened from product 1's
// detail form as its buttons open them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ProdutosFixture.h"
#include "platform/ui/Dispatch.h"

namespace {

class Dialogos : public testsupport::ProdutosFixture {
 protected:
  //! Runs passo in product 1's detail form.
  void NoDetalhe(std::function<void(TF_ProdutosDetalhe&)> passo) {
    AbreLista();
    Altera(1, std::move(passo));
  }
};

TEST_F(Dialogos, AUnicodeDescriptionIsStoredAsHexadecimalAndListedAsUnicode) {
  script.OnModal("F_ProdutosDetalheDescricao", [](ui::Form& f) {
    auto& d = static_cast<TF_ProdutosDetalheDescricao&>(f);
    d.MainTable->FieldByName("ID_IDIOMA").SetAsInteger(2);
    d.DBEdit2->SetText("2");
    d.TntEdit1->SetText("ΑΒΓ");
    d.TntEdit2->SetText("牛");
    ui::user::Click(*d.B_Grava);
  });
  script.OnModal("F_ProdutosDetalheDescricao", [](ui::Form& f) {
    auto& d = static_cast<TF_ProdutosDetalheDescricao&>(f);
    EXPECT_EQ(d.TntEdit1->Text(), "ΑΒΓ");  // shown decoded
    EXPECT_EQ(d.TntEdit2->Text(), "ABC123");  // not well-formed hexadecimal: as stored
  });
  NoDetalhe([&](TF_ProdutosDetalhe& d) {
    d.pgFichaTecnica->SetActivePage(d.TabIdiomas);
    d.PageControl2->SetActivePage(d.TabFichaTecnica);
    ui::user::Click(*d.B_AdicionaDescricao);
    data::Query& q = *d.Q_Descricao();
    ASSERT_TRUE(q.Locate("ID_IDIOMA", core::Variant(2)));
    EXPECT_EQ(q.FieldByName("DESCRICAO").AsString(), "(UNICODE)");
    EXPECT_EQ(Scalar("SELECT DESCRICAO || '/' || DESCRICAO_MINISTERIO FROM KAVRO_VEN.PRODUTO_PCP WHERE ID_IDIOMA = 2")
                  .AsString(),
              "91039203930" "3/5B72");
    lib.Exec("UPDATE KAVRO_VEN.PRODUTO_PCP SET DESCRICAO_MINISTERIO = 'ABC123' WHERE ID_IDIOMA = 2");
    d.F_Descricao->AlteraRegistro(q);
    d.Cancela();
  });
}

TEST_F(Dialogos, ANewGtinRowProposesTheBarCodeOnlyToACompanyWithoutItAndTakesDigitsOnly) {
  NoDetalhe([&](TF_ProdutosDetalhe& d) {
    TF_ProdutosDetalheGuiaEan13& g = *d.F_GuiaEan13;
    struct Caso {
      int empresa;
      const char* proposta;
    };
    for (const Caso& c : {Caso{1, ""}, Caso{2, "7890000000017"}}) {
      script.OnModal("F_ProdutosDetalheGuiaEan13", [&](ui::Form&) {
        g.MainTable->FieldByName("CODIGO_EMPRESA").SetAsInteger(c.empresa);
        g.DBEdit1->SetText(std::to_string(c.empresa));
        g.DBEdit1Exit(g.DBEdit1);
        EXPECT_EQ(g.MainTable->FieldByName("CODIGO_EAN").AsString(), c.proposta) << c.empresa;
        EXPECT_EQ(g.Label4->Caption(), c.empresa == 1 ? "Frigorífico Um" : "Frigorífico Dois");
        struct Digitacao {
          const char* padrao;
          const char* fica;
        };
        for (const Digitacao& t : {Digitacao{"13", "12"}, Digitacao{"UI", "12AB"}}) {
          g.MainTable->FieldByName("PADRAO").SetAsString(t.padrao);
          g.MainTable->FieldByName("CODIGO_EAN").Clear();
          ui::user::Type(*g.DBEdit3, "12AB");
          EXPECT_EQ(g.DBEdit3->Text(), t.fica) << t.padrao;
        }
        g.Cancela();
      });
      g.NovoRegistro(*d.Q_EAN13());
    }
    d.Cancela();
  });
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM KAVRO_VEN.PRODUTO_EAN").AsInteger(), 2);
}

TEST_F(Dialogos, TheRowDialogsRefuseASecondLabelRegistrationAnInactiveAddressAndASecondDefaultUnit) {
  lib.Exec("INSERT INTO KAVRO_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO, "
           "UNIDADE_DEFAULT) VALUES (1, 'KG', 1, 1)");
  NoDetalhe([&](TF_ProdutosDetalhe& d) {
    // Label registrations: one per company.
    for (const char* esperado : {"", "Já existe empresa cadastrada para esse produto. Por Favor, verifique!"}) {
      script.ClearRecords();
      std::unique_ptr<TF_ProdutosDetalhe_Rotulo, void (*)(TF_ProdutosDetalhe_Rotulo*)> rotulo(
          ui::CreateForm<TF_ProdutosDetalhe_Rotulo>(&d), [](TF_ProdutosDetalhe_Rotulo* f) { f->Free(); });
      script.OnModal("F_ProdutosDetalhe_Rotulo", [&](ui::Form&) {
        rotulo->MainTable->FieldByName("CODIGO_EMPRESA").SetAsInteger(1);
        rotulo->MainTable->FieldByName("REGISTRO_ROTULO").SetAsString("REG-1");
        rotulo->edtRotulo->SetText("REG-1");
        ui::user::Click(*rotulo->B_Grava);
        if (*esperado != '\0') rotulo->Cancela();
      });
      rotulo->NovoRegistro(*d.Q_RegistroRotulo());
      EXPECT_EQ(script.Messages().empty() ? "" : script.Messages()[0].text, esperado);
    }
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM KAVRO_VEN.PRODUTO_REGISTRO_ROTULO").AsInteger(), 1);

    // Storage: an inactive address is refused with its name; an active one is kept by its key.
    for (const char* endereco : {"RUA B", "RUA A"}) {
      script.ClearRecords();
      script.OnModal("F_ProdutosDetalheEnderecamento", [&](ui::Form&) {
        TF_ProdutosDetalheEnderecamento& e = *d.F_Enderecamento;
        e.MainTable->FieldByName("CODIGO_ALMOXARIFADO").SetAsInteger(10);
        ui::user::Enter(*e.DBEdit2, endereco);
        ui::user::Click(*e.B_Grava);
        if (std::string(endereco) == "RUA B") e.Cancela();
      });
      d.F_Enderecamento->NovoRegistro(*d.Q_Enderecamento());
    }
    EXPECT_EQ(script.Messages().size(), 0u);
    EXPECT_EQ(Scalar("SELECT ID_ENDERECO_ALMOXARIFADO FROM KAVRO_MAT.ESTOQUE").AsInteger(), 1);

    // Unit conversion: a second default unit, at "&Novo" and at "&Grava".
    for (ui::SpeedButton* TF_DetailGridBase::*botao : {&TF_DetailGridBase::B_Novo, &TF_DetailGridBase::B_Grava}) {
      script.ClearRecords();
      script.OnModal("F_ProdutosDetalheConversaoUnidade", [&](ui::Form&) {
        TF_ProdutosDetalheConversaoUnidade& c = *d.F_ConversaoUnidade;
        c.MainTable->FieldByName("UNIDADE_MEDIDA_CONVERSAO").SetAsString("CX");
        c.MainTable->FieldByName("FATOR_CONVERSAO").SetAsFloat(12);
        ui::user::Click(*c.DBCheckBox1);  // empty on a new row: the first click ticks it
        ui::user::Click(*(c.*botao));
        c.Cancela();
      });
      d.F_ConversaoUnidade->NovoRegistro(*d.Q_Conversao_Unidade());
      ASSERT_FALSE(script.Messages().empty());
      EXPECT_EQ(script.Messages()[0].text, "Já existe uma outra unidade conversão marcada como default !");
    }
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM KAVRO_MAT.CONVERSAO_UNIDADE").AsInteger(), 1);
    d.Cancela();
  });
}

}  // namespace
