// The technical-sheet register: the item dialog's checks in their order, a
// new item in the tree, moves by drag and drop, processes and conversions,
// the copy, the bulk maintenance, the list's ticks and print, and the
// product's "Insumos" page adding and changing items.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FichaTecnicaFixture.h"
#include "PastaTemporaria.h"
#include "framework/C_PesquisaGlobal5.h"
#include "framework/U_Erro.h"
#include "framework/U_Preview.h"
#include "platform/core/Exceptions.h"
#include "platform/data/Query.h"
#include "platform/print/ReportPages.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dispatch.h"
#include "products/U_FichaTecnica.h"
#include "products/U_FichaTecnicaCopiar.h"
#include "products/U_FichaTecnicaDetalhe.h"
#include "products/U_FichaTecnicaDetalheItem.h"
#include "products/U_FichaTecnicaDetalheProcesso.h"
#include "products/U_FichaTecnicaManutencao.h"

namespace {

using fichatecnica::Opcao;
using Item = TF_FichaTecnicaDetalheItem;
using Detalhe = TF_FichaTecnicaDetalhe;

// The same text is expected for a component equal to the sheet and for one that leads back to it
// through other components, in the item dialog, in the bulk maintenance and on the product's page.
const char* const kComponenteIgual =
    "Componente inválido! O componente não poder ser igual à Ficha Técnica !";
const char* const kPrevisto = "É necessário que o consumo previsto seja maior que zero!";
const char* const kReal = "É necessário que o consumo Real seja maior que zero!";

// The base fixture supplies the database, the script of dialog answers and the first sheets. This
// class adds rows on top of them and helpers that queue a dialog's steps before the click that
// opens it, because the click runs the whole dialog before it returns.
class FichaTecnicaTest : public testsupport::FichaTecnicaFixture {
 protected:
  // Runs after the base fixture's constructor, so the two updates without WHERE also reach the
  // rows created there. They give the existing items a planned quantity, a real consumption of 1
  // and the unit KG, so that a test that changes one value is not stopped by the checks on the
  // others.
  FichaTecnicaTest() {
    // Sheet 11 is a finished product, for the refusal by type. Colour 2 is linked to sheet 10 and
    // colour 1 is left unlinked, which makes colour 1 the invalid one. The CX conversion belongs
    // to sheet 20, so a count on sheet 10's conversions starts without it.
    for (const char* sql : {
             "INSERT INTO KAVRO_PCP.FICHA_TECNICA (ID_FICHA_TECNICA, CODIGO_FICHA_TECNICA, TIPO, DESCRICAO, "
             "CODIGO_UNIDADE_MEDIDA, FATOR) VALUES (11, 110, 'P', 'OUTRO ACABADO', 'KG', 1)",
             "INSERT INTO KAVRO_PCP.COR (ID_COR, DESCRICAO) VALUES (1, 'VERMELHO')",
             "INSERT INTO KAVRO_PCP.COR (ID_COR, DESCRICAO) VALUES (2, 'AZUL')",
             "INSERT INTO KAVRO_PCP.FICHA_TECNICA_COR (ID_FICHA_TECNICA_COR, ID_FICHA_TECNICA, ID_COR) "
             "VALUES (1001, 10, 2)",
             "INSERT INTO KAVRO_PCP.PROCESSO (ID_PROCESSO, DESCRICAO) VALUES (1, 'CORTE')",
             "INSERT INTO KAVRO_PCP.FICHA_TECNICA_UNIDADE (ID_FICHA_TECNICA_UNIDADE, ID_FICHA_TECNICA, "
             "CODIGO_UNIDADE_MEDIDA, FATOR) VALUES (1001, 20, 'CX', 12)",
             "UPDATE KAVRO_MAT.MATERIAL SET CODIGO_UNIDADE_MEDIDA = 'KG'",
             "UPDATE KAVRO_PCP.FICHA_TECNICA_ITEM SET QUANTIDADE = NVL(QUANTIDADE, 1), CONSUMO_REAL = 1, "
             "CODIGO_UNIDADE_MEDIDA = 'KG'",
         })
      lib.Exec(sql);
  }
  // The fault is removed first, so that a test that ended early cannot make the statements of the
  // clean-up fail. The list is freed before the base fixture takes down what it stands on, and the
  // null check covers tests that work on the product's form without opening the list.
  void TearDown() override {
    lib.Server().InjectFault(nullptr);
    if (F_FichaTecnica != nullptr) F_FichaTecnica->Free();
    testsupport::FichaTecnicaFixture::TearDown();
  }

  // Stores the form in the global pointer, which is how NaFicha and NaManutencao find a list that
  // is already open and how TearDown finds it to free it.
  TF_FichaTecnica& Lista() {
    F_FichaTecnica = ui::CreateForm<TF_FichaTecnica>(&ui::App());
    F_FichaTecnica->Show();
    return *F_FichaTecnica;
  }

  //! Opens sheet ficha of the list for change and runs passo in the detail form.
  void NaFicha(double ficha, std::function<void(Detalhe&)> passo) {
    // Reuses the open list, so a test can call this in a loop and keep one list for every round.
    TF_FichaTecnica& lista = F_FichaTecnica != nullptr ? *F_FichaTecnica : Lista();
    // B_Altera opens the current row, so the row must be located first. A failed ASSERT here
    // leaves this helper but not the test, which goes on with its own checks.
    ASSERT_TRUE(lista.MainTable->Locate("ID_FICHA_TECNICA", core::Variant(ficha)));
    // The step is captured by value because the handler outlives this statement. What the step
    // itself captured by reference must live until the click below has returned.
    script.OnModal("F_FichaTecnicaDetalhe", [passo](ui::Form& f) { passo(static_cast<Detalhe&>(f)); });
    ui::user::Click(*lista.B_Altera);
  }

  //! Queues the item dialog's step for its next opening.
  void NoDialogo(std::function<void(Item&, data::Query&)> passo) {
    // Nothing opens here: the step waits for the click on an add or change button. It must be
    // queued before that click, and it gets the dialog together with the dataset it edits.
    script.OnModal("F_FichaTecnicaDetalheItem", [passo](ui::Form& f) {
      auto& d = static_cast<Item&>(f);
      passo(d, *d.MainTable);
    });
  }

  // Returns the first match in the order of Nodes(). A description can occur twice, such as ALHO
  // under TEMPERO and again as a new item, so tests that need the new node go to it by position
  // instead.
  static ui::TreeNode* No(ui::TreeList& arvore, const std::string& descricao) {
    for (ui::TreeNode* no : arvore.Nodes())
      if (Opcao(no)->descricao == descricao) return no;
    // Several callers use the result without a check, so the description they pass must exist in
    // the tree.
    return nullptr;
  }

  //! Drags the node origem onto the node destino of the tree.
  static bool Arrasta(ui::TreeList& arvore, const std::string& origem, const std::string& destino) {
    // Clicking the node first makes it the selected one, and the drag starts from there. The
    // result tells whether a drag took place, not whether the move was accepted: a drop refused
    // with a message still gives true, while a row that may not be dragged gives false.
    ui::user::ClickNode(arvore, No(arvore, origem));
    int x = 0, y = 0;
    arvore.LabelPoint(No(arvore, destino), x, y);
    return ui::user::DragDrop(arvore, arvore, x, y);
  }

