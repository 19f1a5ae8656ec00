/*
 * Drives the standard controls as a person would, through ui::user, and as code does, through
 * their setters, and checks where the two differ in events, focus and text. Most tests place
 * controls on one form owned by the fixture, show it, act, then compare the text, the focus or a
 * log of the events raised. The tests of page control lifetime build and free their own form,
 * since freeing is what they examine. A handler that records events is attached before the action
 * it must observe, and the steps within a test build on the state left by earlier ones.
 */
#include "platform/ui/StdCtrls.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "platform/ui/Dispatch.h"
#include "platform/ui/Form.h"
#include "support/ScriptedInteraction.h"

namespace {

// The script member is constructed before the constructor body creates the form and destroyed
// after the destructor body frees it, so the scripted Interaction is there for the form's whole
// life.
class StdCtrlsTest : public ::testing::Test {
 protected:
  StdCtrlsTest() {
    form = ui::CreateForm<ui::Form>(nullptr);
    form->SetName("F_Controles");
  }
  ~StdCtrlsTest() override { form->Free(); }
  template <class T>
  T* Make(const std::string& name, ui::Control* parent = nullptr) {
    // The form is the owner whatever the parent, so a control placed on a tab sheet is still
    // created under the form; parent decides only where it sits.
    T* c = ui::New<T>(form, name);
    c->SetParent(parent != nullptr ? parent : form);
    return c;
  }
  testsupport::ScriptedInteraction script;
  ui::Form* form;
};

TEST_F(StdCtrlsTest, EditTypingHonoursCaseLimitSelectionAndReadOnly) {
  auto* e = Make<ui::Edit>("edtSigla");
  int changes = 0;
  e->OnChange = [&](ui::Component*) { ++changes; };
  e->SetCharCase(ui::EditCharCase::ecUpperCase);
  e->SetMaxLength(4);
  form->Show();
  // The limit counts characters, not bytes: "ação" is 4 characters in 6 bytes and fits whole,
  // while "1" and "x" are dropped. OnChange comes once for each accepted character, hence 4 and
  // not 6.
  ui::user::Type(*e, "ação1x");
  EXPECT_EQ(e->Text(), "AÇÃO");
  EXPECT_EQ(changes, 4);
  e->SetSelStart(1);
  e->SetSelLength(2);
  EXPECT_EQ(e->SelText(), "ÇÃ");
  ui::user::Key(*e, ui::VK_BACK);  // Backspace deletes the selection... (focus kept, no re-select)
  EXPECT_EQ(e->Text(), "AO");
  e->SetReadOnly(true);
  ui::user::Type(*e, "z");
  EXPECT_EQ(e->Text(), "AO");
  // The edit is still read-only here: that stops typing, not a change made by code.
  e->SetText("x");  // code: case applied, selection reset
  EXPECT_EQ(e->Text(), "X");
  EXPECT_EQ(e->SelStart(), 0);
}

// Typing at the end adds to the text without going through it again; the
// caret and the length in characters must follow every way the text
// changes: typed at the end, set by code, typed over a selection or in the
// middle, deleted, with characters of several bytes.
TEST_F(StdCtrlsTest, EditTypingKeepsTextCaretAndLengthWhereverItTypes) {
  auto* e = Make<ui::Edit>("edtBusca");
  form->Show();
  // The steps share one edit, so each starts from the text and caret the step before it left;
  // their order cannot change without new expected values.
  struct Passo {
    const char* descricao;
    std::function<void()> faz;
    const char* texto;
    int caret;
  } passos[] = {
      {"typed into the empty edit", [&] { ui::user::Type(*e, "çã"); }, "çã", 2},
      {"typed at the end", [&] { ui::user::Type(*e, "ab€"); }, "çãab€", 5},
      {"set by code", [&] { e->SetText("xyzé"); }, "xyzé", 0},
      {"End, then typed", [&] { ui::user::Key(*e, ui::VK_END); ui::user::Type(*e, "ü"); }, "xyzéü", 5},
      {"typed in the middle", [&] { e->SetSelStart(1); ui::user::Type(*e, "ñ"); }, "xñyzéü", 2},
      {"typed over a selection", [&] { e->SetSelStart(3); e->SetSelLength(3); ui::user::Type(*e, "1"); }, "xñy1", 4},
      {"Backspace at the end", [&] { ui::user::Key(*e, ui::VK_BACK); }, "xñy", 3},
      {"typed after the Backspace", [&] { ui::user::Type(*e, "ção"); }, "xñyção", 6},
      {"Enter replaces all", [&] { ui::user::Enter(*e, "novo"); }, "novo", 4},
  };
  for (const Passo& p : passos) {
    SCOPED_TRACE(p.descricao);
    p.faz();
    EXPECT_EQ(e->Text(), p.texto);
    EXPECT_EQ(e->SelStart(), p.caret);
    // Selecting everything exposes the length the edit keeps in characters: "çãab€" must give 5,
    // though it takes 9 bytes.
    e->SelectAll();
    EXPECT_EQ(e->SelLength(), core::Length(p.texto));
    // Puts the caret back and drops the selection. Left selected, the whole text would be replaced
    // by the next step's typing instead of being added to.
    e->SetSelStart(p.caret);
  }
}

TEST_F(StdCtrlsTest, MemoLinesAreTheHardLinesAndTheWrappedViewBreaksAtTheWidth) {
  auto* m = Make<ui::Memo>("Memo1");
  m->SetWrapWidth(10);
  m->Lines().Add("Carne bovina resfriada sem osso");
  m->Lines().Add("Curta");
  m->Lines().Add("Abcdefghijklmno");
  // Lines() counts, reads and edits the same hard lines, wrapped or not.
  ASSERT_EQ(m->Lines().Count(), 3);
  EXPECT_EQ(m->Lines()[0], "Carne bovina resfriada sem osso");
  // At width 10, "Carne bovina" (12) must break but "sem osso" (8) stays together. A word longer
  // than the width is cut: 15 letters become 10 and 5.
  EXPECT_EQ(m->WrappedLines(), (core::StringList{"Carne", "bovina", "resfriada", "sem osso", "Curta", "Abcdefghij",
                                                 "klmno"}));
  m->Lines().Delete(1);
  m->Lines().Insert(0, "Nova");
  // The text ends each line with CR LF, the last one too, yet that final break does not count as a
  // fourth, empty line.
  EXPECT_EQ(m->Text(), "Nova\r\nCarne bovina resfriada sem osso\r\nAbcdefghijklmno\r\n");
  EXPECT_EQ(m->Lines().Strings(), (core::StringList{"Nova", "Carne bovina resfriada sem osso", "Abcdefghijklmno"}));
  m->SetWordWrap(false);
  EXPECT_EQ(m->WrappedLines(), m->Lines().Strings());
}

// Where each shown line begins in the text: after the blank a break drops,
// after a hard break (CR LF, LF or CR), inside a word cut hard at the width;
// past the last shown line, the text's length. Characters, not bytes.
TEST_F(StdCtrlsTest, MemoTellsWhereEachShownLineBeginsInItsText) {
  auto* m = Make<ui::Memo>("Memo1");
  m->SetWrapWidth(10);
  m->SetText("Carne bovina\r\nAção\nAbcdefghijklmno\rfim");
  // Shown: "Carne", "bovina", "Ação", "Abcdefghij", "klmno", "fim".
  const int inicios[] = {0, 6, 14, 19, 29, 35, 38, 38};
  // "bovina" begins at 6, after "Carne" and its blank, and ends at 12; CR LF takes two characters,
  // so "Ação" begins at 14. Its 4 characters and one LF lead to 19, the cut word goes on at 29,
  // and "fim" begins at 35. Indexes 6 and 7 are past the last line and give the length, 38.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(m->WrappedLineStart(i), inicios[i]) << i;
  m->SetWordWrap(false);
  const int duros[] = {0, 14, 19, 35, 38};
  // Without wrapping only the hard breaks remain, so the starts at 6 and 29 disappear.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(m->WrappedLineStart(i), duros[i]) << i;
}

TEST_F(StdCtrlsTest, TimeEditIsZeroWhenNotGivenAndShowsTheLongTimeFormat) {
  auto* hora = Make<ui::TimeEdit>("PelquinDateTimeEdit3");
  auto* outro = Make<ui::Edit>("Edit1");
  form->Show();
  EXPECT_EQ(hora->Time(), 0);
  EXPECT_EQ(hora->Text(), "");
  hora->SetTime(core::EncodeDate(2026, 3, 5) + core::EncodeTime(14, 30, 0, 0));  // the date part is dropped
  EXPECT_EQ(hora->Text(), "14:30:00");
  EXPECT_DOUBLE_EQ(hora->Time(), core::EncodeTime(14, 30, 0, 0));
  struct Case {
    const char* typed;
    const char* text;
    double time;
  } cases[] = {{"7:05", "07:05:00", core::EncodeTime(7, 5, 0, 0)}, {"", "", 0}, {"00:00:00", "", 0}};
  for (const auto& c : cases) {
    ui::user::Enter(*hora, c.typed);
    // Moving the focus away is what turns the typed text into a time: "7:05" is rewritten as
    // "07:05:00". Midnight has the value 0, the same as no time given, so "00:00:00" ends up as an
    // empty text.
    ui::user::Focus(*outro);
    EXPECT_EQ(hora->Text(), c.text) << c.typed;
    EXPECT_DOUBLE_EQ(hora->Time(), c.time) << c.typed;
  }
  // Stated beforehand because the error is raised during the attempt to leave the field, inside
  // the Focus call below.
  script.ExpectError("'25:99' is not a valid time");
  ui::user::Enter(*hora, "25:99");
  EXPECT_FALSE(ui::user::Focus(*outro));  // a text that is no time keeps the focus
  EXPECT_EQ(form->ActiveControl(), hora);
}

TEST_F(StdCtrlsTest, MouseEventsComeFromAPersonsPointerAndClicks) {
  auto* botao = Make<ui::Button>("B_OK");
  form->Show();
  std::string seen;
  botao->OnMouseEnter = [&](ui::Component*) { seen += "enter "; };
  botao->OnMouseLeave = [&](ui::Component*) { seen += "leave "; };
  botao->OnMouseDown = [&](ui::Component*, ui::MouseButton b, ui::ShiftState s, int x, int y) {
    seen += "down" + std::to_string(static_cast<int>(b)) + (s.Shift ? "+shift" : "") + "@" + std::to_string(x) + "," +
            std::to_string(y) + " ";
  };
  botao->OnMouseUp = [&](ui::Component*, ui::MouseButton, ui::ShiftState, int, int) { seen += "up "; };
  botao->OnClick = [&](ui::Component*) { seen += "click "; };
  ui::user::MouseEnter(*botao);
  ui::user::Click(*botao);
  ui::user::MouseDown(*botao, ui::MouseButton::mbRight, ui::ssShift, 3, 4);
  ui::user::MouseLeave(*botao);
  // One Click gives down, click, up in that order, with OnClick ahead of OnMouseUp. MouseDown
  // alone gives neither a click nor an up, and passes on its button, shift state and position.
  EXPECT_EQ(seen, "enter down0@0,0 click up down1+shift@3,4 leave ");
  botao->SetEnabled(false);  // a disabled control hears nothing
  EXPECT_FALSE(ui::user::MouseEnter(*botao));
  EXPECT_FALSE(ui::user::Click(*botao));
  EXPECT_EQ(seen, "enter down0@0,0 click up down1+shift@3,4 leave ");
}

TEST_F(StdCtrlsTest, MaskEditKeepsItsLiteralsAndShowsTheEmptyMask) {
  auto* d = Make<ui::MaskEdit>("dedtDataInicial");
  d->SetEditMask("!99/99/9999;1;_");
  // The empty text already has its full 10 characters: the literals, with spaces where digits are
  // due.
  EXPECT_EQ(d->Text(), "  /  /    ");
  form->Show();
  d->SetFocus();
  d->SetSelStart(0);
  // Only the eight digits are typed; the caret passes over the slashes by itself.
  ui::user::Type(*d, "01022026");
  EXPECT_EQ(d->Text(), "01/02/2026");
  d->SetText("3112");
  EXPECT_EQ(d->Text(), "31/12/    ");
}

TEST_F(StdCtrlsTest, MaskEditStepsOverTypedLiteralsRefusesWrongCharactersAndTypesOverTheSelection) {
  auto* d = Make<ui::MaskEdit>("dedtDataFinal");
  d->SetEditMask("!99/99/9999;1;_");
  // A full date to start from, so a first case that failed to replace the old text would show its
  // digits.
  d->SetText("01022026");
  form->Show();
  struct Case {
    const char* typed;
    const char* shown;
  };
  const Case cases[] = {
      {"15/03/2026", "15/03/2026"},  // the literals typed step over the mask's
      {"1503", "15/03/    "},        // typing over the whole text empties it first
      {"1x5/0a3", "15/03/    "},     // letters do not fit digit blanks
  };
  for (const Case& c : cases) {
    // In "1x5/0a3" the x and the a are refused without moving the caret, and the slash steps over
    // the mask's own, so 1, 5, 0, 3 fill day and month and the year stays blank.
    ui::user::Enter(*d, c.typed);  // focus, select all, type
    EXPECT_EQ(d->Text(), c.shown) << c.typed;
  }
}

TEST_F(StdCtrlsTest, CheckBoxRadioAndRadioGroupClicks) {
  auto* ck = Make<ui::CheckBox>("ckAtivos");
  auto* r1 = Make<ui::RadioButton>("RadioButton1");
  auto* r2 = Make<ui::RadioButton>("RadioButton2");
  auto* rg = Make<ui::RadioGroup>("rgFormaEntrada");
  std::string log;
  ck->OnClick = [&](ui::Component*) { log += ck->Checked() ? "ck+ " : "ck- "; };
  r1->OnClick = [&](ui::Component*) { log += "r1 "; };
  rg->OnClick = [&](ui::Component*) { log += "rg" + std::to_string(rg->ItemIndex()) + " "; };
  for (const char* s : {"Manual", "Automático", "Balança"}) rg->Items().Add(s);
  form->Show();
  ck->SetChecked(true);  // code raises OnClick as well
  ui::user::Click(*ck);
  r1->SetChecked(true);
  // Checking r2 unchecks r1, the other button on the same parent, but r1 raises no OnClick for
  // being cleared: the log holds a single "r1".
  ui::user::Click(*r2);
  EXPECT_FALSE(r1->Checked());
  rg->SetItemIndex(1);
  rg->SetItemIndex(1);  // the same item: nothing
  rg->SetItemEnabled(2, false);
  // Item 2 is disabled, so the person's choice changes nothing: the index stays 1 and no "rg2" is
  // logged.
  ui::user::Select(*rg, 2);
  EXPECT_EQ(log, "ck+ ck- r1 rg1 ");
  EXPECT_EQ(rg->ItemIndex(), 1);
}

TEST_F(StdCtrlsTest, ComboBoxSelectionByCodeIsQuietAndByAPersonRaisesItsEvents) {
  auto* cb = Make<ui::ComboBox>("ComboBox2");
  cb->Style = ui::ComboBoxStyle::csDropDownList;
  for (const char* s : {"Iniciado", "Finalizado", "Contendo"}) cb->Items().Add(s);
  std::string log;
  cb->OnChange = [&](ui::Component*) { log += "change "; };
  cb->OnSelect = [&](ui::Component*) { log += "select "; };
  cb->OnDropDown = [&](ui::Component*) { log += "drop "; };
  cb->OnCloseUp = [&](ui::Component*) { log += "close "; };
  // The text follows the index at once, but with no event.
  cb->SetItemIndex(2);
  EXPECT_EQ(cb->Text(), "Contendo");
  EXPECT_EQ(log, "");
  form->Show();
  ui::user::Select(*cb, "Iniciado");
  EXPECT_EQ(log, "drop change select close ");
  EXPECT_EQ(cb->ItemIndex(), 0);
  EXPECT_THROW(ui::user::Select(*cb, "Nada"), core::Exception);
}

TEST_F(StdCtrlsTest, PageControlShowsOnlyTheActivePageAndMovesTheFocusAway) {
  auto* pc = Make<ui::PageControl>("pgEstoque");
  auto* tab1 = ui::New<ui::TabSheet>(form, "tabEstoque");
  tab1->SetPageControl(pc);
  auto* tab2 = ui::New<ui::TabSheet>(form, "tabCompra");
  tab2->SetPageControl(pc);
  tab2->SetCaption("Compra");
  auto* e1 = Make<ui::Edit>("edtEstoque", tab1);
  auto* e2 = Make<ui::Edit>("edtCompra", tab2);
  int changes = 0;
  bool allow = true;
  pc->OnChange = [&](ui::Component*) { ++changes; };
  pc->OnChanging = [&](ui::Component*, bool& a) { a = allow; };
  form->Show();
  // The first sheet attached becomes the active page without being asked for.
  EXPECT_EQ(pc->ActivePage(), tab1);
  EXPECT_TRUE(e1->CanFocus());
  EXPECT_FALSE(e2->CanFocus());
  EXPECT_EQ(form->ActiveControl(), pc);  // the page control comes first in the tab order
  e1->SetFocus();

  std::string exited;
  e1->OnExit = [&](ui::Component*) { exited = "e1"; };
  // The focused e1 is on the page being hidden, so it gets its OnExit and the focus passes to the
  // page control, even though the change comes from code.
  pc->SetActivePage(tab2);  // code: no OnChange
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(exited, "e1");
  EXPECT_EQ(form->ActiveControl(), pc);
  // OnChanging can veto a person's choice through its bool parameter. The same Select is then
  // repeated with allow set, and only that one counts in OnChange.
  allow = false;
  ui::user::Select(*pc, 0);
  EXPECT_EQ(pc->ActivePage(), tab2);
  allow = true;
  ui::user::Select(*pc, 0);
  EXPECT_EQ(changes, 1);

  tab1->SetTabVisible(false);  // hiding the active tab shows the next one
  EXPECT_EQ(pc->ActivePage(), tab2);
  ui::user::Select(*pc, 0);
  EXPECT_EQ(pc->ActivePage(), tab2);
}

//! An edit whose value is out of range: it keeps the focus (as a numeric edit does).
class RefusingEdit : public ui::Edit {
 public:
  using ui::Edit::Edit;
  // Starts out refusing; a test lets the focus go by clearing refuse.
  bool CanExit() override { return !refuse; }
  bool refuse = true;
};

TEST_F(StdCtrlsTest, APageWhoseFocusedControlRefusesToLeaveStays) {
  auto* pc = Make<ui::PageControl>("pgEstoque");
  auto* tab1 = ui::New<ui::TabSheet>(form, "tabEstoque");
  tab1->SetPageControl(pc);
  auto* tab2 = ui::New<ui::TabSheet>(form, "tabCompra");
  tab2->SetPageControl(pc);
  auto* e1 = Make<RefusingEdit>("edtQuantidade", tab1);
  int changes = 0;
  pc->OnChange = [&](ui::Component*) { ++changes; };
  form->Show();
  e1->SetFocus();

  // Both ways of changing page are tried, a person's and then code's. Each must ask the focused
  // control first, and a refusal leaves the page, the focus and the OnChange count as they were.
  ui::user::Select(*pc, 1);
  pc->SetActivePage(tab2);
  EXPECT_EQ(pc->ActivePage(), tab1);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(form->ActiveControl(), e1);
  EXPECT_TRUE(e1->Showing());

  e1->refuse = false;
  ui::user::Select(*pc, 1);
  EXPECT_EQ(pc->ActivePage(), tab2);
  EXPECT_EQ(changes, 1);
}

TEST(PageControlLifetime, FreeingTheFormShowsNoOtherPage) {
  auto* f = ui::CreateForm<ui::Form>(nullptr);
  auto* pc = ui::New<ui::PageControl>(f, "pgDados");
  pc->SetParent(f);
  auto* tab1 = ui::New<ui::TabSheet>(f, "tabGeral");
  tab1->SetPageControl(pc);
  auto* tab2 = ui::New<ui::TabSheet>(f, "tabCompra");
  tab2->SetPageControl(pc);
  // tab2 has to be active: losing the active page is what could bring up tab1. The handler is
  // attached afterwards, so an earlier showing of tab1 is not counted.
  pc->SetActivePage(tab2);
  int shown = 0;
  tab1->OnShow = [&](ui::Component*) { ++shown; };
  f->Free();  // tab2 goes first; tab1's handler would run on a form half freed
  EXPECT_EQ(shown, 0);
}

TEST(PageControlLifetime, ASheetFreedAloneShowsTheNextPage) {
  auto* f = ui::CreateForm<ui::Form>(nullptr);
  auto* pc = ui::New<ui::PageControl>(f, "pgDados");
  pc->SetParent(f);
  auto* tab1 = ui::New<ui::TabSheet>(f, "tabGeral");
  tab1->SetPageControl(pc);
  auto* tab2 = ui::New<ui::TabSheet>(f, "tabCompra");
  tab2->SetPageControl(pc);
  // Unlike the test above, the form lives on, so the page control must drop the freed active sheet
  // from its pages and move to the one left.
  tab1->Free();
  EXPECT_EQ(pc->ActivePage(), tab2);
  EXPECT_EQ(pc->PageCount(), 1);
  f->Free();
}

TEST_F(StdCtrlsTest, ButtonsDefaultCancelAndModalResult) {
  auto* ok = Make<ui::Button>("btnOK");
  ok->ModalResult = ui::mrOk;
  ok->Default = true;
  auto* edit = Make<ui::Edit>("edt");
  (void)edit;
  // The action is registered first because ShowModal returns only when the form ends. Return sent
  // to the form reaches the Default button, whose ModalResult closes it with mrOk.
  script.OnModal("F_Controles", [](ui::Form& f) { ui::user::Key(f, ui::VK_RETURN); });
  EXPECT_EQ(form->ShowModal(), ui::mrOk);

  auto* sb1 = Make<ui::SpeedButton>("sb1");
  auto* sb2 = Make<ui::SpeedButton>("sb2");
  // Sharing a group makes the two exclusive: pressing sb2 releases sb1.
  sb1->GroupIndex = sb2->GroupIndex = 1;
  sb1->Click();
  sb2->Click();
  EXPECT_FALSE(sb1->Down());
  EXPECT_TRUE(sb2->Down());
  EXPECT_FALSE(sb1->IsWindowed());
}

}  // namespace
