// The technical-sheet item tree: levels through nested components, the
// quantity cells, rows without parent, sheets that reach themselves, and the
// product's "Insumos" page (tree at show, after a sheet code, delete rules,
// the pending-approval lock).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Exceptions.h"

#include "platform/data/Query.h"
#include "platform/ui/Dispatch.h"
#include "products/FichaTecnicaArvore.h"
#include "FichaTecnicaFixture.h"

namespace {

using fichatecnica::Opcao;

class FichaTecnicaArvoreTest : public testsupport::FichaTecnicaFixture {};

TEST_F(FichaTecnicaArvoreTest, NestedComponentsContinueTheLevelsAndOrphansAreLeftOut) {
  ui::TreeList arvore;
  Monta(arvore, 10);
  EXPECT_EQ(Nos(arvore), (std::vector<std::string>{"1:TEMPERO", "  2:SALMOURA", "    3:SAL GROSSO", "  2:ALHO",
                                                   "1:EMBALAGEM", "  2:FILME PVC"}));
  ui::TreeNode* filme = arvore.Nodes().back();
  EXPECT_EQ(filme->Text(), "FILME PVC;2,5;KG;1 KG; ;KG;1 KG");
  EXPECT_EQ(filme->ImageIndex, 2);
  ui::TreeNode* tempero = arvore.GetFirstNode();
  EXPECT_EQ(tempero->Cell(1), " ");
  EXPECT_EQ(tempero->ImageIndex, 0);
  EXPECT_EQ(Opcao(tempero)->IdFichaTecnicaComponente, 20);
  // Exploded rows keep their own sheet and its consumption basis.
  EXPECT_EQ(Opcao(tempero->Item(0))->IdFichaTecnica, 20);
  EXPECT_EQ(tempero->Item(0)->Cell(3), "10 KG");
  EXPECT_EQ(tempero->Item(0)->Item(0)->Cell(1), "0,125");
}

TEST_F(FichaTecnicaArvoreTest, QuantityCellsUseGeneralFormatAndBlankForZero) {
  const std::pair<double, const char*> casos[] = {{0, " "}, {2.5, "2,5"}, {100, "100"}, {1.0 / 3, "0,333333333333333"}};
  for (const auto& [valor, texto] : casos) EXPECT_EQ(fichatecnica::FormataQuantidade(valor), texto) << valor;
}

// The "A cada" cells of both consumptions by the item's basis: planned 'U'
// per produced weight, real 'P' per produced weight and 'U' per produced
// piece; any other basis (the sheet's factor 'F', none) the owning sheet's
// factor and unit, '?' when that sheet has none.
TEST_F(FichaTecnicaArvoreTest, EachConsumptionBasisDescribesItsColumn) {
  struct Caso {
    const char* previsto;  // "" for none
    const char* real;
    const char* textoPrevisto;
    const char* textoReal;
  };
  const Caso casos[] = {
      {"U", "P", "1 KG", "1 KG"},
      {"F", "U", "12 CX", "1 PC"},
      {"", "F", "12 CX", "12 CX"},
      {"P", "", "12 CX", "12 CX"},
  };
  lib.Exec(
      "INSERT INTO KAVRO_PCP.FICHA_TECNICA (ID_FICHA_TECNICA, CODIGO_FICHA_TECNICA, TIPO, DESCRICAO, "
      "CODIGO_UNIDADE_MEDIDA, FATOR) VALUES (70, 700, 'P', 'CAIXA MISTA', 'CX', 12)");
  int item = 700;
  for (const Caso& c : casos)
    lib.Session().Execute(
        "INSERT INTO KAVRO_PCP.FICHA_TECNICA_ITEM (ID_FICHA_TECNICA_ITEM, ID_FICHA_TECNICA, TIPO, CODIGO_MATERIAL, "
        "CODIGO_UNIDADE_MEDIDA, QUANTIDADE, CONSUMO_REAL, TIPO_CONSUMO_PREVISTO, TIPO_CONSUMO_REAL, SEQUENCIA) "
        "VALUES (:I, 70, 'M', 5, 'KG', 1, 1, :P, :R, :I)",
        {{"I", core::Variant(++item)}, {"P", core::Variant(c.previsto)}, {"R", core::Variant(c.real)}});
  ui::TreeList arvore;
  Monta(arvore, 70);
  ASSERT_EQ(arvore.Nodes().size(), std::size(casos));
  for (ui::TreeNode* no : arvore.Nodes()) {
    const Caso& c = casos[static_cast<int>(Opcao(no)->IdFichaTecnicaItem) - 701];
    SCOPED_TRACE(testing::Message() << "[" << c.previsto << "][" << c.real << "]");
    EXPECT_EQ(no->Cell(3), c.textoPrevisto);
    EXPECT_EQ(no->Cell(6), c.textoReal);
  }

  // A sheet without unit nor factor: '?' for the factor basis; the other bases keep their text, and a
  // component's rows take their own sheet's.
  lib.Exec(
      "UPDATE KAVRO_PCP.FICHA_TECNICA_ITEM SET TIPO_CONSUMO_PREVISTO = 'U', TIPO_CONSUMO_REAL = 'U' "
      "WHERE ID_FICHA_TECNICA_ITEM = 400");
  lib.Exec(
      "UPDATE KAVRO_PCP.FICHA_TECNICA_ITEM SET TIPO_CONSUMO_PREVISTO = 'F', TIPO_CONSUMO_REAL = 'F' "
      "WHERE ID_FICHA_TECNICA_ITEM = 500");
  Monta(arvore, 40);
  ASSERT_EQ(Nos(arvore), (std::vector<std::string>{"1:CICLO B", "  2:CICLO A"}));
  ui::TreeNode* ciclo = arvore.GetFirstNode();
  EXPECT_EQ(ciclo->Cell(3), "1 KG");
  EXPECT_EQ(ciclo->Cell(6), "1 PC");
  EXPECT_EQ(ciclo->Item(0)->Cell(3), "?");
  EXPECT_EQ(ciclo->Item(0)->Cell(6), "?");
}

// By its kind an item shows its component sheet's description, its
// material's name or (a group) its own description, the kind's text, and
// the kind's image, selected or not.
TEST_F(FichaTecnicaArvoreTest, EachItemKindHasItsDescriptionKindTextAndImage) {
  const struct {
    int item;
    const char* descricao;
    const char* tipo;
    int imagem;
  } casos[] = {{102, "TEMPERO", "Componente", 0}, {101, "FILME PVC", "Matéria-Prima", 2}, {100, "EMBALAGEM", "Grupo", 1}};
  // Every item has a description of its own: only a group shows it.
  lib.Exec("UPDATE KAVRO_PCP.FICHA_TECNICA_ITEM SET DESCRICAO = 'PROPRIA' WHERE ID_FICHA_TECNICA_ITEM IN (101, 102)");
  data::Query itens("Data_Base");
  itens.SQL().SetText(fichatecnica::SqlItens());
  itens.ParamByName("ID_FICHA_TECNICA").SetValue(core::Variant(10));
  itens.Open();
  ui::TreeList arvore;
  Monta(arvore, 10);
  for (const auto& c : casos) {
    SCOPED_TRACE(c.item);
    ASSERT_TRUE(itens.Locate("ID_FICHA_TECNICA_ITEM", core::Variant(c.item)));
    EXPECT_EQ(itens.FieldByName("DESCRICAO_ITEM").AsString(), c.descricao);
    EXPECT_EQ(itens.FieldByName("DESCRICAO_TIPO").AsString(), c.tipo);
    const std::vector<ui::TreeNode*> nos = arvore.Nodes();
    const auto no = std::find_if(nos.begin(), nos.end(),
                                 [&](ui::TreeNode* n) { return Opcao(n)->IdFichaTecnicaItem == c.item; });
    ASSERT_NE(no, nos.end());
    EXPECT_EQ((*no)->Cell(0), c.descricao);
    EXPECT_EQ((*no)->ImageIndex, c.imagem);
    EXPECT_EQ((*no)->SelectedIndex, c.imagem);
  }
}

TEST_F(FichaTecnicaArvoreTest, SheetsThatReachThemselvesGiveAFiniteTree) {
  ui::TreeList arvore;
  Monta(arvore, 40);
  // A -> B, and B's use of A stays childless.
  EXPECT_EQ(Nos(arvore), (std::vector<std::string>{"1:CICLO B", "  2:CICLO A"}));
  // B uses itself: the inner B stays childless.
  lib.Exec("UPDATE KAVRO_PCP.FICHA_TECNICA_ITEM SET ID_FICHA_TECNICA_COMPONENTE = 50 WHERE ID_FICHA_TECNICA_ITEM = 500");
  Monta(arvore, 40);
  EXPECT_EQ(Nos(arvore), (std::vector<std::string>{"1:CICLO B", "  2:CICLO B"}));
}

TEST_F(FichaTecnicaArvoreTest, AComponentUsedTwiceNestsEachExpansionUnderItsOwnNodes) {
  lib.Exec("INSERT INTO KAVRO_PCP.FICHA_TECNICA_ITEM (ID_FICHA_TECNICA_ITEM, ID_FICHA_TECNICA, TIPO, DESCRICAO, "
           "SEQUENCIA) VALUES (301, 30, 'G', 'MISTURA', 2)");
  lib.Exec("INSERT INTO KAVRO_PCP.FICHA_TECNICA_ITEM (ID_FICHA_TECNICA_ITEM, ID_FICHA_TECNICA, TIPO, CODIGO_MATERIAL, "
           "ID_FICHA_TECNICA_ITEM_PAI, SEQUENCIA) VALUES (302, 30, 'M', 6, 301, 1)");
  lib.Exec("INSERT INTO KAVRO_PCP.FICHA_TECNICA_ITEM (ID_FICHA_TECNICA_ITEM, ID_FICHA_TECNICA, TIPO, "
           "ID_FICHA_TECNICA_COMPONENTE, ID_FICHA_TECNICA_ITEM_PAI, SEQUENCIA) VALUES (104, 10, 'C', 30, 100, 2)");
  ui::TreeList arvore;
  Monta(arvore, 10);
  EXPECT_EQ(Nos(arvore),
            (std::vector<std::string>{"1:TEMPERO", "  2:SALMOURA", "    3:MISTURA", "      4:ALHO",
                                      "    3:SAL GROSSO", "  2:ALHO", "1:EMBALAGEM", "  2:SALMOURA", "    3:MISTURA",
                                      "      4:ALHO", "    3:SAL GROSSO", "  2:FILME PVC"}));
}

// The key set holds one row per node in tree order: the item key and the
// level in four digits followed by the position. Trees of 0, 20 (the rows one
// statement writes) and 45 nodes (two such statements and five rows more);
// a node without a record counts as item 0 at level 0.
TEST_F(FichaTecnicaArvoreTest, TheTreeOrderIsWrittenUnderItsKeyOneRowANode) {
  auto linhas = [&](int chave) {
    std::vector<std::string> out;
    for (const auto& row : lib.Session()
                               .Execute("SELECT NUMERO, CARACTER FROM KAVRO.CLAUSULA_IN WHERE CHAVE = :C",
                                        {{"C", core::Variant(chave)}})
                               .rows)
      out.push_back(row[0].AsString() + "|" + row[1].AsString());
    std::sort(out.begin(), out.end());
    return out;
  };
  lib.Exec("INSERT INTO KAVRO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (3, 77)");
  for (int total : {0, 20, 45}) {
    lib.Exec("INSERT INTO KAVRO.CLAUSULA_IN (CHAVE, NUMERO, CARACTER) VALUES (2, 1, 'VELHA')");
    ui::TreeList arvore;
    std::vector<std::string> esperadas;
    ui::TreeNode* pai = nullptr;
    for (int i = 0; i < total; ++i) {
      if (i == 7) {
        pai = arvore.AddChild(pai, "sem registro");
        esperadas.push_back("0|0000" + std::to_string(i));
        continue;
      }
      fichatecnica::TOption o;
      o.IdFichaTecnicaItem = 1000 + i;
      o.level = i % 3 == 0 ? 1 : i % 3 == 1 ? 2 : 12.5;
      pai = fichatecnica::create_node(arvore, i % 3 == 0 ? nullptr : pai, o);
      esperadas.push_back(std::to_string(1000 + i) + "|" + (i % 3 == 0 ? "0001" : i % 3 == 1 ? "0002" : "0013") +
                          std::to_string(i));
    }
    std::sort(esperadas.begin(), esperadas.end());
    fichatecnica::GravaOrdemDosNos(arvore, 2);
    EXPECT_EQ(linhas(2), esperadas) << total;
  }
  EXPECT_EQ(linhas(3), std::vector<std::string>{"77|"});

  // A statement that fails midway leaves the key set as it was.
  ui::TreeList arvore;
  for (int i = 0; i < 45; ++i) {
    fichatecnica::TOption o;
    o.IdFichaTecnicaItem = 5000 + i;
    o.level = 1;
    fichatecnica::create_node(arvore, nullptr, o);
  }
  const std::vector<std::string> antes = linhas(2);
  int insercoes = 0;
  lib.Server().InjectFault([&insercoes](const oradb::StatementProbe& p) {
    return p.sql.find("INSERT INTO KAVRO.CLAUSULA_IN") != std::string::npos && ++insercoes == 2
               ? std::string("ORA-01652: unable to extend temp segment")
               : std::string();
  });
  EXPECT_THROW(fichatecnica::GravaOrdemDosNos(arvore, 2), core::EDatabaseError);
  lib.Server().InjectFault(nullptr);
  EXPECT_EQ(linhas(2), antes);
}

//! The product with its sheet, opened in the detail form on "Insumos".
class InsumosTest : public FichaTecnicaArvoreTest {
 protected:
  InsumosTest() {
    lib.Exec("UPDATE KAVRO_VEN.PRODUTO SET ID_FICHA_TECNICA = 10 WHERE SEQUENCIAL_PRODUTO = 901");
  }
  static ui::TreeNode* No(TF_ProdutosDetalhe& d, const std::string& descricao) {
    for (ui::TreeNode* no : d.TreeList1->Nodes())
      if (Opcao(no)->descricao == descricao) return no;
    return nullptr;
  }
};

TEST_F(InsumosTest, TheTreeIsBuiltAtShowAndAgainWhenAnotherSheetCodeIsTyped) {
  AbreLista();
  Altera(1, [&](TF_ProdutosDetalhe& d) {
    EXPECT_EQ(Nos(*d.TreeList1), (std::vector<std::string>{"1:TEMPERO", "  2:SALMOURA", "    3:SAL GROSSO",
                                                           "  2:ALHO", "1:EMBALAGEM", "  2:FILME PVC"}));
    d.PageControl2->SetActivePage(d.TabFichaTecnica);
    data::Query& p = d.Produto();
    ASSERT_TRUE(ui::user::Focus(*d.edtFichaTecnica));
    if (p.State() == data::dsBrowse) p.Edit();
    p.FieldByName("CODIGO_FICHA_TECNICA").SetAsString("400");
    ui::user::Focus(*d.DBEdit8);
    EXPECT_EQ(p.FieldByName("ID_FICHA_TECNICA").AsInteger(), 40);
    EXPECT_EQ(Nos(*d.TreeList1), (std::vector<std::string>{"1:CICLO B", "  2:CICLO A"}));
    p.Cancel();
  });
}

TEST_F(InsumosTest, DeleteRefusesGroupsWithChildrenAndItemsWithSubstitutesAndKeepsComponentRows) {
  lib.Exec("INSERT INTO KAVRO_PCP.FICHA_TECNICA_ITEM_SUB (ID_FICHA_TECNICA_ITEM_SUB, ID_FICHA_TECNICA_ITEM, "
           "CODIGO_MATERIAL) VALUES (1, 101, 6)");
  AbreLista();
  Altera(1, [&](TF_ProdutosDetalhe& d) {
    d.PageControl2->SetActivePage(d.TabFichaTecnica);  // the button is on the sheet's Insumos page
    d.pgFichaTecnica->SetActivePage(d.tabInsumos);
    script.ClearRecords();
    ui::user::Click(*d.btnExcluiFichaTecnica);
    EXPECT_EQ(script.LastMessage().text, "ATENÇÃO: Selecione o item que deseja excluir !");

    const struct {
      const char* no;
      const char* mensagem;
    } recusas[] = {{"EMBALAGEM", "Opção possui itens subordinados! Exclusão não permitida."},
                   {"FILME PVC", "Atenção! Exclua os itens substitutos antes para proceder com a exclusão!"}};
    for (const auto& r : recusas) {
      SCOPED_TRACE(r.no);
      d.TreeList1->SetSelected(No(d, r.no));
      script.ClearRecords();
      script.Answer(ui::mrYes);
      ui::user::Click(*d.btnExcluiFichaTecnica);
      EXPECT_EQ(script.LastMessage().text, r.mensagem);
      EXPECT_NE(No(d, r.no), nullptr);
    }
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM KAVRO_PCP.FICHA_TECNICA_ITEM WHERE ID_FICHA_TECNICA = 10").AsInteger(), 4);

    // A row of the component's sheet is display only.
    d.TreeList1->SetSelected(No(d, "ALHO"));
    EXPECT_FALSE(d.btnExcluiFichaTecnica->Enabled());

    d.TreeList1->SetSelected(No(d, "TEMPERO"));
    EXPECT_TRUE(d.btnExcluiFichaTecnica->Enabled());
    script.Answer(ui::mrYes);
    ui::user::Click(*d.btnExcluiFichaTecnica);
    EXPECT_EQ(Nos(*d.TreeList1), (std::vector<std::string>{"1:EMBALAGEM", "  2:FILME PVC"}));
    EXPECT_TRUE(Scalar("SELECT COUNT(*) FROM KAVRO_PCP.FICHA_TECNICA_ITEM WHERE ID_FICHA_TECNICA_ITEM = 102").AsInteger() == 0);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM KAVRO_PCP.FICHA_TECNICA_ITEM WHERE ID_FICHA_TECNICA = 20").AsInteger(), 2);
  });
}

TEST_F(InsumosTest, APendingProductLocksTheInsumosButtons) {
  lib.Exec("INSERT INTO KAVRO_MAT.PARAMETRO_MATERIAIS (CODIGO_EMPRESA, UTILIZA_WORKFLOW_PRODUTOS) VALUES (1, 1)");
  lib.Exec("INSERT INTO KAVRO_MAT.HISTORICO_BLOQUEIO_MATERIAL VALUES (7, 1, SYSDATE, 'AJUSTE', 'D', 'KAVRO_TESTE', "
           "1, 'P', NULL, NULL, 'A', 1)");
  TF_Produtos& lista = AbreLista();
  lista.TabControl->SetTabIndex(1);
  lista.TabControlChange(lista.TabControl);
  Altera(1, [&](TF_ProdutosDetalhe& d) {
    d.BloqueiaEdicaoAprovacao();
    EXPECT_FALSE(d.btnExcluiFichaTecnica->Enabled());
    d.TreeList1->SetSelected(No(d, "TEMPERO"));
    EXPECT_FALSE(d.btnExcluiFichaTecnica->Enabled());
    EXPECT_EQ(d.TreeList1->Count(), 6);
  });
}

}  // namespace