  // Besides counts, this reads a single numeric column, for example the parent key 105 of a moved
  // item.
  int64_t Conta(const std::string& sql) { return Scalar(sql).AsInteger(); }
};

// --- Item dialog and item rules -----------------------------------------------------------------

struct CasoItem {
  // Shown by SCOPED_TRACE, so that a failure names the row of the table it came from.
  const char* nome;
  const char* tipo;
  double componente;  // 0: null
  double material;    // 0: null
  // Written to the field in every row, so the empty text stands for a missing unit.
  const char* unidade;
  double previsto, real;
  int cor;  // 0: null
  const char* mensagem;
};

// Opens a new item on sheet 10 for each row, tries to save it, and expects the one message, the
// dialog still open and nothing written. Rows that break more than one rule fix the order of the
// checks.
TEST_F(FichaTecnicaTest, ItemChecksRunInOrderAndEachStopsTheSave) {
  // The row "planned before real" has 0 in both quantities and expects the planned message, which
  // proves that check comes first. The unit made of quotes is refused with the same message as UN,
  // a unit the component has no conversion for.
  const CasoItem casos[] = {
      {"component is the sheet", "C", 10, 0, "KG", 1, 1, 0, kComponenteIgual},
      {"planned before real", "C", 20, 0, "KG", 0, 0, 0, kPrevisto},
      {"negative planned", "C", 20, 0, "KG", -1, 1, 0, kPrevisto},
      {"real", "C", 20, 0, "KG", 1, 0, 0, kReal},
      {"unknown component", "C", 99, 0, "KG", 1, 1, 0, "Componente inválido !"},
      {"finished product as component", "C", 11, 0, "KG", 1, 1, 0, "Componente inválido !"},
      {"unit without conversion", "C", 20, 0, "UN", 1, 1, 0,
       "Unidade medida inválida para este componente !"},
      {"unit holding a quote", "C", 20, 0, "X' OR '1'='1", 1, 1, 0,
       "Unidade medida inválida para este componente !"},
      {"material missing", "M", 0, 0, "KG", 1, 1, 0, "É necessário informar o material!"},
      {"unit missing", "M", 0, 5, "", 1, 1, 0, "É necessário informar a unidade de medida!"},
      {"material planned", "M", 0, 5, "KG", 0, 1, 0, kPrevisto},
      {"material real", "M", 0, 5, "KG", 1, -2, 0, kReal},
      {"colour of another sheet", "M", 0, 5, "KG", 1, 1, 1, "Cor inválida para esta ficha técnica !"},
  };
  // Opened once here, since NaFicha takes the open list for each of the rows.
  Lista();
  // Compared with the count at the end, so the test does not depend on how many items the fixture
  // holds.
  const int64_t antes = Conta("SELECT COUNT(*) FROM KAVRO_PCP.FICHA_TECNICA_ITEM");
  for (const CasoItem& c : casos) {
    SCOPED_TRACE(c.nome);
    // Neighbouring rows expect the same text, such as the two planned ones. Without this, a row
    // that showed no message would pass on the message of the row before it.
    script.ClearRecords();
    NaFicha(10, [&](Detalhe& d) {
      // Capturing the row by reference is sound because the step runs inside the click on
      // b_AdicionaItem, before the loop moves on.
      NoDialogo([&](Item& dlg, data::Query& q) {
        q.FieldByName("TIPO").SetAsString(c.tipo);
        // A 0 in the table leaves the field untouched, so on a new item it stays null instead of
        // holding the number 0.
        if (c.componente != 0) q.FieldByName("ID_FICHA_TECNICA_COMPONENTE").SetAsFloat(c.componente);
        if (c.material != 0) q.FieldByName("CODIGO_MATERIAL").SetAsFloat(c.material);
        q.FieldByName("CODIGO_UNIDADE_MEDIDA").SetAsString(c.unidade);
        q.FieldByName("QUANTIDADE").SetAsFloat(c.previsto);
        q.FieldByName("CONSUMO_REAL").SetAsFloat(c.real);
        if (c.cor != 0) q.FieldByName("ID_COR").SetAsInteger(c.cor);
        ui::user::Click(*dlg.B_Grava);
        // A refused save must keep the dialog open with the entry still being edited, so the
        // person can correct it. The test then cancels, otherwise the modal dialog would not end.
        EXPECT_TRUE(dlg.Visible());
        EXPECT_TRUE(q.Editing());
        dlg.Cancela();
      });
      ui::user::Click(*d.b_AdicionaItem);
    });
    // Read after the cancel, so this also requires that cancelling shows no message of its own.
    EXPECT_EQ(script.LastMessage().text, c.mensagem);
  }
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_PCP.FICHA_TECNICA_ITEM"), antes);
}

TEST_F(FichaTecnicaTest, AComponentThatReachesTheSheetThroughItsComponentsIsRefused) {
  // 40 uses 50: 50 may not take 40, nor a sheet that leads to 40.
  lib.Exec(
      "INSERT INTO KAVRO_PCP.FICHA_TECNICA (ID_FICHA_TECNICA, CODIGO_FICHA_TECNICA, TIPO, DESCRICAO, "
      "CODIGO_UNIDADE_MEDIDA) VALUES (60, 600, 'C', 'USA CICLO A', 'KG')");
  // The count of 0 on sheet 50 further down rests on this: with item 500 gone the sheet starts
  // without items, and what remains is the one-way path from 40 to 50.
  lib.Exec("DELETE FROM KAVRO_PCP.FICHA_TECNICA_ITEM WHERE ID_FICHA_TECNICA_ITEM = 500");
  // Builds the longer path: 60 uses 40 and 40 uses 50, so giving 60 to sheet 50 would close the
  // ring 50, 60, 40, 50.
  lib.Exec(
      "INSERT INTO KAVRO_PCP.FICHA_TECNICA_ITEM (ID_FICHA_TECNICA_ITEM, ID_FICHA_TECNICA, TIPO, "
      "ID_FICHA_TECNICA_COMPONENTE, SEQUENCIA) VALUES (600, 60, 'C', 40, 1)");
  // With KG as the unit of the sheets involved, the KG entered below fits the component, and the
  // refusal cannot be put down to the unit check.
  lib.Exec(
      "UPDATE KAVRO_PCP.FICHA_TECNICA SET CODIGO_UNIDADE_MEDIDA = 'KG' WHERE ID_FICHA_TECNICA IN (40, 50)");
  Lista();
  // 40 leads back in one step and 60 in two, so a check that looked at the component's direct
  // items alone would miss the second.
  for (double componente : {40.0, 60.0}) {
    script.ClearRecords();
    NaFicha(50, [&](Detalhe& d) {
      NoDialogo([&](Item& dlg, data::Query& q) {
        q.FieldByName("TIPO").SetAsString("C");
        q.FieldByName("ID_FICHA_TECNICA_COMPONENTE").SetAsFloat(componente);
        q.FieldByName("CODIGO_UNIDADE_MEDIDA").SetAsString("KG");
        q.FieldByName("QUANTIDADE").SetAsFloat(1);
        q.FieldByName("CONSUMO_REAL").SetAsFloat(1);
        ui::user::Click(*dlg.B_Grava);
        dlg.Cancela();
      });
      ui::user::Click(*d.b_AdicionaItem);
    });
    EXPECT_EQ(script.LastMessage().text, kComponenteIgual) << componente;
  }
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_PCP.FICHA_TECNICA_ITEM WHERE ID_FICHA_TECNICA = 50"), 0);

  // The reach is checked before the component's type: the finished product 10
  // uses 20, so on 20 it is refused as leading back, not as no component.
  script.ClearRecords();
  NaFicha(20, [&](Detalhe& d) {
    NoDialogo([&](Item& dlg, data::Query& q) {
      q.FieldByName("TIPO").SetAsString("C");
      q.FieldByName("ID_FICHA_TECNICA_COMPONENTE").SetAsFloat(10);
      q.FieldByName("CODIGO_UNIDADE_MEDIDA").SetAsString("KG");
      q.FieldByName("QUANTIDADE").SetAsFloat(1);
      q.FieldByName("CONSUMO_REAL").SetAsFloat(1);
      ui::user::Click(*dlg.B_Grava);
      dlg.Cancela();
    });
    ui::user::Click(*d.b_AdicionaItem);
  });
  EXPECT_EQ(script.LastMessage().text, kComponenteIgual);
  // Counts over the whole table, so the refused component must not have been written on any sheet.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_PCP.FICHA_TECNICA_ITEM WHERE ID_FICHA_TECNICA_COMPONENTE = 10"), 0);
}

// Follows a new item from the selected group through the dialog to three places that must agree:
// the values the dialog starts with, the node added to the open tree, and the row stored in the
// database.
TEST_F(FichaTecnicaTest, ANewItemUnderAGroupAppearsAtOnceOneLevelDeeper) {
  NaFicha(10, [&](Detalhe& d) {
    ui::user::ClickNode(*d.TreeList1, No(*d.TreeList1, "EMBALAGEM"));
    NoDialogo([&](Item& dlg, data::Query& q) {
      // The dialog opens with the order number and the parent already filled in. 100 is the key of
      // EMBALAGEM, the node clicked just before, so the parent comes from the tree's selection.
      EXPECT_EQ(q.FieldByName("SEQUENCIA").AsInteger(), 4);
      EXPECT_EQ(q.FieldByName("ID_FICHA_TECNICA_ITEM_PAI").AsInteger(), 100);
      ui::user::Enter(*dlg.DBEdit1, "6");
      // Quantities are typed with a decimal comma, and the tree shows the same form back in the
      // node's text.
      ui::user::Enter(*dlg.DBEdit5, "2,5");
      // The person typed just the code 6 and a quantity; the description and the unit were filled
      // in from the material.
      EXPECT_EQ(q.FieldByName("DESCRICAO_MATERIAL").AsString(), "ALHO");
      EXPECT_EQ(q.FieldByName("CODIGO_UNIDADE_MEDIDA").AsString(), "KG");
      ui::user::Enter(*dlg.DBEdit6, "1");
      ui::user::Click(*dlg.B_Grava);
    });
    ui::user::Click(*d.b_AdicionaItem);
    ui::TreeNode* grupo = No(*d.TreeList1, "EMBALAGEM");
    ASSERT_EQ(grupo->Count(), 2);
    // Reached as the group's last child and not by name, because TEMPERO's branch already has an
    // ALHO that a search could return.
    ui::TreeNode* novo = grupo->GetLastChild();
    // The cells are joined by semicolons: description, then quantity, unit and basis of the
    // planned consumption, then the same three for the real one. Here 2,5 KG per 1 KG is planned
    // and 1 KG per 1 KG is real.
    EXPECT_EQ(novo->Text(), "ALHO;2,5;KG;1 KG;1;KG;1 KG");
    // Levels count from 1 at the top of the tree, so a child of a top-level group is at 2.
    EXPECT_EQ(Opcao(novo)->level, 2);
  });
  // The step in the dialog never sets TIPO_EMBALAGEM or ESPECIE, so the PE after the slash must
  // have been filled in by the form or the item rules on the way to the table.
  EXPECT_EQ(Scalar("SELECT ID_FICHA_TECNICA_ITEM_PAI || '/' || TIPO_EMBALAGEM || ESPECIE FROM "
                   "KAVRO_PCP.FICHA_TECNICA_ITEM "
                   "WHERE CODIGO_MATERIAL = 6 AND ID_FICHA_TECNICA = 10")
                .AsString(),
            "100/PE");
}

// A group of a component's sheet is only shown here: a new item added while
// it is selected goes to the top level of the edited sheet, and stays in its
// tree when the tree is built again.
TEST_F(FichaTecnicaTest, ANewItemWithAComponentsGroupSelectedGoesToTheTopLevel) {
  // Sheet 20 is TEMPERO, a component of sheet 10, so this group shows up inside TEMPERO's branch
  // when sheet 10 is opened.
  lib.Exec(
      "INSERT INTO KAVRO_PCP.FICHA_TECNICA_ITEM (ID_FICHA_TECNICA_ITEM, ID_FICHA_TECNICA, TIPO, DESCRICAO, "
      "SEQUENCIA) VALUES (202, 20, 'G', 'SECOS', 3)");
  NaFicha(10, [&](Detalhe& d) {
    ui::TreeNode* grupo = No(*d.TreeList1, "SECOS");
    ASSERT_NE(grupo, nullptr);
    ASSERT_NE(grupo->Parent(), nullptr);  // under the component's node
    ui::user::ClickNode(*d.TreeList1, grupo);
    NoDialogo([&](Item& dlg, data::Query& q) {
      // Taking the selected group's key here would tie an item of sheet 10 to item 202, which
      // belongs to sheet 20. The parent therefore has to stay null.
      EXPECT_TRUE(q.FieldByName("ID_FICHA_TECNICA_ITEM_PAI").IsNull());
      ui::user::Enter(*dlg.DBEdit1, "6");
      ui::user::Enter(*dlg.DBEdit5, "1");
      ui::user::Enter(*dlg.DBEdit6, "1");
      ui::user::Click(*dlg.B_Grava);
    });
    ui::user::Click(*d.b_AdicionaItem);
    // The node pointer taken before the add is used again, which works only as long as adding an
    // item leaves the existing nodes in place and does not rebuild the tree.
    EXPECT_EQ(grupo->Count(), 0);
    // The new item has the highest order number and so stands last at the top level. A search by
    // name could stop at the ALHO inside TEMPERO.
    ui::TreeNode* novo = d.TreeList1->TopItem(d.TreeList1->TopCount() - 1);
    EXPECT_EQ(Opcao(novo)->descricao, "ALHO");
    EXPECT_EQ(Opcao(novo)->level, 1);
    // Reads the items again and builds the tree from the stored rows, to show that the place seen
    // right after the add is also the saved one.
    d.AbreItens(10);
    d.create_menu();
    // Each entry is the level, a colon and the description, indented by two blanks for every level
    // below the first. SECOS has no child, and the new ALHO closes the list at level 1.
    EXPECT_EQ(Nos(*d.TreeList1),
              (std::vector<std::string>{"1:TEMPERO", "  2:SALMOURA", "    3:SAL GROSSO", "  2:SECOS", "  2:ALHO",
                                        "1:EMBALAGEM", "  2:FILME PVC", "1:ALHO"}));
  });
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_PCP.FICHA_TECNICA_ITEM WHERE ID_FICHA_TECNICA = 10 "
                  "AND CODIGO_MATERIAL = 6 AND ID_FICHA_TECNICA_ITEM_PAI IS NULL"),
            1);
}

