/*
 * Answers forms, messages and dialogs without a person, from answers queued in code or from a
 * script whose steps must match what the program shows, in order. In scripted mode most things
 * shown go through Expect, which compares them with the next step and moves the position on. A
 * form's step then drives its components with simulated input, which may show further things and
 * use up later steps. The first failure is stored and raised again at later steps, so a program
 * that swallows the exception cannot carry on unnoticed.
 */
#include "platform/ui/ScriptedInteraction.h"

#include <cstdlib>

#include "platform/core/Exceptions.h"
#include "platform/core/Stop.h"
#include "platform/core/Text.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dispatch.h"
#include "platform/ui/Form.h"
#include "platform/ui/GridView.h"
#include "platform/ui/InteractionLog.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TreeList.h"

namespace ui {

namespace {

// Environment variables that carry the position and the failure text while the position is shared.
// The environment belongs to the process, so each module in it that uses these names sees the same
// values.
constexpr const char* kStepSetting = "PATCHES_INTERACTION_STEP";
constexpr const char* kErrorSetting = "PATCHES_INTERACTION_ERROR";

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// The comparison is case-sensitive, unlike the one for form names, which goes through SameText.
bool TextMatches(const ScriptStep& step, const std::string& text) {
  return step.contains ? text.find(step.match) != std::string::npos : text == step.match;
}

// A component named name owned by owner or, depth first, by what it owns.
Component* FindOwned(const Component& owner, const std::string& name) {
  if (Component* c = owner.FindComponent(name)) return c;
  for (int i = 0; i < owner.ComponentCount(); ++i)
    if (Component* c = FindOwned(*owner.Components(i), name)) return c;
  return nullptr;
}

std::string FormShownText(const Form& form) { return "the form " + form.Name() + " (" + form.ClassName() + ")"; }

// The process's record of errors nobody expected (TakeUnexpectedErrors).
std::vector<std::string>& UnexpectedErrors() {
  // One list for all instances, so that what a destructor adds outlives its object.
  static std::vector<std::string> errors;
  return errors;
}

}  // namespace

// The initialiser reads the current interaction before the body replaces it; in the other order
// previous_ would point to this object.
ScriptedInteraction::ScriptedInteraction() : previous_(&CurrentInteraction()), installed_(true) {
  SetInteraction(this);
}

ScriptedInteraction::ScriptedInteraction(DoNotInstall) {}

ScriptedInteraction::~ScriptedInteraction() {
  // The previous interaction returns only while this one is still current. If another has been
  // installed since, it stays in place.
  if (installed_ && &CurrentInteraction() == this) SetInteraction(previous_);
  // An expectation still queued here means the announced error did not come. It is recorded rather
  // than thrown, as an exception leaving a destructor would end the program.
  for (const std::string& text : expected_errors_)
    UnexpectedErrors().push_back("an error holding " + Quote(text) + " was expected, but none was shown");
}

// --- Script in code -------------------------------------------------------------

void ScriptedInteraction::OnModal(const std::string& form, Step step) {
  // Steps for one form name, compared without regard to case, share a queue and run in the order
  // they were added. A new name gets its own entry at the end, and entries are searched from the
  // front.
  for (auto& [key, queue] : steps_)
    if (core::SameText(key, form)) {
      queue.push_back(std::move(step));
      return;
    }
  steps_.emplace_back(form, std::deque<Step>{std::move(step)});
}

// Answers are used up first in, first out. They also serve a script's message step that names no
// answer of its own.
void ScriptedInteraction::Answer(int modalResult) { answers_.push_back(modalResult); }
void ScriptedInteraction::ExpectError(std::string text) { expected_errors_.push_back(std::move(text)); }
void ScriptedInteraction::Input(std::optional<std::string> text) { input_answers_.push_back(std::move(text)); }

void ScriptedInteraction::File(std::optional<std::string> fileName, int filterIndex) {
  // An empty optional is queued as a cancelled dialog. It takes its turn like any other answer, so
  // it can stand between two file names.
  if (!fileName) {
    file_answers_.push_back(std::nullopt);
    return;
  }
  file_answers_.push_back(FileDialogResult{*fileName, filterIndex});
}

void ScriptedInteraction::Printer(std::optional<std::string> printer, int copies) {
  // As with files, an empty optional means the setup is cancelled; the copies are then dropped.
  if (!printer) {
    printer_answers_.push_back(std::nullopt);
    return;
  }
  printer_answers_.push_back(std::make_pair(*printer, copies));
}

// --- Script file ----------------------------------------------------------------

void ScriptedInteraction::SetScript(std::vector<ScriptStep> steps) {
  script_ = std::move(steps);
  // A kept failure would make the new script raise at its first step. In shared mode a failure in
  // the environment still counts, because Expect reads it again.
  failure_.clear();
  // A shared position belongs to the process: another binary may be midway.
  if (!shared_) SetPosition(0);
}

void ScriptedInteraction::LoadScript(const std::string& path) { SetScript(ReadInteractionScript(path)); }

// From here on the position is read from the environment. The private position is not copied
// there, so steps already taken without sharing do not count.
void ScriptedInteraction::SharePositionInProcess() { shared_ = true; }

size_t ScriptedInteraction::Position() const {
  if (shared_) {
    const char* v = std::getenv(kStepSetting);
    // An unset variable means that no step has been taken yet; text without leading digits also
    // reads as 0.
    return v != nullptr ? std::strtoul(v, nullptr, 10) : 0;
  }
  return position_;
}

void ScriptedInteraction::SetPosition(size_t position) {
  position_ = position;
  if (shared_) setenv(kStepSetting, std::to_string(position).c_str(), 1);
}

void ScriptedInteraction::SetLog(std::unique_ptr<InteractionLog> log) { log_ = std::move(log); }

void ScriptedInteraction::Log(const std::string& entry) {
  // Logging is optional: without a log the entry is dropped.
  if (log_) log_->Write(entry);
}

void ScriptedInteraction::Fail(const std::string& what) {
  // The failure is stored before the throw, since program code between here and the script's
  // caller may catch the exception. Expect and RunActions look at the stored text and raise it
  // again.
  failure_ = "Interaction script: " + what;
  Log("SCRIPT ERROR: " + what);
  if (shared_) setenv(kErrorSetting, failure_.c_str(), 1);
  throw core::Exception(failure_);
}

// Matches what was shown against the next step and takes that step. The callback returns an empty
// text for a match, "-" for a plain mismatch, or a reason that is added to the failure message.
// The returned reference points into script_, so it holds only until another script is set.
const ScriptStep& ScriptedInteraction::Expect(const std::string& shown,
                                              const std::function<std::string(const ScriptStep&)>& mismatch) {
  if (!failure_.empty()) throw core::Exception(failure_);
  if (shared_) {
    if (const char* e = std::getenv(kErrorSetting); e != nullptr && *e != '\0') {
      // Another user of the shared position has failed. Its text is taken over, so that this
      // object also reports the first cause and not a mismatch that follows from it.
      failure_ = e;
      throw core::Exception(failure_);
    }
  }
  const size_t at = Position();
  // A requested stop is checked before the step is compared, so it is reported as a stop and not
  // as a mismatch.
  CheckStop(shown + " was shown");
  // Positions count from 0: with three steps, position 3 means that all have been taken.
  if (at >= script_->size()) Fail("the script has no step left, but " + shown + " was shown");
  const ScriptStep& step = (*script_)[at];
  const std::string why = mismatch(step);
  if (!why.empty())
    Fail(step.name + " (line " + std::to_string(step.line) + ") expects " + step.Describe() + ", but " + shown +
         " was shown" + (why == "-" ? "" : ": " + why));
  // The position moves on before the caller acts on the step. If step 2 is a form whose click
  // shows a message, that message is then matched against step 3 and not against the form's step
  // again.
  SetPosition(at + 1);
  return step;
}

void ScriptedInteraction::CheckStop(const std::string& where) {
  // Zero means no stop was asked for; any other value is the signal's number and fails the script
  // like a mismatch.
  if (const int signal = core::StopRequested(); signal != 0)
    Fail(where + ": the run was asked to stop (signal " + std::to_string(signal) + ")");
}

void ScriptedInteraction::RunActions(Form& form, const ScriptStep& step) {
  const std::string where = step.name + " (line " + std::to_string(step.line) + ")";
  for (const auto& action : step.actions) {
    // A handler run by the previous action may have caught the script's exception. Without this
    // check the remaining actions would go on against a failed script; the same check after the
    // loop covers the last action.
    if (!failure_.empty()) throw core::Exception(failure_);
    CheckStop(where);
    RunAction(form, step, action);
  }
  if (!failure_.empty()) throw core::Exception(failure_);
  CheckStop(where);
  // The step's result comes last and only for a modal form that is not done yet, so a result the
  // actions brought about, say by clicking a button, is not overwritten.
  if (step.result && form.Modal() && !form.ModalDone()) {
    Log("  result " + ModalResultName(*step.result));
    form.SetModalResult(*step.result);
  }
}

void ScriptedInteraction::RunAction(Form& form, const ScriptStep& step, const ScriptAction& a) {
  using Verb = ScriptAction::Verb;
  const std::string where = step.name + " (line " + std::to_string(step.line) + ")";
  Component* target = nullptr;
  // A key press may leave the target empty and then goes to the form. A name that is given must be
  // found, whatever the verb.
  if (!a.target.empty()) {
    target = FindOwned(form, a.target);
    if (target == nullptr) Fail(where + ": the form " + form.Name() + " has no component " + a.target);
  }
  // Fail throws, so the dereference is reached only with a real control. A missing target ends
  // here too, because dynamic_cast of a null pointer gives null.
  auto control = [&]() -> Control& {
    auto* c = dynamic_cast<Control*>(target);
    if (c == nullptr) Fail(where + ": " + a.target + " is not a control");
    return *c;
  };
  // Simulated input must not do what a person could not, so a control that is hidden or disabled
  // fails the script instead of being changed.
  auto usable = [&](Control& c) {
    if (!c.Showing() || !c.Enabled()) Fail(where + ": " + a.target + " is hidden or disabled");
  };
  switch (a.verb) {
    case Verb::Set:
    case Verb::Type: {
      Control& c = control();
      usable(c);
      Log(std::string(a.verb == Verb::Set ? "  set " : "  type ") + a.target + " " + Quote(a.text));
      if (a.verb == Verb::Set) user::Enter(c, a.text);
      else user::Type(c, a.text);
      break;
    }
    case Verb::Click: {
      Log("  click " + a.target);
      // Menu items are components but not controls, so they are tried first; control() would
      // reject them.
      if (auto* item = dynamic_cast<MenuItem*>(target)) {
        if (!user::Click(*item)) Fail(where + ": the menu item " + a.target + " is disabled");
      } else if (!user::Click(control())) {
        Fail(where + ": " + a.target + " is hidden or disabled");
      }
      break;
    }
    case Verb::Check:
    case Verb::Uncheck: {
      const bool want = a.verb == Verb::Check;
      Log(std::string(want ? "  check " : "  uncheck ") + a.target);
      Control& c = control();
      usable(c);
      if (auto* box = dynamic_cast<CheckBox*>(&c)) {
        // A click toggles the box, so it is sent only when the state differs; a box already as
        // wanted is left alone and its handlers do not run.
        if (box->Checked() != want) user::Click(c);
      } else if (auto* radio = dynamic_cast<RadioButton*>(&c); radio != nullptr && want) {
        if (!radio->Checked()) user::Click(c);
      } else {
        Fail(where + ": " + a.target + " cannot be " + (want ? "checked" : "unchecked"));
      }
      break;
    }
    case Verb::Choose: {
      Control& c = control();
      usable(c);
      // An index of 0 or more selects by position; a negative one means the step gave a text
      // instead.
      Log("  choose " + a.target + " " + (a.index >= 0 ? std::to_string(a.index) : Quote(a.text)));
      try {
        if (a.index >= 0) user::Select(c, a.index);
        else user::Select(c, a.text);
      } catch (const core::Exception& e) {
        // A stored failure means the script already failed while the selection ran, for example in
        // a handler that showed something unexpected. It passes unchanged; any other exception
        // becomes this step's failure, with its place in the script.
        if (!failure_.empty()) throw;
        Fail(where + ": " + e.what());
      }
      break;
    }
    case Verb::Cell:
    case Verb::Button: {
      // The focused row's cell of a grid view, found by its column's caption.
      Control& c = control();
      usable(c);
      auto* view = dynamic_cast<GridView*>(&c);
      if (view == nullptr) Fail(where + ": " + a.target + " is not a grid view");
      GridColumn* coluna = nullptr;
      // Only visible columns are searched, and the caption must match exactly.
      for (GridColumn* col : view->VisibleColumns())
        if (col->Caption == a.column) coluna = col;
      if (coluna == nullptr) Fail(where + ": " + a.target + " has no column " + Quote(a.column));
      const int row = view->FocusedRow();
      if (a.verb == Verb::Cell) {
        Log("  cell " + a.target + " " + Quote(a.column) + " " + Quote(a.text));
        if (!user::EditCell(*view, row, *coluna, a.text)) Fail(where + ": the cell cannot be edited");
      } else {
        Log("  button " + a.target + " " + Quote(a.column));
        if (!user::ClickButton(*view, row, *coluna)) Fail(where + ": the cell's button cannot be clicked");
      }
      break;
    }
    case Verb::Row: {
      Control& c = control();
      usable(c);
      Log("  row " + a.target + " " + std::to_string(a.index));
      if (auto* grid = dynamic_cast<DBGrid*>(&c)) {
        // Script rows count from 1, as this grid's do, so the number goes through unchanged. The
        // click lands in the column already selected.
        user::ClickCell(*grid, a.index, grid->SelectedIndex());
      } else if (auto* view = dynamic_cast<GridView*>(&c)) {
        if (a.index > view->RowCount()) Fail(where + ": " + a.target + " has only " + std::to_string(view->RowCount()) + " rows");
        // A grid view counts rows from 0, so script row 3 is clicked as index 2.
        user::ClickCell(*view, a.index - 1, nullptr);
      } else if (auto* tree = dynamic_cast<TreeList*>(&c)) {
        // A tree's rows are its shown nodes, top to bottom.
        const std::vector<TreeNode*> nos = tree->ShownNodes();
        // Checked before the vector is indexed: with five shown nodes, rows 1 to 5 are valid and
        // become indexes 0 to 4. Nodes that are not shown are not counted.
        if (a.index < 1 || a.index > static_cast<int>(nos.size()))
          Fail(where + ": " + a.target + " has only " + std::to_string(nos.size()) + " rows");
        user::ClickNode(*tree, nos[a.index - 1]);
      } else {
        Fail(where + ": " + a.target + " is not a grid");
      }
      break;
    }
    case Verb::Read: {
      // What a person reads off a grid: its visible columns' titles and every
      // row's cells as shown, tab-separated, one line each, into the transcript.
      Control& c = control();
      usable(c);
      std::string texto = "  read " + a.target;
      // Each line starts with its own line break, so the action's name stays alone on the first
      // line. An empty cell still gets its tab, which keeps the columns aligned with the titles.
      auto linha = [&texto](const std::vector<std::string>& celulas) {
        texto += '\n';
        for (size_t i = 0; i < celulas.size(); ++i) texto += (i ? "\t" : "") + celulas[i];
      };
      std::vector<std::string> celulas;
      if (auto* grid = dynamic_cast<DBGrid*>(&c)) {
        // The indexes of the visible columns are collected once and used for titles and cells
        // alike, so both list the same columns in the same order.
        std::vector<int> colunas;
        for (int i = 0; i < grid->ColumnCount(); ++i)
          if (grid->Columns(i)->Visible) colunas.push_back(i);
        for (int i : colunas) celulas.push_back(grid->Columns(i)->Title.Caption);
        linha(celulas);
        // Rows run from 1 to RowCount here, but from 0 in the grid view below.
        for (int r = 1; r <= grid->RowCount(); ++r) {
          celulas.clear();
          for (int i : colunas) celulas.push_back(grid->CellText(r, i));
          linha(celulas);
        }
      } else if (auto* view = dynamic_cast<GridView*>(&c)) {
        const auto colunas = view->VisibleColumns();
        for (const GridColumn* col : colunas) celulas.push_back(col->Caption);
        linha(celulas);
        for (int r = 0; r < view->RowCount(); ++r) {
          celulas.clear();
          for (const GridColumn* col : colunas) celulas.push_back(view->DisplayText(r, *col));
          linha(celulas);
        }
      } else if (auto* tree = dynamic_cast<TreeList*>(&c)) {
        // A tree: its column titles, then each shown node's cells, the first
        // indented by two blanks per level.
        for (const TreeListColumn& col : tree->Columns) celulas.push_back(col.Caption);
        linha(celulas);
        for (const TreeNode* no : tree->ShownNodes()) {
          celulas.clear();
          for (size_t i = 0; i < tree->Columns.size(); ++i)
            celulas.push_back((i == 0 ? std::string(2 * no->Level(), ' ') : std::string()) + no->Cell(static_cast<int>(i)));
          linha(celulas);
        }
      } else {
        // The action is logged before the failure, so the transcript shows what was attempted just
        // above the script error.
        Log(texto);
        Fail(where + ": " + a.target + " is not a grid");
      }
      Log(texto);
      break;
    }
    case Verb::Key: {
      // Splits the packed short-cut: 0x4053 gives key 0x53 with only Ctrl set.
      const Word key = static_cast<Word>(a.shortCut & ~(scShift | scCtrl | scAlt));
      const ShiftState shift{(a.shortCut & scShift) != 0, (a.shortCut & scCtrl) != 0, (a.shortCut & scAlt) != 0};
      Log("  key " + a.keyText + (a.target.empty() ? "" : " on " + a.target));
      // A key aimed at a control needs that control to be usable. Without a target the form
      // receives it.
      if (target != nullptr) {
        Control& c = control();
        usable(c);
        user::Key(c, key, shift);
      } else {
        user::Key(form, key, shift);
      }
      break;
    }
    case Verb::Close:
      Log("  close");
      user::Close(form);
      break;
  }
}

// --- Records --------------------------------------------------------------------

const RecordedMessage& ScriptedInteraction::LastMessage() const {
  if (messages_.empty()) throw core::Exception("No message was shown");
  return messages_.back();
}

// Lists what was prepared but never used, for a test to check at its end; an empty text means
// everything was consumed. Two steps left for Main read "2 step(s) for Main; ".
std::string ScriptedInteraction::Unused() const {
  std::string out;
  // A form's entry stays in steps_ after its queue has run dry, so empty queues are skipped.
  for (const auto& [key, queue] : steps_)
    if (!queue.empty()) out += std::to_string(queue.size()) + " step(s) for " + key + "; ";
  if (!answers_.empty()) out += std::to_string(answers_.size()) + " message answer(s); ";
  if (!input_answers_.empty()) out += std::to_string(input_answers_.size()) + " input answer(s); ";
  if (!file_answers_.empty()) out += std::to_string(file_answers_.size()) + " file answer(s); ";
  if (!printer_answers_.empty()) out += std::to_string(printer_answers_.size()) + " printer answer(s); ";
  if (!expected_errors_.empty()) out += std::to_string(expected_errors_.size()) + " expected error(s); ";
  if (script_ && Position() < script_->size()) {
    const ScriptStep& next = (*script_)[Position()];
    // With ten steps and position 7, three are left and the step at index 7 is named.
    out += std::to_string(script_->size() - Position()) + " script step(s) from " + next.name + " (line " +
           std::to_string(next.line) + ", " + next.Describe() + "); ";
  }
  return out;
}

// Clears only what has been recorded. Queued answers, expected errors, the script and its position
// stay, so it can be called in the middle of a run.
void ScriptedInteraction::ClearRecords() {
  messages_.clear();
  inputs_.clear();
  modal_forms_.clear();
  shown_forms_.clear();
  previews_.clear();
  opened_.clear();
  file_dialogs_.clear();
  printer_setups_.clear();
  errors_.clear();
}

std::vector<std::string> ScriptedInteraction::TakeUnexpectedErrors() {
  std::vector<std::string> taken;
  // The swap empties the process-wide record, so each error is handed out once.
  taken.swap(UnexpectedErrors());
  return taken;
}

// --- Interaction ----------------------------------------------------------------

int ScriptedInteraction::QueuedModal(Form& form) {
  Step step;
  for (auto& [key, queue] : steps_)
    if (!queue.empty() && (core::SameText(key, form.Name()) || core::SameText(key, form.ClassName()))) {
      // The step leaves the queue before it runs. If it opens the same form again, the inner
      // showing takes the next step.
      step = std::move(queue.front());
      queue.pop_front();
      break;
    }
  // No step was queued for the name or the class. Strict turns this into an error; otherwise the
  // form counts as cancelled.
  if (!step) {
    if (Strict) throw core::Exception("No step for the modal form " + form.Name() + " (" + form.ClassName() + ")");
    return mrCancel;
  }
  step(form);
  // A step that sets no result would leave a modal loop waiting, so mrNone is reported as
  // mrCancel.
  return form.ModalResult() != mrNone ? form.ModalResult() : mrCancel;
}

int ScriptedInteraction::ShowModal(Form& form) {
  // Recorded before the step is looked up, so a form that has no step or does not match still
  // appears among the modal forms.
  modal_forms_.push_back(form.Name());
  if (!Scripted()) {
    Log(InteractionLog::Form(form, true));
    return QueuedModal(form);
  }
  const ScriptStep& step = Expect(FormShownText(form), [&](const ScriptStep& s) {
    // A step may name the form by its component name or by its class name, without regard to case.
    return s.kind == ScriptStep::Kind::Form &&
                   (core::SameText(s.match, form.Name()) || core::SameText(s.match, form.ClassName()))
               ? ""
               : "-";
  });
  Log("[" + step.name + "] " + InteractionLog::Form(form, true));
  RunActions(form, step);
  // Actions that leave the form open with no result count as a cancel, as for queued steps.
  const int result = form.ModalResult() != mrNone ? form.ModalResult() : mrCancel;
  Log("  -> " + ModalResultName(result));
  return result;
}

void ScriptedInteraction::FormShown(Form& form) {
  shown_forms_.push_back(form.Name());
  // A form shown non-modally takes the next step only when that step names it.
  if (Scripted() && failure_.empty() && Position() < script_->size()) {
    const ScriptStep& next = (*script_)[Position()];
    if (next.kind == ScriptStep::Kind::Form &&
        (core::SameText(next.match, form.Name()) || core::SameText(next.match, form.ClassName()))) {
      // Moved on before the actions run, for the same reason as in Expect: what they show belongs
      // to the following step.
      SetPosition(Position() + 1);
      Log("[" + next.name + "] " + InteractionLog::Form(form, false));
      RunActions(form, next);
      return;
    }
  }
  Log(InteractionLog::Form(form, false));
}

int ScriptedInteraction::QueuedMessage(const MessageRequest& request) {
  if (!answers_.empty()) {
    const int a = answers_.front();
    answers_.pop_front();
    return a;
  }
  // A message without buttons is answered as if OK were pressed.
  if (request.buttons.empty()) return mrOk;
  // An index outside the list falls back to the first button: with Yes and No, default 1 answers
  // No, while -1 or 2 answers Yes.
  const size_t i = request.defaultButton >= 0 && static_cast<size_t>(request.defaultButton) < request.buttons.size()
                       ? static_cast<size_t>(request.defaultButton)
                       : 0;
  return ResultOf(request.buttons[i]);
}

int ScriptedInteraction::MessageBox(const MessageRequest& request) {
  // The answer starts as 0 and is filled in below, once it is known.
  RecordedMessage m{request.type, request.caption, request.text, request.buttons, request.buttonCaptions, 0};
  std::string prefix;
  if (!Scripted()) {
    m.answer = QueuedMessage(request);
  } else {
    const std::string shown = "the message [" + MsgTypeName(request.type) + "] " + Quote(request.text);
    const ScriptStep& step = Expect(shown, [&](const ScriptStep& s) -> std::string {
      // Kind and text come first and give a plain mismatch. The later checks run only for the
      // right message, so their reasons name the one detail that differs.
      if (s.kind != ScriptStep::Kind::Message && s.kind != ScriptStep::Kind::Question) return "-";
      if (!TextMatches(s, request.text)) return "-";
      if (s.icon && *s.icon != request.type) return "its icon is " + MsgTypeName(request.type);
      if (s.caption && *s.caption != request.caption) return "its caption is " + Quote(request.caption);
      bool hasYes = false;
      for (auto b : request.buttons) hasYes = hasYes || b == MsgButton::Yes;
      // A Message step accepts a box with a Yes button too; only a Question step insists on one.
      if (s.kind == ScriptStep::Kind::Question && !hasYes) return "it asks no question (no Yes button)";
      if (s.answer) {
        const MsgButton want = *ButtonFromName(*s.answer);
        // An empty button list offers OK alone, in line with how QueuedMessage answers it.
        bool offered = request.buttons.empty() ? want == MsgButton::OK : false;
        for (auto b : request.buttons) offered = offered || b == want;
        if (!offered) return "it offers no button " + *s.answer;
      }
      return "";
    });
    prefix = "[" + step.name + "] ";
    // A step without an answer takes the next queued one or else the default button.
    m.answer = step.answer ? static_cast<int>(ResultOf(*ButtonFromName(*step.answer))) : QueuedMessage(request);
  }
  // Recorded only now, with its answer, so a message that failed to match its step is not in the
  // list.
  messages_.push_back(m);
  Log(prefix + InteractionLog::Message(request, m.answer));
  return m.answer;
}

std::optional<std::string> ScriptedInteraction::InputBox(const InputRequest& request) {
  RecordedInput r{request.caption, request.prompt, request.value, std::nullopt};
  std::string prefix;
  if (!Scripted()) {
    // With nothing queued the answer stays empty, which the program sees as a cancelled input box.
    if (!input_answers_.empty()) {
      r.answer = input_answers_.front();
      input_answers_.pop_front();
    }
  } else {
    const ScriptStep& step = Expect("the input box " + Quote(request.prompt), [&](const ScriptStep& s) {
      return s.kind == ScriptStep::Kind::Input && TextMatches(s, request.prompt) ? "" : "-";
    });
    prefix = "[" + step.name + "] ";
    // A cancelled step leaves the answer empty, the same result as an exhausted queue.
    if (!step.cancel) r.answer = step.answer;
  }
  inputs_.push_back(r);
  Log(prefix + InteractionLog::Input(request, r.answer));
  return r.answer;
}

std::optional<FileDialogResult> ScriptedInteraction::FileDialog(const FileDialogRequest& request) {
  // File requests are recorded before they are matched, unlike messages and inputs, so a
  // mismatched dialog is still in the list.
  file_dialogs_.push_back(request);
  std::optional<FileDialogResult> answer;
  std::string prefix;
  if (!Scripted()) {
    if (!file_answers_.empty()) {
      answer = file_answers_.front();
      file_answers_.pop_front();
    }
  } else {
    const auto kind = request.save ? ScriptStep::Kind::SaveDialog : ScriptStep::Kind::OpenDialog;
    const std::string shown = std::string(request.save ? "a save dialog " : "an open dialog ") + Quote(request.title);
    const ScriptStep& step = Expect(shown, [&](const ScriptStep& s) {
      // The kind must fit the direction, save or open. An empty match accepts any title.
      return s.kind == kind && (s.match.empty() || TextMatches(s, request.title)) ? "" : "-";
    });
    prefix = "[" + step.name + "] ";
    if (!step.cancel) answer = FileDialogResult{*step.answer, step.filterIndex};
  }
  Log(prefix + InteractionLog::File(request, answer));
  return answer;
}

bool ScriptedInteraction::PrinterSetup(PrinterSetupRequest& request) {
  // The record keeps the request as the program made it, since the answer below changes the
  // printer and copies in place.
  printer_setups_.push_back(request);
  bool accepted = true;
  std::string prefix;
  if (!Scripted()) {
    if (!printer_answers_.empty()) {
      auto a = printer_answers_.front();
      printer_answers_.pop_front();
      // An empty answer cancels and leaves the request untouched. With no answer queued, the setup
      // is accepted with the program's own values.
      accepted = a.has_value();
      if (a) {
        request.printer = a->first;
        request.copies = a->second;
      }
    }
  } else {
    const ScriptStep& step = Expect("a printer setup", [&](const ScriptStep& s) -> std::string {
      if (s.kind != ScriptStep::Kind::Printer) return "-";
      // The printer's name is checked only against a list that has entries; without one any name
      // is accepted.
      if (s.answer && !request.printers.empty()) {
        bool listed = false;
        for (const auto& p : request.printers) listed = listed || p == *s.answer;
        if (!listed) return "it lists no printer " + Quote(*s.answer);
      }
      return "";
    });
    prefix = "[" + step.name + "] ";
    accepted = !step.cancel;
    if (accepted && step.answer) request.printer = *step.answer;
    // The copies are taken from the step even when it names no printer.
    if (accepted) request.copies = step.copies;
  }
  Log(prefix + InteractionLog::Printer(request, accepted));
  return accepted;
}

void ScriptedInteraction::Preview(const PreviewDocument& document) {
  RecordedPreview p;
  p.title = document.Title();
  // The page texts are copied into the record, so they can be read after the document is gone.
  for (int i = 0; i < document.PageCount(); ++i) p.pages.push_back(document.PageText(i));
  std::string prefix;
  if (Scripted()) {
    const std::string shown = "the preview " + Quote(p.title);
    const ScriptStep& step = Expect(shown, [&](const ScriptStep& s) -> std::string {
      if (s.kind != ScriptStep::Kind::Preview || !(s.match.empty() || TextMatches(s, p.title))) return "-";
      // The page count is compared only when the step gives one.
      if (s.pages && *s.pages != document.PageCount())
        return "it has " + std::to_string(document.PageCount()) + " page(s)";
      return "";
    });
    prefix = "[" + step.name + "] ";
  }
  previews_.push_back(std::move(p));
  Log(prefix + InteractionLog::Preview(document));
}

bool ScriptedInteraction::OpenDocument(const std::string& path) {
  opened_.push_back(path);
  // OpenDocumentResult decides only without a script. A script step uses its own value and counts
  // as opened if it gives none.
  bool result = OpenDocumentResult;
  std::string prefix;
  if (Scripted()) {
    const ScriptStep& step = Expect("the document " + Quote(path), [&](const ScriptStep& s) {
      return s.kind == ScriptStep::Kind::Document && TextMatches(s, path) ? "" : "-";
    });
    prefix = "[" + step.name + "] ";
    result = step.opened.value_or(true);
  }
  Log(prefix + InteractionLog::Document(path, result));
  return result;
}

void ScriptedInteraction::ErrorShown(const std::string& text) {
  errors_.push_back(text);
  // Only the oldest expectation is compared, so errors must come in the order they were announced.
  // A hit uses it up, and the error is then neither recorded as unexpected nor a script failure.
  if (!expected_errors_.empty() && text.find(expected_errors_.front()) != std::string::npos) {
    expected_errors_.pop_front();
    return;
  }
  // Recorded with or without a script, so a queued run can also find it through
  // TakeUnexpectedErrors.
  UnexpectedErrors().push_back("an unexpected error reached the error handler: " + text);
  // Following a script, the run fails here, as on a mismatch (not raised: the
  // handler goes on to show the error, and the next step raises).
  if (Scripted() && failure_.empty()) {
    // Set only when no failure is stored yet, so the first cause is kept.
    failure_ = "Interaction script: an error was shown: " + text;
    Log("SCRIPT ERROR: an error was shown: " + text);
    if (shared_) {
      const char* e = std::getenv(kErrorSetting);
      // A failure already in the environment is not overwritten, so those who share the position
      // see the earliest one.
      if (e == nullptr || *e == '\0') setenv(kErrorSetting, failure_.c_str(), 1);
    }
  }
}

}  // namespace ui
