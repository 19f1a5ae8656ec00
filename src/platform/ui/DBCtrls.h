// Data-aware controls: controls bound to one field of a data source. The
// field's changes show in the control; typing into it (or clicking it) puts
// the dataset into edit through the data source, and the pending input is
// written into the field when the control is left or when the dataset posts.
// A text that the field cannot take raises on leaving and keeps the focus.
//
// The binding follows the field by name: default fields of a query are made
// anew at every open, so the control finds its field again whenever the
// dataset opens. UI thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/core/StringList.h"
#include "platform/core/Variant.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/ui/StdCtrls.h"

namespace ui {

//! Adds link to ds and remembers the pair, so that a DataSourceComponent that
//! is freed can tell its links (onSourceGone) before it goes. ds may be null.
void AttachLink(data::DataSource* ds, data::DataLink* link, std::function<void()> onSourceGone);
//! Removes link from ds (when ds is still alive as far as the registry knows).
void DetachLink(data::DataSource* ds, data::DataLink* link);
//! A data source is being destroyed: every control linked to it forgets it.
void ForgetSource(data::DataSource* ds);

//! A data source that a form owns like its controls. Freed with the form, it
//! first tells the controls still linked to it, so the order in which a form
//! frees its parts does not matter. A plain data::DataSource must outlive
//! every control linked to it: a form's member data source is destroyed
//! before the form frees its controls, so forms use this class.
class DataSourceComponent : public Component, public data::DataSource {
 public:
  explicit DataSourceComponent(Component* owner = nullptr, data::DataSet* dataSet = nullptr);
  ~DataSourceComponent() override;
  UI_CLASS_NAME("TDataSource")
};

//! The link of one control to one field (the class library's field data link).
class FieldDataLink : public data::DataLink {
 public:
  FieldDataLink() = default;
  ~FieldDataLink() override;
  FieldDataLink(const FieldDataLink&) = delete;
  FieldDataLink& operator=(const FieldDataLink&) = delete;

  data::DataSource* DataSource() const { return source_; }
  void SetDataSource(data::DataSource* ds);
  const std::string& FieldName() const { return field_name_; }
  void SetFieldName(std::string name);
  //! The bound field, nullptr while the dataset is closed or has no such field.
  data::Field* Field() const;
  data::DataSet* DataSet() const { return source_ != nullptr ? source_->GetDataSet() : nullptr; }
  bool Active() const;
  //! The dataset is in edit or insert state.
  bool Editing() const;
  //! A field to write, not read-only, on a dataset that may change, and the control not read-only.
  bool CanModify() const;
  bool ReadOnly = false;
  //! Puts the dataset into edit (the data source's AutoEdit rules); returns
  //! whether it now edits. Exceptions of the dataset propagate.
  bool Edit();
  //! The control holds input not yet written.
  bool Modified() const { return modified_; }
  void SetModified() { modified_ = true; }
  //! Shows the field's value again, dropping pending input.
  void Reset();
  //! Writes pending input (OnUpdateData) and clears the flag. Exceptions
  //! propagate and keep the flag.
  void UpdateRecord();

  //! Show the field's value (also with no field: clear the control).
  std::function<void()> OnDataChange;
  //! Write the control's input into Field().
  std::function<void()> OnUpdateData;
  //! The dataset opened/closed or the state changed.
  std::function<void()> OnActiveChange;

  // data::DataLink
  void ActiveChanged(data::DataSource&) override;
  void StateChanged(data::DataSource&) override;
  void DataChanged(data::DataSource&, data::Field* field) override;
  void Scrolled(data::DataSource&) override;
  void UpdateData(data::DataSource&) override;
  void SourceDestroyed(data::DataSource& ds) override { ForgetSource(&ds); }

 private:
  void RecordChanged();
  data::DataSource* source_ = nullptr;
  std::string field_name_;
  bool modified_ = false;
};

//! Declares the DataSource / DataField properties of a data-aware control.
#define UI_DATA_PROPERTIES                                                         \
  data::DataSource* DataSource() const { return link_.DataSource(); }               \
  void SetDataSource(data::DataSource* ds) { link_.SetDataSource(ds); }            \
  const std::string& DataField() const { return link_.FieldName(); }               \
  void SetDataField(std::string f) { link_.SetFieldName(std::move(f)); }           \
  data::Field* Field() const { return link_.Field(); }                             \
  FieldDataLink& DataLink() { return link_; }

//! The wiring every data-aware control that can be set read-only repeats:
//! its field link, and read-only passed on to the link (a read-only link
//! never starts the dataset's edit).
template <class Base>
class ReadOnlyDataAware : public Base {
 public:
  using Base::Base;
  UI_DATA_PROPERTIES
  void SetReadOnly(bool on) override {
    Base::SetReadOnly(on);
    link_.ReadOnly = on;
  }

 protected:
  FieldDataLink link_;
  bool showing_ = false;  //!< the control is showing the field: its change is not the person's
};

//! The wiring of a data-aware control a person types into: typing needs a
//! control that is not read-only over a field that can change, and starts
//! the dataset's edit; a change that is not the control showing the field
//! marks the link modified.
template <class Base>
class TypingDataAware : public ReadOnlyDataAware<Base> {
 public:
  using ReadOnlyDataAware<Base>::ReadOnlyDataAware;

 protected:
  bool CanType() const override { return !this->ReadOnly() && this->link_.CanModify(); }
  bool BeforeTyping() override { return this->link_.Edit(); }
  void Change() override {
    if (!this->showing_) this->link_.SetModified();
    Base::Change();
  }
};

class DBEdit : public TypingDataAware<CustomEdit> {
 public:
  explicit DBEdit(Component* owner = nullptr);
  UI_CLASS_NAME("TDBEdit")
  //! Writes the pending input into the field (an error keeps the focus), then OnExit.
  void DoExit() override;
  void DoEnter() override;
  //! Esc drops the pending input and shows the field again.
  bool DefaultKeyPress(char32_t ch) override;