// The rows of a component's sheet are shown only: selecting one of them
// closes "Altera Item" and "Exclui Item", selecting a row of the sheet opens
// them again.
TEST_F(FichaTecnicaTest, ARowOfAComponentsSheetClosesChangeAndDelete) {
  // Rows of the component's sheet and of the edited sheet alternate, so the buttons must close and
  // open again on each click. A form that merely closed them once would fail at FILME PVC or at
  // TEMPERO.
  const std::pair<const char*, bool> casos[] = {
      {"ALHO", false}, {"FILME PVC", true}, {"SAL GROSSO", false}, {"TEMPERO", true}, {"SALMOURA", false}};
  NaFicha(10, [&](Detalhe& d) {
    for (const auto& [descricao, daFicha] : casos) {
      SCOPED_TRACE(descricao);
      ui::user::ClickNode(*d.TreeList1, No(*d.TreeList1, descricao));
      EXPECT_EQ(d.b_ModificaItem->Enabled(), daFicha);
      EXPECT_EQ(d.b_ExcluiItem->Enabled(), daFicha);
    }
  });
}

// A saved change shows the bases the item rules give before post: planned
// 'F' the sheet's factor and unit, 'U' "1 KG", any other leaves the text as
// it was; real 'F' the factor and unit, 'U' "1 PC", any other "1 KG". The
// rows run in order, each on the item as the row before saved it.
TEST_F(FichaTecnicaTest, ASavedChangeDescribesBothConsumptionsByTheirBasis) {
  struct Caso {
    const char* previsto;  // "" for none
    const char* real;
    const char* textoPrevisto;
    const char* textoReal;
  };
  // The fourth row expects 12 CX for the planned basis only because the third row left it there,
  // just as the second keeps the first row's 1 KG. Reordering or removing a row changes what the
  // next one must expect.
  const Caso casos[] = {
      {"U", "U", "1 KG", "1 PC"},
      {"", "", "1 KG", "1 KG"},  // the planned text stays as the last save left it
      {"F", "F", "12 CX", "12 CX"},
      {"P", "P", "12 CX", "1 KG"},
      {"F", "U", "12 CX", "1 PC"},
  };
  // Factor 12 and unit CX make the sheet's own basis read 12 CX, which cannot be confused with the
  // fixed texts 1 KG and 1 PC.
  lib.Exec("UPDATE KAVRO_PCP.FICHA_TECNICA SET FATOR = 12, CODIGO_UNIDADE_MEDIDA = 'CX' WHERE ID_FICHA_TECNICA = 10");
  NaFicha(10, [&](Detalhe& d) {
    for (const Caso& c : casos) {
      // The brackets keep a row with empty types readable in a failure message, where it appears
      // as [][].
      SCOPED_TRACE(testing::Message() << "[" << c.previsto << "][" << c.real << "]");
      ui::user::ClickNode(*d.TreeList1, No(*d.TreeList1, "FILME PVC"));
      NoDialogo([&](Item& dlg, data::Query& q) {
        q.FieldByName("TIPO_CONSUMO_PREVISTO").SetAsString(c.previsto);
        q.FieldByName("TIPO_CONSUMO_REAL").SetAsString(c.real);
        ui::user::Click(*dlg.B_Grava);
        // Browse state right after the click shows that the save went through; a refused one would
        // have left the dataset in edit.
        EXPECT_EQ(q.State(), data::dsBrowse);
      });
      ui::user::Click(*d.b_ModificaItem);
      // Searched again after the dialog instead of keeping the pointer from before, so the test
      // holds even if the change replaces the node.
      ui::TreeNode* filme = No(*d.TreeList1, "FILME PVC");
      EXPECT_EQ(filme->Cell(3), c.textoPrevisto);
      EXPECT_EQ(filme->Cell(6), c.textoReal);
    }
  });
}

// B_Novo saves the item and starts the next one in the same dialog, so one queued step enters both
// materials. The parent taken from the selected group has to carry over to each new entry.
TEST_F(FichaTecnicaTest, SaveAndNewPutsTheNextItemUnderTheSameGroup) {
  NaFicha(10, [&](Detalhe& d) {
    ui::user::ClickNode(*d.TreeList1, No(*d.TreeList1, "EMBALAGEM"));
    NoDialogo([&](Item& dlg, data::Query& q) {
      for (const char* material : {"6", "7"}) {
        ui::user::Enter(*dlg.DBEdit1, material);
        ui::user::Enter(*dlg.DBEdit5, "1");
        ui::user::Enter(*dlg.DBEdit6, "1");
        ui::user::Click(*dlg.B_Novo);
      }
      // Insert state after the second click means the second item was accepted and a third, empty
      // one was begun. The cancel throws away that third one and must leave the two saved items
      // alone.
      EXPECT_EQ(q.State(), data::dsInsert);
      dlg.Cancela();
    });
    ui::user::Click(*d.b_AdicionaItem);
    EXPECT_EQ(Nos(*d.TreeList1),
              (std::vector<std::string>{"1:TEMPERO", "  2:SALMOURA", "    3:SAL GROSSO", "  2:ALHO",
                                        "1:EMBALAGEM", "  2:FILME PVC", "  2:ALHO", "  2:SAL GROSSO"}));
  });
  // FILME PVC was already in group 100, and the two new items bring it to three.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_PCP.FICHA_TECNICA_ITEM WHERE ID_FICHA_TECNICA_ITEM_PAI = 100"),
            3);
}

