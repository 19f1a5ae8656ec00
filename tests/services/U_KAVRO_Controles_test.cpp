// The control routines of U_KAVRO on a headless form.
#include <gtest/gtest.h>

#include "platform/core/Exceptions.h"
#include "platform/data/MemTable.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"
#include "services/U_KAVRO.h"
#include "support/ScriptedInteraction.h"

namespace {

// A form with two tabs; the description edit and its label are on the second.
class FormularioComAbas : public ::testing::Test {
 protected:
  // Leaves the table on an appended record that is not posted, with CODIGO filled and the other
  // two fields null. The form opens on the first tab, so the description edit starts out on a
  // hidden page.
  void SetUp() override {
    tabela.AddFieldDef("CODIGO", data::ftInteger);
    tabela.AddFieldDef("DESCRICAO", data::ftString, 40);
    tabela.AddFieldDef("DIAS_VALIDADE", data::ftInteger);
    tabela.CreateDataSet();
    tabela.Append();
    tabela.FieldByName("CODIGO").SetAsInteger(1);

    form = ui::CreateForm<ui::Form>(&ui::App());
    form->SetName("F_Teste");
    fonte = ui::New<ui::DataSourceComponent>(form, "DS", &tabela);
    paginas = ui::New<ui::PageControl>(form, "PageControl1");
    paginas->SetParent(form);
    aba1 = ui::New<ui::TabSheet>(form, "TabSheet1");
    aba1->SetPageControl(paginas);
    aba2 = ui::New<ui::TabSheet>(form, "TabSheet2");
    aba2->SetPageControl(paginas);
    codigo = ui::New<ui::DBEdit>(form, "DBEditCodigo");
    codigo->SetParent(aba1);
    codigo->SetDataSource(fonte);
    codigo->SetDataField("CODIGO");
    auto* grupo = ui::New<ui::GroupBox>(form, "GroupBox1");
    grupo->SetParent(aba2);
    rotulo = ui::New<ui::Label>(form, "LabelDescricao");
    rotulo->SetParent(grupo);
    rotulo->SetCaption("Descrição");
    descricao = ui::New<ui::DBEdit>(form, "DBEditDescricao");
    descricao->SetParent(grupo);
    descricao->SetDataSource(fonte);
    descricao->SetDataField("DESCRICAO");
    // This link is how the label is matched to the edit; the tests clear it to see what happens to
    // a field without a label.
    rotulo->SetFocusControl(descricao);
    paginas->SetActivePage(aba1);
    form->Show();
  }
  // The form goes first because its data source points to tabela, a member destroyed only after
  // TearDown.
  void TearDown() override { form->Free(); }

