// oradb-sql: runs Oracle-dialect statements against a database of the
// system's schema on the stand-in.
//
//   oradb-sql [--db FILE] [--schema DIR] [--header] [--bind NAME=VALUE ...]
//
// Without --db it builds a fresh temporary database from the schema folder
// (db/ of the source tree by default). --db opens a database file and keeps
// it: a file that does not exist yet is built from the schema folder, whole
// or not at all (oradb::OpenFileDatabase); an existing file that is no
// database of this system is refused, saying why.
// --bind gives a value to the bind variable :NAME of every statement that
// has it (as text, converted by where it is used, as a program's text bind
// is; an empty value is NULL); a statement with a bind not given fails with
// ORA-01008. Statements are read from standard input and cut by
// oradb::ScriptReader's rule: a statement ends with ";" at the end of a line,
// a block (DECLARE, BEGIN, CREATE [OR REPLACE] TRIGGER, PROCEDURE, FUNCTION,
// PACKAGE [BODY]) with a line holding only "/". Each runs as soon as it
// ends. Query rows are printed tab-separated;
// an error prints "ERROR: " and its text, and the next statement runs.

#include <cctype>
#include <iostream>
#include <string>

#include "platform/core/Exceptions.h"
#include "platform/oradb/Display.h"
#include "platform/oradb/NewDatabase.h"
#include "platform/oradb/ScriptReader.h"
#include "platform/oradb/Session.h"
#include "schema/Esquema.h"

namespace {

std::string Trimmed(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

void Run(oradb::Session& session, const std::string& sql, bool header, const oradb::Binds& binds) {
  if (Trimmed(sql).empty()) return;
  try {
    oradb::Result r = session.Execute(sql, binds);
    if (header && !r.columns.empty()) {
      for (size_t i = 0; i < r.columns.size(); ++i) std::cout << (i ? "\t" : "") << r.columns[i].name;
      std::cout << "\n";
    }
    for (const auto& row : r.rows) {
      for (size_t i = 0; i < row.size(); ++i)
        std::cout << (i ? "\t" : "") << oradb::DisplayValue(row[i], r.columns[i].type, session.State());
      std::cout << "\n";
    }
  } catch (const core::Exception& e) {
    std::cout << "ERROR: " << e.what() << "\n";
  }
  std::cout.flush();
}

}  // namespace

int main(int argc, char** argv) {
  oradb::ServerOptions options;
  options.schemaFolder = PROJECT_SOURCE_DIR "/db";
  bool header = false;
  oradb::Binds binds;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--db" && i + 1 < argc) options.path = argv[++i];
    else if (a == "--schema" && i + 1 < argc) options.schemaFolder = argv[++i];
    else if (a == "--header") header = true;
    else if (a == "--bind" && i + 1 < argc) {
      std::string b = argv[++i];
      size_t eq = b.find('=');
      std::string name = eq == std::string::npos ? "" : Trimmed(b.substr(0, eq));
      if (!name.empty() && name[0] == ':') name.erase(0, 1);
      if (name.empty()) {
        std::cerr << "oradb-sql: --bind wants NAME=VALUE, not \"" << b << "\"\n";
        return 2;
      }
      std::string value = b.substr(eq + 1);
      binds.push_back(oradb::Bind{name, value.empty() ? core::Variant::Null() : core::Variant(value), oradb::ColumnType::Unknown});
    } else {
      std::cerr << "usage: oradb-sql [--db FILE] [--schema DIR] [--header] [--bind NAME=VALUE ...]\n";
      return 2;
    }
  }
  std::unique_ptr<oradb::Server> server;
  try {
    server = options.path.empty() ? schema::AbreServidor(options) : oradb::OpenFileDatabase(schema::Opcoes(options));
  } catch (const core::Exception& e) {
    std::cerr << "ERROR: " << e.what() << "\n";
    return 1;
  }
  auto session = server->OpenSession(schema::kEsquemaPadrao);
  oradb::ScriptReader reader;
  std::string line;
  while (std::getline(std::cin, line))
    if (auto statement = reader.Line(line)) Run(*session, *statement, header, binds);
  if (auto statement = reader.Finish()) Run(*session, *statement, header, binds);
  return 0;
}