TEST_F(FichaTecnicaTest, ChangingAComponentToAnotherSheetRebuildsItsBranch) {
  NaFicha(10, [&](Detalhe& d) {
    ui::user::ClickNode(*d.TreeList1, No(*d.TreeList1, "TEMPERO"));
    NoDialogo([&](Item& dlg, data::Query& q) {
      // The type of an existing item is fixed: the choice is closed when the dialog opens for a
      // change.
      EXPECT_FALSE(dlg.PelquinDBRadioGroup1->Enabled());
      // For a component this field takes the sheet's key, 30, and not its code, which the print
      // shows as 300. The real consumption is not typed because the fixture's constructor already
      // set it to 1.
      ui::user::Enter(*dlg.DBEdit1, "30");
      ui::user::Enter(*dlg.DBEdit5, "1");
      ui::user::Click(*dlg.B_Grava);
      EXPECT_EQ(q.State(), data::dsBrowse);
    });
    ui::user::Click(*d.b_ModificaItem);
    // SALMOURA takes TEMPERO's place at the top with its own items below it. Both of TEMPERO's
    // former children, the nested SALMOURA and ALHO, must be gone.
    EXPECT_EQ(Nos(*d.TreeList1),
              (std::vector<std::string>{"1:SALMOURA", "  2:SAL GROSSO", "1:EMBALAGEM", "  2:FILME PVC"}));
  });
}

TEST_F(FichaTecnicaTest, SubstitutesAreWrittenAtOnceAndSurviveACancelledDialog) {
  // The dialog shows the group of substitutes for an item with this flag set, which the first
  // check in the step confirms.
  lib.Exec(
      "UPDATE KAVRO_PCP.FICHA_TECNICA_ITEM SET ALTERACAO_PRODUCAO = 1 WHERE ID_FICHA_TECNICA_ITEM = 101");
  NaFicha(10, [&](Detalhe& d) {
    ui::user::ClickNode(*d.TreeList1, No(*d.TreeList1, "FILME PVC"));
    NoDialogo([&](Item& dlg, data::Query&) {
      EXPECT_TRUE(dlg.grpItemSubstituto->Visible());
      // The search opens from inside the item dialog, so its handler is queued within that
      // dialog's step and before the click on b_AdicionaItem.
      script.OnModal("F_PesquisaGlobal5", [](ui::Form& f) {
        auto& p = static_cast<TF_PesquisaGlobal5&>(f);
        // The item's own material is not offered.
        EXPECT_FALSE(p.Query->Locate("Código", core::Variant(5)));
        ASSERT_TRUE(p.Query->Locate("Código", core::Variant(6)));
        ui::user::Click(*p.B_OK);
      });
      ui::user::Click(*dlg.b_AdicionaItem);
      // The substitute is already in the list before the item is saved. The cancel that follows
      // ends the item's own edit and must not take this row back.
      EXPECT_EQ(dlg.Q_Item_substituto()->RecordCount(), 1);
      dlg.Cancela();
    });
    ui::user::Click(*d.b_ModificaItem);
  });
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_PCP.FICHA_TECNICA_ITEM_SUB WHERE ID_FICHA_TECNICA_ITEM = 101"),
            1);
  // Reads without a WHERE, so it relies on the table holding no substitute other than the one just
  // added.
  EXPECT_EQ(Conta("SELECT CODIGO_MATERIAL FROM KAVRO_PCP.FICHA_TECNICA_ITEM_SUB"), 6);
}

// --- Drag and drop ---------------------------------------------------------------------------------

TEST_F(FichaTecnicaTest, ADropIsRefusedOntoASubItemOrANonGroupAndAFailedMoveLeavesTheNode) {
  // Puts the group CAIXA inside EMBALAGEM. Dragging EMBALAGEM onto it would make a group the child
  // of its own child, and CAIXA also serves as a valid target for TEMPERO.
  lib.Exec(
      "INSERT INTO KAVRO_PCP.FICHA_TECNICA_ITEM (ID_FICHA_TECNICA_ITEM, ID_FICHA_TECNICA, TIPO, DESCRICAO, "
      "ID_FICHA_TECNICA_ITEM_PAI, SEQUENCIA) VALUES (105, 10, 'G', 'CAIXA', 100, 5)");
  NaFicha(10, [&](Detalhe& d) {
    ui::TreeList& t = *d.TreeList1;
    const struct {
      const char* origem;
      const char* destino;
      const char* mensagem;
    } recusas[] = {{"EMBALAGEM", "CAIXA", "Operação não permitida!\rO item destino é um sub-item."},
                   {"TEMPERO", "FILME PVC", "Operação não permitida! \r O item destino não é um grupo."}};
    for (const auto& r : recusas) {
      script.ClearRecords();
      // The drag itself is carried out in both cases; the refusal comes at the drop, as a message.
      EXPECT_TRUE(Arrasta(t, r.origem, r.destino));
      EXPECT_EQ(script.LastMessage().text, r.mensagem);
    }
    // Rows of a component's sheet are not dragged.
    EXPECT_FALSE(Arrasta(t, "SALMOURA", "EMBALAGEM"));

    std::string erro;
    // The technical text is copied out while the error form is open, because the form is no longer
    // at hand once the drag returns.
    script.OnModal("F_Erro", [&](ui::Form& f) { erro = static_cast<TF_Erro&>(f).sMensagemTecnica; });
    script.ExpectError("ORA-03113");
    // Only the statement COMMIT gets an error; an empty text lets a statement pass. The update of
    // the item therefore runs, and the failure comes at the last moment, when a form that moved
    // its node too early would already show the wrong place.
    lib.Server().InjectFault([](const oradb::StatementProbe& p) {
      return p.sql == "COMMIT" ? std::string("ORA-03113: end-of-file on communication channel")
                               : std::string();
    });
    // The answer to the question that confirms the move has to be waiting before the drop, since
    // the question comes up during the drag.
    script.Answer(ui::mrYes);
    Arrasta(t, "TEMPERO", "CAIXA");
    // Removed before the checks, so the queries and the second try below run without it.
    lib.Server().InjectFault(nullptr);
    EXPECT_NE(erro.find("ORA-03113"), std::string::npos);
    // No parent means TEMPERO is still at the top level, and the null read below says the same of
    // the stored row. Tree and table agree after the failure.
    EXPECT_EQ(No(t, "TEMPERO")->Parent(), nullptr);
    EXPECT_TRUE(Scalar("SELECT ID_FICHA_TECNICA_ITEM_PAI FROM KAVRO_PCP.FICHA_TECNICA_ITEM WHERE "
                       "ID_FICHA_TECNICA_ITEM = 102")
                    .IsNull());

    // The same move again, now without the fault: the failed try must have left the form and its
    // connection able to complete it.
    script.Answer(ui::mrYes);
    Arrasta(t, "TEMPERO", "CAIXA");
    EXPECT_EQ(No(t, "TEMPERO")->Parent(), No(t, "CAIXA"));
  });
  EXPECT_EQ(Conta("SELECT ID_FICHA_TECNICA_ITEM_PAI FROM KAVRO_PCP.FICHA_TECNICA_ITEM WHERE "
                  "ID_FICHA_TECNICA_ITEM = 102"),
            105);
}

// --- Processes and conversions -----------------------------------------------------------------------