 protected:
  int TypingLimit() const override;

 private:
  void ShowField();
};

class DBMemo : public TypingDataAware<Memo> {
 public:
  explicit DBMemo(Component* owner = nullptr);
  UI_CLASS_NAME("TDBMemo")
  void DoExit() override;
};

//! Shows a field's display text; never edited.
class DBText : public GraphicControl {
 public:
  explicit DBText(Component* owner = nullptr);
  UI_CLASS_NAME("TDBText")
  UI_DATA_PROPERTIES

 private:
  FieldDataLink link_;
};

//! A check box over a field: checked when the field's text equals one of
//! ValueChecked's values (separated by ";", without regard to case),
//! unchecked for ValueUnchecked, grayed for Null or anything else. A Boolean
//! field reads as itself. Showing the field sets the state, which runs
//! OnClick as the class library does.
class DBCheckBox : public ReadOnlyDataAware<CheckBox> {
 public:
  explicit DBCheckBox(Component* owner = nullptr);
  UI_CLASS_NAME("TDBCheckBox")
  const std::string& ValueChecked() const { return value_checked_; }
  const std::string& ValueUnchecked() const { return value_unchecked_; }
  //! Set the values and show the field again.
  void SetValueChecked(std::string v);
  void SetValueUnchecked(std::string v);
  //! Starts the dataset's edit and toggles; nothing when it cannot edit.
  void ClickByUser() override;
  void DoExit() override;

 private:
  std::string value_checked_ = "True";
  std::string value_unchecked_ = "False";
};

//! A radio group over a field: item i stands for Values[i] (or Items[i] when
//! Values is empty). Showing the field selects the item without OnClick and
//! raises OnChange; a person's choice starts the edit, runs OnClick and
//! OnChange, and is written on leaving or posting.
class DBRadioGroup : public ReadOnlyDataAware<RadioGroup> {
 public:
  explicit DBRadioGroup(Component* owner = nullptr);
  UI_CLASS_NAME("TDBRadioGroup")
  //! The stored values; after changing them in place call DataLink().Reset().
  core::StringList& Values() { return values_; }
  //! Sets the values and shows the field again.
  void SetValues(const core::StringList& values);
  //! The value of the selected item ("" for none).
  std::string Value() const;
  bool SelectByUser(int index) override;
  void DoExit() override;

 private:
  std::string ValueOf(int index) const;
  core::StringList values_;
};

//! A combo box over a text field.
class DBComboBox : public TypingDataAware<ComboBox> {
 public:
  explicit DBComboBox(Component* owner = nullptr);
  UI_CLASS_NAME("TDBComboBox")
  bool SelectByUser(int index) override;
  void DoExit() override;
};

//! A lookup combo box: the list comes from ListSource's dataset (ListField
//! shown, KeyField stored); the bound field (DataSource / DataField) holds
//! the key. Choosing an item writes the key into the field at once.
class DBLookupComboBox : public Control {
 public:
  explicit DBLookupComboBox(Component* owner = nullptr);
  UI_CLASS_NAME("TDBLookupComboBox")
  UI_DATA_PROPERTIES
  data::DataSource* ListSource = nullptr;
  std::string KeyField;
  //! The field shown (the first of several names separated by ";").
  std::string ListField;
  const core::Variant& KeyValue() const { return key_value_; }
  //! Sets the key shown (no field write).
  void SetKeyValue(const core::Variant& key);
  //! The list text of the current key ("" when not found).
  std::string DisplayText() const;
  //! The list texts, in the list dataset's order.
  std::vector<std::string> ListItems() const;
  NotifyEvent OnDropDown;
  NotifyEvent OnCloseUp;
  //! A person opens the list (OnDropDown), picks row index (0-based) of the
  //! list dataset: the key goes into the field (starting the edit), then
  //! OnCloseUp and OnClick. false when it cannot edit or the row does not exist.
  bool SelectByUser(int index);
  bool SelectKeyByUser(const core::Variant& key);

 private:
  FieldDataLink link_;
  core::Variant key_value_;
};

//! A date edit over a date field: an empty edit writes Null.
class DBDateEdit : public TypingDataAware<DateEdit> {
 public:
  explicit DBDateEdit(Component* owner = nullptr);
  UI_CLASS_NAME("TDBDateEdit")
  void DoExit() override;
};

//! A spin edit over a whole-number field: a Null field shows an empty edit
//! and an empty edit writes Null; Up and Down step the value and start the
//! dataset's edit like typing does.
class DBSpinEdit : public TypingDataAware<SpinEdit> {
 public:
  explicit DBSpinEdit(Component* owner = nullptr);
  UI_CLASS_NAME("TDBSpinEdit")
  void DoExit() override;
  bool DefaultKeyDown(Word key, ShiftState shift) override;
};

enum class NavigateBtn { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh };

//! The record navigator: each button runs the dataset operation.
class DBNavigator : public Control {
 public:
  explicit DBNavigator(Component* owner = nullptr);
  UI_CLASS_NAME("TDBNavigator")
  data::DataSource* DataSource = nullptr;
  //! Delete asks "Delete record?" (OK / Cancel) first.
  bool ConfirmDelete = true;
  //! Runs the button's operation (BeforeAction may raise to stop it).
  void BtnClick(NavigateBtn btn);
  std::function<void(Component* sender, NavigateBtn btn)> BeforeAction;
};

}  // namespace ui
