/*
 * Binds edit, memo, check box, radio, combo, date and spin controls to one dataset field each. A
 * notice from the data source reaches the control's FieldDataLink, which runs OnDataChange to show
 * the field and then clears the modified flag. Input goes the other way: the link's Edit() puts
 * the dataset into edit, the change sets the flag, and UpdateRecord() writes through OnUpdateData
 * when the control is left or the source asks for its data. The showing_ flag separates the two
 * directions, so that showing a field does not count as input. A registry shared by all links maps
 * each source to its links, so a source that goes first can tell them.
 */
#include "platform/ui/DBCtrls.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "platform/core/TransientRegistry.h"
#include "platform/ui/Dialogs.h"

namespace ui {

// --- Link registry ----------------------------------------------------------------

namespace {

// One attached link, not owned, and the callback that makes its control forget the source.
struct LinkEntry {
  data::DataLink* link;
  std::function<void()> gone;
};

// Forms the application frees at unload still detach from the registry: it
// lives until its last source has gone.
constinit core::TransientRegistry<std::map<const data::DataSource*, std::vector<LinkEntry>>> registry;

std::map<const data::DataSource*, std::vector<LinkEntry>>& Registry() { return registry.Get(); }

// Cuts at every ";" and keeps empty parts: "Y;1" gives "Y" and "1", "Y;" gives "Y" and "". An
// empty string gives one empty part, so the result has at least one element and front() on it is
// valid.
std::vector<std::string> SplitValues(const std::string& s) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t p = s.find(';', start);
    out.push_back(s.substr(start, p == std::string::npos ? std::string::npos : p - start));
    if (p == std::string::npos) break;
    start = p + 1;
  }
  return out;
}

}  // namespace

// The link goes both into the source's own list and into the registry; DetachLink undoes both. A
// null source is ignored, so callers need not test for it.
void AttachLink(data::DataSource* ds, data::DataLink* link, std::function<void()> onSourceGone) {
  if (ds == nullptr) return;
  ds->AddLink(link);
  Registry()[ds].push_back(LinkEntry{link, std::move(onSourceGone)});
}

// Until ds is found in the registry it serves only as a key and is not dereferenced, because it
// may point to a source already destroyed.
void DetachLink(data::DataSource* ds, data::DataLink* link) {
  if (ds == nullptr) return;
  auto it = Registry().find(ds);
  if (it == Registry().end()) {  // the source is gone
    registry.Trim();
    return;
  }
  auto& v = it->second;
  v.erase(std::remove_if(v.begin(), v.end(), [link](const LinkEntry& e) { return e.link == link; }), v.end());
  // This destroys the vector that v refers to, so v must not be used below.
  if (v.empty()) Registry().erase(it);
  registry.Trim();
  ds->RemoveLink(link);
}

// One call serves all links of the source. When every link reports the same destruction, the first
// report runs the callbacks and the later ones find no entry and return.
void ForgetSource(data::DataSource* ds) {
  auto it = Registry().find(ds);
  if (it == Registry().end()) {
    registry.Trim();
    return;
  }
  // The entries are moved out and the registry entry erased before any callback runs, so a
  // callback that attaches or detaches a link cannot invalidate the list being walked.
  std::vector<LinkEntry> links = std::move(it->second);
  Registry().erase(it);
  registry.Trim();
  for (auto& e : links)
    if (e.gone) e.gone();
}

DataSourceComponent::DataSourceComponent(Component* owner, data::DataSet* dataSet) : Component(owner) {
  if (dataSet != nullptr) SetDataSet(dataSet);
}

// Runs before the DataSource base is destroyed, while RemoveLink can still be called on it. Each
// link is taken off the source first and told afterwards.
DataSourceComponent::~DataSourceComponent() {
  auto it = Registry().find(static_cast<data::DataSource*>(this));
  if (it == Registry().end()) {
    registry.Trim();
    return;
  }
  std::vector<LinkEntry> links = std::move(it->second);
  Registry().erase(it);
  registry.Trim();
  for (auto& e : links) {
    RemoveLink(e.link);
    if (e.gone) e.gone();
  }
}

