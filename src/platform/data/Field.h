// Field: one typed column of a dataset, read and written through the dataset's
// current record (or edit buffer while the dataset is in edit or insert state).
//
// Fields belong to their dataset and live as long as it keeps them: default
// fields (made from the query's columns) are destroyed when the dataset
// closes; fields added with DataSet::AddField / AddCalcField stay. Not
// thread-safe: a dataset and its fields are used from one thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Variant.h"

namespace data {

class DataSet;

//! Data types of fields and parameters.
enum class FieldType : uint8_t {
  Unknown,
  String,    //!< text with an optional size in characters
  Integer,   //!< whole number (int64)
  Float,     //!< double
  DateTime,  //!< core::TDateTime
  Boolean,
  Memo,      //!< long text
  Blob,      //!< bytes
};

//! Short names for the types, as the system's code spells them.
constexpr FieldType ftUnknown = FieldType::Unknown;
constexpr FieldType ftString = FieldType::String;
constexpr FieldType ftInteger = FieldType::Integer;
constexpr FieldType ftFloat = FieldType::Float;
constexpr FieldType ftDateTime = FieldType::DateTime;
constexpr FieldType ftBoolean = FieldType::Boolean;
constexpr FieldType ftMemo = FieldType::Memo;
constexpr FieldType ftBlob = FieldType::Blob;

//! "String", "Float", ... for messages.
const char* FieldTypeName(FieldType t);

enum class FieldKind : uint8_t { Data, Calculated };

//! How controls and listings align a field's text.
enum class FieldAlignment : uint8_t { Left, Right, Center };

class Field {
 public:
  Field(DataSet& dataSet, std::string fieldName, FieldType type, int size, FieldKind kind);
  Field(const Field&) = delete;
  Field& operator=(const Field&) = delete;

  DataSet& GetDataSet() const { return *data_set_; }
  const std::string& FieldName() const { return name_; }
  FieldType DataType() const { return type_; }
  FieldKind Kind() const { return kind_; }
  bool Calculated() const { return kind_ == FieldKind::Calculated; }
  //! Position in the dataset's field list (0-based).
  int Index() const { return index_; }
  //! Maximum characters of a string field; 0 means no limit. Longer text is cut silently.
  int Size() const { return size_; }
  void SetSize(int size) { size_ = size; }

  // --- reading ---------------------------------------------------------
  //! The value of the current record: Null when the field is empty, the
  //! dataset is closed or has no record; typed by the field (a DateTime field
  //! gives a DateTime variant, an Integer field an Int64, ...).
  core::Variant Value() const;
  bool IsNull() const;
  //! Text form ("" for Null): floats through FloatToStr, dates through
  //! DateTimeToStr, Booleans "True"/"False".
  std::string AsString() const;
  //! Null gives 0; a text that is no number raises core::EConvertError.
  double AsFloat() const;
  int AsInteger() const;
  int64_t AsInt64() const;
  //! Null gives 0.
  core::TDateTime AsDateTime() const;
  //! Null gives false.
  bool AsBoolean() const;
  //! The value as the record was read from the database (before any cached
  //! change); Null for a row inserted in this dataset.
  core::Variant OldValue() const;
  //! The current value (same as Value()).
  core::Variant NewValue() const { return Value(); }
  //! Text for display: empty for Null; numbers through FormatFloat and dates
  //! through FormatDateTime when DisplayFormat is set; a blob shows "(BLOB)".
  std::string DisplayText() const;
  //! DisplayText of an arbitrary value of this field's type (grids use it on
  //! rows other than the current one).
  std::string FormatValue(const core::Variant& value) const;

  // --- writing (dataset in edit or insert state; calculated fields also in OnCalcFields)
  //! Stores v converted to the field's type; a string longer than Size is cut
  //! to Size characters; "" on a number or date field stores Null.
  //! Errors: EDatabaseError "Dataset not in edit or insert mode" outside the
  //! write states, "Field 'X' cannot be modified" for a read-only field;
  //! core::EConvertError for a text that is no number / date. The record is
  //! unchanged on error.
  void SetValue(const core::Variant& v);
  void SetAsString(std::string_view v);
  void SetAsFloat(double v);
  void SetAsInteger(int64_t v);
  void SetAsDateTime(core::TDateTime v);
  void SetAsBoolean(bool v);
  //! Sets Null.
  void Clear();
  //! True when the field was written since the record entered edit or insert state.
  bool Modified() const;

  // --- presentation -----------------------------------------------------
  const std::string& DisplayLabel() const { return display_label_.empty() ? name_ : display_label_; }
  void SetDisplayLabel(std::string s) { display_label_ = std::move(s); }
  const std::string& DisplayFormat() const { return display_format_; }
  void SetDisplayFormat(std::string s) { display_format_ = std::move(s); }
  const std::string& EditMask() const { return edit_mask_; }
  void SetEditMask(std::string s) { edit_mask_ = std::move(s); }
  //! Characters a grid column shows: the size for strings (10 when unknown), 10 otherwise, unless set.
  int DisplayWidth() const;
  void SetDisplayWidth(int w) { display_width_ = w; }
  bool Visible() const { return visible_; }
  void SetVisible(bool v) { visible_ = v; }
  //! Post raises "Field 'X' must have a value" when a required field is Null.
  bool Required() const { return required_; }
  void SetRequired(bool v) { required_ = v; }
  bool ReadOnly() const { return read_only_; }
  void SetReadOnly(bool v) { read_only_ = v; }
  //! Right for numbers, left for everything else, unless set.
  FieldAlignment Alignment() const;
  void SetAlignment(FieldAlignment a) { alignment_ = a; alignment_set_ = true; }
  //! Free integer for the system's code.
  int Tag = 0;

  //! Runs after a value was stored (the record holds the new value).
  std::function<void(Field&)> OnChange;
  //! Runs before a value is stored, with the new value already readable
  //! through the field; an exception cancels the change.
  std::function<void(Field&)> OnValidate;

  //! v converted to the field's type, Size applied (no state checks).
  core::Variant Coerce(const core::Variant& v) const;

 private:
  friend class DataSet;
  friend class FieldList;
  //! A stored value shown with the field's type (a day number of a date field as a DateTime).
  core::Variant Typed(core::Variant raw) const;
  DataSet* data_set_;
  std::string name_;
  FieldType type_;
  int size_;
  FieldKind kind_;
  int index_ = -1;
  std::string display_label_;
  std::string display_format_;
  std::string edit_mask_;
  int display_width_ = 0;
  bool visible_ = true;
  bool required_ = false;
  bool read_only_ = false;
  bool persistent_ = false;
  FieldAlignment alignment_ = FieldAlignment::Left;
  bool alignment_set_ = false;
};

}  // namespace data
