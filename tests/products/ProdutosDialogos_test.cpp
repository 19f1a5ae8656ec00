// The one-row dialogs of the product detail form, opened from product 1's
// detail form as its buttons open them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "AbasFixture.h"
#include "framework/C_PesquisaBase.h"
#include "framework/C_PesquisaGlobal2.h"
#include "platform/ui/Dispatch.h"
#include "products/U_ProdutosDetalheComposicaoCertificado.h"
#include "products/U_ProdutosDetalheComposicaoProduto.h"
#include "products/U_ProdutosDetalheFornecimento.h"
#include "products/U_ProdutosDetalheTabelaNutricional.h"
#include "services/U_KAVRO.h"

namespace {

// Drives the row dialogs of the detail form and checks what they accept, show and store. NoDetalhe
// opens the list and runs a test's step while product 1's form is up. Inside it a test first
// registers a handler with script.OnModal and then opens the dialog, mostly through NovoRegistro
// or AlteraRegistro; the handler plays the user while the dialog is modal. What the handler sees
// is kept in local variables and checked after the dialog has closed, along with the recorded
// messages and the tables. Each step ends by cancelling the detail form, so the handler must be
// registered before the call that opens its dialog.
class Dialogos : public testsupport::AbasFixture {
 protected:
  //! Runs passo in product 1's detail form.
  void NoDetalhe(std::function<void(TF_ProdutosDetalhe&)> passo) {
    // The list has to be open first, because Altera opens the detail form from it.
    AbreLista();
    Altera(1, std::move(passo));
  }
};

// Covers both directions of the text encoding: what a save writes to the table, and what the
// dialog shows when it reads a stored value back.
TEST_F(Dialogos, AUnicodeDescriptionIsStoredAsHexadecimalAndListedAsUnicode) {
  script.OnModal("F_ProdutosDetalheDescricao", [](ui::Form& f) {
    auto& d = static_cast<TF_ProdutosDetalheDescricao&>(f);
    d.MainTable->FieldByName("ID_IDIOMA").SetAsInteger(2);
    d.DBEdit2->SetText("2");
    d.TntEdit1->SetText("ΑΒΓ");
    d.TntEdit2->SetText("牛");
    ui::user::Click(*d.B_Grava);
  });
  NoDetalhe([&](TF_ProdutosDetalhe& d) {
    // Both page controls are set so that the page holding the button is showing when it is
    // clicked.
    d.pgFichaTecnica->SetActivePage(d.TabIdiomas);
    d.PageControl2->SetActivePage(d.TabFichaTecnica);
    ui::user::Click(*d.B_AdicionaDescricao);
    data::Query& q = *d.Q_Descricao();
    ASSERT_TRUE(q.Locate("ID_IDIOMA", core::Variant(2)));
    // The list shows a fixed marker for such a text, while the table keeps the digits checked
    // next.
    EXPECT_EQ(q.FieldByName("DESCRICAO").AsString(), "(UNICODE)");
    // Each UTF-16 unit is written as four digits with the low byte first: U+0391 becomes 9103 and
    // U+725B becomes 5B72.
    EXPECT_EQ(Scalar("SELECT DESCRICAO || '/' || DESCRICAO_MINISTERIO FROM KAVRO_VEN.PRODUTO_PCP WHERE ID_IDIOMA = 2")
                  .AsString(),
              "91039203930" "3/5B72");

    // What the dialog shows for a stored text: decoded when it is what the
    // dialog writes, else as stored.
    struct Caso {
      const char* guardado;
      const char* mostrado;
    };
    // The second value holds the units D83D and DE00, which join to U+1F600. The refused ones must
    // come back unchanged: ABC123 has six digits, not a multiple of four, and 00D8 is the unit
    // D800 standing alone.
    const Caso casos[] = {
        {"5B72", "牛"},
        {"3DD800DE", "😀"},      // a surrogate pair
        {"ABC123", "ABC123"},    // not four digits per code unit
        {"4G00", "4G00"},        // not a hexadecimal digit
        {"00D8", "00D8"},        // a high surrogate without its low one
        {"00DC4100", "00DC4100"},  // a low surrogate without its high one
        {"3DD84100", "3DD84100"},  // a high surrogate followed by a plain unit
    };
    for (const Caso& c : casos) {
      // Writes straight to the table and leaves q as it was read, so the dialog has to fetch the
      // stored text itself. Only the second text changes, which is why the first is expected to be
      // the same in every case.
      lib.Exec("UPDATE KAVRO_VEN.PRODUTO_PCP SET DESCRICAO_MINISTERIO = :1 WHERE ID_IDIOMA = 2",
               {{"1", core::Variant(c.guardado)}});
      // Starts empty in each round; no case expects an empty text, so a dialog that did not open
      // would fail the comparison.
      std::string mostrado;
      script.OnModal("F_ProdutosDetalheDescricao", [&](ui::Form& f) {
        auto& dialogo = static_cast<TF_ProdutosDetalheDescricao&>(f);
        EXPECT_EQ(dialogo.TntEdit1->Text(), "ΑΒΓ");
        mostrado = dialogo.TntEdit2->Text();
      });
      d.F_Descricao->AlteraRegistro(q);
      EXPECT_EQ(mostrado, c.mostrado) << c.guardado;
    }
    d.Cancela();
  });
}

// The proposal depends on the company typed: company 1 gets an empty code and company 2 gets the
// product's bar code. The digit filter depends on the pattern of the row, so both are tried within
// the same new row.
TEST_F(Dialogos, ANewGtinRowProposesTheBarCodeOnlyToACompanyWithoutItAndTakesDigitsOnly) {
  NoDetalhe([&](TF_ProdutosDetalhe& d) {
    TF_ProdutosDetalheGuiaEan13& g = *d.F_GuiaEan13;
    struct Caso {
      int empresa;
      const char* proposta;
    };
    for (const Caso& c : {Caso{1, ""}, Caso{2, "7890000000017"}}) {
      script.OnModal("F_ProdutosDetalheGuiaEan13", [&](ui::Form&) {
        EXPECT_EQ(g.Label4->Caption(), "");  // no company yet: no name of an earlier row's company
        g.MainTable->FieldByName("CODIGO_EMPRESA").SetAsInteger(c.empresa);
        g.DBEdit1->SetText(std::to_string(c.empresa));
        // The exit handler is called directly; it is the step that looks up the company, fills its
        // name and proposes the code.
        g.DBEdit1Exit(g.DBEdit1);
        EXPECT_EQ(g.MainTable->FieldByName("CODIGO_EAN").AsString(), c.proposta) << c.empresa;
        EXPECT_EQ(g.Label4->Caption(), c.empresa == 1 ? "Frigorífico Um" : "Frigorífico Dois");
        struct Digitacao {
          const char* padrao;
          const char* fica;
        };
        // The same keys give different results by pattern: with 13 the letters are dropped and 12
        // stays, with UI all four characters stay.
        for (const Digitacao& t : {Digitacao{"13", "12"}, Digitacao{"UI", "12AB"}}) {
          g.MainTable->FieldByName("PADRAO").SetAsString(t.padrao);
          // Empties the code first, so that the typed characters are not mixed with the proposal
          // or with the previous pattern's text.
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
  // Both new rows were cancelled, so neither the proposals nor the typed codes may have reached
  // the table.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM KAVRO_VEN.PRODUTO_EAN").AsInteger(), 2);
}

// Every save of the label-registration dialog keeps its rules: "&Grava",
// "&Novo" and Yes to the close question alike refuse a row without company
// or registration and a second registration of a company.
TEST_F(Dialogos, EverySaveOfALabelRegistrationRefusesAMissingValueAndASecondRegistrationOfACompany) {
  // Gives company 1 its registration, which makes every further row for that company a duplicate.
  lib.Exec("INSERT INTO KAVRO_VEN.PRODUTO_REGISTRO_ROTULO (ID_REGISTRO_ROTULO, SEQUENCIAL_PRODUTO, CODIGO_EMPRESA, "
           "REGISTRO_ROTULO) VALUES (301, 901, 1, 'REG-1')");
  // The three ways a row can be saved. Each must run the same checks, so the duplicate is tried
  // through all of them.
  enum Como { Grava, Novo, Fecha };
  struct Caso {
    Como como;
    int empresa;  //!< 0: none
    const char* registro;
    const char* mensagem;  //!< nullptr: saved
  };
  const char* const duplicada = "Já existe empresa cadastrada para esse produto. Por Favor, verifique!";
  // The accepted row comes last because it gives company 2 a registration. Placed earlier, it
  // would turn the case of company 2 with an empty registration into a duplicate as well.
  const Caso casos[] = {
      {Grava, 0, "REG-2", "Código Empresa não encontrado. Por favor, verifique!"},
      {Grava, 2, "", "Registro Rótulo não encontrado. Por favor, verifique!"},
      {Grava, 1, "REG-2", duplicada},
      {Novo, 1, "REG-2", duplicada},
      {Fecha, 1, "REG-2", duplicada},
      {Novo, 0, "REG-2", "Código Empresa não encontrado. Por favor, verifique!"},
      {Grava, 2, "REG-2", nullptr},
  };
  NoDetalhe([&](TF_ProdutosDetalhe& d) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(std::to_string(c.como) + " " + std::to_string(c.empresa) + " " + c.registro);
      script.ClearRecords();
      // The dialog is created anew for each case and released through Free at the end of the
      // round, so no row or text carries over to the next case.
      std::unique_ptr<TF_ProdutosDetalhe_Rotulo, void (*)(TF_ProdutosDetalhe_Rotulo*)> rotulo(
          ui::CreateForm<TF_ProdutosDetalhe_Rotulo>(&d), [](TF_ProdutosDetalhe_Rotulo* f) { f->Free(); });
      script.OnModal("F_ProdutosDetalhe_Rotulo", [&](ui::Form&) {
        TF_ProdutosDetalhe_Rotulo& r = *rotulo;
        // Company 0 leaves the field untouched, so the row is saved with no company at all rather
        // than with the number zero.
        if (c.empresa != 0) r.MainTable->FieldByName("CODIGO_EMPRESA").SetAsInteger(c.empresa);
        r.MainTable->FieldByName("REGISTRO_ROTULO").SetAsString(c.registro);
        if (c.como == Fecha) {
          // The answer is queued before closing, because the question is asked while Close runs.
          script.Answer(ui::mrYes);
          ui::user::Close(r);
        } else {
          ui::user::Click(c.como == Grava ? *r.B_Grava : *r.B_Novo);
        }
        // A refused save leaves the dialog open on its row, so the handler has to discard it.
        // After "&Novo" the dialog stays open in either case; only an accepted "&Grava" needs no
        // cancel.
        if (c.mensagem != nullptr || c.como == Novo) r.Cancela();
      });
      rotulo->NovoRegistro(*d.Q_RegistroRotulo());
      if (c.mensagem != nullptr) {
        ASSERT_FALSE(script.Messages().empty());
        // The last message is compared because the close question can come before the refusal.
        EXPECT_EQ(script.LastMessage().text, c.mensagem);
      } else {
        EXPECT_TRUE(script.Messages().empty());
      }
    }
    d.Cancela();
  });
  // Two rows are the seeded one and the single accepted case; the six refused saves added nothing.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM KAVRO_VEN.PRODUTO_REGISTRO_ROTULO").AsInteger(), 2);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM KAVRO_VEN.PRODUTO_REGISTRO_ROTULO WHERE CODIGO_EMPRESA = 2").AsInteger(), 1);
}

// The storage address: an inactive one is refused with its name; an unknown
// one is cleared after its message and the save goes on; an active one is
// kept by its key.
TEST_F(Dialogos, AStorageAddressIsRefusedWhenInactiveAndClearedWhenUnknown) {
  struct Caso {
    const char* endereco;
    const char* mensagem;
    bool grava;
  };
  // Only the inactive address stops the save. The unknown one also gives a message but the row is
  // still written, so a message alone does not tell whether a row was saved.
  const Caso casos[] = {
      {"RUA B", "ATENÇÃO: Endereçamento RUA B, não está ativo no Sistema. Por favor verifique!", false},
      {"RUA Z", "Endereçamento não cadastrado no Sistema!", true},
      {"RUA A", nullptr, true},
  };
  NoDetalhe([&](TF_ProdutosDetalhe& d) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.endereco);
      script.ClearRecords();
      // Frees warehouse 10 of the row saved by an earlier case. Each case can then insert its own
      // stock row, and the query further down reads that row only.
      lib.Exec("DELETE FROM KAVRO_MAT.ESTOQUE WHERE CODIGO_ALMOXARIFADO = 10");
      script.OnModal("F_ProdutosDetalheEnderecamento", [&](ui::Form&) {
        TF_ProdutosDetalheEnderecamento& e = *d.F_Enderecamento;
        e.MainTable->FieldByName("CODIGO_ALMOXARIFADO").SetAsInteger(10);
        // The save is clicked without moving to another field first, so the address must be
        // checked as part of that click.
        ui::user::Enter(*e.DBEdit2, c.endereco);
        ui::user::Click(*e.B_Grava);
        // The refused row is still being edited, so it is cancelled to let the dialog close.
        if (!c.grava) e.Cancela();
      });
      d.F_Enderecamento->NovoRegistro(*d.Q_Enderecamento());
      if (c.mensagem != nullptr) {
        ASSERT_EQ(script.Messages().size(), 1u);
        EXPECT_EQ(script.Messages()[0].text, c.mensagem);
      } else {
        EXPECT_TRUE(script.Messages().empty());
      }
      // Separates three outcomes: a clear value means that no row was written, 0 means a row saved
      // without an address, and any other value is the key of the address. Without NVL a row with
      // an empty address would look like no row.
      const core::Variant id =
          Scalar("SELECT NVL(ID_ENDERECO_ALMOXARIFADO, 0) FROM KAVRO_MAT.ESTOQUE WHERE CODIGO_ALMOXARIFADO = 10");
      if (c.grava) {
        // The unknown address was cleared, so its row has 0; RUA A is stored by its key 1.
        EXPECT_EQ(id.AsInteger(), std::string(c.endereco) == "RUA A" ? 1 : 0);
        // The stock list is read again after the save: the row shows what its query computes.
        ASSERT_TRUE(d.Q_Enderecamento()->Locate("CODIGO_ALMOXARIFADO", core::Variant(10)));
        EXPECT_EQ(d.Q_Enderecamento()->FieldByName("ATIVADO").AsString(), "Sim");
      } else {
        EXPECT_TRUE(id.IsClear());
      }
    }
    d.Cancela();
  });
}

// A second default unit of the material is refused at every save: "&Novo",
// "&Grava" (also with the unit still in the focused edit) and Yes to the
// close question. Saving the default unit itself again is accepted.
TEST_F(Dialogos, EverySaveRefusesASecondDefaultUnitConversion) {
  // KG becomes the default unit of material 1, so a CX row ticked as default is always the second
  // one.
  lib.Exec("INSERT INTO KAVRO_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO, "
           "UNIDADE_DEFAULT) VALUES (1, 'KG', 1, 1)");
  // DigitadaGrava differs from Grava only in how the unit gets into the row: typed in the edit
  // instead of set in the field.
  enum Como { Novo, Grava, DigitadaGrava, Fecha };
  NoDetalhe([&](TF_ProdutosDetalhe& d) {
    TF_ProdutosDetalheConversaoUnidade& c = *d.F_ConversaoUnidade;
    for (const Como como : {Novo, Grava, DigitadaGrava, Fecha}) {
      SCOPED_TRACE(como);
      script.ClearRecords();
      script.OnModal("F_ProdutosDetalheConversaoUnidade", [&](ui::Form&) {
        c.MainTable->FieldByName("FATOR_CONVERSAO").SetAsFloat(12);
        ui::user::Click(*c.DBCheckBox1);  // empty on a new row: the first click ticks it
        // With the text still in the edit, the check sees the unit only if the save first takes
        // the edit's text into the row.
        if (como == DigitadaGrava)
          ui::user::Enter(*c.DBEdit11, "CX");  // still in the edit when the button is clicked
        else
          c.MainTable->FieldByName("UNIDADE_MEDIDA_CONVERSAO").SetAsString("CX");
        if (como == Fecha) {
          script.Answer(ui::mrYes);
          ui::user::Close(c);
        } else {
          ui::user::Click(como == Novo ? *c.B_Novo : *c.B_Grava);
        }
        // Every way of saving is refused here, so the dialog is always still open with its row and
        // has to be cancelled.
        c.Cancela();
      });
      c.NovoRegistro(*d.Q_Conversao_Unidade());
      ASSERT_FALSE(script.Messages().empty());
      EXPECT_EQ(script.LastMessage().text, "Já existe uma outra unidade conversão marcada como default !");
    }
    // Only the seeded KG row may exist after the four attempts.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM KAVRO_MAT.CONVERSAO_UNIDADE").AsInteger(), 1);

    // The default unit itself, saved again with "Padrão" ticked.
    d.Q_Conversao_Unidade()->Close();
    // Reads the conversions again, so that Locate and the dialog work on the stored KG row and not
    // on what the refused rows left behind.
    d.Q_Conversao_Unidade()->Open();
    ASSERT_TRUE(d.Q_Conversao_Unidade()->Locate("UNIDADE_MEDIDA_CONVERSAO", core::Variant("KG")));
    script.ClearRecords();
    // The row being saved is itself the default, so the check must leave it out of the search for
    // another one. The factor is changed from 1 to 2 to show that the save really wrote.
    script.OnModal("F_ProdutosDetalheConversaoUnidade", [&](ui::Form&) {
      EXPECT_TRUE(c.DBCheckBox1->Checked());
      c.MainTable->FieldByName("FATOR_CONVERSAO").SetAsFloat(2);
      ui::user::Click(*c.B_Grava);
    });
    c.AlteraRegistro(*d.Q_Conversao_Unidade());
    EXPECT_TRUE(script.Messages().empty());
    d.Cancela();
  });
  // The table has a single row, so no filter is needed to read the KG factor.
  EXPECT_EQ(Scalar("SELECT FATOR_CONVERSAO FROM KAVRO_MAT.CONVERSAO_UNIDADE").AsInteger(), 2);
}

// What the storage and unit-conversion dialogs let change, by row: a stock
// row keeps its warehouse once it exists; the conversion of the product's own
// unit keeps its unit and factor.
TEST_F(Dialogos, AStockRowKeepsItsWarehouseAndTheProductsOwnUnitKeepsItsConversion) {
  // KG is the product's own unit and CX another one; only the KG conversion is expected to be
  // locked.
  lib.Exec("INSERT INTO KAVRO_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO, "
           "UNIDADE_DEFAULT) VALUES (1, 'KG', 1, 1)");
  lib.Exec("INSERT INTO KAVRO_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO, "
           "UNIDADE_DEFAULT) VALUES (1, 'CX', 12, 0)");
  NoDetalhe([&](TF_ProdutosDetalhe& d) {
    TF_ProdutosDetalheEnderecamento& e = *d.F_Enderecamento;
    for (const bool nova : {true, false}) {
      SCOPED_TRACE(nova ? "new stock row" : "stock row of warehouse 20");
      // Both flags start with the opposite of what is expected, so the checks fail if the handler
      // does not run.
      bool almoxarifado = !nova, botao = !nova;
      ui::Control* primeiro = nullptr;
      script.OnModal("F_ProdutosDetalheEnderecamento", [&](ui::Form&) {
        almoxarifado = e.DBEdit1->Enabled();
        botao = e.b_almoxarifado->Enabled();
        // The focus follows the lock: a new row starts at the warehouse, an existing one at the
        // address, because its warehouse edit is disabled.
        primeiro = e.ActiveControl();
        e.Cancela();
      });
      if (nova) {
        e.NovoRegistro(*d.Q_Enderecamento());
      } else {
        ASSERT_TRUE(d.Q_Enderecamento()->Locate("CODIGO_ALMOXARIFADO", core::Variant(20)));
        // Warehouse 20 already has a stock row, so this opens an existing record, whose warehouse
        // may no longer change.
        e.AlteraRegistro(*d.Q_Enderecamento());
      }
      EXPECT_EQ(almoxarifado, nova);
      EXPECT_EQ(botao, nova);
      EXPECT_EQ(primeiro, nova ? static_cast<ui::Control*>(e.DBEdit1) : e.DBEdit2);
    }

    TF_ProdutosDetalheConversaoUnidade& c = *d.F_ConversaoUnidade;
    struct Caso {
      const char* unidade;  //!< nullptr: a new row
      bool muda;
    };
    // Only the product's own unit is fixed. Another unit and a new row can both be edited, so the
    // lock depends on the unit of the row and not just on whether the row exists.
    for (const Caso& k : {Caso{"KG", false}, Caso{"CX", true}, Caso{nullptr, true}}) {
      SCOPED_TRACE(k.unidade != nullptr ? k.unidade : "new conversion");
      // Holds the enabled state and colour of each control as seen while the dialog was open,
      // since they are compared only after it has closed.
      std::vector<std::pair<bool, ui::Color>> estados;
      script.OnModal("F_ProdutosDetalheConversaoUnidade", [&](ui::Form&) {
        for (ui::Control* controle : std::initializer_list<ui::Control*>{c.DBEdit1, c.DBEdit11, c.b_unidade})
          estados.emplace_back(controle->Enabled(), controle->Color());
        c.Cancela();
      });
      if (k.unidade == nullptr) {
        c.NovoRegistro(*d.Q_Conversao_Unidade());
      } else {
        ASSERT_TRUE(d.Q_Conversao_Unidade()->Locate("UNIDADE_MEDIDA_CONVERSAO", core::Variant(k.unidade)));
        c.AlteraRegistro(*d.Q_Conversao_Unidade());
      }
      // Three entries show that the handler ran; with an empty list the loop below would check
      // nothing.
      ASSERT_EQ(estados.size(), 3u);
      for (const auto& [habilitado, cor] : estados) {
        EXPECT_EQ(habilitado, k.muda);
        // The colour has to change together with the enabled state, for the button as well as for
        // the two edits.
        EXPECT_EQ(cor, k.muda ? ui::clWindow : ui::clMenu);
      }
    }
    d.Cancela();
  });
}

// A component product renumbered by another session between the reading of
// its description and of its key: the message is shown and the user moves on
// (the save's own check decides about the row).
TEST_F(Dialogos, AComponentFoundByItsDescriptionButNotByItsKeyIsReportedAndTheUserMovesOn) {
  NoDetalhe([&](TF_ProdutosDetalhe& d) {
    TF_ProdutosDetalheComposicaoProduto& c = *d.F_ComposicaoProduto;
    bool renumerado = false;
    // The hook sees the statements the server is given. At the first read of the key it changes
    // the code of product 902 from 2 to 99, so the description has already been found by code 2
    // but the key no longer is. The empty string it returns raises no error, and the read itself
    // goes on.
    lib.Server().InjectFault([&](const oradb::StatementProbe& p) {
      if (!renumerado && std::string(p.sql).find("SELECT SEQUENCIAL_PRODUTO FROM KAVRO_VEN.Produto") == 0) {
        // Set before the update runs, so the hook acts only once, even if its own statement passes
        // through it.
        renumerado = true;
        p.session.Execute("UPDATE KAVRO_VEN.PRODUTO SET CODIGO_PRODUTO = 99 WHERE SEQUENCIAL_PRODUTO = 902", {});
      }
      return std::string();
    });
    ui::Control* foco = nullptr;
    std::string descricao;
    script.OnModal("F_ProdutosDetalheComposicaoProduto", [&](ui::Form&) {
      // Drops anything recorded while the dialog was opening, so that exactly one message can be
      // expected.
      script.ClearRecords();
      ui::user::Enter(*c.DBEdit2, "2");
      // Leaving the code field starts both reads, the description and then the key.
      ui::user::Focus(*c.DBEdit5);
      foco = c.ActiveControl();
      descricao = c.MainTable->FieldByName("DESCRICAO").AsString();
      c.Cancela();
    });
    c.NovoRegistro(*d.Q_Composicao());
    // The hook refers to local variables of this step, so it is removed before they go out of
    // scope.
    lib.Server().InjectFault(nullptr);
    // If the text of the key query changes, the hook no longer matches. This check then points to
    // the hook and not to the dialog.
    EXPECT_TRUE(renumerado);
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text, "Produto não encontrado! ");
    EXPECT_EQ(script.Messages()[0].type, ui::MsgType::Error);
    // The description read before the renumbering stays in the row, although the key was not
    // found.
    EXPECT_EQ(descricao, "COSTELA D'AGUA");
    // The focus reached the next field: the message did not send the user back to the code.
    EXPECT_EQ(foco, c.DBEdit5);
    d.Cancela();
  });
}

// Every save of the description dialog writes the texts typed for its own
// row: "&Grava", "&Novo" and Yes to the close question alike, and never the
// texts of an earlier save.
TEST_F(Dialogos, EverySaveOfADescriptionWritesTheTextsTypedForItsRow) {
  enum Como { Grava, Novo, Fecha };
  struct Caso {
    Como como;
    int idioma;
    const char* texto;
    const char* guardado;
  };
  // Language 1 stores the text as typed and language 2 stores its UTF-16 digits, so 牛 becomes
  // 5B72. Every case uses another text, which makes a text left over from an earlier save visible
  // in the next row.
  const Caso casos[] = {
      {Grava, 2, "ΑΒΓ", "910392039303"},
      {Novo, 1, "ACEM", "ACEM"},
      {Fecha, 1, "COXAO", "COXAO"},
      {Novo, 2, "牛", "5B72"},
  };
  NoDetalhe([&](TF_ProdutosDetalhe& d) {
    TF_ProdutosDetalheDescricao& dialogo = *d.F_Descricao;
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.texto);
      core::Variant id;
      script.OnModal("F_ProdutosDetalheDescricao", [&](ui::Form&) {
        // The new row already has its key when the dialog opens. It is read before the save
        // because "&Novo" moves the dialog on to another row.
        id = dialogo.MainTable->FieldByName("ID_PRODUTO_PCP").Value();
        dialogo.MainTable->FieldByName("ID_IDIOMA").SetAsInteger(c.idioma);
        dialogo.DBEdit2->SetText(std::to_string(c.idioma));
        dialogo.TntEdit1->SetText(c.texto);
        if (c.como == Fecha) {
          script.Answer(ui::mrYes);
          ui::user::Close(dialogo);
          // Closing with Yes has saved the row and ended the dialog, so nothing is left to click
          // or cancel.
          return;
        }
        ui::user::Click(c.como == Grava ? *dialogo.B_Grava : *dialogo.B_Novo);
        if (c.como == Novo) {
          EXPECT_EQ(dialogo.TntEdit1->Text(), "");  // the new row shows empty texts
          dialogo.Cancela();
        }
      });
      dialogo.NovoRegistro(*d.Q_Descricao());
      // The row is read by its own key, since several rows of the same language exist by the later
      // cases.
      EXPECT_EQ(Scalar("SELECT DESCRICAO FROM KAVRO_VEN.PRODUTO_PCP WHERE ID_PRODUTO_PCP = " + id.AsString()).AsString(),
                c.guardado);
    }
    d.Cancela();
  });
}

