// The connection of a benchmark's floor: a stand-in database file opened with
// the SQLite C API exactly as the stand-in opens its files (the same flags,
// the same pragmas, the side file attached), so that the floor and the
// stand-in differ only in the work they do.
#pragma once

#include <sqlite3.h>

#include <stdexcept>
#include <string>

namespace bench {

//! Opens caminho as the stand-in does; raises std::runtime_error when it cannot.
inline sqlite3* AbreComoStandIn(const std::string& caminho) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(caminho.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    throw std::runtime_error("the floor cannot open " + caminho);
  }
  const std::string sql = "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA case_sensitive_like=ON; "
                          "PRAGMA temp_store=MEMORY; ATTACH DATABASE '" + caminho + "-integracao' AS aux; "
                          "PRAGMA aux.journal_mode=WAL; PRAGMA aux.synchronous=NORMAL;";
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    const std::string erro = sqlite3_errmsg(db);
    sqlite3_close(db);
    throw std::runtime_error(erro);
  }
  return db;
}

}  // namespace bench