// --- FieldDataLink ------------------------------------------------------------------

FieldDataLink::~FieldDataLink() { DetachLink(source_, this); }

// Input pending for the old source is not written: RecordChanged shows the new field and clears
// the flag.
void FieldDataLink::SetDataSource(data::DataSource* ds) {
  if (ds == source_) return;
  DetachLink(source_, this);
  source_ = ds;
  // The callback only drops the pointer and the pending flag. It runs no handler, so the control
  // keeps its last shown text while the source goes away.
  AttachLink(ds, this, [this] {
    source_ = nullptr;
    modified_ = false;
  });
  RecordChanged();
}

void FieldDataLink::SetFieldName(std::string name) {
  field_name_ = std::move(name);
  RecordChanged();
}

// Looked up by name on every call, so callers should ask again rather than keep the pointer across
// a close and open of the dataset.
data::Field* FieldDataLink::Field() const {
  data::DataSet* ds = DataSet();
  if (ds == nullptr || !ds->Active() || field_name_.empty()) return nullptr;
  return ds->FindField(field_name_);
}

bool FieldDataLink::Active() const { return DataSet() != nullptr && DataSet()->Active(); }

bool FieldDataLink::Editing() const {
  data::DataSet* ds = DataSet();
  return ds != nullptr && (ds->State() == data::dsEdit || ds->State() == data::dsInsert);
}

// A field that is found implies a source and an open dataset, so the last test can use DataSet()
// without a null check.
bool FieldDataLink::CanModify() const {
  data::Field* f = Field();
  return !ReadOnly && f != nullptr && !f->ReadOnly() && f->Kind() == data::FieldKind::Data &&
         DataSet()->CanModify();
}

// A dataset already in edit or insert is left as it is. The state is read again after
// source_->Edit(), since the source may decline to start an edit.
bool FieldDataLink::Edit() {
  if (!CanModify()) return false;
  if (!Editing()) source_->Edit();
  return Editing();
}

void FieldDataLink::Reset() { RecordChanged(); }

void FieldDataLink::UpdateRecord() {
  if (!modified_) return;
  // The OnUpdateData handlers use Field() without a null check and rely on this test. With no
  // field the pending input is dropped.
  if (OnUpdateData && Field() != nullptr) OnUpdateData();
  // Cleared only after the write: when the handler throws, the flag stays set and the input can be
  // corrected and written again.
  modified_ = false;
}

// The flag is cleared after the handler, so anything the handler marks as modified while showing
// the field is undone too.
void FieldDataLink::RecordChanged() {
  if (OnDataChange) OnDataChange();
  modified_ = false;
}

void FieldDataLink::ActiveChanged(data::DataSource&) {
  RecordChanged();
  if (OnActiveChange) OnActiveChange();
}

// A change of state does not show the field again, so the step into edit that typing causes does
// not by itself overwrite the control's text.
void FieldDataLink::StateChanged(data::DataSource&) {
  if (OnActiveChange) OnActiveChange();
}

// A null field means the whole record may have changed. A change of another field is ignored and
// leaves this control's pending input alone.
void FieldDataLink::DataChanged(data::DataSource&, data::Field* field) {
  if (field == nullptr || field == Field()) RecordChanged();
}

void FieldDataLink::Scrolled(data::DataSource&) { RecordChanged(); }

void FieldDataLink::UpdateData(data::DataSource&) { UpdateRecord(); }

// --- DBEdit ------------------------------------------------------------------------

DBEdit::DBEdit(Component* owner) : TypingDataAware<CustomEdit>(owner) {
  link_.OnDataChange = [this] { ShowField(); };
  link_.OnUpdateData = [this] { link_.Field()->SetAsString(Text()); };
}

