// oradb-sql: runs Oracle-dialect statements against the database stand-in.
//
//   oradb-sql [--db FILE] [--schema DIR] [--header]
//
// Without --db it builds a fresh temporary database from the schema folder
// (db/ of the source tree by default). Statements are read from standard
// input: a statement ends with ";" at the end of a line, a block (DECLARE /
// BEGIN) with a line holding only "/". Query rows are printed tab-separated;
// an error prints "ERROR: " and its text, and the next statement runs.

#include <cctype>
#include <iostream>
#include <string>

#include "platform/core/Exceptions.h"
#include "platform/oradb/Display.h"
#include "platform/oradb/Session.h"

namespace {

bool StartsBlock(const std::string& text) {
  std::string u;
  for (char c : text) u += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  size_t b = u.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return false;
  u = u.substr(b);
  return u.rfind("DECLARE", 0) == 0 || u.rfind("BEGIN", 0) == 0;
}

std::string Trimmed(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

void Run(oradb::Session& session, const std::string& sql, bool header) {
  if (Trimmed(sql).empty()) return;
  try {
    oradb::Result r = session.Execute(sql);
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
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--db" && i + 1 < argc) options.path = argv[++i];
    else if (a == "--schema" && i + 1 < argc) options.schemaFolder = argv[++i];
    else if (a == "--header") header = true;
    else {
      std::cerr << "usage: oradb-sql [--db FILE] [--schema DIR] [--header]\n";
      return 2;
    }
  }
  std::unique_ptr<oradb::Server> server;
  try {
    server = oradb::Server::Open(options);
  } catch (const core::Exception& e) {
    std::cerr << "ERROR: " << e.what() << "\n";
    return 1;
  }
  auto session = server->OpenSession("KAVRO");
  std::string buffer, line;
  while (std::getline(std::cin, line)) {
    std::string t = Trimmed(line);
    if (t == "/") {
      Run(*session, buffer, header);
      buffer.clear();
      continue;
    }
    buffer += line + "\n";
    if (!StartsBlock(buffer) && !t.empty() && t.back() == ';') {
      std::string stmt = Trimmed(buffer);
      stmt.pop_back();
      Run(*session, stmt, header);
      buffer.clear();
    }
  }
  Run(*session, buffer, header);
  return 0;
}
