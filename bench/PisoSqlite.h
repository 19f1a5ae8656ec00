// A floor's own connection to a database file: plain SQLite opened as the
// stand-in opens a session's connection (one thread, so no locking inside
// SQLite; the same busy wait, write-ahead log, synchronous mode, LIKE
// sensitivity, temporary storage in memory and page cache), so a floor and
// the measured side differ only in the work each does. Only the page cache's
// size is read from the stand-in (its setting), once, before any timing.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "platform/oradb/Session.h"

namespace bench {

//! Opens path for a floor; temporario: the stand-in's private temporary
//! database (synchronous OFF), else a database file (synchronous NORMAL).
//! Throws std::runtime_error when the file cannot be opened.
inline sqlite3* AbrePiso(const std::string& path, bool temporario = false) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    const std::string erro = db != nullptr ? sqlite3_errmsg(db) : "cannot open";
    sqlite3_close_v2(db);
    throw std::runtime_error(path + ": " + erro);
  }
  sqlite3_busy_timeout(db, 60000);
  const std::string pragmas = std::string("PRAGMA journal_mode=WAL; PRAGMA synchronous=") +
                              (temporario ? "OFF" : "NORMAL") +
                              "; PRAGMA case_sensitive_like=ON; PRAGMA temp_store=MEMORY; PRAGMA cache_size=-" +
                              std::to_string(oradb::ConfiguredCacheMb() * 1024) + ";";
  sqlite3_exec(db, pragmas.c_str(), nullptr, nullptr, nullptr);
  return db;
}

//! Prepares sql on db; throws std::runtime_error with SQLite's message when it does not compile.
inline sqlite3_stmt* PreparaPiso(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &st, nullptr) != SQLITE_OK)
    throw std::runtime_error(std::string("floor statement: ") + sqlite3_errmsg(db));
  return st;
}

//! A value a floor reads: null, whole number, number or text.
using ValorPiso = std::variant<std::monostate, int64_t, double, std::string>;

//! The rows a floor read: every column of every row, row after row (in
//! blocks: a large result grows without moving what it holds).
struct LinhasPiso {
  int colunas = 0;
  std::deque<ValorPiso> valores;

  size_t Linhas() const { return colunas == 0 ? 0 : valores.size() / static_cast<size_t>(colunas); }
  const ValorPiso& Valor(size_t linha, int coluna) const {
    return valores[linha * static_cast<size_t>(colunas) + static_cast<size_t>(coluna)];
  }
  //! A number as a whole number (0 for null or text).
  int64_t Inteiro(size_t linha, int coluna) const {
    const ValorPiso& v = Valor(linha, coluna);
    if (const int64_t* i = std::get_if<int64_t>(&v)) return *i;
    if (const double* d = std::get_if<double>(&v)) return static_cast<int64_t>(*d);
    return 0;
  }
  //! A number (0 for null or text).
  double Numero(size_t linha, int coluna) const {
    const ValorPiso& v = Valor(linha, coluna);
    if (const int64_t* i = std::get_if<int64_t>(&v)) return static_cast<double>(*i);
    if (const double* d = std::get_if<double>(&v)) return *d;
    return 0;
  }
  //! A text ("" for null or a number).
  const std::string& Texto(size_t linha, int coluna) const {
    static const std::string vazio;
    const std::string* t = std::get_if<std::string>(&Valor(linha, coluna));
    return t != nullptr ? *t : vazio;
  }
};

//! Steps st to its end, every column of every row copied into linhas (added
//! to the rows already there), and resets it. Returns the rows read.
inline size_t LeLinhas(sqlite3_stmt* st, LinhasPiso& linhas) {
  linhas.colunas = sqlite3_column_count(st);
  size_t lidas = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    for (int c = 0; c < linhas.colunas; ++c) switch (sqlite3_column_type(st, c)) {
        case SQLITE_INTEGER: linhas.valores.emplace_back(static_cast<int64_t>(sqlite3_column_int64(st, c))); break;
        case SQLITE_FLOAT: linhas.valores.emplace_back(sqlite3_column_double(st, c)); break;
        case SQLITE_NULL: linhas.valores.emplace_back(); break;
        default:
          linhas.valores.emplace_back(std::in_place_type<std::string>,
                                      reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                      static_cast<size_t>(sqlite3_column_bytes(st, c)));
      }
    ++lidas;
  }
  sqlite3_reset(st);
  return lidas;
}

}  // namespace bench
