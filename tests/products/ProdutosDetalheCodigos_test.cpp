// The code fields of the product detail form: a code found, silenced,
// refused or warned about, the family typed on a new or an existing product,
// and the tax type of the fiscal classification, on the library loaded in
// process with the database stand-in and the scripted Interaction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProdutosFixture.h"
#include "framework/C_PesquisaGlobal.h"
#include "framework/C_PesquisaGlobal2.h"
#include "platform/ui/Dispatch.h"
#include "products/U_ProdutosDetalhe.h"

namespace {

using testsupport::ProdutosFixture;

// Types codes into the edits of the product detail form, leaves them, and compares the product
// row, the messages and the focus with tables of cases. The constructor seeds lookup rows both
// usable and unusable, so that a code can be found, refused or left out of a list. A test opens
// the list with AbreLista and works inside the lambda given to Altera or to a scripted modal step.
// Answers and dialog steps are queued in script before the action that uses them, and its records
// are cleared just before the step under test. The lambdas finish by cancelling the product's
// edit, so typed values are not posted.
class CodigosDetalhe : public ProdutosFixture {
 protected:
  CodigosDetalhe() {
    // Order matters where rows build on each other: address 3 names warehouse 11 and chamber 2,
    // both inserted by earlier statements. Several rows exist only to be rejected: layout 2 and
    // yield group 6 have ATIVO 0, and chamber 6 has its only address in warehouse 11, while the
    // stock row added here for material 1 is in warehouse 10.
    for (const char* sql : {
             "INSERT INTO KAVRO_FIS.CLASSIFICACAO_FISCAL (ID_CLASSIFICACAO_FISCAL, CODIGO_CLASSIFICACAO, CODIGO_NCM, "
             "DESCRICAO, CODIGO_TIPO_TRIBUTACAO) VALUES (31, '0201', '02013000', 'Carnes desossadas', 1)",
             "INSERT INTO KAVRO_FIS.CLASSIFICACAO_FISCAL (ID_CLASSIFICACAO_FISCAL, CODIGO_CLASSIFICACAO, CODIGO_NCM, "
             "DESCRICAO, CODIGO_TIPO_TRIBUTACAO) VALUES (32, '0206', '02062990', 'Miudezas', 2)",
             "INSERT INTO KAVRO_VEN.GRUPO_ICMS (SEQUENCIAL_GRUPO_ICMS, CODIGO_GRUPO_ICMS, DESCRICAO) VALUES (70, 7, 'CARNES')",
             "INSERT INTO KAVRO_FIS.TIPO_ITEM_EFD (ID_TIPO_ITEM_EFD, CODIGO_TIPO_EFD, DESCRICAO) VALUES (5, '04', 'PRODUTO ACABADO')",
             "INSERT INTO KAVRO_FIS.GENERO_ITEM (ID_GENERO_ITEM, CODIGO, DESCRICAO) VALUES (9, '02', 'CARNES E MIUDEZAS')",
             "INSERT INTO KAVRO_PEC.INSPECAO_FEDERAL (ID_INSPECAO_FEDERAL, CODIGO_INSPECAO, DESCRICAO) VALUES (3, '1234', 'SIF 1234')",
             "INSERT INTO KAVRO_VEN.EMBALAGEM (ID_EMBALAGEM, DESCRICAO, PESO) VALUES (4, 'CAIXA PAPELAO', 1.5)",
             "INSERT INTO KAVRO_PCP.FICHA_TECNICA (ID_FICHA_TECNICA, CODIGO_FICHA_TECNICA, TIPO, DESCRICAO, CAMINHO_DOCUMENTO) "
             "VALUES (40, 400, 'P', 'FICHA PICANHA', 'C:\\fichas\\picanha.pdf')",
             "INSERT INTO KAVRO_MAT.CAMARA (ID_CAMARA, CODIGO_CAMARA, DESCRICAO) VALUES (1, 5, 'CAMARA 5')",
             "INSERT INTO KAVRO_MAT.CAMARA (ID_CAMARA, CODIGO_CAMARA, DESCRICAO) VALUES (2, 6, 'CAMARA SEM ESTOQUE')",
             "UPDATE KAVRO_MAT.ENDERECO_ALMOXARIFADO SET ID_CAMARA = 1, BUSCA = 'A01' WHERE ID_ENDERECO_ALMOXARIFADO = 1",
             "UPDATE KAVRO_MAT.ENDERECO_ALMOXARIFADO SET ID_CAMARA = 1, BUSCA = 'B01' WHERE ID_ENDERECO_ALMOXARIFADO = 2",
             "INSERT INTO KAVRO_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA) VALUES (11, 'EXPEDICAO', 1)",
             "INSERT INTO KAVRO_MAT.ENDERECO_ALMOXARIFADO (ID_ENDERECO_ALMOXARIFADO, CODIGO_ALMOXARIFADO, ID_CAMARA, "
             "DESCRICAO, BUSCA, ATIVO) VALUES (3, 11, 2, 'RUA C', 'C01', 1)",
             "INSERT INTO KAVRO_MAT.ESTOQUE (CODIGO_ALMOXARIFADO, CODIGO_MATERIAL, ATIVO) VALUES (10, 1, 1)",
             "INSERT INTO KAVRO_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, ATIVO) VALUES (1, 'CAIXA 30KG', 1)",
             "INSERT INTO KAVRO_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, ATIVO) VALUES (2, 'ANTIGA', 0)",
             "INSERT INTO KAVRO_PCP.GRUPO (ID_GRUPO, CODIGO_GRUPO, DESCRICAO, ATIVO) VALUES (1, 5, 'DESOSSA', 1)",
             "INSERT INTO KAVRO_PCP.GRUPO (ID_GRUPO, CODIGO_GRUPO, DESCRICAO, ATIVO) VALUES (2, 6, 'ABATE', 0)",
             "INSERT INTO KAVRO_MAT.IDENTIFICACAO (CODIGO_IDENTIFICACAO, DESCRICAO) VALUES (1, 'RESFRIADO')",
             "UPDATE KAVRO_MAT.GRUPO SET ATIVO = 0 WHERE CODIGO_GRUPO = 2",
             // Chamber and address are typed only with automatic addressing.
             "UPDATE KAVRO_VEN.PRODUTO SET ENDERECAR_AUTOMATICAMENTE = 1 WHERE SEQUENCIAL_PRODUTO = 901",
         })
      lib.Exec(sql);
  }
};

// Each code typed into its edit and the focus moved on: one column of the
// row afterwards, the message and whether the focus stayed on the edit.
TEST_F(CodigosDetalhe, EachCodeFieldReadsItsDescriptionsOrSaysWhyNot) {
  struct Caso {
    const char* edit;
    // The query field behind the edit. The test writes it directly instead of sending keystrokes,
    // so it must be the field that the exit step of the edit reads.
    const char* campo;
    const char* valor;
    // The column read after the exit; often not the typed one. Typing 0206 into
    // CODIGO_CLASSIFICACAO_FISCAL, for instance, is checked once through its description and once
    // through ID_CLASSIFICACAO_FISCAL, which must read 32.
    const char* coluna;
    // Compared as text: an id reads "32", and a column that was cleared reads as an empty string.
    const char* esperado;
    // nullptr demands that no message at all appears; otherwise exactly one must appear, with this
    // text.
    const char* mensagem;
    // True when the exit step keeps the user on the edit. The loop then empties the field and
    // leaves again, so a wrong value here also disturbs the cases that follow.
    bool ficaNoCampo;
  };
  // The cases share one product record and run in this order, without a cancel between them. Sheet
  // 401 expects ID_FICHA_TECNICA 40 because the case for sheet 400 stored it. Chamber 5 comes a
  // second time because the refused chamber 6 leaves the chamber empty, and the address cases need
  // one. Keep this in mind when moving or inserting a row.
  const Caso casos[] = {
      {"edtAlmoxarifado", "CODIGO_ALMOXARIFADO", "10", "DESCRICAO_ALMOXARIFADO", "CAMARA FRIA", nullptr, false},
      {"edtAlmoxarifado", "CODIGO_ALMOXARIFADO", "99", "CODIGO_ALMOXARIFADO", "",
       "Almoxarifado não cadastrado ou inativo no Sistema!", true},
      {"edtTesteiraPadrao", "ID_LAYOUT_TEST_PADRAO", "1", "DESCRICAO_TESTEIRA_PADRAO", "CAIXA 30KG", nullptr, false},
      {"edtTesteiraPadrao", "ID_LAYOUT_TEST_PADRAO", "2", "ID_LAYOUT_TEST_PADRAO", "2",
       "Layout de Etiqueta não encontrado no Sistema!", true},
      {"EdtID_LAYOUT_ETQ_INTERNA", "ID_LAYOUT_ETQ_INTERNA", "2", "ID_LAYOUT_ETQ_INTERNA", "2",
       "Layout de Etiqueta Interna não encontrado no Sistema!", true},
      {"DBEdit37", "CODIGO_GRUPO_RENDIMENTO", "5", "DESCRICAO_GRUPO_RENDIMENTO", "DESOSSA", nullptr, false},
      {"DBEdit37", "CODIGO_GRUPO_RENDIMENTO", "6", "CODIGO_GRUPO_RENDIMENTO", "",
       "Atenção! Família Rendimento Inativa no sistema!", true},
      {"edtCategoriaSIF", "ID_CATEGORIA_SIF", "77", "ID_CATEGORIA_SIF", "77",
       "Atenção! Categoria SIF não localizada. Por favor verifique.", false},
      {"edtIdentificacao", "CODIGO_IDENTIFICACAO", "1", "DESCRICAO_IDENTIFICACAO", "RESFRIADO", nullptr, false},
      {"edtIdentificacao", "CODIGO_IDENTIFICACAO", "8", "DESCRICAO_IDENTIFICACAO", "", nullptr, false},
      {"edtGrupoProduto", "CODIGO_GRUPO", "2", "CODIGO_GRUPO", "2", "ATENÇÃO: O grupo informado não está ativo !",
       false},
      {"edtGrupoProduto", "CODIGO_GRUPO", "1", "GRUPO", "CORTES", nullptr, false},
      {"edtGrupoProduto", "CODIGO_GRUPO", "0", "GRUPO", "", nullptr, false},
      {"edtUnidadeVenda", "CODIGO_UNIDADE_MEDIDA", "CX", "CODIGO_UNIDADE_MEDIDA", "CX", nullptr, false},
      {"edtUnidadeVenda", "CODIGO_UNIDADE_MEDIDA", "ZZ", "CODIGO_UNIDADE_MEDIDA", "", nullptr, false},
      {"DBEdit16", "CODIGO_CLASSIFICACAO_FISCAL", "0206", "DESCRICAO_CLASSIFICACAO", "MIUDEZAS", nullptr, false},
      {"DBEdit16", "CODIGO_CLASSIFICACAO_FISCAL", "0206", "ID_CLASSIFICACAO_FISCAL", "32", nullptr, false},
      {"DBEdit16", "CODIGO_CLASSIFICACAO_FISCAL", "9999", "DESCRICAO_CLASSIFICACAO", "", nullptr, false},
      {"dbGrpICMS", "CODIGO_GRUPO_ICMS", "7", "SEQUENCIAL_GRUPO_ICMS", "70", nullptr, false},
      {"edtEFDTipo", "CODIGO_TIPO_EFD", "04", "ID_TIPO_ITEM_EFD", "5", nullptr, false},
      {"edtEFDGenero", "CODIGO_GENERO", "02", "DESC_GENERO", "CARNES E MIUDEZAS", nullptr, false},
      {"DBEdit25", "CODIGO_INSPECAO", "1234", "ID_INSPECAO_FEDERAL", "3", nullptr, false},
      {"DBEdit7", "ID_EMBALAGEM", "4", "DESCRICAO_PESO_EMBALAGEM", " 1.500 (CAIXA PAPELAO)", nullptr, false},
      {"edtFichaTecnica", "CODIGO_FICHA_TECNICA", "400", "ID_FICHA_TECNICA", "40", nullptr, false},
      // An unknown sheet empties the description and keeps the product's sheet.
      {"edtFichaTecnica", "CODIGO_FICHA_TECNICA", "401", "DESCRICAO_FICHA_TECNICA", "", nullptr, false},
      {"edtFichaTecnica", "CODIGO_FICHA_TECNICA", "401", "ID_FICHA_TECNICA", "40", nullptr, false},
      {"edtFichaTecnica", "CODIGO_FICHA_TECNICA", "", "CAMINHO_DOCUMENTO", "", nullptr, false},
      // Only the chambers of the material's stock warehouses count.
      {"edtCamara", "CODIGO_CAMARA", "5", "DESCRICAO_CAMARA", "CAMARA 5", nullptr, false},
      {"edtCamara", "CODIGO_CAMARA", "6", "CODIGO_CAMARA", "", "Câmara não localizada para o almoxarifado padrão!",
       true},
      {"edtCamara", "CODIGO_CAMARA", "5", "DESCRICAO_CAMARA", "CAMARA 5", nullptr, false},
      {"edtEnderecoAlmoxarifado", "CODIGO_ENDERECO", "A01", "ID_ENDERECO_ALMOXARIFADO", "1", nullptr, false},
      // An inactive address, and one of another warehouse, are not the
      // material's: the address is cleared (this exit does not hold the focus).
      {"edtEnderecoAlmoxarifado", "CODIGO_ENDERECO", "B01", "ID_ENDERECO_ALMOXARIFADO", "",
       "Endereço não cadastrado no Sistema ou não pertence ao Almoxarifado cadastrado no Material, ou não está "
       "ativo! Verifique!",
       false},
      {"edtEnderecoAlmoxarifado", "CODIGO_ENDERECO", "C01", "CODIGO_ENDERECO", "",
       "Endereço não cadastrado no Sistema ou não pertence ao Almoxarifado cadastrado no Material, ou não está "
       "ativo! Verifique!",
       false},
  };
  // The employee gets the tare right because the packing edit DBEdit7 is read-only without it, and
  // one case types packing 4 there.
  lib.Exec("INSERT INTO KAVRO_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, PERMITE_ALTERAR_TARA_PRODUTO) "
           "VALUES (1, 'TESTE', 'KAVRO_TESTE', 1)");
  AbreLista();
  Altera(1, [&](TF_ProdutosDetalhe& d) {
    data::Query& p = d.Produto();
    for (const Caso& c : casos) {
      SCOPED_TRACE(std::string(c.edit) + " " + c.valor);
      ui::DBEdit* e = d.CampoCodigo(c.edit);
      ASSERT_NE(e, nullptr);
      // The edit can lie on nested pages. Each tab sheet above it is made the active one, from the
      // inside out, so that the edit can take the focus asserted next.
      for (ui::Control* x = e->Parent(); x != nullptr; x = x->Parent())
        if (auto* aba = dynamic_cast<ui::TabSheet*>(x)) aba->PageControl()->SetActivePage(aba);
      ASSERT_TRUE(ui::user::Focus(*e));
      // The record stays in edit from one case to the next, so Edit is called only when it is
      // merely being browsed.
      if (p.State() == data::dsBrowse) p.Edit();
      // Set while the edit has the focus: the move to DBEdit8 below is then what runs the exit
      // step on this value.
      p.FieldByName(c.campo).SetAsString(c.valor);
      // Cleared after the value is set, so the messages counted below come from the exit step
      // alone.
      script.ClearRecords();
      // The result is not asserted, since a refused code is expected to keep the focus; that is
      // compared further down with ficaNoCampo.
      ui::user::Focus(*d.DBEdit8);
      EXPECT_EQ(p.FieldByName(c.coluna).AsString(), c.esperado);
      if (c.mensagem == nullptr) {
        EXPECT_TRUE(script.Messages().empty()) << script.LastMessage().text;
      } else {
        // An assertion that stops the lambda, because the next line indexes the first message.
        ASSERT_EQ(script.Messages().size(), 1u);
        EXPECT_EQ(script.Messages()[0].text, c.mensagem);
      }
      EXPECT_EQ(d.ActiveControl() == e, c.ficaNoCampo);
      if (c.ficaNoCampo) {
        // A refused code would hold the focus again. With the field emptied the edit must let go,
        // which both checks that an empty code is accepted and frees the form for the next case.
        p.FieldByName(c.campo).Clear();
        ASSERT_TRUE(ui::user::Focus(*d.DBEdit8));
      }
    }
    // The address list, and an address typed, need a chamber first.
    p.FieldByName("CODIGO_CAMARA").Clear();
    // The chamber is now empty, so the button of the address edit must report that and move the
    // focus to edtCamara instead of opening a list.
    script.ClearRecords();
    ui::user::Click(*d.BotaoCodigo("edtEnderecoAlmoxarifado"));
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text, "Atenção! Informe uma Câmara!");
    EXPECT_EQ(d.ActiveControl(), d.edtCamara);
    ASSERT_TRUE(ui::user::Focus(*d.CampoCodigo("edtEnderecoAlmoxarifado")));
    // A01 was accepted earlier with chamber 5, so the refusal here can only be due to the missing
    // chamber. The exit step has its own wording, different from that of the button.
    p.FieldByName("CODIGO_ENDERECO").SetAsString("A01");
    script.ClearRecords();
    ui::user::Focus(*d.DBEdit8);
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text, "Atenção! É necessário informar a Câmara!");
    EXPECT_EQ(d.ActiveControl(), d.edtCamara);
    p.Cancel();
  });
}