TEST_F(FichaTecnicaTest, ProcessesTakeTheNextOrderAndConversionsWithoutUnitAreDropped) {
  NaFicha(10, [&](Detalhe& d) {
    d.PageControl1->SetActivePage(d.TabProcesso);
    // Adds one process and checks the order number proposed for it. The inner handler refers to
    // ordemEsperada by reference, which holds because the click that runs it is the last statement
    // of the same call.
    auto inclui = [&](int ordemEsperada) {
      script.OnModal("F_FichaTecnicaDetalheProcesso", [&](ui::Form& f) {
        auto& p = static_cast<TF_FichaTecnicaDetalheProcesso&>(f);
        EXPECT_EQ(p.MainTable->FieldByName("ORDEM").AsInteger(), ordemEsperada);
        ui::user::Enter(*p.DBEdit1, "1");
        // Moves the focus off the process code before the description is read.
        ui::user::Focus(*p.DBEdit2);
        EXPECT_EQ(p.MainTable->FieldByName("DESCRICAO_PROCESSO").AsString(), "CORTE");
        // Typing 5 over the proposed 2 leaves a gap. The third process must then be offered 6, the
        // highest order plus one, where counting the rows would give 3.
        if (ordemEsperada == 2) ui::user::Enter(*p.DBEdit2, "5");
        ui::user::Click(*p.B_Grava);
      });
      ui::user::Click(*d.b_AdicionaProcesso);
    };
    inclui(1);
    inclui(2);  // saved as 5
    inclui(6);
    data::Query& u = *d.Q_Unidade();
    u.Append();
    // The row is dropped by an abort exception and the dataset goes back to browse, so the next
    // Append starts from a clean state and not on top of the rejected row.
    EXPECT_THROW(u.Post(), core::EAbort);  // no unit: dropped
    EXPECT_EQ(u.State(), data::dsBrowse);
    u.Append();
    u.FieldByName("CODIGO_UNIDADE_MEDIDA").SetAsString("CX");
    u.FieldByName("FATOR").SetAsFloat(6);
    u.Post();
  });
  EXPECT_EQ(
      Scalar("SELECT LISTAGG(ORDEM, ',') WITHIN GROUP (ORDER BY ORDEM) FROM KAVRO_PCP.FICHA_TECNICA_PROCESSO")
          .AsString(),
      "1,5,6");
  // The one row is the CX conversion with factor 6. The fixture's own conversion belongs to sheet
  // 20 and is outside this count.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_PCP.FICHA_TECNICA_UNIDADE WHERE ID_FICHA_TECNICA = 10"), 1);
}

// --- Copy ---------------------------------------------------------------------------------------

TEST_F(FichaTecnicaTest, TheCopyChecksOriginAndDescriptionThenCopiesAndLists) {
  TF_FichaTecnica& lista = Lista();
  ASSERT_TRUE(lista.MainTable->Locate("ID_FICHA_TECNICA", core::Variant(10)));
  // Each case gets one check further than the one before: an unknown origin, then a valid origin
  // with a description of blanks, then a copy that succeeds. The origin is given by its code, 100,
  // while the list is located by the key, 10.
  const struct {
    const char* origem;
    const char* descricao;
    const char* mensagem;
  } casos[] = {{"999", "NOVA", "Ficha técnica inválida !"},
               {"100", "   ", "Informe a descrição da nova ficha técnica !"},
               {"100", "PICANHA 2", "Cópia efetuada com sucesso !"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.mensagem);
    script.ClearRecords();
    script.OnModal("F_FichaTecnicaCopiar", [&](ui::Form& f) {
      auto& copia = static_cast<TF_FichaTecnicaCopiar&>(f);
      // Checked on each opening before anything is typed, so the description comes from the sheet
      // selected in the list.
      EXPECT_EQ(copia.lbDescricaoFicha->Caption(), "PICANHA TEMPERADA");
      copia.EdFichaOrigem->SetText(c.origem);
      copia.EdDescricaoNovaFicha->SetText(c.descricao);
      script.Answer(ui::mrYes);
      ui::user::Click(*copia.SpeedButton2);
    });
    // Despite its name, this button opens the copy dialog.
    ui::user::Click(*lista.B_Pesquisa_Principal);
    EXPECT_EQ(script.LastMessage().text, c.mensagem);
  }
  // The test does not reopen the list, so finding the new sheet here shows that the list was
  // refreshed after the copy.
  EXPECT_TRUE(lista.MainTable->Locate("DESCRICAO", core::Variant("PICANHA 2")));
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_PCP.FICHA_TECNICA WHERE DESCRICAO = 'PICANHA 2'"), 1);
}

// --- Bulk maintenance -----------------------------------------------------------------------------

class ManutencaoTest : public FichaTecnicaTest {
 protected:
  //! Opens the maintenance from the list and runs passo in it.
  void NaManutencao(std::function<void(TF_FichaTecnicaManutencao&)> passo) {
    // Uses the open list or opens one, in the same way as NaFicha, and queues the step before the
    // click that shows the form.
    TF_FichaTecnica& lista = F_FichaTecnica != nullptr ? *F_FichaTecnica : Lista();
    script.OnModal("F_FichaTecnicaManutencao",
                   [passo](ui::Form& f) { passo(static_cast<TF_FichaTecnicaManutencao&>(f)); });
    ui::user::Click(*lista.btnManutencao);
  }
};

// Goes through the checks of the replacement by mending one entry at a time, so each click gets
// past the previous refusal and meets the next.
TEST_F(ManutencaoTest, ChecksComeBeforeAnythingIsWritten) {
  NaManutencao([&](TF_FichaTecnicaManutencao& m) {
    script.Answer(ui::mrYes);
    ui::user::Click(*m.Button1);
    // Nothing has been entered yet, so origin and destination are equal by both being empty. That
    // comparison comes before the check for a missing destination, which would otherwise answer
    // here.
    EXPECT_EQ(script.LastMessage().text, "Atenção! O Destino esta Igual a Origem.");
    m.edtMaterialOrigem->SetValue(20);
    script.Answer(ui::mrYes);
    ui::user::Click(*m.Button1);
    EXPECT_EQ(script.LastMessage().text, "Atenção! É Necessário Informar um Destino.");
    m.edtMaterialDestino->SetValue(30);
    script.Answer(ui::mrYes);
    ui::user::Click(*m.Button1);
    // Both components are now given, but no sheet is ticked.
    EXPECT_EQ(script.LastMessage().text, "É Necessário Selecionar um Registro!");
    // A finished product's sheet is no component.
    m.edtMaterialDestino->SetValue(10);
    // The exit handler is called by hand because the value was set from code and nobody left the
    // field. It looks the component up and, when it finds none, sets the entry back to 0.
    m.edtMaterialDestinoExit(m.edtMaterialDestino);
    EXPECT_EQ(script.LastMessage().text, "Componente não Encontrado!");
    EXPECT_EQ(m.edtMaterialDestino->Value(), 0);
  });
  // The single use of 30 is the one that existed before, so none of the refused clicks replaced
  // anything.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_PCP.FICHA_TECNICA_ITEM WHERE ID_FICHA_TECNICA_COMPONENTE = 30"),
            1);
}

TEST_F(ManutencaoTest, ASheetListedTwiceAndTickedOnceIsReplacedOnceWithBothItemsChanged) {
  // Sheet 10 already uses 20 at its top level. This second use, inside group 100, makes the search
  // list the sheet twice.
  lib.Exec(
      "INSERT INTO KAVRO_PCP.FICHA_TECNICA_ITEM (ID_FICHA_TECNICA_ITEM, ID_FICHA_TECNICA, TIPO, "
      "ID_FICHA_TECNICA_COMPONENTE, ID_FICHA_TECNICA_ITEM_PAI, SEQUENCIA) VALUES (104, 10, 'C', 20, 100, 9)");
  // A sheet that is not ticked keeps its component.
  lib.Exec(
      "INSERT INTO KAVRO_PCP.FICHA_TECNICA (ID_FICHA_TECNICA, CODIGO_FICHA_TECNICA, TIPO, DESCRICAO) "
      "VALUES (70, 700, 'C', 'OUTRA')");
  lib.Exec(
      "INSERT INTO KAVRO_PCP.FICHA_TECNICA_ITEM (ID_FICHA_TECNICA_ITEM, ID_FICHA_TECNICA, TIPO, "
      "ID_FICHA_TECNICA_COMPONENTE, SEQUENCIA) VALUES (700, 70, 'C', 20, 1)");
  NaManutencao([&](TF_FichaTecnicaManutencao& m) {
    m.edtMaterialOrigem->SetValue(20);
    m.edtMaterialOrigemExit(m.edtMaterialOrigem);
    EXPECT_EQ(m.txtMaterial->Caption(), "TEMPERO");
    data::Query& f = *m.Q_Fichas();
    // Two rows for sheet 10 and one for sheet 70, since the search gives a row for each item that
    // uses the component.
    ASSERT_EQ(f.RecordCount(), 3);
    // Relies on a row of sheet 10 coming first. One of its two rows gets the tick, so the
    // replacement has to work by sheet and not by the ticked row alone.
    f.First();
    f.Edit();
    f.FieldByName("SELECIONADO").SetAsInteger(1);
    f.Post();
    m.edtMaterialDestino->SetValue(30);
    m.edtMaterialDestinoExit(m.edtMaterialDestino);
    script.Answer(ui::mrYes);
    ui::user::Click(*m.Button1);
    // The search that follows no longer finds the changed sheet.
    EXPECT_EQ(f.RecordCount(), 1);
  });
  // Both items of the sheet changed, although just one of its two rows was ticked.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_PCP.FICHA_TECNICA_ITEM WHERE ID_FICHA_TECNICA = 10 AND "
                  "ID_FICHA_TECNICA_COMPONENTE = 30"),
            2);
  EXPECT_EQ(Conta("SELECT ID_FICHA_TECNICA_COMPONENTE FROM KAVRO_PCP.FICHA_TECNICA_ITEM WHERE "
                  "ID_FICHA_TECNICA_ITEM = 700"),
            20);
}

