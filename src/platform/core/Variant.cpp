/*
 * Builds, converts and compares dynamically typed values. A value is a type tag plus a storage
 * slot, and several tags share a slot: Integer and Int64 hold an int64_t, Double, Currency and
 * DateTime a double, String and Blob a std::string. Each std::get therefore has to be picked by
 * the tag. The inline accessors of the header answer the kinds stored as asked and come here for
 * the others, where a kind with no conversion ends in CannotConvert.
 */
#include "platform/core/Variant.h"

#include <cmath>
#include <cstdint>

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"

namespace core {
namespace {

// Being noreturn, it can end a switch branch of a function that must return a value.
[[noreturn]] void CannotConvert(VarType from, const char* to) {
  throw EVariantError(std::string("Could not convert variant of type (") + Variant::TypeName(from) +
                      ") into type (" + to + ")");
}

// Booleans, numbers and dates: the kinds that compare by numeric value.
bool IsNumberLike(VarType t) {
  return t == VarType::Boolean || t == VarType::Integer || t == VarType::Int64 || t == VarType::Double ||
         t == VarType::Currency || t == VarType::DateTime;
}

bool IsText(VarType t) {
  return t == VarType::String || t == VarType::Blob;
}

}  // namespace

Variant Variant::Null() {
  Variant v;
  // The storage stays std::monostate, as in an Empty value; only the tag tells the two apart.
  v.type_ = VarType::Null;
  return v;
}

Variant Variant::FromDateTime(TDateTime d) {
  Variant v(d);
  v.type_ = VarType::DateTime;
  return v;
}

// For 1.23456 the product 12345.6 rounds to 12346, so 1.2346 is stored.
Variant Variant::FromCurrency(double c) {
  // Currency is a fixed-point value with four decimals.
  Variant v(std::round(c * 10000.0) / 10000.0);
  v.type_ = VarType::Currency;
  return v;
}

Variant Variant::FromBlob(std::string bytes) {
  Variant v(std::move(bytes));
  v.type_ = VarType::Blob;
  return v;
}

const char* Variant::TypeName(VarType t) {
  switch (t) {
    case VarType::Empty:
      return "Empty";
    case VarType::Null:
      return "Null";
    case VarType::Boolean:
      return "Boolean";
    case VarType::Integer:
      return "Integer";
    case VarType::Int64:
      return "Int64";
    case VarType::Double:
      return "Double";
    case VarType::Currency:
      return "Currency";
    case VarType::String:
      return "String";
    case VarType::DateTime:
      return "Date";
    case VarType::Blob:
      return "Blob";
  }
  return "Unknown";
}

std::string Variant::AsString() const {
  switch (type_) {
    case VarType::Empty:
    case VarType::Null:
      return {};
    case VarType::Boolean:
      return std::get<bool>(v_) ? "True" : "False";
    case VarType::Integer:
    case VarType::Int64:
      return IntToStr(std::get<int64_t>(v_));
    case VarType::Double:
    case VarType::Currency:
      return FloatToStr(std::get<double>(v_));
    case VarType::DateTime:
      return DateTimeToStr(std::get<double>(v_));
    case VarType::String:
    case VarType::Blob:
      return std::get<std::string>(v_);
  }
  return {};
}

double Variant::FloatOfOther() const {
  switch (type_) {
    case VarType::Boolean:
      // True is -1, so it equals the number -1 and not 1 in operator==, which compares the two
      // through AsFloat.
      return std::get<bool>(v_) ? -1.0 : 0.0;
    case VarType::Integer:
    case VarType::Int64:
      return static_cast<double>(std::get<int64_t>(v_));
    case VarType::Double:
    case VarType::Currency:
    case VarType::DateTime:
      return std::get<double>(v_);
    case VarType::String:
      return StrToFloat(std::get<std::string>(v_));
    default:
      CannotConvert(type_, "Double");
  }
}

int64_t Variant::Int64OfOther() const {
  if (type_ == VarType::Integer || type_ == VarType::Int64) return std::get<int64_t>(v_);
  if (type_ == VarType::String) {
    // An integer text converts exactly; only other numbers go through double.
    int64_t i;
    if (TryStrToInt64(std::get<std::string>(v_), i)) return i;
  }
  const double d = AsFloat();
  // The bound lies just under 2^63 (about 9.22e18), so the cast below cannot overflow; NaN and the
  // infinities are refused as well.
  if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) CannotConvert(type_, "Int64");
  return static_cast<int64_t>(std::nearbyint(d));  // ties to even under the default rounding mode
}

