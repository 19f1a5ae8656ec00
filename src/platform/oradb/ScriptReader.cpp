#include "platform/oradb/ScriptReader.h"

#include <cctype>

namespace oradb {

namespace {

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string Trimmed(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && Blank(s[b])) ++b;
  while (e > b && Blank(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

// The words at the start of text, in capitals, skipping blanks and comments;
// at most max words.
std::vector<std::string> FirstWords(std::string_view text, size_t max) {
  std::vector<std::string> words;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && words.size() < max) {
    if (Blank(text[i])) {
      ++i;
    } else if (text.compare(i, 2, "--") == 0) {
      while (i < n && text[i] != '\n') ++i;
    } else if (text.compare(i, 2, "/*") == 0) {
      const size_t e = text.find("*/", i + 2);
      i = e == std::string_view::npos ? n : e + 2;
    } else if (std::isalpha(static_cast<unsigned char>(text[i])) || text[i] == '_') {
      std::string w;
      while (i < n && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_' || text[i] == '$' ||
                       text[i] == '#'))
        w += static_cast<char>(std::toupper(static_cast<unsigned char>(text[i++])));
      words.push_back(std::move(w));
    } else {
      break;
    }
  }
  return words;
}

// Whether a statement starting with text is a block. Only its first words
// count, so the caller hands over the statement's first few hundred characters.
bool StartsBlock(std::string_view text) {
  const auto w = FirstWords(text, 4);
  if (w.empty()) return false;
  if (w[0] == "DECLARE" || w[0] == "BEGIN") return true;
  if (w[0] != "CREATE") return false;
  size_t k = 1;
  if (w.size() > 2 && w[1] == "OR" && w[2] == "REPLACE") k = 3;
  if (k >= w.size()) return false;
  return w[k] == "TRIGGER" || w[k] == "PROCEDURE" || w[k] == "FUNCTION" || w[k] == "PACKAGE";
}

// The first words of a statement stand in its first characters.
constexpr size_t kHead = 512;

}  // namespace

std::optional<std::string> ScriptReader::Line(std::string_view line) {
  const bool outside = !inQuote_ && !inIdentifier_ && !inComment_;
  if (outside && Trimmed(line) == "/") return Finish();

  // Walk the line to learn where quotes and comments leave off, and where
  // its last character outside a comment stands.
  size_t last = std::string_view::npos;  // index of the last significant character
  bool lastIsCode = false;               // that character is outside quotes
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (inComment_) {
      if (c == '*' && i + 1 < line.size() && line[i + 1] == '/') {
        inComment_ = false;
        ++i;
      }
      continue;
    }
    if (inQuote_ || inIdentifier_) {
      if ((inQuote_ && c == '\'') || (inIdentifier_ && c == '"')) inQuote_ = inIdentifier_ = false;
      last = i;
      lastIsCode = false;
      continue;
    }
    if (c == '-' && i + 1 < line.size() && line[i + 1] == '-') break;
    if (c == '/' && i + 1 < line.size() && line[i + 1] == '*') {
      inComment_ = true;
      ++i;
      continue;
    }
    if (c == '\'') inQuote_ = true;
    if (c == '"') inIdentifier_ = true;
    if (!Blank(c)) {
      last = i;
      lastIsCode = !inQuote_ && !inIdentifier_;
    }
  }

  const bool ends = lastIsCode && !inQuote_ && !inIdentifier_ && !inComment_ && line[last] == ';';
  if (ends && !StartsBlock(buffer_.size() >= kHead ? buffer_.substr(0, kHead)
                                                     : buffer_ + std::string(line.substr(0, kHead)))) {
    buffer_.append(line.substr(0, last));
    return Finish();
  }
  buffer_.append(line);
  buffer_ += '\n';
  return std::nullopt;
}

std::optional<std::string> ScriptReader::Finish() {
  std::string statement = Trimmed(buffer_);
  buffer_.clear();
  inQuote_ = inIdentifier_ = inComment_ = false;
  if (statement.empty()) return std::nullopt;
  return statement;
}

std::vector<std::string> ReadStatements(std::string_view script, const std::function<void()>& checkpoint) {
  std::vector<std::string> statements;
  ScriptReader reader;
  size_t start = 0;
  for (unsigned lines = 0; start < script.size(); ++lines) {
    if (checkpoint && lines % 4096 == 0) checkpoint();
    size_t end = script.find('\n', start);
    if (end == std::string_view::npos) end = script.size();
    if (auto s = reader.Line(script.substr(start, end - start))) statements.push_back(std::move(*s));
    start = end + 1;
  }
  if (auto s = reader.Finish()) statements.push_back(std::move(*s));
  return statements;
}

}  // namespace oradb
