// The family register on the library loaded in process: the completion check
// the product form runs, the save check of the required data, the exit steps
// of the code fields and the webhook post of a family save.
#include "products/U_Familia.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WebhookFixture.h"
#include "framework/U_Erro.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dispatch.h"

namespace {

// Fixture for the family register: it seeds the lookup rows and one complete family, hands out the
// list form through Lista() and reads stored columns back through Familia(). The tests register a
// handler for the modal edit form first and only then call the list method that opens it, because
// the handler does its typing and clicking while that call is still running. What was saved is
// then checked in the database, not in the form.
class Familias : public testsupport::WebhookProdutos {
 protected:
  Familias() {
    for (const char* sql : {
             "INSERT INTO KAVRO_MAT.IDENTIFICACAO (CODIGO_IDENTIFICACAO, DESCRICAO) VALUES (1, 'CARNE')",
             "INSERT INTO KAVRO_MAT.MARCA (CODIGO_MARCA, DESCRICAO) VALUES (1, 'MARCA UM')",
             "INSERT INTO KAVRO_FIS.TIPO_ITEM_EFD (ID_TIPO_ITEM_EFD, CODIGO_TIPO_EFD, DESCRICAO) VALUES (5, "
             "'04', 'PRODUTO ACABADO')",
             "INSERT INTO KAVRO_VEN.GRUPO_ICMS (SEQUENCIAL_GRUPO_ICMS, CODIGO_GRUPO_ICMS, DESCRICAO) VALUES "
             "(7, 70, 'TRIBUTADO')",
             "INSERT INTO KAVRO_VEN.LINHA (SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO) VALUES (2, 20, 'LINHA "
             "20')",
             // Family 1 (of the product fixture) lacks its data; family 3 has all of it.
             "INSERT INTO KAVRO_MAT.FAMILIA (CODIGO_FAMILIA, NOME, CODIGO_IDENTIFICACAO, CODIGO_MARCA, "
             "CODIGO_UNIDADE_MEDIDA, CODIGO_ALMOXARIFADO, ID_TIPO_ITEM_EFD, SEQUENCIAL_LINHA, "
             "SEQUENCIAL_GRUPO_ICMS, "
             "ESPECIE_VOLUME) VALUES (3, 'SUINOS', 1, 1, 'KG', 10, 5, 1, 7, 'CX')",
         })
      lib.Exec(sql);
  }

  // The form goes before the base fixture is torn down. Tests that free it themselves rely on
  // F_Familia being null again afterwards, both here and in Lista().
  void TearDown() override {
    if (F_Familia != nullptr) F_Familia->Free();
    WebhookProdutos::TearDown();
  }

  //! The list as the product form creates it: owned elsewhere, never shown.
  TF_Familia& Lista() {
    // Creates the form only while the global is null, so repeated calls within a case share one
    // form and its open dataset.
    if (F_Familia == nullptr) ui::CreateForm<TF_Familia>(&ui::App());
    return *F_Familia;
  }