  testsupport::ScriptedInteraction pessoa;
  data::MemTable tabela;
  ui::Form* form = nullptr;
  ui::DataSourceComponent* fonte = nullptr;
  ui::PageControl* paginas = nullptr;
  ui::TabSheet *aba1 = nullptr, *aba2 = nullptr;
  ui::DBEdit *codigo = nullptr, *descricao = nullptr;
  ui::Label* rotulo = nullptr;
};

TEST_F(FormularioComAbas, ValidaCamposObrigatoriosFocusesTheEmptyFieldAndNamesItByItsLabel) {
  // CODIGO has a value and is passed over. DESCRICAO is null, so one message is shown and EAbort
  // stops the caller.
  EXPECT_THROW(ValidaCamposObrigatorios(tabela, {"CODIGO", "DESCRICAO"}, form), core::EAbort);
  ASSERT_EQ(pessoa.Messages().size(), 1u);
  EXPECT_EQ(pessoa.LastMessage().text, "Atenção! O Campo Descrição deve ser preenchido. Por favor verifique!");
  EXPECT_EQ(pessoa.LastMessage().buttons, std::vector<ui::MsgButton>{ui::MsgButton::OK});
  // The edit sits in a group box on the second tab, so that page has to be brought forward before
  // the edit can take the focus.
  EXPECT_EQ(paginas->ActivePage(), aba2);
  EXPECT_EQ(form->ActiveControl(), descricao);

  // Without a label the field is named by itself; all filled returns normally.
  rotulo->SetFocusControl(nullptr);
  EXPECT_THROW(ValidaCamposObrigatorios(tabela, {"DESCRICAO"}, form), core::EAbort);
  EXPECT_EQ(pessoa.LastMessage().text, "Atenção! O Campo DESCRICAO deve ser preenchido. Por favor verifique!");
  tabela.FieldByName("DESCRICAO").SetAsString("Picanha");
  EXPECT_NO_THROW(ValidaCamposObrigatorios(tabela, {"CODIGO", "DESCRICAO"}, form));
  // Still two messages, one for each refused call: the successful validation showed nothing.
  EXPECT_EQ(pessoa.Messages().size(), 2u);
}

// Shows that the search covers a spin edit bound to a field as well as plain edits, and that it
// reaches controls on a page that is not active.
TEST_F(FormularioComAbas, ARequiredFieldInADataAwareSpinEditOnAHiddenTabIsFoundAndFocused) {
  auto* dias = ui::New<ui::DBSpinEdit>(form, "cxDBSpinEdit1");
  dias->SetParent(aba2);
  dias->SetDataSource(fonte);
  dias->SetDataField("DIAS_VALIDADE");
  auto* rotuloDias = ui::New<ui::Label>(form, "LabelDias");
  rotuloDias->SetParent(aba2);
  rotuloDias->SetCaption("Dias Validade");
  rotuloDias->SetFocusControl(dias);

  EXPECT_EQ(LocalizaControleCampo(form, "DIAS_VALIDADE"), dias);
  EXPECT_THROW(ValidaCamposObrigatorios(tabela, {"DIAS_VALIDADE"}, form), core::EAbort);
  EXPECT_EQ(pessoa.LastMessage().text, "Atenção! O Campo Dias Validade deve ser preenchido. Por favor verifique!");
  EXPECT_EQ(paginas->ActivePage(), aba2);
  EXPECT_EQ(form->ActiveControl(), dias);
}

TEST_F(FormularioComAbas, LocalizaControleCampoMatchesTheFieldNameExactly) {
  EXPECT_EQ(LocalizaControleCampo(form, "DESCRICAO"), descricao);
  // Field names are compared with their case here, so callers must pass the name just as it was
  // given to SetDataField.
  EXPECT_EQ(LocalizaControleCampo(form, "descricao"), nullptr);
  EXPECT_EQ(LocalizaLabelControle(form, descricao), rotulo);
  EXPECT_EQ(LocalizaLabelControle(form, codigo), nullptr);
}

// The buttons are created in the order 0, 2, 1 to show that the tag decides the place, not the
// order of creation. Each one starts where the previous one ends: 0, then 0 + 10 = 10, then 10 +
// 20 = 30.
TEST(OrganizaToolBar, PlacesTheVisibleControlsInTagOrder) {
  ui::ToolBar barra;
  auto botao = [&barra](int tag, int width, bool visible) {
    auto* b = new ui::SpeedButton(&barra);
    b->SetParent(&barra);
    b->SetTag(tag);
    b->SetWidth(width);
    b->SetVisible(visible);
    // A starting point no placed button ends up at, so a control still at 500 was not moved.
    b->SetLeft(500);
    return b;
  };
  auto* b0 = botao(0, 10, true);
  auto* b2 = botao(2, 30, true);
  auto* b1 = botao(1, 20, true);
  auto* oculto = botao(3, 40, false);
  auto* fora = botao(9, 50, true);
  OrganizaToolBar(&barra);
  EXPECT_EQ(b0->Left(), 0);
  EXPECT_EQ(b1->Left(), 10);
  EXPECT_EQ(b2->Left(), 30);
  EXPECT_EQ(oculto->Left(), 500);
  // This button is visible, but its tag 9 does not follow on from the others, and it is left where
  // it was.
  EXPECT_EQ(fora->Left(), 500);
}

// Follows one record through its states. While inserting, any filled field counts as a change;
// while editing, the current text is compared with the text before the edit; in browse state, or
// without a dataset or record, the answer is false.
TEST(RegistroAlterado, InsertWithNullsIsUnchangedAndEditComparesTexts) {
  data::MemTable t;
  t.AddFieldDef("A", data::ftString, 10);
  t.AddFieldDef("B", data::ftInteger);
  t.CreateDataSet();
  EXPECT_FALSE(RegistroAlterado(nullptr));
  EXPECT_FALSE(RegistroAlterado(&t));  // no records
  t.Append();
  EXPECT_FALSE(RegistroAlterado(&t));  // insert, every field null
  t.FieldByName("B").SetAsInteger(3);
  EXPECT_TRUE(RegistroAlterado(&t));
  t.Post();
  EXPECT_FALSE(RegistroAlterado(&t));  // browse
  t.Edit();
  // Writing 3 over 3 is an assignment but not a change, because only the texts are compared.
  t.FieldByName("B").SetAsInteger(3);
  EXPECT_FALSE(RegistroAlterado(&t));  // same text as before
  t.FieldByName("A").SetAsString("x");
  EXPECT_TRUE(RegistroAlterado(&t));
}

}  // namespace