// Each lookup of the row dialogs: the dialog it opens, the rows it offers
// (first column, sorted), the field searched by default in the dialog of the
// marked SQL, and what choosing a row writes into the row through the exit step.
TEST_F(Dialogos, EachLookupOfTheRowDialogsOffersItsRowsAndFillsTheRow) {
  // Rows for lookups that would otherwise have nothing to offer. The registration of company 1
  // works the other way: it takes that company out of the registration lookup, which then offers
  // company 2 alone.
  for (const char* sql : {
           "INSERT INTO KAVRO_MAT.IDENTIFICACAO (CODIGO_IDENTIFICACAO, DESCRICAO) VALUES (7, 'CONGELADO')",
           "INSERT INTO KAVRO_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, NOME_FANTASIA) "
           "VALUES (55, 'PECUARIA SUL', '1', 'SUL')",
           "INSERT INTO KAVRO_VEN.PRODUTO_REGISTRO_ROTULO (ID_REGISTRO_ROTULO, SEQUENCIAL_PRODUTO, CODIGO_EMPRESA, "
           "REGISTRO_ROTULO) VALUES (301, 901, 1, 'REG-1')",
       })
    lib.Exec(sql);
  // One lookup with its expectations. The form, the data and the button are given as functions
  // because the table is built before the detail form exists.
  struct Caso {
    const char* nome;
    std::function<TF_DetailGrid2&(TF_ProdutosDetalhe&)> dialogo;
    std::function<data::Query&(TF_ProdutosDetalhe&)> dados;
    std::function<ui::SpeedButton&(TF_DetailGrid2&)> botao;
    const char* pesquisa;
    std::vector<std::string> lista;
    const char* campoPadrao;  //!< nullptr: the dialog of the first generation
    int resultado;            //!< column of the value written
    const char* escolhido;
    std::vector<std::pair<const char*, const char*>> linha;  //!< fields written
  };
  // Makes an accessor from a pointer to a member of the detail form. It is generic because each
  // dialog member has its own type, and it returns the common base so that all cases fit one field
  // type.
  auto de = [](auto membro) {
    return [membro](TF_ProdutosDetalhe& d) -> TF_DetailGrid2& { return *(d.*membro); };
  };
  // The tag argument carries the concrete dialog class, to which the base reference is cast back.
  // The cast is unchecked, so the tag must name the class that the dialog accessor of the same
  // case returns.
  auto botao = [](auto tipo, auto membro) {
    return [membro](TF_DetailGrid2& f) -> ui::SpeedButton& {
      return *(static_cast<typename decltype(tipo)::type&>(f).*membro);
    };
  };
  using Descricao = std::type_identity<TF_ProdutosDetalheDescricao>;
  using Composicao = std::type_identity<TF_ProdutosDetalheComposicaoProduto>;
  using Enderecamento = std::type_identity<TF_ProdutosDetalheEnderecamento>;
  using Conversao = std::type_identity<TF_ProdutosDetalheConversaoUnidade>;
  using Fornecimento = std::type_identity<TF_ProdutosDetalheFornecimento>;
  using Gtin = std::type_identity<TF_ProdutosDetalheGuiaEan13>;
  using Rotulo = std::type_identity<TF_ProdutosDetalhe_Rotulo>;
  // Still null while the cases are built. The registration case captures the variable by
  // reference, so it sees the dialog assigned later, before the loop starts.
  TF_ProdutosDetalhe_Rotulo* rotuloDoTeste = nullptr;  // created per use, as the detail form does
  // The lists also show what a lookup leaves out: the stock address offers RUA A but not the
  // inactive RUA B. The written fields show what the exit step adds to the chosen code, such as
  // company 1 for warehouse 30 or key 902 for product 2.
  const std::vector<Caso> casos = {
      {"language", de(&TF_ProdutosDetalhe::F_Descricao), [](auto& d) -> data::Query& { return *d.Q_Descricao(); },
       botao(Descricao{}, &TF_ProdutosDetalheDescricao::b_idioma), "F_PesquisaGlobal", {"CHINÊS", "PORTUGUÊS"},
       nullptr, 2, "2", {{"ID_IDIOMA", "2"}, {"IDIOMA", "CHINÊS"}}},
      {"component product", de(&TF_ProdutosDetalhe::F_ComposicaoProduto),
       [](auto& d) -> data::Query& { return *d.Q_Composicao(); },
       botao(Composicao{}, &TF_ProdutosDetalheComposicaoProduto::b_material), "F_PesquisaGlobal",
       {"COSTELA D'AGUA", "FRALDINHA", "PICANHA FINALIZADO"}, nullptr, 2, "2",
       {{"CODIGO_PRODUTO", "2"}, {"DESCRICAO", "COSTELA D'AGUA"}, {"SEQUENCIAL_PRODUTO_FILHO", "902"}}},
      {"component warehouse", de(&TF_ProdutosDetalhe::F_ComposicaoProduto),
       [](auto& d) -> data::Query& { return *d.Q_Composicao(); },
       botao(Composicao{}, &TF_ProdutosDetalheComposicaoProduto::b_almoxarifado), "F_PesquisaGlobal",
       {"CAMARA FRIA", "DEPOSITO DOIS"}, nullptr, 2, "20", {{"CODIGO_ALMOXARIFADO", "20"}, {"NOME", "DEPOSITO DOIS"}}},
      {"registration company", [&rotuloDoTeste](TF_ProdutosDetalhe&) -> TF_DetailGrid2& { return *rotuloDoTeste; },
       [](auto& d) -> data::Query& { return *d.Q_RegistroRotulo(); },
       botao(Rotulo{}, &TF_ProdutosDetalhe_Rotulo::btnEmpresa), "F_PesquisaGlobal2", {"2"}, "Razão Social", 1, "2",
       {{"CODIGO_EMPRESA", "2"}, {"RAZAO_SOCIAL", "Frigorífico Dois"}}},
      {"stock warehouse", de(&TF_ProdutosDetalhe::F_Enderecamento),
       [](auto& d) -> data::Query& { return *d.Q_Enderecamento(); },
       botao(Enderecamento{}, &TF_ProdutosDetalheEnderecamento::b_almoxarifado), "F_PesquisaGlobal",
       {"CAMARA FRIA", "DEPOSITO DOIS", "SEM ESTOQUE"}, nullptr, 2, "30",
       {{"CODIGO_ALMOXARIFADO", "30"}, {"NOME", "SEM ESTOQUE"}, {"CODIGO_EMPRESA", "1"}}},
      {"stock address", de(&TF_ProdutosDetalhe::F_Enderecamento),
       [](auto& d) -> data::Query& { return *d.Q_Enderecamento(); },
       botao(Enderecamento{}, &TF_ProdutosDetalheEnderecamento::b_enderecamento), "F_PesquisaGlobal2", {"RUA A"},
       "Descrição", 1, "RUA A", {{"ENDERECAMENTO", "RUA A"}, {"ID_ENDERECO_ALMOXARIFADO", "1"}}},
      {"stock unit", de(&TF_ProdutosDetalhe::F_Enderecamento),
       [](auto& d) -> data::Query& { return *d.Q_Enderecamento(); },
       botao(Enderecamento{}, &TF_ProdutosDetalheEnderecamento::b_unidade), "F_PesquisaGlobal",
       {"CAIXA", "QUILOGRAMA"}, nullptr, 2, "CX",
       {{"CODIGO_UNIDADE_MEDIDA", "CX"}, {"DESCRICAO_UNIDADE_MEDIDA", "CAIXA"}}},
      {"stock identification", de(&TF_ProdutosDetalhe::F_Enderecamento),
       [](auto& d) -> data::Query& { return *d.Q_Enderecamento(); },
       botao(Enderecamento{}, &TF_ProdutosDetalheEnderecamento::b_identificacao), "F_PesquisaGlobal", {"CONGELADO"},
       nullptr, 2, "7", {{"CODIGO_IDENTIFICACAO", "7"}, {"DESCRICAO_IDENTIFICACAO", "CONGELADO"}}},
      {"conversion unit", de(&TF_ProdutosDetalhe::F_ConversaoUnidade),
       [](auto& d) -> data::Query& { return *d.Q_Conversao_Unidade(); },
       botao(Conversao{}, &TF_ProdutosDetalheConversaoUnidade::b_unidade), "F_PesquisaGlobal",
       {"CAIXA", "QUILOGRAMA"}, nullptr, 2, "CX", {{"UNIDADE_MEDIDA_CONVERSAO", "CX"}, {"UNIDADE_MEDIDA", "CAIXA"}}},
      {"supplier", de(&TF_ProdutosDetalhe::F_Fornecimento),
       [](auto& d) -> data::Query& { return *d.Q_Fornecimento(); },
       botao(Fornecimento{}, &TF_ProdutosDetalheFornecimento::b_fornecedor), "F_PesquisaGlobal2", {"PECUARIA SUL"},
       "Razão Social", 2, "55", {{"CODIGO_FORNECEDOR", "55"}, {"RAZAO_SOCIAL_FORNECEDOR", "PECUARIA SUL"}}},
      {"GTIN company", de(&TF_ProdutosDetalhe::F_GuiaEan13), [](auto& d) -> data::Query& { return *d.Q_EAN13(); },
       botao(Gtin{}, &TF_ProdutosDetalheGuiaEan13::b_idioma), "F_PesquisaGlobal", {"1", "2"}, nullptr, 1, "2",
       {{"CODIGO_EMPRESA", "2"}, {"CODIGO_EAN", "7890000000017"}}},
  };
  NoDetalhe([&](TF_ProdutosDetalhe& d) {
    std::unique_ptr<TF_ProdutosDetalhe_Rotulo, void (*)(TF_ProdutosDetalhe_Rotulo*)> rotulo(
        ui::CreateForm<TF_ProdutosDetalhe_Rotulo>(&d), [](TF_ProdutosDetalhe_Rotulo* f) { f->Free(); });
    // Has to come before the loop, because the registration case dereferences this pointer.
    rotuloDoTeste = rotulo.get();
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.nome);
      TF_DetailGrid2& dialogo = c.dialogo(d);
      std::vector<std::string> lista;
      std::string campo;
      std::map<std::string, std::string> linha;
      script.ClearRecords();
      script.OnModal(dialogo.Name(), [&](ui::Form&) {
        // Addresses belong to a warehouse, so this case needs one in the row before its lookup has
        // anything to offer.
        if (std::string(c.nome) == "stock address")
          dialogo.MainTable->FieldByName("CODIGO_ALMOXARIFADO").SetAsInteger(10);
        // Registered inside the outer handler and before the click, since the search dialog opens
        // while the row dialog is still modal.
        script.OnModal(c.pesquisa, [&](ui::Form& f) {
          data::DataSet& q = *static_cast<TF_PesquisaBase&>(f).DataSource1->GetDataSet();
          for (q.First(); !q.Eof(); q.Next()) lista.push_back(q.Fields()[0].AsString());
          // Sorted so that the comparison does not depend on the order in which the query returns
          // the rows.
          std::sort(lista.begin(), lista.end());
          // Only the second generation of the search dialog has this combo box. For the first one
          // campo stays empty, which is what a null campoPadrao expects.
          if (auto* g = dynamic_cast<TF_PesquisaGlobal2*>(&f)) campo = g->ComboBox1->Text();
          // The column is counted from 1, so resultado 2 reads Fields()[1]. The walk stops on the
          // chosen row, and closing with mrOk then takes the current row.
          for (q.First(); !q.Eof() && q.Fields()[c.resultado - 1].AsString() != c.escolhido;) q.Next();
          f.SetModalResult(ui::mrOk);
        });
        ui::user::Click(c.botao(dialogo));
        // The values are copied before Cancela, which discards the row.
        for (const auto& [nome, valor] : c.linha) linha[nome] = dialogo.MainTable->FieldByName(nome).AsString();
        dialogo.Cancela();
      });
      dialogo.NovoRegistro(c.dados(d));
      // An empty result means that every registered handler was used, so the expected search
      // dialog did open.
      EXPECT_EQ(script.Unused(), "");
      EXPECT_EQ(lista, c.lista);
      EXPECT_EQ(campo, c.campoPadrao != nullptr ? c.campoPadrao : "");
      for (const auto& [nome, valor] : c.linha) EXPECT_EQ(linha[nome], valor) << nome;
      EXPECT_TRUE(script.Messages().empty());
    }
    d.Cancela();
  });
}

