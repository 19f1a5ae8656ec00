// Tokenizer of the Oracle SQL and PL/SQL subset the stand-in accepts.
//
// Turns statement text into tokens, one at a time: words (upper-cased),
// double-quoted identifiers (kept as written), string literals ('' inside is
// one quote), numbers, bind markers (:name, :1), operators and punctuation.
// Comments (-- and /* */, such as the "/*PRG#7783*/" program tags) are
// skipped; "::" outside quotes and comments is a literal colon. A reader
// belongs to one thread.
#pragma once

#include <string>
#include <string_view>

namespace oradb {

enum class Tok : unsigned char { Word, QuotedIdent, String, Number, Bind, Op, End };

struct Token {
  Tok kind = Tok::End;
  std::string text;  //!< Word: upper case; QuotedIdent/String: the value; Bind: name upper-cased without colon
  size_t pos = 0;    //!< byte offset in the statement
  size_t end = 0;    //!< byte offset after the token
};

//! Reads sql's tokens one at a time, as far as the reader needs them: a
//! statement refused partway is never read to its end. An unterminated quote
//! or comment raises core::EDatabaseError when it is reached ("ORA-01756:
//! quoted string not properly terminated"). sql must outlive the reader.
class TokenReader {
 public:
  explicit TokenReader(std::string_view sql) : sql_(sql) {}
  //! The next token; at the end, an End token (again on every call).
  Token Next();

 private:
  std::string_view sql_;
  size_t at_ = 0;  //!< byte offset where the next token is looked for
};


}  // namespace oradb