// The certificate description is for tax type 1 only; any other type, or a
// classification that does not exist, hides it and unticks the IPI box.
TEST_F(CodigosDetalhe, TheTaxTypeOfTheClassificationShowsTheCertificateDescription) {
  struct Caso {
    const char* codigo;
    bool painel;
    // The expected value of the IPI box after the exit: "1" is left ticked, "0" unticked.
    const char* destaca;
  };
  // The seeded 0201 has tax type 1 and keeps panel and tick; 0206 has type 2 and loses both; 9999
  // has no row and must end like 0206.
  const Caso casos[] = {{"0201", true, "1"}, {"0206", false, "0"}, {"9999", false, "0"}};
  AbreLista();
  Altera(1, [&](TF_ProdutosDetalhe& d) {
    data::Query& p = d.Produto();
    // The pages are chosen before the loop because DBEdit16 has to accept the focus in every pass.
    d.PageControl2->SetActivePage(d.tabFiscal);
    d.PageControl1->SetActivePage(d.tabFaturamento);
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.codigo);
      // Ticked again in each pass. Otherwise the 0 left by 0206 would already satisfy 9999, and
      // that case would pass even if the exit step did nothing.
      p.FieldByName("DESTACA_IPI_BASE_CALCULO_ICMS").SetAsInteger(1);
      ASSERT_TRUE(ui::user::Focus(*d.DBEdit16));
      p.FieldByName("CODIGO_CLASSIFICACAO_FISCAL").SetAsString(c.codigo);
      ui::user::Focus(*d.DBEdit8);
      EXPECT_EQ(d.Panel4->Visible(), c.painel);
      EXPECT_EQ(p.FieldByName("DESTACA_IPI_BASE_CALCULO_ICMS").AsString(), c.destaca);
    }
    p.Cancel();
  });
}

