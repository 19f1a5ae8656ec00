#include "platform/oradb/Lexer.h"

#include <cctype>

#include "platform/core/Exceptions.h"

namespace oradb {

namespace {

bool IsWordStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
bool IsWordChar(unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c == '#' || c >= 0x80; }

std::string Upper(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return r;
}

}  // namespace

std::vector<Token> Tokenize(std::string_view sql) {
  std::vector<Token> out;
  size_t i = 0, n = sql.size();
  auto add = [&](Tok k, std::string text, size_t b, size_t e) { out.push_back(Token{k, std::move(text), b, e}); };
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
    size_t b = i;
    // National and q-quoted strings.
    if ((c == 'n' || c == 'N') && i + 1 < n && sql[i + 1] == '\'') { ++i; c = '\''; }
    if ((c == 'q' || c == 'Q') && i + 2 < n && sql[i + 1] == '\'') {
      char open = sql[i + 2];
      char close = open == '[' ? ']' : open == '(' ? ')' : open == '{' ? '}' : open == '<' ? '>' : open;
      size_t e = i + 3;
      while (e + 1 < n && !(sql[e] == close && sql[e + 1] == '\'')) ++e;
      if (e + 1 >= n) throw core::EDatabaseError("ORA-01756: quoted string not properly terminated", 1756);
      add(Tok::String, std::string(sql.substr(i + 3, e - i - 3)), b, e + 2);
      i = e + 2;
      continue;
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
      add(Tok::String, std::move(v), b, i);
      continue;
    }
    if (c == '"') {
      size_t e = sql.find('"', i + 1);
      if (e == std::string_view::npos) throw core::EDatabaseError("ORA-01740: missing double quote in identifier", 1740);
      add(Tok::QuotedIdent, std::string(sql.substr(i + 1, e - i - 1)), b, e + 1);
      i = e + 1;
      continue;
    }
    if (IsWordStart(c)) {
      while (i < n && IsWordChar(static_cast<unsigned char>(sql[i]))) ++i;
      add(Tok::Word, Upper(sql.substr(b, i - b)), b, i);
      continue;
    }
    if (std::isdigit(c) || (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(sql[i + 1])))) {
      while (i < n && std::isdigit(static_cast<unsigned char>(sql[i]))) ++i;
      // "1..10" is a range, not a decimal point.
      if (i < n && sql[i] == '.' && !(i + 1 < n && sql[i + 1] == '.')) {
        ++i;
        while (i < n && std::isdigit(static_cast<unsigned char>(sql[i]))) ++i;
      }
      if (i < n && (sql[i] == 'e' || sql[i] == 'E') && i + 1 < n &&
          (std::isdigit(static_cast<unsigned char>(sql[i + 1])) ||
           ((sql[i + 1] == '+' || sql[i + 1] == '-') && i + 2 < n && std::isdigit(static_cast<unsigned char>(sql[i + 2]))))) {
        i += 2;
        while (i < n && std::isdigit(static_cast<unsigned char>(sql[i]))) ++i;
      }
      add(Tok::Number, std::string(sql.substr(b, i - b)), b, i);
      continue;
    }
    if (c == ':') {
      if (i + 1 < n && sql[i + 1] == ':') { add(Tok::Op, ":", b, i + 2); i += 2; continue; }
      if (i + 1 < n && sql[i + 1] == '=') { add(Tok::Op, ":=", b, i + 2); i += 2; continue; }
      size_t j = i + 1;
      if (j < n && sql[j] == '"') {
        size_t e = sql.find('"', j + 1);
        if (e != std::string_view::npos) {
          add(Tok::Bind, Upper(sql.substr(j + 1, e - j - 1)), b, e + 1);
          i = e + 1;
          continue;
        }
      }
      while (j < n && IsWordChar(static_cast<unsigned char>(sql[j]))) ++j;
      if (j > i + 1) {
        add(Tok::Bind, Upper(sql.substr(i + 1, j - i - 1)), b, j);
        i = j;
        continue;
      }
      add(Tok::Op, ":", b, i + 1);
      ++i;
      continue;
    }
    static const char* two[] = {"||", "<>", "!=", "^=", "<=", ">=", "=>", "..", "**"};
    bool matched = false;
    for (const char* t : two) {
      if (i + 1 < n && sql[i] == t[0] && sql[i + 1] == t[1]) {
        add(Tok::Op, t, b, i + 2);
        i += 2;
        matched = true;
        break;
      }
    }
    if (matched) continue;
    add(Tok::Op, std::string(1, static_cast<char>(c)), b, i + 1);
    ++i;
  }
  out.push_back(Token{Tok::End, "", n, n});
  return out;
}

}  // namespace oradb
