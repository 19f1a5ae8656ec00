// oradb-sql: runs Oracle-dialect statements against a database of the
// system's schema on the stand-in.
//
//   oradb-sql [--db FILE] [--schema DIR] [--header] [--bind NAME=VALUE ...]
//   oradb-sql --help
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
// ends and is committed as it ends: there is no transaction across
// statements, so ROLLBACK (of any form) is refused with an error saying so,
// and nothing is rolled back. Query rows are printed tab-separated;
// an error prints "ERROR: " and its text, and the next statement runs.
//
// Exit status, as the host stand-in's: 0 when the statements were read (each
// statement's error is printed, not counted), 1 when the database cannot be
// opened or made (refused, busy), 2 a usage error: an unknown option, a
// missing value, --bind without NAME, a --db that is a folder, no regular
// file, a link to nothing or in a folder that does not exist, a --schema
// that is missing, unreadable, no folder, or a folder without *.sql files,
// a standard input that is no readable stream (a folder, closed, opened only
// for writing); standard input that fails while it is read is 1.
// A usage error is found before any file is made.

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "platform/core/Exceptions.h"
#include "platform/core/StandardStreams.h"
#include "platform/oradb/Display.h"
#include "platform/oradb/Lexer.h"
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

// Every statement commits as it ends: a ROLLBACK would undo nothing.
bool IsRollback(const std::string& sql) {
  const oradb::Token first = oradb::TokenReader(sql).Next();
  return first.kind == oradb::Tok::Word && first.text == "ROLLBACK";
}

void Run(oradb::Session& session, const std::string& sql, bool header, const oradb::Binds& binds) {
  if (Trimmed(sql).empty()) return;
  try {
    if (IsRollback(sql)) {
      std::cout << "ERROR: ROLLBACK refused: oradb-sql commits every statement as it ends\n";
      std::cout.flush();
      return;
    }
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

constexpr const char* kUsage =
    "usage: oradb-sql [--db FILE] [--schema DIR] [--header] [--bind NAME=VALUE ...]\n"
    "  runs the statements of standard input; rows are printed tab-separated\n"
    "  every statement commits as it ends; ROLLBACK is refused\n"
    "  --db FILE          the database file, kept (made from the schema when missing);\n"
    "                     without it a throw-away database\n"
    "  --schema DIR       the schema's *.sql files a new database is made from (db/ of the source tree)\n"
    "  --header           prints each query's column names first\n"
    "  --bind NAME=VALUE  the value of :NAME in every statement (text; empty is NULL)\n";

// A usage error: the cause and the usage text on standard error, status 2.
int Usage(const std::string& cause) {
  std::cerr << "oradb-sql: " << cause << "\n" << kUsage;
  return 2;
}

// Why folder cannot be the schema's folder, or "".
std::string SchemaFolderError(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::file_status status = fs::status(folder, error);
  if (!fs::exists(status)) return "--schema " + folder + ": no such folder";
  if (!fs::is_directory(status)) return "--schema " + folder + " is not a folder";
  if (::access(folder.c_str(), R_OK | X_OK) != 0)
    return "--schema " + folder + " cannot be read: " + std::strerror(errno) + " (give this user read permission)";
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    if (it->path().extension() == ".sql") return "";
  if (error) return "--schema " + folder + " cannot be read: " + error.message();
  return "--schema " + folder + " holds no schema files (*.sql)";
}

// The standard streams found closed are opened on /dev/null before anything
// of the process runs (the loader calls the pre-initialisers first), so
// nothing opened later takes their numbers.
[[gnu::section(".preinit_array"), gnu::used]] void (*const kStandardStreamsFirst)(int, char**, char**) =
    [](int, char**, char**) { core::OpenClosedStandardStreams(); };

}  // namespace

int main(int argc, char** argv) {
  oradb::ServerOptions options;
  options.schemaFolder = PROJECT_SOURCE_DIR "/db";
  bool header = false;
  oradb::Binds binds;
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::cout << kUsage;
    return 0;
  }
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    const bool takesValue = a == "--db" || a == "--schema" || a == "--bind";
    if (takesValue && (i + 1 >= argc || argv[i + 1][0] == '\0')) return Usage(a + " needs a value");
    if (a == "--db") options.path = argv[++i];
    else if (a == "--schema") options.schemaFolder = argv[++i];
    else if (a == "--header") header = true;
    else if (a == "--bind") {
      std::string b = argv[++i];
      size_t eq = b.find('=');
      std::string name = eq == std::string::npos ? "" : Trimmed(b.substr(0, eq));
      if (!name.empty() && name[0] == ':') name.erase(0, 1);
      if (name.empty()) return Usage("--bind wants NAME=VALUE, not \"" + b + "\"");
      std::string value = b.substr(eq + 1);
      binds.push_back(oradb::Bind{name, value.empty() ? core::Variant::Null() : core::Variant(value), oradb::ColumnType::Unknown});
    } else if (a == "--help" || a == "-h") {
      return Usage(a + " goes alone");
    } else {
      return Usage("unknown option " + a);
    }
  }
  if (const std::string error = SchemaFolderError(options.schemaFolder); !error.empty()) return Usage(error);
  if (const std::string error = core::StandardInputError(); !error.empty()) return Usage(error);
  if (!options.path.empty())
    if (const std::string error = oradb::DatabasePathError("--db", options.path); !error.empty()) return Usage(error);
  std::unique_ptr<oradb::Server> server;
  try {
    server = options.path.empty() ? schema::AbreServidor(options) : oradb::OpenFileDatabase(schema::Opcoes(options));
  } catch (const std::exception& e) {
    std::cerr << "ERROR: " << e.what() << "\n";
    return 1;
  }
  auto session = server->OpenSession(schema::kEsquemaPadrao);
  oradb::ScriptReader reader;
  std::string line;
  while (std::getline(std::cin, line))
    if (auto statement = reader.Line(line)) Run(*session, *statement, header, binds);
  if (auto statement = reader.Finish()) Run(*session, *statement, header, binds);
  if (std::cin.bad()) {
    std::cerr << "ERROR: standard input could not be read to its end\n";
    return 1;
  }
  return 0;
}