// A family typed on a new product brings its defaults, each with its exit
// step (the sale unit's asks to equal the print unit); on an existing
// product only its name. F3 on the packing edit does nothing while its
// button is off (no tare right).
TEST_F(CodigosDetalhe, AFamilyOnANewProductBringsItsDefaultsOnAnExistingOneOnlyItsName) {
  // The family has its defaults filled in, because one that lacks a default can open the
  // completion dialog, which this test does not script. Type 5 and ICMS group 70 point to rows
  // seeded by the constructor, so their descriptions can be checked as well as the codes.
  lib.Exec("INSERT INTO KAVRO_MAT.FAMILIA (CODIGO_FAMILIA, NOME, CODIGO_IDENTIFICACAO, CODIGO_MARCA, "
           "CODIGO_UNIDADE_MEDIDA, CODIGO_ALMOXARIFADO, ID_TIPO_ITEM_EFD, SEQUENCIAL_LINHA, SEQUENCIAL_GRUPO_ICMS, "
           "ESPECIE_VOLUME) VALUES (3, 'SUINOS', 1, 1, 'CX', 10, 5, 1, 70, 'FD')");
  struct Caso {
    const char* nome;
    bool novo;
    // The button pressed on the question about equal units; 0 queues no answer, for the case where
    // no question may come.
    int resposta;
    // The expected CODIGO_UNIDADE_PESO: CX when it is made equal to the family's sale unit, empty
    // when the user declines on a new product, and KG when an existing product keeps its own.
    const char* unidadeImpressao;
  };
  const Caso casos[] = {
      {"new, equal the units", true, ui::mrOk, "CX"},
      {"new, keep the units apart", true, ui::mrCancel, ""},
      {"existing", false, 0, "KG"},
  };
  TF_Produtos& lista = AbreLista();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The expectations live inside the modal handler. If the form never opened they would not run
    // and the case would pass unnoticed, so the flag is checked after the click.
    bool aberto = false;
    // Registered before the click at the end of the loop, since that click opens the form and the
    // handler runs during it.
    script.OnModal("F_ProdutosDetalhe", [&](ui::Form& f) {
      aberto = true;
      auto& d = static_cast<TF_ProdutosDetalhe&>(f);
      data::Query& p = d.Produto();
      // Gives the existing product a known print unit, so that the later check for KG shows the
      // family did not touch it.
      if (!c.novo) p.FieldByName("CODIGO_UNIDADE_PESO").SetAsString("KG");
      EXPECT_EQ(d.DBEdit3->ReadOnly(), !c.novo);
      EXPECT_EQ(d.BotaoCodigo("DBEdit3")->Enabled(), c.novo);
      EXPECT_EQ(d.DBRGTipoClassificacao->ReadOnly(), !c.novo);
      script.ClearRecords();
      // Queued before the focus leaves edtFamilia, because the question is asked during that exit.
      if (c.resposta != 0) script.Answer(c.resposta);
      ASSERT_TRUE(ui::user::Focus(*d.edtFamilia));
      p.FieldByName("CODIGO_FAMILIA").SetAsInteger(3);
      ui::user::Focus(*d.DBEdit8);
      EXPECT_EQ(p.FieldByName("FAMILIA").AsString(), "SUINOS");
      // The existing product still shows its own KG although family 3 has CX; the checks below
      // likewise find its warehouse, type and ICMS descriptions empty and its volume kind
      // unchanged at CX.
      EXPECT_EQ(p.FieldByName("CODIGO_UNIDADE_MEDIDA").AsString(), c.novo ? "CX" : "KG");
      EXPECT_EQ(p.FieldByName("CODIGO_UNIDADE_PESO").AsString(), c.unidadeImpressao);
      EXPECT_EQ(p.FieldByName("DESCRICAO_ALMOXARIFADO").AsString(), c.novo ? "CAMARA FRIA" : "");
      EXPECT_EQ(p.FieldByName("DESC_TIPO_EFD").AsString(), c.novo ? "PRODUTO ACABADO" : "");
      EXPECT_EQ(p.FieldByName("DESCRICAO_GRUPO_ICMS").AsString(), c.novo ? "CARNES" : "");
      EXPECT_EQ(p.FieldByName("ESPECIE_VOLUME").AsString(), c.novo ? "FD" : "CX");
      // The question comes only on a new product.
      EXPECT_EQ(script.Messages().size(), c.novo ? 1u : 0u);
      // An empty text means the queued answer was really consumed, not just that one message
      // appeared.
      EXPECT_EQ(script.Unused(), "");

      d.PageControl2->SetActivePage(d.TabFichaTecnica);
      d.pgMovimentacao->SetActivePage(d.tabTaras);
      EXPECT_FALSE(d.BotaoCodigo("DBEdit7")->Enabled());
      ASSERT_TRUE(ui::user::Focus(*d.DBEdit7));
      script.ClearRecords();
      // 114 is the key code of F3. The button was checked as disabled above, so no dialog may be
      // recorded.
      ui::user::Key(*d.DBEdit7, 114);
      EXPECT_TRUE(script.ModalForms().empty());
      p.Cancel();
    });
    if (c.novo) {
      ui::user::Click(*lista.B_Novo);
    } else {
      // B_Altera opens the current row of the list, so the cursor is first placed on product 1;
      // B_Novo needs no such step.
      ASSERT_TRUE(lista.Q_Produto->Locate("CODIGO_PRODUTO", core::Variant(1)));
      ui::user::Click(*lista.B_Altera);
    }
    EXPECT_TRUE(aberto);
  }
}