TEST_F(ManutencaoTest, ACycleIsRefusedAndAFailureMidwayRollsEverythingBack) {
  // 20 is used by 10 and by a new sheet 70; 40 reaches 40 itself through 50.
  lib.Exec(
      "INSERT INTO KAVRO_PCP.FICHA_TECNICA (ID_FICHA_TECNICA, CODIGO_FICHA_TECNICA, TIPO, DESCRICAO) "
      "VALUES (70, 700, 'C', 'OUTRA')");
  lib.Exec(
      "INSERT INTO KAVRO_PCP.FICHA_TECNICA_ITEM (ID_FICHA_TECNICA_ITEM, ID_FICHA_TECNICA, TIPO, "
      "ID_FICHA_TECNICA_COMPONENTE, SEQUENCIA) VALUES (700, 70, 'C', 20, 1)");
  // Extends the path from 40 through 50 to 70. Giving 40 to sheet 70 would then close the ring 70,
  // 40, 50, 70.
  lib.Exec(
      "INSERT INTO KAVRO_PCP.FICHA_TECNICA_ITEM (ID_FICHA_TECNICA_ITEM, ID_FICHA_TECNICA, TIPO, "
      "ID_FICHA_TECNICA_COMPONENTE, SEQUENCIA) VALUES (501, 50, 'C', 70, 2)");
  NaManutencao([&](TF_FichaTecnicaManutencao& m) {
    m.edtMaterialOrigem->SetValue(20);
    m.edtMaterialOrigemExit(m.edtMaterialOrigem);
    // Ticks sheets 10 and 70. A single ticked sheet that the new component leads to is enough to
    // refuse the whole replacement.
    ui::user::Click(*m.b_SelecionarTodos);
    // 40 leads to 50 and 50 to 70, a ticked sheet.
    m.edtMaterialDestino->SetValue(40);
    script.Answer(ui::mrYes);
    ui::user::Click(*m.Button1);
    EXPECT_EQ(script.LastMessage().text, kComponenteIgual);

    // 30 leads back to neither sheet, so this try gets past the cycle check and reaches the
    // updates.
    m.edtMaterialDestino->SetValue(30);
    int atualizacoes = 0;
    // The handler holds atualizacoes by reference, so it must be removed before this step ends and
    // the counter goes out of scope.
    lib.Server().InjectFault([&](const oradb::StatementProbe& p) {
      if (p.sql.find("UPDATE KAVRO_PCP.FICHA_TECNICA_ITEM SET ID_FICHA_TECNICA_COMPONENTE") ==
          std::string::npos)
        return std::string();
      // The first update succeeds and the second fails, so there is finished work to undo. Failing
      // the first would prove nothing about the rollback.
      return ++atualizacoes == 2 ? std::string("ORA-00054: resource busy") : std::string();
    });
    script.Answer(ui::mrYes);
    ui::user::Click(*m.Button1);
    lib.Server().InjectFault(nullptr);
    // A search backwards from position 0 finds the text only at the very start, so the message
    // must begin with Erro:.
    EXPECT_EQ(script.LastMessage().text.rfind("Erro:", 0), 0u);
    EXPECT_NE(script.LastMessage().text.find("ORA-00054"), std::string::npos);
    EXPECT_TRUE(m.Visible());
  });
  // Items 102 and 700 both still use 20, so the update that had gone through was undone together
  // with the failed one.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_PCP.FICHA_TECNICA_ITEM WHERE ID_FICHA_TECNICA_COMPONENTE = 20"),
            2);
}

// --- List: ticks and print ---------------------------------------------------------------------------

TEST_F(FichaTecnicaTest, TicksLiveInTheCacheAndInvertUnticksAll) {
  TF_FichaTecnica& lista = Lista();
  data::Query& q = *lista.MainTable;
  ui::user::Click(*lista.b_SelecionarTodos);
  for (q.First(); !q.Eof(); q.Next()) EXPECT_EQ(q.FieldByName("IMPRIMIR").AsInteger(), 1);
  // With every row ticked, inverting leaves none, which is the one starting point this test
  // covers.
  ui::user::Click(*lista.b_InverterSelecao);
  for (q.First(); !q.Eof(); q.Next()) EXPECT_EQ(q.FieldByName("IMPRIMIR").AsInteger(), 0);
  q.First();
  // Two clicks on the same row tick and untick it, ending at 0 again.
  lista.DBTVFichaTecnicaIMPRIMIRClick(0);
  lista.DBTVFichaTecnicaIMPRIMIRClick(0);
  EXPECT_EQ(q.FieldByName("IMPRIMIR").AsInteger(), 0);
}

TEST_F(FichaTecnicaTest, ThePrintListsItemsInTreeOrderAndEmptiesItsKeysAfterwards) {
  TF_FichaTecnica& lista = Lista();
  ui::user::Click(*lista.B_Print);
  EXPECT_EQ(script.LastMessage().text, "É necessário selecionar a(s) ficha(s) técnica que deseja imprimir.");
  // The refusal must come before any key is written to the shared table.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO.CLAUSULA_IN"), 0);

  data::Query& q = *lista.MainTable;
  for (double ficha : {10.0, 40.0}) {
    ASSERT_TRUE(q.Locate("ID_FICHA_TECNICA", core::Variant(ficha)));
    // Ticks the current row, so each sheet has to be located first.
    lista.DBTVFichaTecnicaIMPRIMIRClick(0);
  }
  std::vector<std::string> paginas;
  // The preview is modal, so this is where the pages can be read and the keys seen in use. The
  // texts are copied for the checks made after the print has ended.
  script.OnModal("F_Preview", [&](ui::Form& f) {
    auto& preview = static_cast<TF_Preview&>(f);
    // The keys hold the print's selection while the preview runs.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 1"), 2);
    for (int i = 0; i < preview.ppViewer1->PageCount(); ++i)
      paginas.push_back(preview.ppViewer1->Document()->PageText(i));
  });
  ui::user::Click(*lista.B_Print);
  // One page for each of the two ticked sheets.
  ASSERT_EQ(paginas.size(), 2u);
  const std::string& p = paginas[0];
  std::vector<size_t> posicoes;
  for (const char* linha : {"100 - PICANHA TEMPERADA", "200 - TEMPERO", "300 - SALMOURA", "7 - SAL GROSSO",
                            "6 - ALHO", "EMBALAGEM", "5 - FILME PVC"})
    posicoes.push_back(p.find(linha));
  for (size_t i = 0; i < posicoes.size(); ++i) {
    // The missing case has to be caught before the comparison: npos is the largest size_t, so a
    // line that was not found would count as coming after the one before it.
    ASSERT_NE(posicoes[i], std::string::npos) << i << "\n" << p;
    if (i > 0) {
      EXPECT_LT(posicoes[i - 1], posicoes[i]) << i;
    }
  }
  // The sheets that reach each other print a finite tree.
  EXPECT_NE(paginas[1].find("500 - CICLO B"), std::string::npos);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO.CLAUSULA_IN"), 0);

  // A print that fails empties the keys too.
  lib.Server().InjectFault([](const oradb::StatementProbe& p) {
    // The first print used key 1 and this one uses key 2, so the fault hits the queries of the
    // second print alone. Both sheets are still ticked from before, and no new ticks are needed.
    return p.sql.find("CHAVE = 2") != std::string::npos && p.sql.find("SELECT") != std::string::npos
               ? std::string("ORA-01652: unable to extend temp segment")
               : std::string();
  });
  // The count is thrown away; the call is made to have the preview work on its pages, which is
  // where the failing query is met.
  script.OnModal("F_Preview", [](ui::Form& f) { static_cast<TF_Preview&>(f).ppViewer1->PageCount(); });
  script.OnModal("F_Erro", [](ui::Form&) {});
  script.ExpectError("ORA-01652");
  ui::user::Click(*lista.B_Print);
  lib.Server().InjectFault(nullptr);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO.CLAUSULA_IN"), 0);
}

//! The page of a PDF rendered by pdftoppm at 144 dots per inch (two pixels a
//! point) as rows of RGB bytes.
struct PaginaRenderizada {
  // In pixels, while Cor takes points.
  int largura = 0, altura = 0;
  // Three bytes a pixel, row after row from the top, with nothing between the rows. That layout is
  // what the index in Cor counts on.
  std::string rgb;
  //! The colour at (x, y) points as 0xRRGGBB.
  uint32_t Cor(double x, double y) const {
    const int px = static_cast<int>(x * 2), py = static_cast<int>(y * 2);
    if (px < 0 || py < 0 || px >= largura || py >= altura) return 0xFFFFFFFF;
    // With a width of 1000, the point (10.5, 2) is pixel (21, 4) and starts at byte (4 * 1000 +
    // 21) * 3 = 12063. Widening before the product keeps it from being worked out in int.
    const size_t i = (static_cast<size_t>(py) * largura + px) * 3;
    // A plain char may be signed. Without the step through unsigned char, a byte of 0xFF would
    // become -1 and spill ones over the other channels.
    return static_cast<uint32_t>(static_cast<unsigned char>(rgb[i])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(rgb[i + 1])) << 8 |
           static_cast<unsigned char>(rgb[i + 2]);
  }
};

