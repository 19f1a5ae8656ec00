// Tokenizer of the Oracle SQL and PL/SQL subset the stand-in accepts.
//
// Turns statement text into tokens: words (upper-cased), double-quoted
// identifiers (kept as written), string literals ('' inside is one quote),
// numbers, bind markers (:name, :1), operators and punctuation. Comments
// (-- and /* */, such as the "/*PRG#7783*/" program tags) are skipped; "::"
// outside quotes and comments is a literal colon. Stateless and thread-safe.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace oradb {

enum class Tok : unsigned char { Word, QuotedIdent, String, Number, Bind, Op, End };

struct Token {
  Tok kind = Tok::End;
  std::string text;  //!< Word: upper case; QuotedIdent/String: the value; Bind: name upper-cased without colon
  size_t pos = 0;    //!< byte offset in the statement
  size_t end = 0;    //!< byte offset after the token
};

//! Tokenizes sql; an unterminated quote or comment raises core::EDatabaseError
//! ("ORA-01756: quoted string not properly terminated").
std::vector<Token> Tokenize(std::string_view sql);

}  // namespace oradb