// The chamber list offers the chambers of the material's stock warehouses
// and needs the default warehouse; the address list, the active addresses
// of the chamber there. The chosen code goes through the exit step.
TEST_F(CodigosDetalhe, TheChamberAndAddressListsKeepToTheMaterialsWarehouses) {
  AbreLista();
  Altera(1, [&](TF_ProdutosDetalhe& d) {
    data::Query& p = d.Produto();
    d.PageControl2->SetActivePage(d.TabFichaTecnica);
    d.pgMovimentacao->SetActivePage(d.tabEstocagem);
    // The default warehouse is still empty at this point, so this first click must end in a
    // message without any dialog.
    script.ClearRecords();
    ui::user::Click(*d.BotaoCodigo("edtCamara"));
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text, "É necessário informar o Almoxarifado Padrâo!");
    EXPECT_TRUE(script.ModalForms().empty());

    p.FieldByName("CODIGO_ALMOXARIFADO").SetAsInteger(10);
    std::vector<std::string> lista;
    // Shared by both lookups. It empties the list first, so that the second dialog does not add to
    // the first one's codes, then walks the query to its end. The return to the first row matters:
    // mrOk takes the row where the cursor stands.
    auto escolhe = [&lista](ui::Form& f) {
      auto& g = static_cast<TF_PesquisaGlobal2&>(f);
      lista.clear();
      for (g.Query->First(); !g.Query->Eof(); g.Query->Next()) lista.push_back(g.Query->Fields()[0].AsString());
      g.Query->First();
      g.SetModalResult(ui::mrOk);
    };
    script.OnModal("F_PesquisaGlobal2", escolhe);
    ui::user::Click(*d.BotaoCodigo("edtCamara"));
    // Chamber 6 is missing because it is reached only through warehouse 11, where the material has
    // no seeded stock.
    EXPECT_EQ(lista, std::vector<std::string>{"5"});
    EXPECT_EQ(p.FieldByName("DESCRICAO_CAMARA").AsString(), "CAMARA 5");

    // Registered anew for the second dialog. The address lookup depends on the chamber chosen just
    // before, so the two clicks cannot change places.
    script.OnModal("F_PesquisaGlobal2", escolhe);
    ui::user::Click(*d.BotaoCodigo("edtEnderecoAlmoxarifado"));
    // B01 lies in the same chamber but is inactive, and C01 belongs to chamber 6, which leaves
    // A01.
    EXPECT_EQ(lista, std::vector<std::string>{"A01"});
    EXPECT_EQ(p.FieldByName("DESCRICAO_ENDERECO").AsString(), "RUA A");
    EXPECT_EQ(script.Unused(), "");
    p.Cancel();
  });
}