// Needs pdftoppm on the machine that runs the tests. With -singlefile the picture is written to
// base plus .ppm, without a page number in the name, which is the file opened below.
PaginaRenderizada RenderizaPrimeiraPagina(const std::string& pdf, const std::string& base) {
  const std::string comando = "pdftoppm -r 144 -f 1 -l 1 -singlefile '" + pdf + "' '" + base + "'";
  EXPECT_EQ(std::system(comando.c_str()), 0) << comando;
  // Binary mode keeps the pixel bytes as they are. If the file is missing, the sizes stay 0 and
  // the page comes back empty, after the failed checks have been recorded.
  std::ifstream in(base + ".ppm", std::ios::binary);
  std::string magica;
  int maximo = 0;
  PaginaRenderizada p;
  in >> magica >> p.largura >> p.altura >> maximo;
  // A single whitespace byte parts the header from the pixels. Reading it with >> would also skip
  // pixel bytes that happen to have the value of a blank or a line end.
  in.get();
  EXPECT_EQ(magica, "P6");
  p.rgb.resize(static_cast<size_t>(p.largura) * p.altura * 3);
  in.read(p.rgb.data(), static_cast<std::streamsize>(p.rgb.size()));
  return p;
}

//! Whether two colours differ by at most a few steps in each channel.
bool CoresProximas(uint32_t a, uint32_t b) {
  // Compares the channels one by one as signed numbers, so the difference may go either way. 0x80
  // and 0x8C are 12 apart and still match; 0x80 and 0x8D do not.
  for (int desloca : {0, 8, 16})
    if (std::abs(static_cast<int>((a >> desloca) & 0xFF) - static_cast<int>((b >> desloca) & 0xFF)) > 12)
      return false;
  return true;
}

// Each item of the list's print carries its tree picture: the detail form's
// tree shows the type's picture by index (component 0, group 1, material 2,
// other types none) and the print draws that same picture 3 mm per level
// from the band's left, beside its description 5 mm further, in the preview
// and in the PDF of the pages shown.
TEST_F(FichaTecnicaTest, ThePrintShowsEachItemsTreePictureAtItsLevelInThePreviewAndThePdf) {
  // The type X is none of the known ones, so this item must appear in the tree and in the print
  // without a picture.
  lib.Exec(
      "INSERT INTO KAVRO_PCP.FICHA_TECNICA_ITEM (ID_FICHA_TECNICA_ITEM, ID_FICHA_TECNICA, TIPO, DESCRICAO, "
      "SEQUENCIA) VALUES (104, 10, 'X', 'SEM TIPO CONHECIDO', 9)");
  struct Linha {
    const char* descricao;
    int nivel;
    int figura;  // index in the tree's pictures, -1 none
  };
  // In print order, with the code before the description as the print writes it. EMBALAGEM and the
  // last item have no code and stand alone.
  const Linha esperadas[] = {
      {"200 - TEMPERO", 1, 0},     {"300 - SALMOURA", 2, 0}, {"7 - SAL GROSSO", 3, 2}, {"6 - ALHO", 2, 2},
      {"EMBALAGEM", 1, 1},         {"5 - FILME PVC", 2, 2},  {"SEM TIPO CONHECIDO", 1, -1},
  };
  // A point is 1/72 inch and an inch is 25.4 mm, so a millimetre is about 2.835 points. At level 2
  // the picture starts at 6.35 + 6 = 12.35 mm, about 35.01 points, and the text 5 mm further, at
  // about 49.18.
  const double kPontosPorMm = 72 / 25.4, kMargem = 6.35;
  testsupport::PastaTemporaria pasta;
  TF_FichaTecnica& lista = Lista();
  ASSERT_TRUE(lista.MainTable->Locate("ID_FICHA_TECNICA", core::Variant(10)));
  lista.DBTVFichaTecnicaIMPRIMIRClick(0);
  // Shared ownership keeps the pages after the preview has closed; the checks and the PDF below
  // still need them.
  std::shared_ptr<print::ReportDocument> documento;
  script.OnModal("F_Preview", [&](ui::Form& f) { documento = static_cast<TF_Preview&>(f).ppViewer1->Document(); });
  ui::user::Click(*lista.B_Print);
  ASSERT_NE(documento, nullptr);

  // The tree's pictures: three different ones, each node showing its type's.
  const ui::ImageList* imagens = lista.Detalhe->TreeList1->Images;
  ASSERT_EQ(imagens, lista.Detalhe->ImageList1);
  ASSERT_EQ(imagens->Count(), 3);
  // Three different pictures are needed for the later comparison by pixels to tell which one was
  // printed.
  EXPECT_NE(imagens->Pixels(0), imagens->Pixels(1));
  EXPECT_NE(imagens->Pixels(1), imagens->Pixels(2));
  EXPECT_NE(imagens->Pixels(0), imagens->Pixels(2));
  for (const Linha& l : esperadas) {
    // The tree shows no code, so the part up to the dash is cut off: in 200 - TEMPERO the
    // separator is at 3 and the name starts at 6. A text without separator is taken whole.
    const std::string nome = std::string(l.descricao).substr(std::string(l.descricao).find(" - ") == std::string::npos
                                                                  ? 0
                                                                  : std::string(l.descricao).find(" - ") + 3);
    ui::TreeNode* no = No(*lista.Detalhe->TreeList1, nome);
    ASSERT_NE(no, nullptr) << nome;
    EXPECT_EQ(no->ImageIndex, l.figura) << nome;
    // The same picture for the selected state, so a node does not change its look when it is
    // clicked.
    EXPECT_EQ(no->SelectedIndex, l.figura) << nome;
  }

  // The preview: the picture of each item row, where the row's band starts.
  const print::ReportPage& pagina = documento->Page(0);
  std::vector<const print::PageItem*> figuras;
  for (const print::PageItem& i : pagina.Items())
    if (i.kind == print::PageItem::Kind::Picture && i.component == "ppImageTipo") figuras.push_back(&i);
  // Seven item rows less the one of unknown type.
  EXPECT_EQ(figuras.size(), 6u);
  std::vector<std::pair<const Linha*, double>> topos;  // each row and its band's top, in points
  for (const Linha& l : esperadas) {
    SCOPED_TRACE(l.descricao);
    const print::PageItem* texto = nullptr;
    for (const print::PageItem* t : pagina.ItemsOf("ppDBTextDescricaoItem"))
      if (t->text == l.descricao) texto = t;
    ASSERT_NE(texto, nullptr);
    EXPECT_NEAR(texto->x, (kMargem + 3 * l.nivel + 5) * kPontosPorMm, 0.01);
    // Deeper levels print their texts a millimetre below the band's top.
    const double topo = texto->y - (l.nivel == 1 ? 0 : kPontosPorMm);
    topos.emplace_back(&l, topo);
    const print::PageItem* figura = nullptr;
    // A picture belongs to the row whose band top it shares. The small tolerance allows for
    // rounding in the conversion to points.
    for (const print::PageItem* f : figuras)
      if (std::abs(f->y - topo) < 0.01) figura = f;
    // A row of unknown type must have no picture at its height, and there is then no size or
    // content to compare.
    if (l.figura < 0) {
      EXPECT_EQ(figura, nullptr);
      continue;
    }
    ASSERT_NE(figura, nullptr);
    EXPECT_NEAR(figura->x, (kMargem + 3 * l.nivel) * kPontosPorMm, 0.01);
    EXPECT_NEAR(figura->width, 3 * kPontosPorMm, 0.01);
    EXPECT_NEAR(figura->height, 3 * kPontosPorMm, 0.01);
    ASSERT_NE(figura->picture, nullptr);
    EXPECT_EQ(figura->picture->Pixels(), imagens->Pixels(l.figura));
  }

  // The PDF of the same pages: the centre of each picture's box has its
  // picture's centre colour; a row without picture stays white there.
  const std::string pdf = pasta / "lista.pdf";
  documento->SaveToPdf(pdf);
  const PaginaRenderizada imagem = RenderizaPrimeiraPagina(pdf, pasta / "pagina");
  const double lado = 3 * kPontosPorMm;
  for (const auto& [l, topo] : topos) {
    SCOPED_TRACE(l->descricao);
    // The centre of the 3 mm box, which is about 8.5 points wide, so the sample lies some 4.25
    // points in from its left and top edges, away from the blended border.
    const double x = (kMargem + 3 * l->nivel) * kPontosPorMm + lado / 2, y = topo + lado / 2;
    const uint32_t esperada =
        l->figura < 0 ? 0xFFFFFF : imagens->Pixels(l->figura)[8 * 16 + 8] & 0xFFFFFF;
    // Compared with a tolerance, because scaling the picture into the page can shift its colours
    // slightly.
    EXPECT_TRUE(CoresProximas(imagem.Cor(x, y), esperada)) << std::hex << imagem.Cor(x, y) << " " << esperada;
  }
}