int Variant::AsInteger() const {
  const int64_t v = AsInt64();
  // Checked before the cast, which would otherwise change the value silently.
  if (v < INT32_MIN || v > INT32_MAX)
    throw EVariantError(std::string("Overflow while converting variant of type (") + TypeName(type_) +
                        ") into type (Integer)");
  return static_cast<int>(v);
}

bool Variant::AsBoolean() const {
  switch (type_) {
    case VarType::Boolean:
      return std::get<bool>(v_);
    case VarType::Integer:
    case VarType::Int64:
      return std::get<int64_t>(v_) != 0;
    case VarType::Double:
    case VarType::Currency:
    case VarType::DateTime:
      return std::get<double>(v_) != 0;
    case VarType::String: {
      const std::string& s = std::get<std::string>(v_);
      if (SameText(Trim(s), "True")) return true;
      if (SameText(Trim(s), "False")) return false;
      double d;
      // A text that is neither word counts by its number: "0" is false and "2" is true.
      if (TryStrToFloat(s, d)) return d != 0;
      CannotConvert(type_, "Boolean");
    }
    default:
      CannotConvert(type_, "Boolean");
  }
}

TDateTime Variant::AsDateTime() const {
  switch (type_) {
    case VarType::Boolean:
    case VarType::Integer:
    case VarType::Int64:
    case VarType::Double:
    case VarType::Currency:
    case VarType::DateTime:
      return AsFloat();
    case VarType::String:
      return StrToDateTime(std::get<std::string>(v_));
    default:
      CannotConvert(type_, "Date");
  }
}

const std::string& Variant::BytesOfOther() const {
  // Static, because a reference to it is returned. Null and Empty give empty bytes here, whereas
  // AsFloat raises for them.
  static const std::string kNone;
  if (IsText(type_)) return std::get<std::string>(v_);
  if (IsClear()) return kNone;
  CannotConvert(type_, "Blob");
}

bool Variant::operator==(const Variant& o) const {
  // Null and Empty differ from each other here, although Compare ranks them as equal.
  if (IsClear() || o.IsClear()) return type_ == o.type_;
  // Compared as integers, since a double cannot tell neighbouring values above 2^53 apart.
  if (IsInteger() && o.IsInteger()) return std::get<int64_t>(v_) == std::get<int64_t>(o.v_);
  if (IsNumberLike(type_) && IsNumberLike(o.type_)) return AsFloat() == o.AsFloat();
  if (IsText(type_) && IsText(o.type_)) return std::get<std::string>(v_) == std::get<std::string>(o.v_);
  return false;
}

int Variant::Compare(const Variant& a, const Variant& b) {
  // The rank decides before the value does: the number 1000 sorts before the text "1".
  auto rank = [](const Variant& v) { return v.IsClear() ? 0 : IsNumberLike(v.type_) ? 1 : 2; };
  const int ra = rank(a), rb = rank(b);
  if (ra != rb) return ra < rb ? -1 : 1;
  if (ra == 0) return 0;
  if (ra == 1) {
    if (a.IsInteger() && b.IsInteger()) {
      const int64_t x = std::get<int64_t>(a.v_), y = std::get<int64_t>(b.v_);
      return x < y ? -1 : x > y ? 1 : 0;
    }
    const double x = a.AsFloat(), y = b.AsFloat();
    return x < y ? -1 : x > y ? 1 : 0;
  }
  const int c = std::get<std::string>(a.v_).compare(std::get<std::string>(b.v_));
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

}  // namespace core