// F3 in each code field opens the field's lookup; the GTIN company field has
// no F3 (only its button opens the lookup).
TEST_F(Dialogos, F3InEachCodeFieldOpensItsLookup) {
  NoDetalhe([&](TF_ProdutosDetalhe& d) {
    std::unique_ptr<TF_ProdutosDetalhe_Rotulo, void (*)(TF_ProdutosDetalhe_Rotulo*)> rotulo(
        ui::CreateForm<TF_ProdutosDetalhe_Rotulo>(&d), [](TF_ProdutosDetalhe_Rotulo* f) { f->Free(); });
    // One code field with its dialog and rows. Dialogs with several code fields appear once for
    // each field, and every case starts from a new row.
    struct Caso {
      TF_DetailGrid2* dialogo;
      data::Query* dados;
      ui::DBEdit* campo;
      const char* pesquisa;  //!< nullptr: none opens
    };
    const Caso casos[] = {
        {d.F_Descricao, d.Q_Descricao(), d.F_Descricao->DBEdit2, "F_PesquisaGlobal"},
        {d.F_GuiaEan13, d.Q_EAN13(), d.F_GuiaEan13->DBEdit1, nullptr},
        {d.F_ComposicaoProduto, d.Q_Composicao(), d.F_ComposicaoProduto->DBEdit2, "F_PesquisaGlobal"},
        {d.F_ComposicaoProduto, d.Q_Composicao(), d.F_ComposicaoProduto->DBEdit1, "F_PesquisaGlobal"},
        {rotulo.get(), d.Q_RegistroRotulo(), rotulo->edtEmpresa, "F_PesquisaGlobal2"},
        {d.F_Enderecamento, d.Q_Enderecamento(), d.F_Enderecamento->DBEdit1, "F_PesquisaGlobal"},
        {d.F_Enderecamento, d.Q_Enderecamento(), d.F_Enderecamento->DBEdit2, "F_PesquisaGlobal2"},
        {d.F_Enderecamento, d.Q_Enderecamento(), d.F_Enderecamento->DBEdit11, "F_PesquisaGlobal"},
        {d.F_Enderecamento, d.Q_Enderecamento(), d.F_Enderecamento->DBEdit3, "F_PesquisaGlobal"},
        {d.F_ConversaoUnidade, d.Q_Conversao_Unidade(), d.F_ConversaoUnidade->DBEdit11, "F_PesquisaGlobal"},
        {d.F_Fornecimento, d.Q_Fornecimento(), d.F_Fornecimento->DBEdit1, "F_PesquisaGlobal2"},
    };
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.dialogo->Name() + " " + c.campo->Name());
      std::vector<std::string> modais;
      script.OnModal(c.dialogo->Name(), [&](ui::Form&) {
        // The search is cancelled at once, since only its opening matters here. No handler is
        // registered for the field that should open nothing.
        if (c.pesquisa != nullptr) script.OnModal(c.pesquisa, [](ui::Form& f) { f.SetModalResult(ui::mrCancel); });
        // Cleared while the row dialog is already open, so the list of modal forms holds only what
        // the key opens and not the row dialog itself.
        script.ClearRecords();
        ASSERT_TRUE(ui::user::Focus(*c.campo));
        // 114 is the virtual key code of F3.
        ui::user::Key(*c.campo, 114);
        modais = script.ModalForms();
        c.dialogo->Cancela();
      });
      c.dialogo->NovoRegistro(*c.dados);
      // For the GTIN company field the list must be empty; for the others it holds exactly one
      // search dialog, the one named in the case.
      EXPECT_EQ(modais, c.pesquisa != nullptr ? std::vector<std::string>{c.pesquisa} : std::vector<std::string>{});
      EXPECT_EQ(script.Unused(), "");
    }
    d.Cancela();
  });
}