// Each lookup button opens its own dialog: the list it offers (first column)
// and, in the dialog of the marked SQL, the field searched by default.
TEST_F(CodigosDetalhe, EachLookupButtonOpensItsDialogWithItsList) {
  // Inserted as 9 and then 3, while the case expects 3 and then 9: the list must come sorted, not
  // in the order of insertion.
  lib.Exec("INSERT INTO KAVRO_VEN.CATEGORIA_SIF (ID_CATEGORIA_SIF, DESCRICAO, ATIVO) VALUES (9, 'BOVINOS', 1)");
  lib.Exec("INSERT INTO KAVRO_VEN.CATEGORIA_SIF (ID_CATEGORIA_SIF, DESCRICAO, ATIVO) VALUES (3, 'AVES', 1)");
  struct Caso {
    const char* edit;
    const char* dialogo;
    std::vector<std::string> lista;
    // It also selects the form class the handler casts to, so it has to agree with dialogo: a text
    // goes with F_PesquisaGlobal2, nullptr with F_PesquisaGlobal.
    const char* campoPadrao;  //!< nullptr: the dialog of the first generation
  };
  // Layout 2 is inactive and must not be offered, so the five layout lookups share this one-item
  // list.
  const std::vector<std::string> layouts = {"1"};
  const Caso casos[] = {
      {"edtIdioma", "F_PesquisaGlobal2", {"1", "2"}, "Descrição"},
      {"edtCategoriaSIF", "F_PesquisaGlobal2", {"3", "9"}, "Descrição"},
      {"edtTesteiraPadrao", "F_PesquisaGlobal2", layouts, "Descrição"},
      {"edtTesteiraSecundaria", "F_PesquisaGlobal2", layouts, "Descrição"},
      {"EdtID_LAYOUT_ETQ_INTERNA", "F_PesquisaGlobal2", layouts, "Descrição"},
      {"edtInternaSecundaria", "F_PesquisaGlobal2", layouts, "Descrição"},
      {"edtEtiquetaPallet", "F_PesquisaGlobal2", layouts, "Descrição"},
      {"DBEdit16", "F_PesquisaGlobal2", {"0201", "0206"}, "Descrição"},
      {"DBEdit37", "F_PesquisaGlobal", {"DESOSSA"}, nullptr},
      {"edtFichaTecnica", "F_PesquisaGlobal", {"FICHA PICANHA"}, nullptr},
  };
  AbreLista();
  Altera(1, [&](TF_ProdutosDetalhe& d) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.edit);
      std::vector<std::string> lista;
      std::string campo;
      // The two dialogs are different classes, but both expose a query, so the walk that collects
      // the first column is written once for both.
      auto anota = [&](data::Query& q) {
        for (q.First(); !q.Eof(); q.Next()) lista.push_back(q.Fields()[0].AsString());
      };
      if (c.campoPadrao != nullptr) {
        script.OnModal(c.dialogo, [&](ui::Form& f) {
          auto& g = static_cast<TF_PesquisaGlobal2&>(f);
          anota(*g.Query);
          campo = g.ComboBox1->Text();
          // Cancelled so that no choice reaches the product and each lookup starts from the same
          // record.
          g.SetModalResult(ui::mrCancel);
        });
      } else {
        script.OnModal(c.dialogo, [&](ui::Form& f) {
          auto& g = static_cast<TF_PesquisaGlobal&>(f);
          anota(*g.Query);
          g.SetModalResult(ui::mrCancel);
        });
      }
      ui::SpeedButton* b = d.BotaoCodigo(c.edit);
      // The same climb as for the edits: the pages around the button are activated before it is
      // clicked.
      for (ui::Control* x = b->Parent(); x != nullptr; x = x->Parent())
        if (auto* aba = dynamic_cast<ui::TabSheet*>(x)) aba->PageControl()->SetActivePage(aba);
      ui::user::Click(*b);
      // Anything left unused would mean the button opened no dialog of the expected name.
      EXPECT_EQ(script.Unused(), "");
      EXPECT_EQ(lista, c.lista);
      if (c.campoPadrao != nullptr) {
        EXPECT_EQ(campo, c.campoPadrao);
      }
    }
    d.Produto().Cancel();
  });
}

