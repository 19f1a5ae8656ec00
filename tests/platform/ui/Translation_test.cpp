/*
 * Checks that one change of the active language reaches a form's button, menu item, hint and
 * string table through the translator the form owns. Texts are stored per component name or string
 * key, one per language in a fixed order, and read back after each switch.
 */
#include "platform/ui/Translation.h"

#include <gtest/gtest.h>

#include "platform/ui/Form.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

namespace {

TEST(Translation, SwitchingTheLanguageSwitchesEveryFormAttached) {
  ui::LangDispatcher dispatcher;
  // The translator below is never handed a dispatcher, so the test depends on this local one being
  // the default.
  ASSERT_EQ(ui::LangDispatcher::Default(), &dispatcher);
  ui::Form form;
  form.SetName("F_EntryGrid5");
  auto* novo = ui::New<ui::SpeedButton>(&form, "B_Novo");
  novo->SetCaption("&Novo");
  auto* menu = ui::New<ui::PopupMenu>(&form, "PopupMenu1");
  ui::MenuItem* sair = menu->AddItem("Sair1", "&Sair");
  auto* lang = ui::New<ui::Translator>(&form, "siLang_F_EntryGrid5");
  lang->AddCaption("B_Novo", {"&Novo", "&Nuevo", "&New"});
  lang->AddCaption("Sair1", {"&Sair", "&Salir", "E&xit"});
  lang->AddHint("B_Novo", {"Cria um novo registro", "Crea un nuevo registro", "Creates a new record"});
  // No component has this name; the switches below must pass over the entry.
  lang->AddCaption("NaoExiste", {"a", "b", "c"});
  lang->AddString("IDS_0", {"Listagem ", "Listado", "Report"});
  lang->AddString("IDS_1", {"Só em português"});

  // Languages count from 1, so 3 takes the third text of each list.
  dispatcher.SetActiveLanguage(3);
  EXPECT_EQ(dispatcher.Language(), "English");
  EXPECT_EQ(novo->Caption(), "&New");
  EXPECT_EQ(sair->Caption(), "E&xit");
  EXPECT_EQ(lang->GetText("IDS_0"), "Report");
  EXPECT_EQ(lang->GetText("IDS_1"), "Só em português");  // no English text: the first language's
  EXPECT_EQ(novo->Hint(), "Creates a new record");
  EXPECT_EQ(lang->GetText("IDS_9"), "");

  dispatcher.SetActiveLanguage(2);
  EXPECT_EQ(novo->Caption(), "&Nuevo");
  dispatcher.SetActiveLanguage(7);  // not a language of the list: back to the first
  EXPECT_EQ(dispatcher.ActiveLanguage(), 1);
  EXPECT_EQ(novo->Caption(), "&Novo");
}

}  // namespace