// F3 in a code field opens its lookup only while the lookup button is
// enabled: with changes denied the dialog is view-only and opens nothing.
TEST_F(Dialogos, F3OpensTheLookupOfARowDialogOnlyWhileChangesAreAllowed) {
  // CX is used because the conversion of the product's own unit has its lookup disabled anyway;
  // with CX only the denied right makes the difference.
  lib.Exec("INSERT INTO KAVRO_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO, "
           "UNIDADE_DEFAULT) VALUES (1, 'CX', 12, 0)");
  NoDetalhe([&](TF_ProdutosDetalhe& d) {
    TF_ProdutosDetalheConversaoUnidade& c = *d.F_ConversaoUnidade;
    for (const int negado : {0, 1}) {
      SCOPED_TRACE(negado);
      ASSERT_TRUE(d.Q_Conversao_Unidade()->Locate("UNIDADE_MEDIDA_CONVERSAO", core::Variant("CX")));
      std::vector<std::string> modais;
      script.OnModal("F_ProdutosDetalheConversaoUnidade", [&](ui::Form&) {
        // With changes denied no search handler is registered, because none should be needed.
        if (negado == 0) script.OnModal("F_PesquisaGlobal", [](ui::Form& f) { f.SetModalResult(ui::mrCancel); });
        script.ClearRecords();
        // The edit must still take the focus in the view-only dialog. Otherwise the key would not
        // reach it, and an empty list of forms would prove nothing.
        ASSERT_TRUE(ui::user::Focus(*c.DBEdit11));
        ui::user::Key(*c.DBEdit11, 114);
        modais = script.ModalForms();
        c.Cancela();
      });
      // The right is taken away only around this call, so it is in force while the dialog opens
      // and handles the key. It is given back right after, before the next round and the final
      // cancel.
      lib.Session().State().noUpdate = negado;
      c.AlteraRegistro(*d.Q_Conversao_Unidade());
      lib.Session().State().noUpdate = 0;
      EXPECT_EQ(modais, negado == 0 ? std::vector<std::string>{"F_PesquisaGlobal"} : std::vector<std::string>{});
      EXPECT_EQ(script.Unused(), "");
    }
    d.Cancela();
  });
}