// F3 opens a lookup only through an enabled button: without the research
// right, or for the print unit of an existing product, it opens nothing.
TEST_F(CodigosDetalhe, F3OpensALookupOnlyThroughAnEnabledButton) {
  struct Caso {
    // Written to PESQUISA_DESENVOLVIMENTO for the pass: 1 grants the research right, 0 takes it
    // away.
    int pd;
    const char* edit;
    bool abre;
  };
  // The first two cases differ only in the right, which isolates its effect on edtMarca. The third
  // has the right, yet DBEdit3 stays shut because the product already exists.
  const Caso casos[] = {{1, "edtMarca", true}, {0, "edtMarca", false}, {1, "DBEdit3", false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.pd) + " " + c.edit);
    // Changed before the list opens, so that the list and the detail form start under the right of
    // this case.
    lib.Exec("UPDATE KAVRO_VEN.PERMISSAO_PRODUTO SET PESQUISA_DESENVOLVIMENTO = " + std::to_string(c.pd));
    AbreLista();
    Altera(1, [&](TF_ProdutosDetalhe& d) {
      ui::DBEdit* e = d.CampoCodigo(c.edit);
      // Scripted only where a dialog is expected; a step left over in the other cases would fail
      // the check for unused steps below.
      if (c.abre) script.OnModal("F_PesquisaGlobal", [](ui::Form& f) { f.SetModalResult(ui::mrCancel); });
      script.ClearRecords();
      ASSERT_TRUE(ui::user::Focus(*e));
      ui::user::Key(*e, 114);
      EXPECT_EQ(script.ModalForms().size(), c.abre ? 1u : 0u);
      d.Produto().Cancel();
    });
    EXPECT_EQ(script.Unused(), "");
    // Frees the list so that the next pass opens a new one under its own right.
    F_Produtos->Free();
  }
}

