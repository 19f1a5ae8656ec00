/*
 * Exercises the tree list on a shown form: cell text, node order, moving and deleting nodes, drag
 * and drop by position, and the image list. The fixture builds two groups, the first with two
 * items, and gives each node a record sharing one counter, so the counter's use count tells how
 * many records are still alive. Walk turns the tree into strings that the tests compare after each
 * change.
 */
#include "platform/ui/TreeList.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Exceptions.h"
#include "platform/ui/Dispatch.h"
#include "platform/ui/Form.h"
#include "platform/ui/ImageList.h"
#include "support/ScriptedInteraction.h"

namespace {

struct Option {
  double IdFichaTecnicaItem = 0;
  std::shared_ptr<int> alive;
};

class TreeListTest : public ::testing::Test {
 protected:
  TreeListTest() {
    form = ui::CreateForm<ui::Form>(nullptr);
    tree = ui::New<ui::TreeList>(form, "TreeList1");
    tree->SetParent(form);
    a = Node(nullptr, "Grupo A;1;KG", 1);
    a1 = Node(a, "Item A1;2;KG", 2);
    a2 = Node(a, "Item A2;3;UN", 3);
    b = Node(nullptr, "Grupo B;;", 4);
    form->Show();
  }
  ~TreeListTest() override { form->Free(); }
  ui::TreeNode* Node(ui::TreeNode* parent, const std::string& text, double id) {
    ui::TreeNode* n = tree->AddChild(parent, text);
    n->SetData(Option{id, counter});
    n->ImageIndex = 1;
    return n;
  }
  std::vector<std::string> Walk() const {
    std::vector<std::string> out;
    // One dash per level, with roots at level 0: an item inside a group inside a group gives
    // "--Item A1".
    for (auto* n : tree->Nodes()) out.push_back(std::string(n->Level(), '-') + n->Cell(0));
    return out;
  }
  testsupport::ScriptedInteraction script;
  // Initialised before the constructor body, so Node can already copy it there, and destroyed
  // after the destructor body has freed the form.
  std::shared_ptr<int> counter = std::make_shared<int>(0);
  ui::Form* form;
  ui::TreeList* tree;
  ui::TreeNode *a, *a1, *a2, *b;
};

TEST_F(TreeListTest, CellsTreeOrderMoveAndDeleteWithChildrenFreeingTheirData) {
  EXPECT_EQ(a1->Cell(1), "2");
  EXPECT_EQ(b->Cell(1), "");
  EXPECT_EQ(b->Cell(5), "");
  a2->SetCell(2, "CX");
  EXPECT_EQ(a2->Text(), "Item A2;3;CX");
  EXPECT_EQ(a1->Data<Option>()->IdFichaTecnicaItem, 2);
  // Asking for a type other than the stored one gives null.
  EXPECT_EQ(a1->Data<int>(), nullptr);

  a->MoveToLastChildOf(b);
  EXPECT_EQ(Walk(), (std::vector<std::string>{"Grupo B", "-Grupo A", "--Item A1", "--Item A2"}));
  // a1 now lies below b, so this move would close a loop.
  EXPECT_THROW(b->MoveToLastChildOf(a1), core::Exception);

  int changes = 0;
  tree->OnChange = [&](ui::Component*, ui::TreeNode*) { ++changes; };
  tree->SetSelected(a2);
  // The fixture's own pointer plus one copy in each of the four nodes; after the delete only b's
  // copy and the fixture's remain, giving 2.
  EXPECT_EQ(counter.use_count(), 5);
  tree->Delete(a);  // with its children; the selection inside goes too
  EXPECT_EQ(Walk(), (std::vector<std::string>{"Grupo B"}));
  EXPECT_EQ(counter.use_count(), 2);
  EXPECT_EQ(tree->Selected(), nullptr);
  // One change for selecting a2, one for losing it with the deleted branch.
  EXPECT_EQ(changes, 2);
}

TEST_F(TreeListTest, DragAndDropByHitTest) {
  // The technical sheet's rule: accept over another node's label while a node is selected.
  tree->OnDragOver = [&](ui::Component*, ui::Component* source, int x, int y, ui::DragState, bool& accept) {
    ui::TreeNode* target = tree->GetNodeAt(x, y);
    // The hit test returns bit flags, so one common bit with the mask is enough; a point right of
    // the label has none.
    accept = source == tree && tree->Selected() != nullptr && target != nullptr && target != tree->Selected() &&
             (tree->GetHitTestInfoAt(x, y) & (ui::htOnLabel | ui::htOnIcon | ui::htOnIndent)) != 0;
  };
  tree->OnDragDrop = [&](ui::Component*, ui::Component*, int x, int y) {
    tree->Selected()->MoveToLastChildOf(tree->GetNodeAt(x, y));
  };
  // The drop handler moves the selected node, so a2 must be selected before the drag.
  ui::user::ClickNode(*tree, a2);
  int x = 0, y = 0;
  tree->LabelPoint(a2, x, y);
  EXPECT_FALSE(ui::user::DragDrop(*tree, *tree, x, y));  // onto itself
  tree->LabelPoint(b, x, y);
  EXPECT_EQ(tree->GetHitTestInfoAt(x + 500, y), ui::htOnRight);
  EXPECT_TRUE(ui::user::DragDrop(*tree, *tree, x, y));
  EXPECT_EQ(Walk(), (std::vector<std::string>{"Grupo A", "-Item A1", "Grupo B", "-Item A2"}));
  a->Collapse();
  // Closing a shifts b upwards, so its point has to be read again.
  tree->LabelPoint(b, x, y);
  EXPECT_EQ(tree->GetNodeAt(x, y), b);  // collapsed children take no rows
  EXPECT_EQ(tree->GetNodeAt(x, y + 10 * tree->RowHeight), nullptr);
}

// The tree's image list: pictures of its one size, by index; a picture of
// another size is refused and leaves the list as it was.
TEST_F(TreeListTest, TheImageListHoldsPicturesOfItsSizeByIndex) {
  auto* imagens = ui::New<ui::ImageList>(form, "ImageList1");
  // Two by two means four pixels a picture, which is why the three-pixel one below is refused.
  imagens->Width = imagens->Height = 2;
  EXPECT_EQ(tree->Images, nullptr);
  tree->Images = imagens;
  EXPECT_EQ(imagens->Add({0xFF0000FF, 0, 0, 0xFF0000FF}), 0);
  EXPECT_EQ(imagens->Add({0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00}), 1);
  EXPECT_THROW(imagens->Add({0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}), core::Exception);
  EXPECT_EQ(imagens->Count(), 2);
  EXPECT_EQ(imagens->Pixels(1)[3], 0xFF00FF00u);
  EXPECT_THROW(imagens->Pixels(2), core::Exception);
  EXPECT_THROW(imagens->Pixels(-1), core::Exception);
  a->ImageIndex = 1;
  EXPECT_EQ(tree->Images->Pixels(a->ImageIndex)[0], 0xFF00FF00u);
}

}  // namespace
