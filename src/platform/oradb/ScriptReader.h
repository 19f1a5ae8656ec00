// ScriptReader: how SQL text typed or stored as a script is cut into
// statements, the one rule of every shell of the database stand-in (the
// oradb-sql tool, the host stand-in's sql command, schema scripts):
//   - a statement ends with ";" as the last thing on a line (blanks and a
//     "--" comment may follow it); the ";" is not part of the statement;
//   - a block, whose first words are DECLARE, BEGIN, or CREATE [OR REPLACE]
//     TRIGGER, PROCEDURE, FUNCTION or PACKAGE [BODY], ends only at a line
//     holding nothing but "/", and keeps its ";"s;
//   - a line holding only "/" also ends a statement without ";";
//   - quoted text ('...', "...") and comments (--, /* */) may span lines and
//     hide ";" and "/" from these rules;
//   - what is left at the end of the text is the last statement.
// Blank statements are dropped. Plain value type; not thread-safe.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace oradb {

class ScriptReader {
 public:
  //! Takes one line (without its line break). Returns the statement it
  //! ended, trimmed, or nullopt when the statement goes on.
  std::optional<std::string> Line(std::string_view line);
  //! Ends the text: the statement still open, or nullopt when none is.
  std::optional<std::string> Finish();

 private:
  std::string buffer_;
  bool inQuote_ = false;         // inside '...'
  bool inIdentifier_ = false;    // inside "..."
  bool inComment_ = false;       // inside /* ... */
};

//! Every statement of script, in order, by ScriptReader's rule. checkpoint,
//! when given, is called every few thousand lines (a long script is cut in
//! seconds): it raises to stop the reading.
std::vector<std::string> ReadStatements(std::string_view script, const std::function<void()>& checkpoint = {});

}  // namespace oradb
