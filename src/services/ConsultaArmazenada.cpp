/*
 * Decides whether a text is a single query from its words alone, without parsing its grammar. Le
 * makes one pass that steps over quotes and comments, collecting the words and the place of the
 * first semicolon. ConsultaUnicaArmazenada then tests that result and cuts the text at the
 * semicolon. Refusals leave through Recusa, which throws, so the code after a check can rely on it
 * having passed.
 */
#include "services/ConsultaArmazenada.h"

#include <cctype>
#include <string>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"

namespace {

//! Words that make a statement something other than a query: DML, DDL,
//! transaction control, blocks and the routines a WITH clause may declare.
const char* const kPalavrasProibidas[] = {
    "INSERT", "UPDATE", "DELETE", "MERGE",  "CREATE",   "DROP",     "ALTER",    "TRUNCATE", "GRANT",
    "REVOKE", "RENAME", "BEGIN",  "DECLARE", "EXECUTE", "EXEC",     "CALL",     "COMMIT",   "ROLLBACK",
    "SAVEPOINT", "LOCK", "FUNCTION", "PROCEDURE"};

[[noreturn]] void Recusa(const std::string& motivo) {
  throw core::Exception("A consulta armazenada deve ser um único SELECT: " + motivo);
}

// Bytes from 0x80 up count as letters so that an accented UTF-8 name stays one word instead of
// splitting into pieces that could match a forbidden word.
bool LetraDePalavra(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$' || c == '#' ||
         static_cast<unsigned char>(c) >= 0x80;
}

//! The words of sql outside quotes and comments, upper case, and where the
//! first ";" outside them stands (npos: none).
struct Leitura {
  std::vector<std::string> palavras;
  size_t pontoEVirgula = std::string_view::npos;
  bool algoDepoisDoPontoEVirgula = false;
};

Leitura Le(std::string_view sql) {
  Leitura r;
  size_t i = 0;
  const size_t n = sql.size();
  auto fechaEm = [&](std::string_view fim, size_t desde) {
    const size_t p = sql.find(fim, desde);
    if (p == std::string_view::npos) Recusa("tem texto ou comentário sem fim");
    return p + fim.size();
  };
  while (i < n) {
    const char c = sql[i];
    if (c == '\'' || c == '"') {
      // A doubled quote inside is part of the text.
      size_t j = i + 1;
      for (;;) {
        // For 'a''b' the first search stops after index 2, finds another quote at 3 and resumes at
        // 4; the second ends at 6, past the whole text.
        j = fechaEm(std::string_view(&c, 1), j);
        if (j < n && sql[j] == c) {
          ++j;
          continue;
        }
        break;
      }
      if (r.pontoEVirgula != std::string_view::npos) r.algoDepoisDoPontoEVirgula = true;
      i = j;
    } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      // A line comment may run to the end of the text without a newline, unlike a block comment,
      // which must be closed. Neither counts as content after the semicolon.
      const size_t fim = sql.find('\n', i);
      i = fim == std::string_view::npos ? n : fim + 1;
    } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      i = fechaEm("*/", i + 2);
    } else if (c == ';') {
      // A second semicolon already counts as something after the first, so "SELECT 1 FROM T;;" is
      // refused.
      if (r.pontoEVirgula == std::string_view::npos)
        r.pontoEVirgula = i;
      else
        r.algoDepoisDoPontoEVirgula = true;
      ++i;
    } else if (LetraDePalavra(c)) {
      size_t j = i;
      while (j < n && LetraDePalavra(sql[j])) ++j;
      r.palavras.push_back(core::UpperCase(sql.substr(i, j - i)));
      if (r.pontoEVirgula != std::string_view::npos) r.algoDepoisDoPontoEVirgula = true;
      i = j;
    } else {
      if (r.pontoEVirgula != std::string_view::npos && std::isspace(static_cast<unsigned char>(c)) == 0)
        r.algoDepoisDoPontoEVirgula = true;
      ++i;
    }
  }
  return r;
}

}  // namespace

std::string ConsultaUnicaArmazenada(std::string_view sql) {
  const Leitura r = Le(sql);
  if (r.palavras.empty()) Recusa("está vazia");
  if (r.algoDepoisDoPontoEVirgula) Recusa("tem mais de um comando");
  // Whole words are compared, wherever they stand: UPDATE_DATE passes, but SELECT ... FOR UPDATE
  // is refused.
  for (const std::string& palavra : r.palavras)
    for (const char* proibida : kPalavrasProibidas)
      if (palavra == proibida) Recusa("contém " + palavra);
  if (r.palavras.front() != "SELECT" && r.palavras.front() != "WITH") Recusa("não começa por SELECT");
  return core::Trim(std::string(sql.substr(0, r.pontoEVirgula)));
}
