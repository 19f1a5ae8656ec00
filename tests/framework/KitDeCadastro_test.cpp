// The register kit on the real layers: a child dataset's statements made from
// its table write, change and delete the rows they should (and only those),
// the hooks leave columns out of one statement, the refusal shows its
// message, focuses and aborts, and a grid table lays its columns out by band.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/AtualizacaoTabela.h"
#include "framework/ColunasDaGrade.h"
#include "framework/Consulta.h"
#include "framework/DadosFilho.h"
#include "framework/Recusa.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"
#include "support/ScriptedInteraction.h"
#include "support/StandInDb.h"

namespace {

class KitDeCadastro : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Exec(
        "CREATE TABLE KAVRO.T_KIT (EMPRESA NUMBER(3) NOT NULL, CODIGO NUMBER(5) NOT NULL, NOME VARCHAR2(30), "
        "QUANTIDADE NUMBER(9,3), CRIADO_POR VARCHAR2(30), CONSTRAINT PK_T_KIT PRIMARY KEY (EMPRESA, "
        "CODIGO))");
    db.Exec("INSERT INTO KAVRO.T_KIT VALUES (1, 10, 'dez', 1, 'ANA')");
    db.Exec("INSERT INTO KAVRO.T_KIT VALUES (1, 20, 'vinte', 2, 'ANA')");
    db.Exec("INSERT INTO KAVRO.T_KIT VALUES (2, 10, 'outra empresa', 3, 'ANA')");
    dono = ui::CreateForm<ui::Form>(&ui::App());
  }
  void TearDown() override { dono->Free(); }

  //! The rows of the table as "EMPRESA/CODIGO NOME QUANTIDADE CRIADO_POR".
  std::vector<std::string> Linhas() {
    std::vector<std::string> out;
    for (const auto& r : db.Exec("SELECT EMPRESA, CODIGO, NOME, QUANTIDADE, CRIADO_POR FROM KAVRO.T_KIT "
                                 "ORDER BY EMPRESA, CODIGO")
                             .rows)
      out.push_back(r[0].AsString() + "/" + r[1].AsString() + " " + r[2].AsString() + " " + r[3].AsString() +
                    " " + r[4].AsString());
    return out;
  }

  //! The company's rows as a child dataset of table t, opened.
  cadastro::DadosFilho Abre(const cadastro::Tabela& t) {
    cadastro::DadosFilho f = cadastro::Filho(
        dono, "Q_Kit", "DS_Kit",
        "SELECT EMPRESA, CODIGO, NOME, QUANTIDADE, CRIADO_POR FROM KAVRO.T_KIT WHERE EMPRESA = :EMPRESA "
        "ORDER BY CODIGO",
        t);
    f.Query->ParamByName("EMPRESA").SetAsInteger(1);
    f.Query->Open();
    return f;
  }

  //! The lines of a statement joined by "|".
  static std::string Texto(const core::StringList& l) {
    std::string t;
    for (int i = 0; i < l.Count(); ++i) t += (i ? "|" : "") + l[i];
    return t;
  }

  void Aplica(data::Query& q) {
    q.ApplyUpdates();
    q.CommitUpdates();
  }

  testsupport::StandInDb db;
  testsupport::ScriptedInteraction script;
  ui::Form* dono = nullptr;
  const cadastro::Tabela tabela{.nome = "KAVRO.T_KIT",
                                .chave = {"EMPRESA", "CODIGO"},
                                .colunas = {"EMPRESA", "CODIGO", "NOME", "QUANTIDADE", "CRIADO_POR"}};
};

