/*
 * Cuts SQL text into tokens on demand: each call of Next goes on at the stored offset, skips
 * blanks and comments, and returns the first token it meets. The first bytes pick the branch, and
 * the order of the branches matters: literal prefixes come before words, and two-character
 * operators before single bytes. Grammar is not judged here, so a byte no branch knows comes out
 * as an operator.
 */
#include "platform/oradb/Lexer.h"

#include <cctype>

#include "platform/core/Exceptions.h"

namespace oradb {

namespace {

// Bytes from 0x80 up count as letters, so a UTF-8 accented name stays one word.
bool IsWordStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
bool IsWordChar(unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c == '#' || c >= 0x80; }

std::string Upper(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return r;
}

}  // namespace

Token TokenReader::Next() {
  std::string_view sql = sql_;
  // A reference to the member, so each step forward is kept for the next call.
  size_t& i = at_;
  const size_t n = sql.size();
  // Each token ends where the reading goes on.
  auto add = [&](Tok k, std::string text, size_t b, size_t e) {
    i = e;
    return Token{k, std::move(text), b, e};
  };
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(sql[i]);
    if (std::isspace(c)) { ++i; continue; }
    if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      while (i < n && sql[i] != '\n') ++i;
      continue;
    }
    if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      size_t e = sql.find("*/", i + 2);
      if (e == std::string_view::npos) throw core::EDatabaseError("ORA-01742: comment not properly terminated", 1742);
      i = e + 2;
      continue;
    }
    // Taken before a national prefix is skipped, so the token's pos covers the N.
    size_t b = i;
    // National and q-quoted strings.
    if ((c == 'n' || c == 'N') && i + 1 < n && sql[i + 1] == '\'') { ++i; c = '\''; }
    if ((c == 'q' || c == 'Q') && i + 2 < n && sql[i + 1] == '\'') {
      char open = sql[i + 2];
      // A bracket closes with its partner, any other delimiter with itself.
      char close = open == '[' ? ']' : open == '(' ? ')' : open == '{' ? '}' : open == '<' ? '>' : open;
      size_t e = i + 3;
      while (e + 1 < n && !(sql[e] == close && sql[e + 1] == '\'')) ++e;
      if (e + 1 >= n) throw core::EDatabaseError("ORA-01756: quoted string not properly terminated", 1756);
      // For q'[it's]' the closing pair is found at offset 7, so the text is the 4 bytes from
      // offset 3 and the token ends at 9.
      return add(Tok::String, std::string(sql.substr(i + 3, e - i - 3)), b, e + 2);
    }
    if (c == '\'') {
      std::string v;
      ++i;
      for (;;) {
        if (i >= n) throw core::EDatabaseError("ORA-01756: quoted string not properly terminated", 1756);
        if (sql[i] == '\'') {
          if (i + 1 < n && sql[i + 1] == '\'') { v += '\''; i += 2; continue; }
          ++i;
          break;
        }
        v += sql[i++];
      }
      return add(Tok::String, std::move(v), b, i);
    }
    if (c == '"') {
      size_t e = sql.find('"', i + 1);
      if (e == std::string_view::npos) throw core::EDatabaseError("ORA-01740: missing double quote in identifier", 1740);
      return add(Tok::QuotedIdent, std::string(sql.substr(i + 1, e - i - 1)), b, e + 1);
    }
    if (IsWordStart(c)) {
      while (i < n && IsWordChar(static_cast<unsigned char>(sql[i]))) ++i;
      return add(Tok::Word, Upper(sql.substr(b, i - b)), b, i);
    }
    // "1..10" gives the number 1, the operator ".." and the number 10; ".5" is one number.
    if (std::isdigit(c) || (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(sql[i + 1])))) {
      while (i < n && std::isdigit(static_cast<unsigned char>(sql[i]))) ++i;
      // "1..10" is a range, not a decimal point.
      if (i < n && sql[i] == '.' && !(i + 1 < n && sql[i + 1] == '.')) {
        ++i;
        while (i < n && std::isdigit(static_cast<unsigned char>(sql[i]))) ++i;
      }
      // The exponent needs a digit after it, or after its sign; otherwise "1e" is the number 1 and
      // the word E.
      if (i < n && (sql[i] == 'e' || sql[i] == 'E') && i + 1 < n &&
          (std::isdigit(static_cast<unsigned char>(sql[i + 1])) ||
           ((sql[i + 1] == '+' || sql[i + 1] == '-') && i + 2 < n && std::isdigit(static_cast<unsigned char>(sql[i + 2]))))) {
        i += 2;
        while (i < n && std::isdigit(static_cast<unsigned char>(sql[i]))) ++i;
      }
      return add(Tok::Number, std::string(sql.substr(b, i - b)), b, i);
    }
    if (c == ':') {
      if (i + 1 < n && sql[i + 1] == ':') return add(Tok::Op, ":", b, i + 2);
      if (i + 1 < n && sql[i + 1] == '=') return add(Tok::Op, ":=", b, i + 2);
      size_t j = i + 1;
      // Without a closing quote the colon is returned alone, and the next call raises ORA-01740 at
      // the quote.
      if (j < n && sql[j] == '"') {
        size_t e = sql.find('"', j + 1);
        if (e != std::string_view::npos) {
          return add(Tok::Bind, Upper(sql.substr(j + 1, e - j - 1)), b, e + 1);
        }
      }
      while (j < n && IsWordChar(static_cast<unsigned char>(sql[j]))) ++j;
      // The name may begin with a digit, as in :1, because the loop tests IsWordChar.
      if (j > i + 1) {
        return add(Tok::Bind, Upper(sql.substr(i + 1, j - i - 1)), b, j);
      }
      return add(Tok::Op, ":", b, i + 1);
    }
    static const char* two[] = {"||", "<>", "!=", "^=", "<=", ">=", "=>", "..", "**"};
    for (const char* t : two)
      if (i + 1 < n && sql[i] == t[0] && sql[i + 1] == t[1]) return add(Tok::Op, t, b, i + 2);
    return add(Tok::Op, std::string(1, static_cast<char>(c)), b, i + 1);
  }
  return Token{Tok::End, "", n, n};
}

}  // namespace oradb