// Each field of the row dialogs has its caption beside it.
TEST_F(Dialogos, TheFieldsOfTheRowDialogsHaveTheirCaptions) {
  NoDetalhe([&](TF_ProdutosDetalhe& d) {
    // The registration dialog is not a member of the detail form like the others, so the test
    // creates one and frees it at the end.
    std::unique_ptr<TF_ProdutosDetalhe_Rotulo, void (*)(TF_ProdutosDetalhe_Rotulo*)> rotulo(
        ui::CreateForm<TF_ProdutosDetalhe_Rotulo>(&d), [](TF_ProdutosDetalhe_Rotulo* f) { f->Free(); });
    struct Caso {
      ui::Form* dialogo;
      ui::Control* campo;
      const char* legenda;
    };
    // The captions are compared character by character, so the trailing blank of "Descrição
    // Material " counts.
    const Caso casos[] = {
        {d.F_Descricao, d.F_Descricao->DBEdit2, "Idioma"},
        {d.F_Descricao, d.F_Descricao->TntEdit1, "Descrição"},
        {d.F_Descricao, d.F_Descricao->TntEdit2, "Descrição Ministério"},
        {d.F_ComposicaoCertificado, d.F_ComposicaoCertificado->DBEdit1, "Descrição"},
        {d.F_ComposicaoCertificado, d.F_ComposicaoCertificado->DBEdit2, "Quantidade"},
        {d.F_ComposicaoCertificado, d.F_ComposicaoCertificado->DBEdit3, "Percentual"},
        {d.F_TabelaNutricional, d.F_TabelaNutricional->DBText1, "Código"},
        {d.F_TabelaNutricional, d.F_TabelaNutricional->DBEdit1, "Descrição"},
        {d.F_TabelaNutricional, d.F_TabelaNutricional->DBEdit2, "Quantidade"},
        {d.F_TabelaNutricional, d.F_TabelaNutricional->DBEdit3, "Percentual Diário"},
        {d.F_GuiaEan13, d.F_GuiaEan13->DBEdit1, "Código Empresa"},
        {d.F_GuiaEan13, d.F_GuiaEan13->DBEdit2, "Empresa"},
        {d.F_GuiaEan13, d.F_GuiaEan13->DBEdit3, "Código Barras"},
        {d.F_GuiaEan13, d.F_GuiaEan13->DBLookupComboBox1, "Padrão"},
        {d.F_ComposicaoProduto, d.F_ComposicaoProduto->DBEdit2, "Produto"},
        {d.F_ComposicaoProduto, d.F_ComposicaoProduto->DBEdit5, "Quantidade"},
        {d.F_ComposicaoProduto, d.F_ComposicaoProduto->DBEdit3, "Participação Financeira"},
        {d.F_ComposicaoProduto, d.F_ComposicaoProduto->DBEdit4, "Percentual Peso"},
        {d.F_ComposicaoProduto, d.F_ComposicaoProduto->DBEdit1, "Almoxarifado"},
        {rotulo.get(), rotulo->edtEmpresa, "Empresa"},
        {rotulo.get(), rotulo->edtRotulo, "Registro Rótulo"},
        {d.F_Enderecamento, d.F_Enderecamento->DBEdit1, "Almoxarifado"},
        {d.F_Enderecamento, d.F_Enderecamento->DBEdit2, "Endereçamento"},
        {d.F_Enderecamento, d.F_Enderecamento->DBEdit11, "Unidade Medida"},
        {d.F_Enderecamento, d.F_Enderecamento->DBEdit7, "Estoque Mínimo"},
        {d.F_Enderecamento, d.F_Enderecamento->DBEdit8, "Estoque Máximo"},
        {d.F_Enderecamento, d.F_Enderecamento->DBEdit3, "Identificação"},
        {d.F_ConversaoUnidade, d.F_ConversaoUnidade->DBEdit11, "Unidade Compra"},
        {d.F_ConversaoUnidade, d.F_ConversaoUnidade->DBEdit1, "Fator Conversão"},
        {d.F_Fornecimento, d.F_Fornecimento->DBEdit1, "Fornecedor"},
        {d.F_Fornecimento, d.F_Fornecimento->DBEdit2, "Descrição Material "},
        {d.F_Fornecimento, d.F_Fornecimento->DBLookupComboBox1, "Unidade Medida"},
        {d.F_Fornecimento, d.F_Fornecimento->DBEdit3, "Código do Fabricante"},
        {d.F_Fornecimento, d.F_Fornecimento->DBEdit4, "Categoria"},
        {d.F_Fornecimento, d.F_Fornecimento->DBEdit5, "SubCategoría"},
        {d.F_Fornecimento, d.F_Fornecimento->DBEdit6, "Grupo"},
        {d.F_Fornecimento, d.F_Fornecimento->DBEdit7, "SubGrupo"},
    };
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.dialogo->Name() + " " + c.campo->Name());
      // The label is searched for by the control it belongs to, so a caption attached to another
      // field is noticed as well as a missing one.
      ui::Label* l = LocalizaLabelControle(c.dialogo, c.campo);
      ASSERT_NE(l, nullptr);
      EXPECT_EQ(l->Caption(), c.legenda);
    }
    // The dialogs' own captions.
    const std::pair<ui::Form*, const char*> titulos[] = {
        {d.F_Descricao, "Detalhe Descrição Produto"},
        {d.F_ComposicaoCertificado, "Detalhes da Composição do Certificado e Guia de Trânsito"},
        {d.F_TabelaNutricional, "Detalhes da Tabela Nutricional"},
        {d.F_GuiaEan13, "Detalhes GTIN"},
        {d.F_ComposicaoProduto, "Detalhes Composição Produto"},
        {rotulo.get(), "Detalhes Registro Rótulo"},
        {d.F_Enderecamento, "Detalhes Endereçamento"},
        {d.F_ConversaoUnidade, "Detalhes Conversão Unidade Medida"},
        {d.F_Fornecimento, "Detalhes Fornecimento"},
    };
    for (const auto& [dialogo, titulo] : titulos) EXPECT_EQ(dialogo->Caption(), titulo) << dialogo->Name();
    // The check boxes and the radio group carry their captions themselves.
    const std::pair<ui::Control*, const char*> proprias[] = {
        {d.F_ComposicaoProduto->DBCheckBox1, "Bonificado"},
        {d.F_ComposicaoProduto->PelquinDBCheckBox1, "Baixa Estoque"},
        {d.F_Enderecamento->DBCheckBox1, "Ativo"},
        {d.F_Enderecamento->PelquinDBRadioGroup2, "Classificação"},
        {d.F_ConversaoUnidade->DBCheckBox1, "Padrão"},
    };
    for (const auto& [controle, legenda] : proprias) EXPECT_EQ(controle->Caption(), legenda) << controle->Name();
    // The percentages show their unit after the edit.
    for (ui::Control* campo : std::initializer_list<ui::Control*>{
             d.F_ComposicaoCertificado->DBEdit3, d.F_ComposicaoProduto->DBEdit3, d.F_ComposicaoProduto->DBEdit4}) {
      // The label is found by a name built from the edit's: DBEdit3 gives lblDBEdit3Sufixo. The
      // search goes through the edit's owner because two dialogs each have a DBEdit3. A missing
      // component stays null through the cast and is caught by the next check.
      auto* sufixo = dynamic_cast<ui::Label*>(campo->Owner()->FindComponent("lbl" + campo->Name() + "Sufixo"));
      ASSERT_NE(sufixo, nullptr) << campo->Name();
      EXPECT_EQ(sufixo->Caption(), "%");
    }
    d.Cancela();
  });
}

}  // namespace