// A family lacking one of its defaults opens for completion when the user
// has the research right; without it the product goes on.
TEST_F(CodigosDetalhe, AnIncompleteFamilyOpensForCompletionOnlyWithTheResearchRight) {
  // The pass without the right comes last because it leaves its dialog step unconsumed; no later
  // pass then has to deal with it.
  for (const int pd : {1, 0}) {
    SCOPED_TRACE(pd);
    lib.Exec("UPDATE KAVRO_VEN.PERMISSAO_PRODUTO SET PESQUISA_DESENVOLVIMENTO = " + std::to_string(pd));
    AbreLista();
    // Declared outside the lambda so that the recorded dialogs can be compared once Altera has
    // returned.
    std::vector<std::string> formas;
    Altera(2, [&](TF_ProdutosDetalhe& d) {
      data::Query& p = d.Produto();
      // Queued in both passes. With the right the step is consumed; without it the step must
      // remain, and the check on Unused expects exactly that.
      script.OnModal("F_Familia_Detalhe", [](ui::Form&) {});
      script.ClearRecords();
      p.FieldByName("CODIGO_FAMILIA").SetAsInteger(1);
      // The exit handler is called directly instead of moving the focus, so the test does not
      // depend on the page that holds the edit.
      d.edtFamiliaExit(d.edtFamilia);
      formas = script.ModalForms();
      // Holds in both passes: the family's name is filled in whether or not the completion dialog
      // opened.
      EXPECT_EQ(p.FieldByName("FAMILIA").AsString(), "BOVINOS");
      p.Cancel();
    });
    EXPECT_EQ(formas, pd == 1 ? std::vector<std::string>{"F_Familia_Detalhe"} : std::vector<std::string>{});
    if (pd == 0) { EXPECT_EQ(script.Unused(), "1 step(s) for F_Familia_Detalhe; "); }
    F_Produtos->Free();
  }
}

}  // namespace
