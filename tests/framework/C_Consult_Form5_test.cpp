/*
 * Checks that a click on a grid title rewrites the query's ORDER BY line and reopens the query,
 * and that the search button takes the focus out of the input. The fixture fills a two-row table,
 * opens a query over it and wires the grid's title event to CliqueTitulo, so the tests can watch
 * the SQL lines and the first row. Steps registered with OnModal run while ShowModal has the form
 * open.
 */
#include "framework/C_Consult_Form5.h"

#include <gtest/gtest.h>

#include "platform/data/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dispatch.h"
#include "support/ScriptedInteraction.h"
#include "support/StandInDb.h"

namespace {

class ConsultFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Exec("CREATE TABLE KAVRO_VEN.CONSULTA_TESTE (CODIGO NUMBER(6), NOME VARCHAR2(40))");
    db.Exec("INSERT INTO KAVRO_VEN.CONSULTA_TESTE VALUES (1, 'Picanha')");
    db.Exec("INSERT INTO KAVRO_VEN.CONSULTA_TESTE VALUES (2, 'Alcatra')");
    consulta.SQL().Add("SELECT * FROM (SELECT CODIGO, NOME FROM KAVRO_VEN.CONSULTA_TESTE) T");
    consulta.SQL().Add("/* Clausula WHERE */");
    consulta.SQL().Add("/* Clausula ORDER BY */");
    consulta.SQL().Add("ORDER BY \"CODIGO\"");
    consulta.Open();
    form = ui::CreateForm<TF_Consult_Form5>(&ui::App());
    fonte = ui::New<ui::DataSourceComponent>(form, "DataSource1", &consulta);
    grade = ui::New<ui::DBGrid>(form, "cxGrid1");
    grade->SetParent(form);
    grade->SetDataSource(fonte);
    grade->OnTitleClick = [this](ui::DBGridColumn& c) { form->CliqueTitulo(&c); };
    edit = ui::New<ui::Edit>(form, "Edit1");
    edit->SetParent(form);
  }
  // TearDown runs before the fixture's members are destroyed, so the form goes first: its data
  // source was given the address of consulta, and the title handler holds this.
  void TearDown() override { form->Free(); }

  testsupport::StandInDb db;
  testsupport::ScriptedInteraction person;
  data::Query consulta{"Data_Base"};
  TF_Consult_Form5* form = nullptr;
  ui::DataSourceComponent* fonte = nullptr;
  ui::DBGrid* grade = nullptr;
  ui::Edit* edit = nullptr;
};

TEST_F(ConsultFormTest, TitleClickOrdersByTheColumnAndSearchEndsTheInput) {
  person.OnModal("F_Consult_Form5", [&](ui::Form&) {
    EXPECT_FALSE(form->b_grafico->Visible());
    // Both clicks hit column 1, NOME. The second must replace the line that the first wrote, so
    // the text stays at four lines, and Alcatra comes before Picanha although its CODIGO is 2.
    for (int vez = 0; vez < 2; ++vez) ui::user::ClickTitle(*grade, 1);
    EXPECT_EQ(consulta.SQL().Count(), 4);
    EXPECT_EQ(consulta.SQL()[2], "/* Clausula ORDER BY */");
    EXPECT_EQ(consulta.SQL()[3], "ORDER BY \"NOME\"");
    ASSERT_TRUE(consulta.Active());
    EXPECT_EQ(consulta.FieldByName("NOME").AsString(), "Alcatra");

    ui::user::Focus(*edit);
    ui::user::Click(*form->B_Localiza);
    EXPECT_EQ(form->ActiveControl(), nullptr);
  });
  form->ShowModal();
  EXPECT_EQ(person.Unused(), "");
}

TEST_F(ConsultFormTest, TitleClickOnATextWithoutMarkersAddsBoth) {
  consulta.SQL().Clear();
  consulta.SQL().Add("SELECT CODIGO, NOME FROM KAVRO_VEN.CONSULTA_TESTE");
  consulta.Open();
  form->CliqueTitulo(grade->Columns(1));
  ASSERT_EQ(consulta.SQL().Count(), 4);
  EXPECT_EQ(consulta.SQL()[1], "/* Clausula WHERE */");
  EXPECT_EQ(consulta.SQL()[2], "/* Clausula ORDER BY */");
  EXPECT_EQ(consulta.SQL()[3], "ORDER BY \"NOME\"");
  EXPECT_EQ(consulta.FieldByName("NOME").AsString(), "Alcatra");
}

}  // namespace