  std::string Familia(int codigo, const char* coluna) {
    return Scalar(std::string("SELECT ") + coluna +
                  " FROM KAVRO_MAT.FAMILIA WHERE CODIGO_FAMILIA = " + std::to_string(codigo))
        .AsString();
  }
};

// The edit form opens only for an existing family that lacks one of the
// eight fields, reduced to the "Informações Iniciais" page; the user
// completes it there and nothing goes to the webhook integration.
TEST_F(Familias, OnlyAnIncompleteFamilyOpensForCompletionAndItsSavePostsNothing) {
  Configura("Familia");
  struct Caso {
    const char* nome;
    double codigo;
    bool abre;
  };
  // The order matters, since the cases share one database: family 3 must be tried as complete
  // before the third case empties one of its fields.
  for (const Caso& c : {Caso{"complete family", 3, false}, Caso{"unknown family", 99, false},
                        Caso{"one field missing", 3, true}, Caso{"several missing", 1, true}}) {
    SCOPED_TRACE(c.nome);
    // Tied to the case's name in the table above; renaming it there would leave family 3 complete
    // and the form would not open.
    if (std::string(c.nome) == "one field missing")
      lib.Exec("UPDATE KAVRO_MAT.FAMILIA SET ESPECIE_VOLUME = NULL WHERE CODIGO_FAMILIA = 3");
    script.ClearRecords();
    // Registered only where the form is expected, because a handler left over would show up in the
    // Unused() check below.
    if (c.abre)
      script.OnModal("F_Familia_Detalhe", [&](ui::Form& f) {
        auto& d = static_cast<TF_Familia_Detalhe&>(f);
        EXPECT_FALSE(d.B_Novo->Visible());
        EXPECT_FALSE(d.B_Novo->Enabled());
        EXPECT_FALSE(d.tabGeral->TabVisible());
        EXPECT_EQ(d.PageControl1->ActivePage(), d.tabInformacoesIniciais);
        for (ui::DBEdit* e : {d.DBEdit12, d.DBEdit2}) {
          EXPECT_TRUE(e->ReadOnly()) << e->Name();
          EXPECT_EQ(e->Color(), ui::clBtnFace) << e->Name();
        }
        // Complete it as a person would, the name changed too.
        d.MainTable->FieldByName("NOME").SetAsString("NOVO NOME");
        // Moving the focus to DBEdit2 after each entry runs the field's exit step, which turns the
        // code into its key: 04 becomes 5, 20 becomes 2 and 70 becomes 7, the values read back
        // after the save.
        for (auto [edit, texto] :
             std::vector<std::pair<ui::DBEdit*, const char*>>{{d.DBEdit4, "1"},
                                                              {d.DBEdit1, "1"},
                                                              {d.DBEdit6, "KG"},
                                                              {d.DBEdit5, "10"},
                                                              {d.edtTipoEFD, "04"},
                                                              {d.edtLinha, "20"},
                                                              {d.edtGrupoICMS, "70"},
                                                              {d.edtEspecieVolume, "CX"}}) {
          ui::user::Enter(*edit, texto);
          ui::user::Focus(*d.DBEdit2);
        }
        ui::user::Click(*d.B_Grava);
      });
    Lista().ValidarAbrirModoEdicao(c.codigo);
    EXPECT_EQ(script.ModalForms().size(), c.abre ? 1u : 0u);
    if (c.abre) {
      EXPECT_EQ(Familia(static_cast<int>(c.codigo), "ESPECIE_VOLUME"), "CX");
      EXPECT_EQ(Familia(static_cast<int>(c.codigo), "ID_TIPO_ITEM_EFD"), "5");
      EXPECT_EQ(Familia(static_cast<int>(c.codigo), "SEQUENCIAL_GRUPO_ICMS"), "7");
      EXPECT_EQ(Familia(static_cast<int>(c.codigo), "SEQUENCIAL_LINHA"), "2");
      EXPECT_EQ(Familia(static_cast<int>(c.codigo), "NOME"), "NOVO NOME");
    }
    EXPECT_EQ(script.Unused(), "");
    // The next case starts with a newly created list.
    F_Familia->Free();
  }
  // Counted after all the cases, so it covers both completions, although each also changed the
  // name, which in an ordinary edit does post.
  EXPECT_EQ(Pedidos(), 0);
}

// A new family from the list: the first missing field's message, in the
// table's order; with the product register switched off nothing is asked.
TEST_F(Familias, ASaveNamesTheFirstMissingFieldOnlyWithTheRegisterSwitchedOn) {
  // The fields are given by control name because the edit form does not exist until the modal
  // call. A null mensagem marks a save that must succeed.
  struct Caso {
    const char* nome;
    int ativa;
    std::vector<std::pair<const char*, const char*>> campos;
    const char* mensagem;
    const char* foco;
  };
  const Caso casos[] = {
      {"nothing typed",
       1,
       {},
       "Atenção! É Obrigatório informar a Identificação. Por favor verifique!",
       "DBEdit4"},
      {"up to the warehouse",
       1,
       {{"DBEdit4", "1"}, {"DBEdit1", "1"}, {"DBEdit6", "KG"}, {"DBEdit5", "10"}},
       "Atenção! É Obrigatório informar o Tipo EFD. Por favor verifique!",
       "edtTipoEFD"},
      {"all but the volume",
       1,
       {{"DBEdit4", "1"},
        {"DBEdit1", "1"},
        {"DBEdit6", "KG"},
        {"DBEdit5", "10"},
        {"edtTipoEFD", "04"},
        {"edtLinha", "20"},
        {"edtGrupoICMS", "70"}},
       "Atenção! É Obrigatório informar a Espécie Volume. Por favor verifique!",
       "edtEspecieVolume"},
      {"register switched off", 0, {}, nullptr, nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    lib.Exec("UPDATE KAVRO.CONFIG_KAVRO SET ATIVA_CAD_PRODUTO_SUPRIMENTO = " + std::to_string(c.ativa));
    TF_Familia& lista = Lista();
    lista.Q_Familia->Open();
    // Taken before the attempt, so that a refused save can be shown to have added no row.
    const std::string antes = Scalar("SELECT COUNT(*) FROM KAVRO_MAT.FAMILIA").AsString();
    script.ClearRecords();
    std::string foco;
    script.OnModal("F_Familia_Detalhe", [&](ui::Form& f) {
      auto& d = static_cast<TF_Familia_Detalhe&>(f);
      // A new family opens on the general page, unlike the completion mode, so the test has to
      // change pages itself.
      EXPECT_EQ(d.PageControl1->ActivePage(), d.tabGeral);
      d.PageControl1->SetActivePage(d.tabInformacoesIniciais);
      ui::user::Enter(*d.DBEdit2, "AVES");
      for (auto [edit, texto] : c.campos) {
        ui::user::Enter(*d.Find<ui::DBEdit>(edit), texto);
        ui::user::Focus(*d.DBEdit2);
      }
      ui::user::Click(*d.B_Grava);
      // Read before B_Sair is clicked, as leaving the form can move the focus away from the field
      // the refusal chose.
      if (d.ActiveControl() != nullptr) foco = d.ActiveControl()->Name();
      // After a successful save the handler just returns; only a refused one has to leave through
      // B_Sair, with the answer to its question queued before the click.
      if (c.mensagem == nullptr) return;
      script.Answer(ui::mrNo);  // the close question
      ui::user::Click(*d.B_Sair);
    });
    lista.B_NovoClick(lista.B_Novo);  // the list itself is never shown
    if (c.mensagem != nullptr) {
      // Stops here when there is no message, since the next line indexes the first one. The number
      // is left open because leaving the form asks a question as well.
      ASSERT_FALSE(script.Messages().empty());
      EXPECT_EQ(script.Messages()[0].text, c.mensagem);
      EXPECT_EQ(foco, c.foco);
      EXPECT_EQ(Scalar("SELECT COUNT(*) FROM KAVRO_MAT.FAMILIA").AsString(), antes);
    } else {
      // Only the name was typed, so the other three values must have been filled in for the new
      // row.
      EXPECT_EQ(Scalar("SELECT COUNT(*) FROM KAVRO_MAT.FAMILIA WHERE NOME = 'AVES' AND FORMA_COMPRA = 'PC' "
                       "AND IMPRIME_INVENTARIO = 1 AND CLASSIFICACAO_XYZ = 'X'")
                    .AsInteger(),
                1);
    }
    F_Familia->Free();
  }
}

// Each code typed into its field and the focus moved on: the columns the
// exit step writes, or its refusal.
TEST_F(Familias, TheCodeFieldsReadTheirDescriptionsOrRefuseAnUnknownCode) {
  struct Caso {
    const char* edit;
    const char* texto;
    std::vector<std::pair<const char*, const char*>> colunas;  // column, expected text
    const char* mensagem;
  };
  const Caso casos[] = {
      {"edtTipoEFD",
       "04",
       {{"ID_TIPO_ITEM_EFD", "5"}, {"DESCRICAO_TIPO_ITEM_EFD", "PRODUTO ACABADO"}},
       nullptr},
      {"edtTipoEFD",
       "99",
       {{"ID_TIPO_ITEM_EFD", ""}, {"DESCRICAO_TIPO_ITEM_EFD", ""}},
       "Tipo EFD não localizado!"},
      {"edtTipoEFD", "", {{"ID_TIPO_ITEM_EFD", ""}, {"DESCRICAO_TIPO_ITEM_EFD", ""}}, nullptr},
      {"edtGrupoICMS",
       "70",
       {{"SEQUENCIAL_GRUPO_ICMS", "7"}, {"DESCRICAO_GRUPO_ICMS", "TRIBUTADO"}},
       nullptr},
      {"edtGrupoICMS", "71", {{"SEQUENCIAL_GRUPO_ICMS", ""}}, "Grupo ICMS não localizado!"},
      {"DBEdit5", "10", {{"NOME_ALMOXARIFADO", "CAMARA FRIA"}}, nullptr},
      {"DBEdit5",
       "11",
       {{"CODIGO_ALMOXARIFADO", ""}, {"NOME_ALMOXARIFADO", ""}},
       "Almoxarifado não cadastrado ou inativo no Sistema!"},
      {"edtLinha", "20", {{"SEQUENCIAL_LINHA", "2"}, {"DESCRICAO_LINHA", "LINHA 20"}}, nullptr},
      {"edtLinha", "21", {{"SEQUENCIAL_LINHA", "0"}, {"DESCRICAO_LINHA", ""}}, nullptr},
      {"DBEdit4", "1", {{"DESCRICAO_IDENTIFICACAO", "CARNE"}}, nullptr},
      {"DBEdit6", "kg", {{"DESCRICAO_UNIDADE_MEDIDA", "QUILOGRAMA"}}, nullptr},
      {"DBEdit1", "2", {{"DESCRICAO_MARCA", ""}}, nullptr},
  };
  TF_Familia& lista = Lista();
  script.OnModal("F_Familia_Detalhe", [&](ui::Form& f) {
    auto& d = static_cast<TF_Familia_Detalhe&>(f);
    data::DataSet& ds = *d.MainTable;
    d.PageControl1->SetActivePage(d.tabInformacoesIniciais);
    for (const Caso& c : casos) {
      SCOPED_TRACE(std::string(c.edit) + " " + c.texto);
      // Forgets the messages of the previous case, so the count of one below belongs to this code
      // alone.
      script.ClearRecords();
      ui::user::Enter(*d.Find<ui::DBEdit>(c.edit), c.texto);
      ui::user::Focus(*d.DBEdit2);
      for (auto [coluna, valor] : c.colunas) EXPECT_EQ(ds.FieldByName(coluna).AsString(), valor) << coluna;
      if (c.mensagem == nullptr) {
        EXPECT_TRUE(script.Messages().empty());
      } else {
        // A failed ASSERT returns from the handler only, which would skip the remaining cases as
        // well as the Cancel and Close at its end.
        ASSERT_EQ(script.Messages().size(), 1u);
        EXPECT_EQ(script.Messages()[0].text, c.mensagem);
        // The refused code keeps the focus until it is emptied.
        ui::user::Enter(*d.Find<ui::DBEdit>(c.edit), "");
        ui::user::Focus(*d.DBEdit2);
      }
    }
    // Drops everything typed before closing, so none of the trial codes reaches family 3.
    ds.Cancel();
    d.Close();
  });
  lista.Q_Familia->Open();
  // B_AlteraClick edits the list's current row, so the family has to be located first.
  lista.Q_Familia->Locate("CODIGO_FAMILIA", core::Variant(3));
  lista.B_AlteraClick(lista.B_Altera);
  EXPECT_EQ(script.Unused(), "");
}

// A change of the name posts the family; a failed post rolls the save back
// with the reason and leaves the row in edit; a delete never posts.
TEST_F(Familias, ANameChangePostsTheFamilyAndAFailedPostRollsTheSaveBack) {
  Configura("Familia");
  TF_Familia& lista = Lista();
  lista.Q_Familia->Open();
  lista.Q_Familia->Locate("CODIGO_FAMILIA", core::Variant(3));
  script.OnModal("F_Familia_Detalhe", [&](ui::Form& f) {
    auto& d = static_cast<TF_Familia_Detalhe&>(f);
    d.PageControl1->SetActivePage(d.tabInformacoesIniciais);
    ui::user::Enter(*d.DBEdit10, "5");  // lead time only: not published
    ui::user::Click(*d.B_Grava);
  });
  lista.B_AlteraClick(lista.B_Altera);
  EXPECT_EQ(Pedidos(), 0);
  EXPECT_EQ(Familia(3, "LEAD_TIME"), "5");

  // The failing reply is set before the form opens; the handler replaces it with a good one
  // between its two saves.
  Responde(500, "fora do ar");
  std::string estado;
  script.OnModal("F_Familia_Detalhe", [&](ui::Form& f) {
    auto& d = static_cast<TF_Familia_Detalhe&>(f);
    ui::user::Enter(*d.DBEdit2, "SUINOS PREMIUM");
    ui::user::Click(*d.B_Grava);
    // Noted inside the handler, between the two saves, because the second one succeeds and ends
    // the edit.
    estado = d.MainTable->State() == data::dsEdit ? "edit" : "other";
    // The flag is still set after the rollback, so the second click posts again instead of saving
    // silently.
    EXPECT_EQ(d.EnviaWebHooks, "S");
    Responde(200, R"({"status":"OK","message":"Gravado"})");
    ui::user::Click(*d.B_Grava);
  });
  std::string erro;
  // The failed post is reported through the modal F_Erro while the edit form is still open, so its
  // handler must also be in place before B_AlteraClick.
  script.OnModal("F_Erro", [&](ui::Form& f) { erro = static_cast<TF_Erro&>(f).sMensagemTecnica; });
  script.ExpectError("Erro ao comunicar com o WebHooks");
  lista.B_AlteraClick(lista.B_Altera);
  // The technical message is the fixed sentence, a carriage return and the body of the failed
  // reply.
  EXPECT_EQ(erro, "Erro ao comunicar com o WebHooks \rfora do ar");
  EXPECT_EQ(estado, "edit");
  // One failed post and one accepted post; the lead time save added none.
  EXPECT_EQ(Pedidos(), 2);
  EXPECT_NE(Corpo().find("\"operacao\":\"update\""), std::string::npos);
  EXPECT_EQ(Familia(3, "NOME"), "SUINOS PREMIUM");

  script.Answer(ui::mrYes);
  lista.B_ExcluiClick(lista.B_Exclui);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM KAVRO_MAT.FAMILIA WHERE CODIGO_FAMILIA = 3").AsInteger(), 0);
  // Still the two posts of the name change, so the delete sent nothing.
  EXPECT_EQ(Pedidos(), 2);
}

}  // namespace