// The plain text is shown only while the edit has the focus and may change the field; otherwise
// the formatted display text is. With no field the edit becomes empty.
void DBEdit::ShowField() {
  data::Field* f = link_.Field();
  std::string text;
  if (f != nullptr) text = Focused() && link_.CanModify() ? f->AsString() : f->DisplayText();
  if (text == Text()) return;  // the same text keeps the caret and selection
  // SetText can lead to Change(), which marks the link modified unless showing_ is set. The flag
  // must be reset on a throw as well, or later typing would no longer count as input.
  showing_ = true;
  try {
    CustomEdit::SetText(text);
  } catch (...) {
    showing_ = false;
    throw;
  }
  showing_ = false;
}

// The control's own MaxLength wins. When it is 0, a String field of size 20 gives 20, and a field
// of another type gives 0.
int DBEdit::TypingLimit() const {
  if (MaxLength() > 0) return MaxLength();
  data::Field* f = link_.Field();
  return f != nullptr && f->DataType() == data::FieldType::String ? f->Size() : 0;
}

// Pending input is left alone on entry; only an unmodified edit switches to the plain text.
void DBEdit::DoEnter() {
  if (!link_.Modified()) {
    // Focused, the edit shows the field's plain text rather than its display text.
    data::Field* f = link_.Field();
    if (f != nullptr && link_.CanModify()) {
      showing_ = true;
      StoreText(f->AsString());
      showing_ = false;
    }
  }
  CustomEdit::DoEnter();
}

void DBEdit::DoExit() {
  try {
    link_.UpdateRecord();
  } catch (...) {
    // A rejected text is selected for retyping, and the rethrow skips CustomEdit::DoExit below.
    SelectAll();
    throw;
  }
  data::Field* f = link_.Field();
  if (f != nullptr && !link_.Modified()) {
    showing_ = true;
    // Stores the display text directly, because ShowField picks its text by Focused() and could
    // choose the plain one during the exit.
    StoreText(f->DisplayText());
    showing_ = false;
  }
  CustomEdit::DoExit();
}

bool DBEdit::DefaultKeyPress(char32_t ch) {
  // 27 is Escape. Only this control's input is dropped; the dataset stays in its edit state.
  if (ch == 27) {
    link_.Reset();
    SelectAll();
    return true;
  }
  return CustomEdit::DefaultKeyPress(ch);
}

// --- DBMemo ---------------------------------------------------------------------------

DBMemo::DBMemo(Component* owner) : TypingDataAware<Memo>(owner) {
  // Shows the plain field text whether focused or not, with the same showing_ guard as
  // DBEdit::ShowField.
  link_.OnDataChange = [this] {
    data::Field* f = link_.Field();
    showing_ = true;
    try {
      Memo::SetText(f != nullptr ? f->AsString() : std::string());
    } catch (...) {
      showing_ = false;
      throw;
    }
    showing_ = false;
  };
  link_.OnUpdateData = [this] { link_.Field()->SetAsString(Text()); };
}

void DBMemo::DoExit() {
  link_.UpdateRecord();
  Memo::DoExit();
}

// --- DBText -----------------------------------------------------------------------------

DBText::DBText(Component* owner) : GraphicControl(owner) {
  // No OnUpdateData is set, so this link has nothing that could write to the field.
  link_.OnDataChange = [this] {
    data::Field* f = link_.Field();
    StoreText(f != nullptr ? f->DisplayText() : std::string());
  };
}

// --- DBCheckBox ---------------------------------------------------------------------------

