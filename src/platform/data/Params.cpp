/*
 * Holds bind variables with their types and values, and finds their names in SQL text. ParseSQL
 * yields the text to send plus the distinct names, from which a caller creates its parameters.
 * SetValue converts to a type already set, while the SetAs methods replace the type along with the
 * value. Lookup and parser share SameName, so both treat the same spellings as one name.
 */
#include "platform/data/Params.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"

namespace data {

namespace {

// Folds ASCII letters only ('a' 97 becomes 65); bytes from 0x80 up must match exactly, so accented
// letters in different case make different names.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x -= 32;
    if (y >= 'a' && y <= 'z') y -= 32;
    if (x != y) return false;
  }
  return true;
}

// Bytes from 0x80 up count as name characters, which keeps a multi-byte UTF-8 letter whole inside
// a name.
bool IsNameChar(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
         c == '#' || c >= 0x80;
}

//! Converts v to type t, as a parameter holds it.
core::Variant ConvertTo(const core::Variant& v, FieldType t) {
  if (v.IsClear()) return v;
  switch (t) {
    case FieldType::String:
    case FieldType::Memo:
      return v.IsString() ? v : core::Variant(v.AsString());
    case FieldType::Integer:
      // Blank text means no value for a number or date: "  " becomes Null instead of reaching the
      // conversion, while "12" goes on to AsInt64.
      if (v.IsString() && core::Trim(v.AsBytes()).empty()) return core::Variant::Null();
      return v.IsInteger() ? v : core::Variant(v.AsInt64());
    case FieldType::Float:
      if (v.IsString() && core::Trim(v.AsBytes()).empty()) return core::Variant::Null();
      return v.Type() == core::VarType::Double ? v : core::Variant(v.AsFloat());
    case FieldType::DateTime:
      if (v.IsString() && core::Trim(v.AsBytes()).empty()) return core::Variant::Null();
      return v.IsDateTime() ? v : core::Variant::FromDateTime(v.AsDateTime());
    case FieldType::Boolean:
      return v.IsBoolean() ? v : core::Variant(v.AsBoolean());
    case FieldType::Blob:
      return v.IsBlob() ? v : core::Variant::FromBlob(v.AsString());
    case FieldType::Unknown:
      return v;
  }
  return v;
}

// Memo is never inferred: text given to an untyped parameter becomes String, so long text needs
// SetAsMemo or a type set beforehand.
FieldType TypeOf(const core::Variant& v) {
  switch (v.Type()) {
    case core::VarType::Boolean: return FieldType::Boolean;
    case core::VarType::Integer:
    case core::VarType::Int64: return FieldType::Integer;
    case core::VarType::Double:
    case core::VarType::Currency: return FieldType::Float;
    case core::VarType::String: return FieldType::String;
    case core::VarType::DateTime: return FieldType::DateTime;
    case core::VarType::Blob: return FieldType::Blob;
    default: return FieldType::Unknown;
  }
}

}  // namespace

// ---- Param ------------------------------------------------------------------

void Param::SetDataType(FieldType t) {
  type_ = t;
  if (!value_.IsClear()) value_ = ConvertTo(value_, t);
}

void Param::SetValue(const core::Variant& v) {
  // The first typed value fixes the type and later ones are converted to it: after integer 5, the
  // text "7" is stored as integer 7. A Null gives no type, so the next value can still choose it.
  if (type_ == FieldType::Unknown) {
    type_ = TypeOf(v);
    value_ = v.IsEmpty() ? core::Variant::Null() : v;
  } else {
    value_ = v.IsEmpty() ? core::Variant::Null() : ConvertTo(v, type_);
  }
}

void Param::Clear() { value_ = core::Variant::Null(); }

