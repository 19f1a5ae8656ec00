// Param and Params: the bind variables of a statement, and the parser that
// finds them in SQL text.
//
// A parameter is written ":name" (letters, digits, "_", "$", "#") or ":1";
// "::" stands for a literal colon; text in quotes, quoted identifiers and
// comments are skipped; ":=" is no parameter. One name used in several places
// is one parameter with one value. Names compare without regard to case.
// Values are kept until changed. Not thread-safe.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/StringList.h"
#include "platform/core/Variant.h"
#include "platform/data/Field.h"

namespace data {

enum class ParamType : uint8_t { Unknown, Input, Output, InputOutput, Result };
constexpr ParamType ptUnknown = ParamType::Unknown;
constexpr ParamType ptInput = ParamType::Input;
constexpr ParamType ptOutput = ParamType::Output;
constexpr ParamType ptInputOutput = ParamType::InputOutput;

class Param {
 public:
  explicit Param(std::string name, FieldType type = FieldType::Unknown, ParamType paramType = ParamType::Input)
      : name_(std::move(name)), type_(type), param_type_(paramType) {}

  const std::string& Name() const { return name_; }
  FieldType DataType() const { return type_; }
  //! Sets the type; the value is converted to it when one is held.
  void SetDataType(FieldType t);
  ParamType GetParamType() const { return param_type_; }
  void SetParamType(ParamType t) { param_type_ = t; }

  //! Empty until a value (Null included) was assigned.
  const core::Variant& Value() const { return value_; }
  //! Stores the value; sets the data type from it when the type is unknown.
  void SetValue(const core::Variant& v);
  //! True once a value (Null included) or a data type was given.
  bool Bound() const { return !value_.IsEmpty() || type_ != FieldType::Unknown; }
  bool IsNull() const { return value_.IsClear(); }
  //! Typed Null; the type is kept.
  void Clear();

  std::string AsString() const { return value_.AsString(); }
  double AsFloat() const;
  int AsInteger() const;
  core::TDateTime AsDateTime() const;
  bool AsBoolean() const;

  void SetAsString(std::string_view v);
  void SetAsFloat(double v);
  void SetAsInteger(int64_t v);
  void SetAsDateTime(core::TDateTime v);
  //! A date without time (the fraction is dropped).
  void SetAsDate(core::TDateTime v);
  void SetAsBoolean(bool v);
  void SetAsMemo(std::string_view text);
  void SetAsBlob(std::string bytes);
  //! Reads the file's bytes as the value, typed blobType (Blob or Memo).
  //! Raises core::Exception "Cannot open file \"path\"" when it cannot be read;
  //! the parameter is then unchanged.
  void LoadFromFile(const std::string& path, FieldType blobType);
  //! The lines joined with CR LF, typed blobType (Memo or Blob).
  void LoadFromStrings(const core::StringList& lines, FieldType blobType);

  //! Copies type, parameter type and value (not the name).
  void AssignValue(const Param& other);

 private:
  std::string name_;
  FieldType type_;
  ParamType param_type_;
  core::Variant value_;
};

class Params {
 public:
  Params() = default;
  Params(const Params& other) { Assign(other); }
  Params& operator=(const Params& other) { Assign(other); return *this; }

  int Count() const { return static_cast<int>(items_.size()); }
  //! Parameter i (0-based); out of range raises core::Exception "List index out of bounds (i)".
  Param& operator[](int i);
  const Param& operator[](int i) const;
  Param& Items(int i) { return (*this)[i]; }
  //! Raises EDatabaseError "Parameter 'X' not found".
  Param& ParamByName(std::string_view name);
  const Param& ParamByName(std::string_view name) const;
  //! nullptr when there is none.
  Param* FindParam(std::string_view name);
  const Param* FindParam(std::string_view name) const;
  //! Appends a parameter (a name already present is still added: callers build
  //! lists column by column).
  Param& CreateParam(FieldType type, std::string name, ParamType paramType = ParamType::Input);
  void Clear() { items_.clear(); }
  //! Copies the list (names, types, values).
  void Assign(const Params& other);
  //! For every parameter here with a namesake in source, takes its type and value.
  void AssignValues(const Params& source);

 private:
  std::vector<std::unique_ptr<Param>> items_;
};

//! What ParseSQL found in a statement.
struct ParsedSQL {
  std::string text;                 //!< the statement as sent: "::" written as ":"
  std::vector<std::string> names;   //!< parameter names, first use order, each once
};

//! Finds the parameters of sql (see the unit comment).
ParsedSQL ParseSQL(std::string_view sql);

//! True when sql holds nothing but blanks and comments (an update statement
//! that writes nothing).
bool IsEmptyStatement(std::string_view sql);

}  // namespace data