DBCheckBox::DBCheckBox(Component* owner) : ReadOnlyDataAware<CheckBox>(owner) {
  // No field shows unchecked, Null shows grayed. For other types the checked list is tried first,
  // so a value in both lists counts as checked. With "Y;1" and "N;0", the text "y" gives checked,
  // "0" unchecked and "x" grayed.
  link_.OnDataChange = [this] {
    data::Field* f = link_.Field();
    CheckBoxState s = CheckBoxState::cbUnchecked;
    if (f != nullptr) {
      if (f->IsNull()) {
        s = CheckBoxState::cbGrayed;
      } else if (f->DataType() == data::FieldType::Boolean) {
        s = f->AsBoolean() ? CheckBoxState::cbChecked : CheckBoxState::cbUnchecked;
      } else {
        std::string text = f->AsString();
        auto match = [&](const std::string& values) {
          for (const auto& v : SplitValues(values))
            if (core::SameText(v, text)) return true;
          return false;
        };
        s = match(value_checked_) ? CheckBoxState::cbChecked
            : match(value_unchecked_) ? CheckBoxState::cbUnchecked
                                    : CheckBoxState::cbGrayed;
      }
    }
    SetState(s);  // runs OnClick when it changes, as the class library does
  };
  link_.OnUpdateData = [this] {
    data::Field* f = link_.Field();
    if (State() == CheckBoxState::cbGrayed) {
      f->Clear();
    } else if (f->DataType() == data::FieldType::Boolean) {
      f->SetAsBoolean(Checked());
    } else {
      // Only the first value of a list is written: with "Y;1" a checked box stores "Y", even if
      // the field held "1" before.
      f->SetAsString(SplitValues(Checked() ? value_checked_ : value_unchecked_).front());
    }
  };
}

void DBCheckBox::SetValueChecked(std::string v) {
  value_checked_ = std::move(v);
  link_.Reset();
}

void DBCheckBox::SetValueUnchecked(std::string v) {
  value_unchecked_ = std::move(v);
  link_.Reset();
}

// Edit() comes first, so a refresh that entering edit may cause happens before the toggle and not
// over it. The flag is set last for the same reason.
void DBCheckBox::ClickByUser() {
  if (ReadOnly() || !link_.Edit()) return;
  CheckBox::ClickByUser();
  link_.SetModified();
}

void DBCheckBox::DoExit() {
  link_.UpdateRecord();
  CheckBox::DoExit();
}

// --- DBRadioGroup -------------------------------------------------------------------------

DBRadioGroup::DBRadioGroup(Component* owner) : ReadOnlyDataAware<RadioGroup>(owner) {
  // Takes the first item whose value equals the field's text exactly, letter case included. With
  // the values "A" and "B", the text "B" selects item 1 and "C" selects none (-1). Change() runs
  // only when the index differs.
  link_.OnDataChange = [this] {
    data::Field* f = link_.Field();
    std::string text = f != nullptr ? f->AsString() : std::string();
    int index = -1;
    for (int i = 0; i < Items().Count() && index < 0; ++i)
      if (f != nullptr && ValueOf(i) == text) index = i;
    if (index != ItemIndex()) {
      StoreItemIndex(index);
      Change();
    }
  };
  link_.OnUpdateData = [this] {
    if (ItemIndex() < 0) link_.Field()->Clear();
    else link_.Field()->SetAsString(Value());
  };
}

// Once Values has entries, Items is no longer consulted: an item beyond the end of Values has the
// value "".
std::string DBRadioGroup::ValueOf(int index) const {
  if (index < 0) return {};
  if (values_.Count() > 0) return index < values_.Count() ? values_[index] : std::string();
  return index < Items().Count() ? Items()[index] : std::string();
}

void DBRadioGroup::SetValues(const core::StringList& values) {
  values_ = values;
  link_.Reset();
}

std::string DBRadioGroup::Value() const { return ValueOf(ItemIndex()); }

bool DBRadioGroup::SelectByUser(int index) {
  if (!Enabled() || ReadOnly() || index < 0 || index >= Items().Count() || !ItemEnabled(index)) return false;
  if (!link_.Edit()) return false;
  // Choosing the current item again succeeds and leaves the dataset in edit, but marks nothing
  // modified and raises no events.
  if (index == ItemIndex()) return true;
  SetItemIndex(index);
  // Set before Change(), so a handler run from there already sees the input as pending.
  link_.SetModified();
  Change();
  return true;
}

