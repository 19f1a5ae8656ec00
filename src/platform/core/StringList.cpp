/*
 * Keeps lines in one vector and converts them to and from CR LF text, comma text and files.
 * SetText and SetCommaText replace the whole content; LoadFromFile and SaveToFile go through
 * SetText and Text, so files follow the same line rules. Names and values are not stored apart: a
 * lookup searches the lines again for the first "=", so no index has to be kept in step with
 * edits.
 */
#include "platform/core/StringList.h"

#include <fstream>
#include <sstream>

#include "platform/core/Exceptions.h"
#include "platform/core/Text.h"

namespace core {
namespace {

// Codes 1 to 32 are blank, NUL is not. The cast keeps UTF-8 bytes from 0x80 up from counting as
// blanks where char is signed.
bool IsBlank(char c) {
  return c != 0 && static_cast<unsigned char>(c) <= ' ';
}

[[noreturn]] void OutOfBounds(int i) {
  throw Exception("List index out of bounds (" + std::to_string(i) + ")");
}

std::string Quoted(const std::string& s, char quote) {
  std::string out(1, quote);
  for (char c : s) {
    out += c;
    if (c == quote) out += quote;
  }
  out += quote;
  return out;
}

}  // namespace

const std::string& StringList::operator[](int i) const {
  if (i < 0 || i >= Count()) OutOfBounds(i);
  return lines_[static_cast<size_t>(i)];
}

std::string& StringList::operator[](int i) {
  if (i < 0 || i >= Count()) OutOfBounds(i);
  return lines_[static_cast<size_t>(i)];
}

int StringList::Add(std::string line) {
  lines_.push_back(std::move(line));
  return Count() - 1;
}

void StringList::Insert(int index, std::string line) {
  // An index equal to Count() is accepted and appends, unlike in Delete.
  if (index < 0 || index > Count()) OutOfBounds(index);
  lines_.insert(lines_.begin() + index, std::move(line));
}

void StringList::Delete(int index) {
  if (index < 0 || index >= Count()) OutOfBounds(index);
  lines_.erase(lines_.begin() + index);
}

void StringList::AddStrings(const StringList& other) {
  lines_.insert(lines_.end(), other.lines_.begin(), other.lines_.end());
}

int StringList::IndexOf(std::string_view s) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(lines_[i], s)) return i;
  return -1;
}

std::string StringList::Names(int i) const {
  const std::string& line = (*this)[i];
  const size_t eq = line.find('=');
  return eq == std::string::npos ? std::string() : line.substr(0, eq);
}

std::string StringList::ValueFromIndex(int i) const {
  const std::string& line = (*this)[i];
  const size_t eq = line.find('=');
  // Later "=" signs belong to the value: "a=b=c" gives "b=c".
  return eq == std::string::npos ? std::string() : line.substr(eq + 1);
}

int StringList::IndexOfName(std::string_view name) const {
  for (int i = 0; i < Count(); ++i) {
    const size_t eq = lines_[i].find('=');
    // A line without "=" never matches, even when the whole line equals name.
    if (eq != std::string::npos && SameText(std::string_view(lines_[i]).substr(0, eq), name)) return i;
  }
  return -1;
}

// A line "name=" gives "" as well; IndexOfName tells it from a missing name.
std::string StringList::Values(std::string_view name) const {
  const int i = IndexOfName(name);
  return i < 0 ? std::string() : ValueFromIndex(i);
}

// Only the first match is touched, so deleting it can uncover a later line of the same name. A
// replaced line keeps its position but takes the spelling of name given here.
void StringList::SetValue(std::string_view name, std::string_view value) {
  const int i = IndexOfName(name);
  if (value.empty()) {
    if (i >= 0) Delete(i);
    return;
  }
  std::string line = std::string(name) + "=" + std::string(value);
  if (i < 0)
    Add(std::move(line));
  else
    lines_[i] = std::move(line);
}

std::string StringList::Text() const {
  std::string out;
  for (const std::string& line : lines_) {
    out += line;
    out += "\r\n";
  }
  return out;
}

void StringList::SetText(std::string_view text) {
  lines_.clear();
  size_t i = 0;
  while (i < text.size()) {
    const size_t end = text.find_first_of("\r\n", i);
    if (end == std::string_view::npos) {
      lines_.emplace_back(text.substr(i));
      break;
    }
    lines_.emplace_back(text.substr(i, end - i));
    i = end + 1;
    // CR LF counts as one break: in "a\r\nb" the CR is at 1, i becomes 2, then 3, where "b"
    // starts. Without this step an empty line would appear between them.
    if (text[end] == '\r' && i < text.size() && text[i] == '\n') ++i;
  }
}

std::string StringList::DelimitedText(char delimiter, char quote) const {
  std::string out;
  for (size_t n = 0; n < lines_.size(); ++n) {
    const std::string& s = lines_[n];
    // An empty item is written as two quotes, so a list of one empty line differs from an empty
    // list, which gives "".
    bool needs_quote = s.empty();
    for (char c : s)
      if (IsBlank(c) || c == delimiter || c == quote) needs_quote = true;
    if (n > 0) out += delimiter;
    out += needs_quote ? Quoted(s, quote) : s;
  }
  return out;
}

std::string StringList::CommaText() const {
  return DelimitedText(',', '"');
}

void StringList::SetCommaText(std::string_view text) {
  const char delimiter = ',', quote = '"';
  lines_.clear();
  size_t i = 0;
  auto skip_blanks = [&] {
    while (i < text.size() && IsBlank(text[i])) ++i;
  };
  skip_blanks();
  // Each pass adds one item and moves on: a b,,c gives "a", "b", "" and "c", since a blank alone
  // separates and the second comma is met as an empty item.
  while (i < text.size()) {
    std::string item;
    if (text[i] == quote) {
      // A quoted item: doubled quotes stand for one; it ends at the lone quote.
      ++i;
      // Without a closing quote the item runs to the end of the text.
      while (i < text.size()) {
        if (text[i] == quote) {
          if (i + 1 < text.size() && text[i + 1] == quote) {
            item += quote;
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item += text[i++];
      }
    } else {
      // A quote inside an unquoted item is an ordinary character.
      const size_t start = i;
      while (i < text.size() && !IsBlank(text[i]) && text[i] != delimiter) ++i;
      item.assign(text.substr(start, i - start));
    }
    lines_.push_back(std::move(item));
    skip_blanks();
    if (i < text.size() && text[i] == delimiter) {
      if (i + 1 == text.size()) lines_.emplace_back();  // "a," ends with an empty item
      ++i;
      skip_blanks();
    }
  }
}

void StringList::LoadFromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Exception("Cannot open file \"" + path + "\"");
  std::ostringstream buf;
  buf << in.rdbuf();
  if (in.bad()) throw Exception("Cannot read file \"" + path + "\"");
  std::string text = buf.str();
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);  // byte-order mark
  // The lines are replaced only here, so a failed open or read leaves the list as it was.
  SetText(text);
}

void StringList::SaveToFile(const std::string& path) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw Exception("Cannot create file \"" + path + "\"");
  out << Text();
  // Closing flushes the buffer, so the check after it also sees a write that fails only then.
  out.close();
  if (!out) throw Exception("Cannot write file \"" + path + "\"");
}

}  // namespace core