// Insert, change (key included: a row may move to another code) and delete
// reach exactly the row of the dataset, found by its old key: the row of the
// same code in the other company is never touched.
TEST_F(KitDeCadastro, AChildsStatementsWriteChangeAndDeleteItsOwnRowsOnly) {
  cadastro::DadosFilho f = Abre(tabela);
  data::Query& q = *f.Query;
  ASSERT_EQ(q.RecordCount(), 2);
  EXPECT_EQ(f.Source->GetDataSet(), &q);
  EXPECT_EQ(f.Source->Owner(), dono);
  EXPECT_TRUE(q.CachedUpdates());

  q.Append();
  EXPECT_TRUE(q.Editing());
  q.FieldByName("EMPRESA").SetAsInteger(1);
  q.FieldByName("CODIGO").SetAsInteger(30);
  q.FieldByName("NOME").SetAsString("trinta");
  q.FieldByName("QUANTIDADE").SetAsFloat(1.5);
  q.FieldByName("CRIADO_POR").SetAsString("BIA");
  q.Post();
  EXPECT_FALSE(q.Editing());
  ASSERT_TRUE(q.Locate("CODIGO", core::Variant(10)));
  q.Edit();
  EXPECT_TRUE(q.Editing());
  q.FieldByName("CODIGO").SetAsInteger(11);
  q.FieldByName("NOME").SetAsString("onze");
  q.Post();
  ASSERT_TRUE(q.Locate("CODIGO", core::Variant(20)));
  q.Delete();
  EXPECT_EQ(Linhas(),
            (std::vector<std::string>{"1/10 dez 1 ANA", "1/20 vinte 2 ANA", "2/10 outra empresa 3 ANA"}))
      << "nothing is written before the apply";
  Aplica(q);
  EXPECT_EQ(Linhas(),
            (std::vector<std::string>{"1/11 onze 1 ANA", "1/30 trinta 1,5 BIA", "2/10 outra empresa 3 ANA"}));
}

// A hook writes an expression instead of the value, or leaves a column out of
// one statement: the creator is written once and kept by a change; a table
// whose columns are all insert-only has no update statement.
TEST_F(KitDeCadastro, AHookLeavesAColumnOutOfOneStatementOrWritesAnExpression) {
  cadastro::Tabela t = tabela;
  t.valor = [](const std::string& coluna, bool novo) {
    if (coluna == "QUANTIDADE") return std::string("NVL(:QUANTIDADE, 0)");
    return cadastro::SoNaInclusao({"CRIADO_POR"})(coluna, novo);
  };
  cadastro::DadosFilho f = Abre(t);
  data::Query& q = *f.Query;
  q.Append();
  q.FieldByName("EMPRESA").SetAsInteger(1);
  q.FieldByName("CODIGO").SetAsInteger(40);
  q.FieldByName("CRIADO_POR").SetAsString("BIA");
  q.Post();
  ASSERT_TRUE(q.Locate("CODIGO", core::Variant(20)));
  q.Edit();
  q.FieldByName("CRIADO_POR").SetAsString("OUTRO");
  q.FieldByName("QUANTIDADE").Clear();
  q.Post();
  Aplica(q);
  EXPECT_EQ(Linhas(), (std::vector<std::string>{"1/10 dez 1 ANA", "1/20 vinte 0 ANA", "1/40  0 BIA",
                                                "2/10 outra empresa 3 ANA"}));

  data::UpdateSQL so;
  cadastro::MontaAtualizacoes(so, {.nome = "KAVRO.T_KIT",
                                   .chave = {"EMPRESA", "CODIGO"},
                                   .colunas = {"NOME"},
                                   .valor = cadastro::SoNaInclusao({"NOME"}),
                                   .marca = "/* kit */"});
  EXPECT_EQ(so.ModifySQL().Count(), 0);
  EXPECT_EQ(Texto(so.InsertSQL()),
            "/* kit */|INSERT INTO KAVRO.T_KIT (EMPRESA, CODIGO, NOME)|VALUES (:EMPRESA, :CODIGO, :NOME)");
  EXPECT_EQ(Texto(so.DeleteSQL()),
            "/* kit */|DELETE FROM KAVRO.T_KIT| WHERE EMPRESA = :OLD_EMPRESA AND CODIGO = :OLD_CODIGO");
  EXPECT_THROW(cadastro::MontaAtualizacoes(so, {.nome = "KAVRO.T_KIT", .colunas = {"NOME"}}),
               core::Exception);
}