void DBRadioGroup::DoExit() {
  link_.UpdateRecord();
  RadioGroup::DoExit();
}

// --- DBComboBox --------------------------------------------------------------------------------

DBComboBox::DBComboBox(Component* owner) : TypingDataAware<ComboBox>(owner) {
  link_.OnDataChange = [this] {
    data::Field* f = link_.Field();
    std::string text = f != nullptr ? f->AsString() : std::string();
    showing_ = true;
    int index = Items().IndexOf(text);
    // An item counts only if it equals the field's text exactly: if "abc" were found for "ABC",
    // the index would become -1.
    if (index >= 0 && Items()[index] != text) index = -1;
    SetItemIndex(index);
    // A text outside the list can still be shown where free text is allowed; a csDropDownList is
    // left with no selection.
    if (index < 0 && Style != ComboBoxStyle::csDropDownList) StoreText(text);
    showing_ = false;
  };
  link_.OnUpdateData = [this] { link_.Field()->SetAsString(Text()); };
}

// The dataset must be in edit before the base class changes the selection; otherwise nothing is
// selected.
bool DBComboBox::SelectByUser(int index) {
  if (!Enabled() || ReadOnly() || !link_.Edit()) return false;
  return ComboBox::SelectByUser(index);
}

void DBComboBox::DoExit() {
  link_.UpdateRecord();
  ComboBox::DoExit();
}

// --- DBLookupComboBox ------------------------------------------------------------------------

DBLookupComboBox::DBLookupComboBox(Component* owner) : Control(owner) {
  SetColor(clWindow);
  // Only the key is kept here. DisplayText() looks up the text on each call, so it follows changes
  // in the list dataset. There is no OnUpdateData, as SelectKeyByUser writes at once.
  link_.OnDataChange = [this] {
    data::Field* f = link_.Field();
    key_value_ = f != nullptr ? f->Value() : core::Variant::Null();
  };
}

void DBLookupComboBox::SetKeyValue(const core::Variant& key) { key_value_ = key; }

namespace {
// "Name;City" gives "Name". Without a ";" find returns npos and the whole string is kept.
std::string FirstName(const std::string& names) { return names.substr(0, names.find(';')); }
}  // namespace

std::string DBLookupComboBox::DisplayText() const {
  data::DataSet* list = ListSource != nullptr ? ListSource->GetDataSet() : nullptr;
  if (list == nullptr || !list->Active() || key_value_.IsClear()) return {};
  return list->Lookup(KeyField, key_value_, FirstName(ListField)).AsString();
}

std::vector<std::string> DBLookupComboBox::ListItems() const {
  std::vector<std::string> out;
  data::DataSet* list = ListSource != nullptr ? ListSource->GetDataSet() : nullptr;
  if (list == nullptr || !list->Active()) return out;
  const data::Field& f = list->FieldByName(FirstName(ListField));
  for (int r = 1; r <= list->RecordCount(); ++r) out.push_back(list->DisplayTextAt(r, f));
  return out;
}

bool DBLookupComboBox::SelectByUser(int index) {
  data::DataSet* list = ListSource != nullptr ? ListSource->GetDataSet() : nullptr;
  if (list == nullptr || !list->Active() || index < 0 || index >= list->RecordCount()) return false;
  // List rows count from 0 and records from 1, so index 0 reads record 1.
  return SelectKeyByUser(list->ValueAt(index + 1, list->FieldByName(KeyField)));
}

// Without a data source the control works unbound: the key is only kept here. When bound,
// CanModify is tested before OnDropDown, so no list opens over a field that cannot change.
bool DBLookupComboBox::SelectKeyByUser(const core::Variant& key) {
  if (!Enabled() || ReadOnly()) return false;
  bool bound = link_.DataSource() != nullptr;
  if (bound && !link_.CanModify()) return false;
  if (OnDropDown) OnDropDown(this);
  if (bound) {
    if (!link_.Edit()) return false;
    link_.Field()->SetValue(key);
  }
  // Reached only after the field took the key; if SetValue throws, the old key stays shown.
  key_value_ = key;
  if (OnCloseUp) OnCloseUp(this);
  Click();
  return true;
}

