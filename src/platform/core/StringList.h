// StringList: an ordered list of text lines, the class library's string list.
//
// Used for SQL held as lines, "Name=Value" parameter lists and list items.
// Name lookups are case-insensitive, as in the class library. Not thread-safe.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace core {

class StringList {
 public:
  StringList() = default;
  StringList(std::initializer_list<std::string> lines) : lines_(lines) {}

  int Count() const { return static_cast<int>(lines_.size()); }
  bool Empty() const { return lines_.empty(); }
  //! Line i (0-based); out of range raises core::Exception "List index out of bounds (i)".
  const std::string& operator[](int i) const;
  std::string& operator[](int i);
  const std::vector<std::string>& Lines() const { return lines_; }

  //! Appends a line and returns its index.
  int Add(std::string line);
  void Insert(int index, std::string line);
  void Delete(int index);
  void Clear() { lines_.clear(); }
  void Assign(const StringList& other) { lines_ = other.lines_; }
  void AddStrings(const StringList& other);

  //! Index of the first line equal to s without regard to case, or -1.
  int IndexOf(std::string_view s) const;

  //! Name part of line i (before the first "="), or "" when it has none.
  std::string Names(int i) const;
  //! Value part of line i (after the first "=").
  std::string ValueFromIndex(int i) const;
  //! Index of the first line whose name is name (case-insensitive), or -1.
  int IndexOfName(std::string_view name) const;
  //! Value of the first line named name, "" when there is none.
  std::string Values(std::string_view name) const;
  //! Sets the value of name: replaces its line, appends "name=value" when it
  //! has none, and deletes the line when value is empty.
  void SetValue(std::string_view name, std::string_view value);

  //! The lines joined, each followed by CR LF.
  std::string Text() const;
  //! Replaces the lines by the text split at CR LF, LF or CR; a final line
  //! break does not make an empty last line.
  void SetText(std::string_view text);

  //! Items separated by ","; an item holding a blank, comma or quote (or empty)
  //! is written in double quotes, inner quotes doubled.
  std::string CommaText() const;
  //! Parses CommaText: items separated by commas or blanks, quoted items kept whole.
  void SetCommaText(std::string_view text);
  //! Items joined by delimiter, quoted with quote when needed (as CommaText).
  std::string DelimitedText(char delimiter, char quote = '"') const;

  //! Reads the file's lines (UTF-8); raises core::Exception when it cannot be read.
  void LoadFromFile(const std::string& path);
  void SaveToFile(const std::string& path) const;

  bool operator==(const StringList& o) const { return lines_ == o.lines_; }

 private:
  std::vector<std::string> lines_;
};

}  // namespace core
