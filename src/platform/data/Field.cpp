/*
 * Converts values between a field's declared type and whatever variant the dataset stores. Writes
 * go through SetValue, which runs Coerce and hands the result to the dataset; reads go through
 * Value, which fetches the stored variant and lets Typed adapt it. The As methods build on Value
 * and replace Null with an empty text, zero or false. A field holds no data itself, only its index
 * into the dataset's record plus its presentation settings.
 */
#include "platform/data/Field.h"

#include <charconv>
#include <cmath>

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "platform/data/DataSet.h"

namespace data {

const char* FieldTypeName(FieldType t) {
  switch (t) {
    case FieldType::Unknown: return "Unknown";
    case FieldType::String: return "String";
    case FieldType::Integer: return "Integer";
    case FieldType::Float: return "Float";
    case FieldType::DateTime: return "DateTime";
    case FieldType::Boolean: return "Boolean";
    case FieldType::Memo: return "Memo";
    case FieldType::Blob: return "Blob";
  }
  return "Unknown";
}

Field::Field(DataSet& dataSet, std::string fieldName, FieldType type, int size, FieldKind kind)
    : data_set_(&dataSet), name_(std::move(fieldName)), type_(type), size_(size), kind_(kind) {}

namespace {
// Only text counts as blank, including text made up of spaces; a number or date variant gives
// false.
bool BlankText(const core::Variant& v) { return v.IsString() && core::Trim(v.AsBytes()).empty(); }
}  // namespace

core::Variant Field::Coerce(const core::Variant& v) const {
  if (v.IsClear()) return core::Variant::Null();
  switch (type_) {
    case FieldType::String: {
      std::string s = v.IsString() ? v.AsBytes() : v.AsString();
      if (s.empty()) return core::Variant::Null();  // an empty string is Null, as in the database
      // Size counts characters, while s.size() counts bytes. The cheap byte test comes first, as a
      // text has no more characters than bytes. With size_ 3, a text of 3 characters in 6 bytes
      // passes the byte test but has Length 3, so it is not cut.
      if (size_ > 0 && s.size() > static_cast<size_t>(size_) && core::Length(s) > size_) s = core::Copy(s, 1, size_);
      return core::Variant(std::move(s));
    }
    case FieldType::Memo:
      // Text is kept as it is: neither the Size limit nor the empty-to-Null rule of String
      // applies.
      if (v.IsString()) return v;
      return core::Variant(v.AsString());
    case FieldType::Integer:
      if (v.IsInteger()) return v.Type() == core::VarType::Int64 ? v : core::Variant(v.AsInt64());
      if (BlankText(v)) return core::Variant::Null();
      if (v.IsString()) {
        std::string t = core::Trim(v.AsBytes());
        int64_t n = 0;
        auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
        // Taken only if the whole text was read as an integer. This keeps large values exact:
        // 9007199254740993 would lose its last digit in a double.
        if (ec == std::errc() && end == t.data() + t.size()) return core::Variant(n);
        // Reached by text with a fraction or exponent, or out of int64 range. For "2.5",
        // from_chars stops at the point; a 2.5 from StrToFloat then rounds to 2, the even
        // neighbour.
        return core::Variant(core::Variant(core::StrToFloat(t)).AsInt64());
      }
      return core::Variant(v.AsInt64());  // a fraction rounds as the variant does: ties to even
    case FieldType::Float:
      if (v.Type() == core::VarType::Double) return v;
      // Blank text becomes Null here instead of going to the number conversion, so an emptied
      // input box clears the field.
      if (BlankText(v)) return core::Variant::Null();
      return core::Variant(v.AsFloat());
    case FieldType::DateTime:
      if (v.IsDateTime()) return v;
      if (BlankText(v)) return core::Variant::Null();
      return core::Variant::FromDateTime(v.AsDateTime());
    case FieldType::Boolean:
      if (v.IsBoolean()) return v;
      return core::Variant(v.AsBoolean());
    case FieldType::Blob:
      if (v.IsBlob()) return v;
      return core::Variant::FromBlob(v.AsString());
    case FieldType::Unknown:
      return v;
  }
  return v;
}

core::Variant Field::Value() const { return Typed(data_set_->ReadValue(index_)); }

// The read-side counterpart of Coerce. A variant already of the field's type passes unchanged, and
// a numeric one is converted directly: a stored double 12.0 in an Integer field reads as Int64 12.
// Other values, such as text, go through Coerce, so reading can raise a conversion error.
core::Variant Field::Typed(core::Variant v) const {
  if (v.IsClear()) return core::Variant::Null();
  switch (type_) {  // values fetched from the database keep their own type; show the field's
    case FieldType::DateTime:
      return v.IsDateTime() ? v : (v.IsNumeric() ? core::Variant::FromDateTime(v.AsFloat()) : Coerce(v));
    case FieldType::Float:
      return v.Type() == core::VarType::Double ? v : (v.IsNumeric() ? core::Variant(v.AsFloat()) : Coerce(v));
    case FieldType::Integer:
      return v.Type() == core::VarType::Int64 ? v : (v.IsNumeric() ? core::Variant(v.AsInt64()) : Coerce(v));
    // String, Memo, Boolean and Blob values keep their stored variant type, so callers convert
    // them, as AsString does.
    default:
      return v;
  }
}

// Looks at the stored value directly, without the conversion in Typed.
bool Field::IsNull() const { return data_set_->ReadValue(index_).IsClear(); }

std::string Field::AsString() const {
  core::Variant v = Value();
  if (v.IsClear()) return "";
  if (type_ == FieldType::Boolean) return v.AsBoolean() ? "True" : "False";
  return v.AsString();
}

double Field::AsFloat() const {
  core::Variant v = Value();
  return v.IsClear() ? 0.0 : v.AsFloat();
}
int Field::AsInteger() const { return static_cast<int>(AsInt64()); }
int64_t Field::AsInt64() const {
  core::Variant v = Value();
  if (v.IsClear()) return 0;
  if (v.IsInteger()) return v.AsInt64();
  return v.AsInt64();  // ties to even, as Value() of an Integer field
}
core::TDateTime Field::AsDateTime() const {
  core::Variant v = Value();
  return v.IsClear() ? 0.0 : v.AsDateTime();
}
bool Field::AsBoolean() const {
  core::Variant v = Value();
  return v.IsClear() ? false : v.AsBoolean();
}

core::Variant Field::OldValue() const { return data_set_->ReadOldValue(index_); }

// Takes the value as a parameter instead of reading the record, so it works for rows other than
// the current one. The display format is used only for numbers and dates.
std::string Field::FormatValue(const core::Variant& raw) const {
  if (raw.IsClear()) return "";
  switch (type_) {
    case FieldType::Float:
    case FieldType::Integer: {
      double d = raw.AsFloat();
      if (!display_format_.empty()) return core::FormatFloat(display_format_, d);
      // Formats from the int64 and not from d, since a double cannot hold every large integer
      // exactly.
      if (type_ == FieldType::Integer) return core::IntToStr(raw.AsInt64());
      return core::FloatToStr(d);
    }
    case FieldType::DateTime: {
      double d = raw.AsDateTime();
      if (!display_format_.empty()) return core::FormatDateTime(display_format_, d);
      return core::DateTimeToStr(d);
    }
    case FieldType::Boolean:
      return raw.AsBoolean() ? "True" : "False";
    case FieldType::Blob:
      return "(BLOB)";
    default:
      return raw.AsString();
  }
}

std::string Field::DisplayText() const { return FormatValue(Value()); }

// Coerce runs before WriteValue is called, so a failed conversion leaves the dataset untouched.
// The typed setters and Clear all end here, which gives them the same rules: SetAsString with ""
// on an Integer field stores Null.
void Field::SetValue(const core::Variant& v) { data_set_->WriteValue(*this, Coerce(v)); }
void Field::SetAsString(std::string_view v) { SetValue(core::Variant(v)); }
void Field::SetAsFloat(double v) { SetValue(core::Variant(v)); }
void Field::SetAsInteger(int64_t v) { SetValue(core::Variant(v)); }
void Field::SetAsDateTime(core::TDateTime v) { SetValue(core::Variant::FromDateTime(v)); }
void Field::SetAsBoolean(bool v) { SetValue(core::Variant(v)); }
void Field::Clear() { SetValue(core::Variant::Null()); }

bool Field::Modified() const { return data_set_->FieldModified(index_); }

int Field::DisplayWidth() const {
  // Zero or less counts as not set. A String field of size 40 then gives 40, and one without a
  // size gives 10.
  if (display_width_ > 0) return display_width_;
  if (type_ == FieldType::String) return size_ > 0 ? size_ : 10;
  return 10;
}

FieldAlignment Field::Alignment() const {
  // A separate flag is needed because Left is also the initial value of alignment_; without it, a
  // number field set to Left would still come out Right.
  if (alignment_set_) return alignment_;
  return type_ == FieldType::Integer || type_ == FieldType::Float ? FieldAlignment::Right : FieldAlignment::Left;
}

}  // namespace data