// --- DBDateEdit ----------------------------------------------------------------------------

DBDateEdit::DBDateEdit(Component* owner) : TypingDataAware<DateEdit>(owner) {
  // A missing field and a Null one both show an empty edit, which OnUpdateData below turns back
  // into Null.
  link_.OnDataChange = [this] {
    data::Field* f = link_.Field();
    showing_ = true;
    try {
      if (f == nullptr || f->IsNull()) Clear();
      else SetDate(f->AsDateTime());
    } catch (...) {
      showing_ = false;
      throw;
    }
    showing_ = false;
  };
  link_.OnUpdateData = [this] {
    if (Empty()) link_.Field()->Clear();
    else link_.Field()->SetAsDateTime(Date());
  };
}

void DBDateEdit::DoExit() {
  // Must come before UpdateRecord, whose handler reads Empty() and Date() and not the typed
  // characters.
  ReadTypedText();
  link_.UpdateRecord();
  CustomEdit::DoExit();
}

// --- DBSpinEdit ----------------------------------------------------------------------------

DBSpinEdit::DBSpinEdit(Component* owner) : TypingDataAware<SpinEdit>(owner) {
  // Empty text is how this control stands for Null, so it starts that way before any field is
  // bound.
  CustomEdit::SetText("");
  link_.OnDataChange = [this] {
    data::Field* f = link_.Field();
    showing_ = true;
    try {
      SetText(f == nullptr || f->IsNull() ? std::string() : std::to_string(f->AsInteger()));
    } catch (...) {
      showing_ = false;
      throw;
    }
    showing_ = false;
  };
  link_.OnUpdateData = [this] {
    // Blanks count as empty, so an edit holding only spaces writes Null instead of a number.
    if (core::Trim(Text()).empty()) link_.Field()->Clear();
    else link_.Field()->SetAsInteger(Value());
  };
}

bool DBSpinEdit::DefaultKeyDown(Word key, ShiftState shift) {
  if (key == VK_UP || key == VK_DOWN) {
    // The arrow keys pass the same checks as typing. When the field cannot be edited the key is
    // reported as handled, so the value does not step.
    if (!CanType() || !BeforeTyping()) return true;
  }
  return SpinEdit::DefaultKeyDown(key, shift);
}

void DBSpinEdit::DoExit() {
  link_.UpdateRecord();
  CustomEdit::DoExit();
}

// --- DBNavigator ---------------------------------------------------------------------------

DBNavigator::DBNavigator(Component* owner) : Control(owner) {}

void DBNavigator::BtnClick(NavigateBtn btn) {
  data::DataSet* ds = DataSource != nullptr ? DataSource->GetDataSet() : nullptr;
  if (ds == nullptr || !ds->Active()) return;
  // Runs ahead of the delete question, so it is called even when the person then cancels. An
  // exception from it leaves the dataset operation undone.
  if (BeforeAction) BeforeAction(this, btn);
  switch (btn) {
    case NavigateBtn::nbFirst: ds->First(); break;
    case NavigateBtn::nbPrior: ds->Prior(); break;
    case NavigateBtn::nbNext: ds->Next(); break;
    case NavigateBtn::nbLast: ds->Last(); break;
    case NavigateBtn::nbInsert: ds->Insert(); break;
    case NavigateBtn::nbDelete:
      if (ConfirmDelete && MessageDlg("Delete record?", MsgType::Confirmation, mbOKCancel) != mrOk) return;
      ds->Delete();
      break;
    case NavigateBtn::nbEdit: ds->Edit(); break;
    case NavigateBtn::nbPost: ds->Post(); break;
    case NavigateBtn::nbCancel: ds->Cancel(); break;
    case NavigateBtn::nbRefresh: break;
  }
}

}  // namespace ui
