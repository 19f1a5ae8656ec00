/*
 * Checks that ownership and the parent tree are two separate relations between components. An
 * owner frees what was created under it and finds it by name, while a parent gives a control its
 * place in the tree; the tests delete objects on either side and look at what remains. Counters
 * and logs live in the test body, outside the objects, so they can be read after the deletions.
 */
#include "platform/ui/Component.h"

#include <gtest/gtest.h>

#include "platform/core/Exceptions.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"

namespace {

// The count is kept through a pointer, so it stays readable after the object is gone. The
// constructor takes no name; ui::New applies it separately.
struct Counted : ui::Component {
  explicit Counted(ui::Component* owner, int* alive) : Component(owner), alive_(alive) { ++*alive_; }
  ~Counted() override { --*alive_; }
  UI_CLASS_NAME("TCounted")
  int* alive_;
};

struct SubEdit : ui::Edit {
  using Edit::Edit;
  UI_CLASS_NAME("TSubEdit")
};

TEST(Component, OwnerFreesWhatItOwnsAndKeepsCreationOrder) {
  int alive = 0;
  auto* owner = new ui::Component(nullptr, "Owner");
  auto* a = ui::New<Counted>(owner, "A", &alive);
  ui::New<Counted>(owner, "B", &alive);
  EXPECT_EQ(alive, 2);
  ASSERT_EQ(owner->ComponentCount(), 2);
  EXPECT_EQ(owner->Components(0), a);
  EXPECT_EQ(owner->FindComponent("b"), owner->Components(1));  // names without regard to case
  EXPECT_EQ(owner->FindComponent("C"), nullptr);
  EXPECT_THROW(owner->Components(2), core::Exception);

  delete a;  // an owned component deleted directly leaves its owner first
  EXPECT_EQ(alive, 1);
  EXPECT_EQ(owner->ComponentCount(), 1);
  delete owner;
  // B alone was left to free; destroying A a second time would take the count below zero.
  EXPECT_EQ(alive, 0);
}

TEST(Component, ClassNameIsExactSoSubclassesDoNotMatch) {
  ui::Form form;
  auto* plain = ui::New<ui::Edit>(&form, "Edit1");
  auto* sub = ui::New<SubEdit>(&form, "Edit2");
  EXPECT_EQ(plain->ClassName(), "TEdit");
  EXPECT_EQ(sub->ClassName(), "TSubEdit");
  EXPECT_FALSE(sub->ClassNameIs("TEdit"));
  EXPECT_NE(dynamic_cast<ui::Edit*>(sub), nullptr);  // still an edit by inheritance
  EXPECT_EQ(form.Find<ui::Edit>("Edit2"), sub);
  EXPECT_EQ(form.Find<ui::Memo>("Edit2"), nullptr);
}

TEST(Component, FreeRunsTheFormsDestroyEventWhileTheFormIsWhole) {
  struct F : ui::Form {
    explicit F(ui::Component* o, std::string* log) : Form(o), log_(log) {
      // The event reads a child control and a member of F, so it has to run before either is
      // destroyed.
      OnDestroy = [this](ui::Component*) { *log_ += "destroy:" + edt->Text(); };
      edt = ui::New<ui::Edit>(this, "edt");
      edt->SetText("x");
    }
    ui::Edit* edt;
    std::string* log_;
  };
  std::string log;
  auto* owner = new ui::Component;
  ui::CreateForm<F>(owner, &log);
  delete owner;  // the owner frees its forms the same way
  EXPECT_EQ(log, "destroy:x");
}

TEST(Component, ParentTreeIsSeparateFromOwnership) {
  ui::Form form;
  auto* panel = ui::New<ui::Panel>(&form, "Panel1");
  panel->SetParent(&form);
  auto* edit = ui::New<ui::Edit>(&form, "Edit1");
  edit->SetParent(panel);
  EXPECT_EQ(edit->Owner(), &form);
  EXPECT_EQ(edit->Parent(), panel);
  EXPECT_EQ(edit->ParentForm(), &form);
  // The edit already sits in the panel, so putting the panel into the edit would close a loop.
  EXPECT_THROW(panel->SetParent(edit), core::Exception);  // no cycles
  delete panel;  // the edit stays with its owner, out of the tree
  EXPECT_EQ(form.FindComponent("Edit1"), edit);
  EXPECT_EQ(edit->Parent(), nullptr);
}

}  // namespace