// Null reads as 0 here and in the getters below (false for Boolean); callers that must tell Null
// from zero ask IsNull first.
double Param::AsFloat() const { return value_.IsClear() ? 0 : value_.AsFloat(); }
int Param::AsInteger() const { return value_.IsClear() ? 0 : value_.AsInteger(); }
core::TDateTime Param::AsDateTime() const { return value_.IsClear() ? 0 : value_.AsDateTime(); }
bool Param::AsBoolean() const { return value_.IsClear() ? false : value_.AsBoolean(); }

void Param::SetAsString(std::string_view v) {
  type_ = FieldType::String;
  value_ = core::Variant(v);
}
void Param::SetAsFloat(double v) {
  type_ = FieldType::Float;
  value_ = core::Variant(v);
}
void Param::SetAsInteger(int64_t v) {
  type_ = FieldType::Integer;
  value_ = core::Variant(v);
}
void Param::SetAsDateTime(core::TDateTime v) {
  type_ = FieldType::DateTime;
  value_ = core::Variant::FromDateTime(v);
}
void Param::SetAsDate(core::TDateTime v) {
  type_ = FieldType::DateTime;
  // The cast cuts toward zero, so 45000.75 is stored as 45000.0, midnight of the same day.
  value_ = core::Variant::FromDateTime(static_cast<double>(static_cast<int64_t>(v)));
}
void Param::SetAsBoolean(bool v) {
  type_ = FieldType::Boolean;
  value_ = core::Variant(v);
}
void Param::SetAsMemo(std::string_view text) {
  type_ = FieldType::Memo;
  value_ = core::Variant(text);
}
void Param::SetAsBlob(std::string bytes) {
  type_ = FieldType::Blob;
  value_ = core::Variant::FromBlob(std::move(bytes));
}

void Param::LoadFromFile(const std::string& path, FieldType blobType) {
  // Binary mode keeps the bytes exact; text mode would translate line ends on Windows.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw core::Exception("Cannot open file \"" + path + "\"");
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw core::Exception("Cannot open file \"" + path + "\"");
  // Any type other than Memo is stored as Blob here; LoadFromStrings has the opposite default and
  // stores Memo unless Blob is asked for.
  if (blobType == FieldType::Memo)
    SetAsMemo(bytes);
  else
    SetAsBlob(std::move(bytes));
}

void Param::LoadFromStrings(const core::StringList& lines, FieldType blobType) {
  std::string text = lines.Text();
  if (blobType == FieldType::Blob)
    SetAsBlob(std::move(text));
  else
    SetAsMemo(text);
}

void Param::AssignValue(const Param& other) {
  type_ = other.type_;
  param_type_ = other.param_type_;
  value_ = other.value_;
}

// ---- Params -----------------------------------------------------------------

Param& Params::operator[](int i) {
  if (i < 0 || i >= Count()) throw core::Exception("List index out of bounds (" + std::to_string(i) + ")");
  return *items_[i];
}
const Param& Params::operator[](int i) const {
  if (i < 0 || i >= Count()) throw core::Exception("List index out of bounds (" + std::to_string(i) + ")");
  return *items_[i];
}

// Linear search where the first match wins, so a later duplicate added by CreateParam is reachable
// only by index.
Param* Params::FindParam(std::string_view name) {
  for (auto& p : items_)
    if (SameName(p->Name(), name)) return p.get();
  return nullptr;
}
const Param* Params::FindParam(std::string_view name) const {
  for (auto& p : items_)
    if (SameName(p->Name(), name)) return p.get();
  return nullptr;
}
Param& Params::ParamByName(std::string_view name) {
  if (Param* p = FindParam(name)) return *p;
  throw core::EDatabaseError("Parameter '" + std::string(name) + "' not found");
}
const Param& Params::ParamByName(std::string_view name) const {
  if (const Param* p = FindParam(name)) return *p;
  throw core::EDatabaseError("Parameter '" + std::string(name) + "' not found");
}

Param& Params::CreateParam(FieldType type, std::string name, ParamType paramType) {
  // Each Param has its own allocation, so the returned reference survives growth of the list;
  // Clear or Assign ends its life.
  items_.push_back(std::make_unique<Param>(std::move(name), type, paramType));
  return *items_.back();
}