TEST_F(FichaTecnicaTest, ANewSheetGetsItsKeyAsCodeAndIsAFinishedProductWithFactorOne) {
  TF_FichaTecnica& lista = Lista();
  script.OnModal("F_FichaTecnicaDetalhe", [&](ui::Form& f) {
    auto& d = static_cast<Detalhe&>(f);
    // The description is the one value entered, so the type P, the factor 1 and the code found in
    // the table are the form's own defaults.
    d.MainTable->FieldByName("DESCRICAO").SetAsString("NOVA FICHA");
    ui::user::Click(*d.B_Grava);
  });
  ui::user::Click(*lista.B_Novo);
  // The key is not known beforehand, so the query compares it with the code itself and answers S
  // when they are equal.
  EXPECT_EQ(
      Scalar("SELECT TIPO || '/' || FATOR || '/' || DECODE(CODIGO_FICHA_TECNICA, ID_FICHA_TECNICA, 'S', 'N') "
             "FROM KAVRO_PCP.FICHA_TECNICA WHERE DESCRICAO = 'NOVA FICHA'")
          .AsString(),
      "P/1/S");
}

// --- The product's "Insumos" page ---------------------------------------------------------------------

TEST_F(FichaTecnicaTest, AProductWithoutSheetCreatesOneWithItsCodeBeforeTheFirstItem) {
  AbreLista();
  Altera(1, [&](TF_ProdutosDetalhe& d) {
    d.PageControl2->SetActivePage(d.TabFichaTecnica);
    d.pgFichaTecnica->SetActivePage(d.tabInsumos);
    // First the question is declined: the product must stay without a sheet, and no item dialog is
    // queued because none may open.
    script.Answer(ui::mrCancel);
    ui::user::Click(*d.btnAddFichaTecnica);
    EXPECT_EQ(script.LastMessage().text,
              "Atenção! Não foi informado a Ficha Técnica, Deseja criar uma nova Ficha Técnica?");
    EXPECT_TRUE(d.Produto().FieldByName("ID_FICHA_TECNICA").IsNull());

    script.Answer(ui::mrOk);
    // After the OK the sheet is created first and the item dialog opens next, within the same
    // click, so both the answer and this step have to be ready.
    NoDialogo([&](Item& dlg, data::Query&) {
      ui::user::Enter(*dlg.DBEdit1, "7");
      ui::user::Enter(*dlg.DBEdit5, "3");
      ui::user::Enter(*dlg.DBEdit6, "3");
      ui::user::Click(*dlg.B_Grava);
    });
    ui::user::Click(*d.btnAddFichaTecnica);
    // The product's open record already holds the new sheet's key before the product itself is
    // saved by hand.
    const double ficha = d.Produto().FieldByName("ID_FICHA_TECNICA").AsFloat();
    EXPECT_GT(ficha, 0);
    EXPECT_EQ(Nos(*d.TreeList1), (std::vector<std::string>{"1:SAL GROSSO"}));
  });
  // Reaches the sheet through the product's stored link, so this checks the link as well as the
  // code and description taken from the product.
  EXPECT_EQ(
      Scalar(
          "SELECT F.CODIGO_FICHA_TECNICA || '/' || F.DESCRICAO FROM KAVRO_PCP.FICHA_TECNICA F, "
          "KAVRO_VEN.PRODUTO P WHERE P.ID_FICHA_TECNICA = F.ID_FICHA_TECNICA AND P.SEQUENCIAL_PRODUTO = 901")
          .AsString(),
      "1/PICANHA FINALIZADO");
}

// As on the sheet's own form, a new item goes under a selected group of the
// product's sheet only: with a material or a group of a component's sheet
// (only shown here) selected it goes to the top level.
TEST_F(FichaTecnicaTest, OnTheProductANewItemGoesUnderAGroupOfItsSheetAndElseToTheRoot) {
  lib.Exec("UPDATE KAVRO_VEN.PRODUTO SET ID_FICHA_TECNICA = 10 WHERE SEQUENCIAL_PRODUTO = 901");
  lib.Exec(
      "INSERT INTO KAVRO_PCP.FICHA_TECNICA_ITEM (ID_FICHA_TECNICA_ITEM, ID_FICHA_TECNICA, TIPO, DESCRICAO, "
      "SEQUENCIA) VALUES (202, 20, 'G', 'SECOS', 3)");
  AbreLista();
  Altera(1, [&](TF_ProdutosDetalhe& d) {
    d.PageControl2->SetActivePage(d.TabFichaTecnica);
    d.pgFichaTecnica->SetActivePage(d.tabInsumos);
    // FILME PVC lies inside a group but is a material itself, so the new item goes to the top
    // level and not beside it. EMBALAGEM takes the item, and SECOS, a group of TEMPERO's sheet,
    // does not.
    for (const char* selecionado : {"FILME PVC", "EMBALAGEM", "SECOS"}) {
      ui::user::ClickNode(*d.TreeList1, No(*d.TreeList1, selecionado));
      NoDialogo([&](Item& dlg, data::Query&) {
        ui::user::Enter(*dlg.DBEdit1, "6");
        ui::user::Enter(*dlg.DBEdit5, "1");
        ui::user::Enter(*dlg.DBEdit6, "1");
        ui::user::Click(*dlg.B_Grava);
      });
      ui::user::Click(*d.btnAddFichaTecnica);
    }
    EXPECT_EQ(Nos(*d.TreeList1),
              (std::vector<std::string>{"1:TEMPERO", "  2:SALMOURA", "    3:SAL GROSSO", "  2:SECOS", "  2:ALHO",
                                        "1:EMBALAGEM", "  2:FILME PVC", "  2:ALHO", "1:ALHO", "1:ALHO"}));
    // Changing the item of the product's sheet.
    ui::user::ClickNode(*d.TreeList1, No(*d.TreeList1, "FILME PVC"));
    NoDialogo([&](Item& dlg, data::Query&) {
      ui::user::Enter(*dlg.DBEdit5, "4");
      ui::user::Click(*dlg.B_Grava);
    });
    ui::user::Click(*d.btnAlteraFichaTecnica);
    // Cell 1 is the planned quantity; the open tree shows the change without being built again by
    // the test.
    EXPECT_EQ(No(*d.TreeList1, "FILME PVC")->Cell(1), "4");
  });
  // The whole test ran without the sheet list being created, so the product's page must not depend
  // on that form.
  EXPECT_EQ(F_FichaTecnica, nullptr);
  // The items added with FILME PVC and with SECOS selected. The third one has EMBALAGEM as its
  // parent and is left out by the null condition.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_PCP.FICHA_TECNICA_ITEM WHERE ID_FICHA_TECNICA = 10 "
                  "AND CODIGO_MATERIAL = 6 AND ID_FICHA_TECNICA_ITEM_PAI IS NULL"),
            2);
}

TEST_F(FichaTecnicaTest, OnTheProductAComponentChosenByAPersonThatLeadsBackIsRefused) {
  // The product uses the seasoning's sheet; the sheet 10 uses the seasoning.
  lib.Exec("UPDATE KAVRO_VEN.PRODUTO SET ID_FICHA_TECNICA = 20 WHERE SEQUENCIAL_PRODUTO = 901");
  // As a component, sheet 10 can be chosen in the dialog and has a description to show, which
  // leaves the way back to sheet 20 as the reason for the refusal.
  lib.Exec("UPDATE KAVRO_PCP.FICHA_TECNICA SET TIPO = 'C' WHERE ID_FICHA_TECNICA = 10");
  AbreLista();
  Altera(1, [&](TF_ProdutosDetalhe& d) {
    d.PageControl2->SetActivePage(d.TabFichaTecnica);
    d.pgFichaTecnica->SetActivePage(d.tabInsumos);
    NoDialogo([&](Item& dlg, data::Query& q) {
      // The type is picked by a click, as a person would do it, where the other tests on cycles
      // write the field directly. From here on DBEdit1 takes a sheet's key instead of a material's
      // code.
      ui::user::Select(*dlg.PelquinDBRadioGroup1, 2);
      EXPECT_EQ(dlg.lbTipo->Caption(), "Componente");
      ui::user::Enter(*dlg.DBEdit1, "10");
      ui::user::Enter(*dlg.DBEdit5, "1");
      ui::user::Enter(*dlg.DBEdit6, "1");
      EXPECT_EQ(q.FieldByName("DESCRICAO_FICHA_COMPONENTE").AsString(), "PICANHA TEMPERADA");
      ui::user::Click(*dlg.B_Grava);
      dlg.Cancela();
    });
    ui::user::Click(*d.btnAddFichaTecnica);
  });
  EXPECT_EQ(script.LastMessage().text, kComponenteIgual);
  // Sheet 20 keeps its two own items, SALMOURA and ALHO.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_PCP.FICHA_TECNICA_ITEM WHERE ID_FICHA_TECNICA = 20"), 2);
}

}  // namespace