TEST_F(KitDeCadastro, AListHasNoUpdateObjectAndAQueryRunsOnTheSystemsDatabase) {
  cadastro::DadosFilho l =
      cadastro::Lista(dono, "Q_Lista", "DS_Lista", "SELECT NOME FROM KAVRO.T_KIT ORDER BY 1");
  EXPECT_EQ(l.Update, nullptr);
  EXPECT_EQ(l.Query->UpdateObject(), nullptr);
  EXPECT_EQ(l.Query->Name, "Q_Lista");
  l.Query->Open();
  EXPECT_EQ(l.Query->FieldByName("NOME").AsString(), "dez");

  auto q = cadastro::Consulta("Q_Conta", "SELECT COUNT(*) N FROM KAVRO.T_KIT");
  q->Open();
  EXPECT_EQ(q->FieldByName("N").AsInteger(), 3);
}

// The refusal: its message as given, then the focus on the field when the
// field can take it where it stands (a field on a page not shown is left
// alone: no page is switched), then the silent abort.
TEST_F(KitDeCadastro, ARefusalShowsItsMessageFocusesWhatItCanAndAbortsSilently) {
  auto* paginas = ui::New<ui::PageControl>(dono, "Paginas");
  paginas->SetParent(dono);
  auto* primeira = ui::New<ui::TabSheet>(dono, "Primeira");
  primeira->SetPageControl(paginas);
  auto* segunda = ui::New<ui::TabSheet>(dono, "Segunda");
  segunda->SetPageControl(paginas);
  auto* visivel = ui::New<ui::Edit>(dono, "E_Visivel");
  visivel->SetParent(primeira);
  auto* outro = ui::New<ui::Edit>(dono, "E_Outro");
  outro->SetParent(primeira);
  auto* escondido = ui::New<ui::Edit>(dono, "E_Escondido");
  escondido->SetParent(segunda);
  dono->Show();
  paginas->SetActivePage(primeira);

  struct Caso {
    ui::MsgType tipo;
    ui::Control* foco;
    ui::Control* focado;  // the active control afterwards
  } casos[] = {{ui::MsgType::Error, visivel, visivel},
               {ui::MsgType::Warning, nullptr, outro},
               {ui::MsgType::Information, escondido, outro}};
  for (const Caso& c : casos) {
    outro->SetFocus();
    EXPECT_THROW(cadastro::Recusa("Informe o nome.", c.tipo, c.foco), core::EAbort);
    ASSERT_FALSE(script.Messages().empty());
    EXPECT_EQ(script.Messages().back().text, "Informe o nome.");
    EXPECT_EQ(script.Messages().back().type, c.tipo);
    EXPECT_EQ(paginas->ActivePage(), primeira);
    EXPECT_EQ(dono->ActiveControl(), c.focado);
  }
  EXPECT_THROW(cadastro::Recusa("Sem ícone dado."), core::EAbort);
  EXPECT_EQ(script.Messages().back().type, ui::MsgType::Error);
}

TEST_F(KitDeCadastro, AGridTableLaysItsColumnsOutInOrderWithinEachBand) {
  auto* v = ui::New<ui::GridView>(dono, "View");
  v->Bands.resize(2);
  const auto colunas = cadastro::CriaColunas(
      *v, {{"V_A", "A", "CAMPO_A"},
           {.nome = "V_B", .legenda = "B", .campo = "CAMPO_B", .banda = 1, .largura = 90},
           {.nome = "V_C", .legenda = "C", .campo = "CAMPO_C", .editavel = false},
           {.nome = "V_D", .legenda = "D", .campo = "CAMPO_D", .banda = 1, .visivel = false},
           {.nome = "V_E", .legenda = "E", .campo = "CAMPO_E", .banda = 1}});
  ASSERT_EQ(colunas.size(), 5u);
  std::vector<std::string> visiveis;
  for (ui::GridColumn* c : v->VisibleColumns())
    visiveis.push_back(c->Name() + ":" + c->Caption + ":" + c->FieldName);
  EXPECT_EQ(visiveis,
            (std::vector<std::string>{"V_A:A:CAMPO_A", "V_C:C:CAMPO_C", "V_B:B:CAMPO_B", "V_E:E:CAMPO_E"}));
  EXPECT_EQ(colunas[1]->Width, 90);
  EXPECT_EQ(colunas[0]->Width, ui::GridColumn().Width);
  EXPECT_FALSE(colunas[2]->Editable);
  EXPECT_TRUE(colunas[0]->Editable);
  EXPECT_EQ(colunas[4]->ColIndex, 2);
}

}  // namespace