void Params::Assign(const Params& other) {
  // Without this test, clearing the list would destroy the source before it is copied.
  if (&other == this) return;
  items_.clear();
  for (auto& p : other.items_) items_.push_back(std::make_unique<Param>(*p));
}

void Params::AssignValues(const Params& source) {
  for (auto& p : items_)
    if (const Param* s = source.FindParam(p->Name())) p->AssignValue(*s);
}

// ---- parsing ------------------------------------------------------------------

ParsedSQL ParseSQL(std::string_view sql) {
  ParsedSQL out;
  out.text.reserve(sql.size());
  size_t i = 0, n = sql.size();
  // Keeps the spelling met first: ":Id ... :ID" gives the single name "Id", while the text keeps
  // both spellings.
  auto addName = [&](std::string name) {
    for (auto& existing : out.names)
      if (SameName(existing, name)) return;
    out.names.push_back(std::move(name));
  };
  while (i < n) {
    char c = sql[i];
    // The whole quoted run is copied untouched, so the colon in 'at 10:30' starts no parameter. A
    // quote that is never closed runs to the end of the text.
    if (c == '\'' || c == '"') {  // literal or quoted identifier, doubled quote inside
      size_t j = i + 1;
      while (j < n) {
        if (sql[j] == c) {
          // Skipping both quotes keeps the literal open: in 'it''s :x' the scan ends at the last
          // quote, not in the middle.
          if (j + 1 < n && sql[j + 1] == c) {
            j += 2;
            continue;
          }
          ++j;
          break;
        }
        ++j;
      }
      out.text.append(sql.substr(i, j - i));
      i = j;
    } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      // Stops before the newline, which the next round copies, so the comment still ends where it
      // did.
      size_t j = sql.find('\n', i);
      if (j == std::string_view::npos) j = n;
      out.text.append(sql.substr(i, j - i));
      i = j;
    } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      size_t j = sql.find("*/", i + 2);
      j = (j == std::string_view::npos) ? n : j + 2;
      out.text.append(sql.substr(i, j - i));
      i = j;
    } else if (c == ':') {
      if (i + 1 < n && sql[i + 1] == ':') {  // "::" is a literal colon
        out.text.push_back(':');
        i += 2;
      } else if (i + 1 < n && sql[i + 1] == '"') {  // :"Quoted name"
        // The name is stored without its quotes, but the text keeps them: :"My Id" adds the name
        // My Id. The min keeps j inside the text when the closing quote is absent.
        size_t j = sql.find('"', i + 2);
        if (j == std::string_view::npos) j = n;
        addName(std::string(sql.substr(i + 2, j - i - 2)));
        j = std::min(n, j + 1);
        out.text.append(sql.substr(i, j - i));
        i = j;
      } else {
        size_t j = i + 1;
        while (j < n && IsNameChar(static_cast<unsigned char>(sql[j]))) ++j;
        // With no name character after the colon, as in ":=", j stays at i + 1: the colon alone is
        // copied and no name is added.
        if (j > i + 1) addName(std::string(sql.substr(i + 1, j - i - 1)));
        out.text.append(sql.substr(i, j - i));
        i = j;
      }
    } else {
      out.text.push_back(c);
      ++i;
    }
  }
  return out;
}

bool IsEmptyStatement(std::string_view sql) {
  size_t i = 0, n = sql.size();
  while (i < n) {
    unsigned char c = sql[i];
    // Semicolons and control characters count as blank too, so " ; -- none" is empty; the first
    // character outside blanks and comments settles the answer as false.
    if (c <= ' ' || c == ';') {
      ++i;
    } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      size_t j = sql.find('\n', i);
      i = (j == std::string_view::npos) ? n : j + 1;
    } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      size_t j = sql.find("*/", i + 2);
      i = (j == std::string_view::npos) ? n : j + 2;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace data
