// Variant: the dynamically typed value that fields, parameters, lookups and
// the database stand-in exchange.
//
// It mirrors the class library's variant: Empty (unassigned) and Null are
// distinct, dates are TDateTime values (days since 30/12/1899, the fraction is
// the time of day), and conversions between strings and numbers follow the
// process's format settings (decimal "," by default). A value type; not
// thread-safe for concurrent writes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace core {

//! Days since 30/12/1899; the fraction is the time of day.
using TDateTime = double;

enum class VarType : uint8_t { Empty, Null, Boolean, Integer, Int64, Double, Currency, String, DateTime, Blob };

class Variant {
 public:
  Variant() = default;  //!< Empty (unassigned)
  Variant(bool v) : type_(VarType::Boolean), v_(v) {}
  Variant(int v) : type_(VarType::Integer), v_(static_cast<int64_t>(v)) {}
  Variant(int64_t v) : type_(VarType::Int64), v_(v) {}
  Variant(double v) : type_(VarType::Double), v_(v) {}
  Variant(const char* v) : type_(VarType::String), v_(std::string(v)) {}
  Variant(std::string v) : type_(VarType::String), v_(std::move(v)) {}
  Variant(std::string_view v) : type_(VarType::String), v_(std::string(v)) {}

  static Variant Null();
  static Variant FromDateTime(TDateTime v);
  static Variant FromCurrency(double v);
  static Variant FromBlob(std::string bytes);

  VarType Type() const { return type_; }
  bool IsEmpty() const { return type_ == VarType::Empty; }
  bool IsNull() const { return type_ == VarType::Null; }
  //! Null or Empty: "no value".
  bool IsClear() const { return type_ == VarType::Empty || type_ == VarType::Null; }
  bool IsBoolean() const { return type_ == VarType::Boolean; }
  //! Integer or Int64.
  bool IsInteger() const { return type_ == VarType::Integer || type_ == VarType::Int64; }
  //! Double or Currency.
  bool IsFloat() const { return type_ == VarType::Double || type_ == VarType::Currency; }
  bool IsNumeric() const { return IsInteger() || IsFloat(); }
  bool IsDateTime() const { return type_ == VarType::DateTime; }
  bool IsString() const { return type_ == VarType::String; }
  bool IsBlob() const { return type_ == VarType::Blob; }

  //! Text form: Null and Empty give "", numbers through FloatToStr / IntToStr
  //! with the default format settings, dates through DateTimeToStr (the date
  //! alone when there is no time), Booleans "True" / "False", blobs their bytes.
  std::string AsString() const;
  //! Numbers as they are, Booleans 0/1 (True gives -1 as in the class library),
  //! dates their day number, strings through StrToFloat. Null and Empty raise
  //! EVariantError; a text that is no number raises EConvertError.
  double AsFloat() const {
    if (type_ == VarType::Double || type_ == VarType::Currency || type_ == VarType::DateTime) return *std::get_if<double>(&v_);
    return FloatOfOther();
  }
  //! As AsFloat, rounded to the nearest integer (ties to even, as the class
  //! library's variant conversion does).
  int64_t AsInt64() const {
    if (type_ == VarType::Integer || type_ == VarType::Int64) return *std::get_if<int64_t>(&v_);
    return Int64OfOther();
  }
  //! As AsInt64; a value outside the 32-bit range raises EVariantError
  //! "Overflow while converting variant of type (Double) into type (Integer)".
  int AsInteger() const;
  //! Numbers: non-zero is true; strings "True"/"False" in any case or a number.
  bool AsBoolean() const;
  //! Dates and numbers as they are; strings through StrToDateTime.
  TDateTime AsDateTime() const;
  //! The bytes of a blob or the text of a string.
  const std::string& AsBytes() const {
    if (type_ == VarType::String || type_ == VarType::Blob) return *std::get_if<std::string>(&v_);
    return BytesOfOther();
  }

  //! Short type name for messages: "Null", "Empty", "Double", "String", ...
  static const char* TypeName(VarType t);

  //! Equality as lookups and DECODE need it: Null equals Null, Empty equals
  //! Empty, numbers, Booleans and dates compare by numeric value, strings and
  //! blobs byte by byte; a string and a number compare as texts of each other
  //! never: they are unequal.
  bool operator==(const Variant& o) const;
  bool operator!=(const Variant& o) const { return !(*this == o); }

  //! Ordering for sorting: Null/Empty first, then numbers/dates by value,
  //! then strings by bytes. Returns <0, 0, >0.
  static int Compare(const Variant& a, const Variant& b);

 private:
  // The conversions of the kinds that are not stored as asked (the stored
  // kind is read inline above).
  double FloatOfOther() const;
  int64_t Int64OfOther() const;
  const std::string& BytesOfOther() const;

  VarType type_ = VarType::Empty;
  std::variant<std::monostate, bool, int64_t, double, std::string> v_;
};

}  // namespace core
