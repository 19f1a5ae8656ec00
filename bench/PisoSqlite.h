// A floor's own connection to a database file: plain SQLite opened as the
// stand-in opens a session's connection (one thread, so no locking inside
// SQLite; the same busy wait, write-ahead log, synchronous mode, LIKE
// sensitivity, temporary storage in memory and page cache, the side file
// beside the database attached as aux), so a floor and the measured side
// differ only in the work each does. Only the page cache's
// size is read from the stand-in (its setting), once, before any timing.
#pragma once

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <cstring>
#include <string>
#include <memory>
#include <string_view>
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
  // The side file beside the database, attached as a session attaches it.
  sqlite3_stmt* anexa = nullptr;
  sqlite3_prepare_v2(db, "ATTACH DATABASE ?1 AS aux", -1, &anexa, nullptr);
  const std::string lateral = path + "-integracao";
  sqlite3_bind_text(anexa, 1, lateral.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_step(anexa);
  sqlite3_finalize(anexa);
  const std::string pragmasLaterais =
      std::string("PRAGMA aux.journal_mode=WAL; PRAGMA aux.synchronous=") + (temporario ? "OFF" : "NORMAL") + ";";
  sqlite3_exec(db, pragmasLaterais.c_str(), nullptr, nullptr, nullptr);
  return db;
}

//! Runs sql on db; throws std::runtime_error with SQLite's message when it fails.
inline void ExecutaPiso(sqlite3* db, const std::string& sql) {
  char* erro = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &erro) != SQLITE_OK) {
    const std::string texto = erro != nullptr ? erro : sqlite3_errmsg(db);
    sqlite3_free(erro);
    throw std::runtime_error("floor statement: " + texto);
  }
}

//! Prepares sql on db; throws std::runtime_error with SQLite's message when it does not compile.
inline sqlite3_stmt* PreparaPiso(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &st, nullptr) != SQLITE_OK)
    throw std::runtime_error(std::string("floor statement: ") + sqlite3_errmsg(db));
  return st;
}

//! The rows a floor read: every column of every row copied, row after row
//! (a value's type, then its 8 bytes or its text's length and bytes; a null
//! is its type alone), each value written once, straight into blocks that
//! never move (a row that reaches a block's end moves to the next block
//! whole, once a block).
class LinhasPiso {
 public:
  int colunas = 0;

  size_t Linhas() const { return linhas_.size(); }
  //! A number as a whole number (0 for null or text).
  int64_t Inteiro(size_t linha, int coluna) const {
    const char* v = Valor(linha, coluna);
    if (*v == SQLITE_INTEGER) return Le<int64_t>(v + 1);
    if (*v == SQLITE_FLOAT) return static_cast<int64_t>(Le<double>(v + 1));
    return 0;
  }
  //! A number (0 for null or text).
  double Numero(size_t linha, int coluna) const {
    const char* v = Valor(linha, coluna);
    if (*v == SQLITE_INTEGER) return static_cast<double>(Le<int64_t>(v + 1));
    if (*v == SQLITE_FLOAT) return Le<double>(v + 1);
    return 0;
  }
  //! A text ("" for null or a number).
  std::string_view Texto(size_t linha, int coluna) const {
    const char* v = Valor(linha, coluna);
    if (*v != SQLITE_TEXT) return {};
    return {v + 1 + sizeof(uint32_t), Le<uint32_t>(v + 1)};
  }

  //! Copies every column of the current row of st.
  void Copia(sqlite3_stmt* st) {
    size_t tamanho = 0;  // the row's bytes so far, from proximo_
    for (int c = 0; c < colunas; ++c) {
      sqlite3_value* valor = sqlite3_column_value(st, c);
      const int tipo = sqlite3_value_type(valor);
      switch (tipo) {
        case SQLITE_INTEGER: Grava(tamanho, tipo, static_cast<int64_t>(sqlite3_value_int64(valor))); break;
        case SQLITE_FLOAT: Grava(tamanho, tipo, sqlite3_value_double(valor)); break;
        case SQLITE_NULL:
          Reserva(tamanho, 1);
          proximo_[tamanho++] = static_cast<char>(tipo);
          break;
        default: {
          const char* texto = reinterpret_cast<const char*>(sqlite3_value_text(valor));
          const uint32_t bytes = static_cast<uint32_t>(sqlite3_value_bytes(valor));
          Grava(tamanho, SQLITE_TEXT, bytes, bytes);
          std::memcpy(proximo_ + tamanho, texto, bytes);
          tamanho += bytes;
        }
      }
    }
    Reserva(tamanho, 1);  // a row of no columns still has its own place
    linhas_.push_back(proximo_);
    proximo_ += tamanho;
    livre_ -= tamanho;
  }

 private:
  static constexpr size_t kBloco = 64 * 1024;

  //! Room for mais bytes after the tamanho bytes of the row being copied:
  //! when the block has none, the row so far moves to a new block.
  void Reserva(size_t tamanho, size_t mais) {
    if (tamanho + mais <= livre_) return;
    const size_t bloco = std::max(kBloco, 2 * (tamanho + mais));
    blocos_.emplace_back(new char[bloco]);  // left unset: each row is written over it
    if (tamanho > 0) std::memcpy(blocos_.back().get(), proximo_, tamanho);
    proximo_ = blocos_.back().get();
    livre_ = bloco;
  }
  //! Writes a value's type and v after the row's tamanho bytes, with room for depois bytes more.
  template <typename T>
  void Grava(size_t& tamanho, int tipo, T v, size_t depois = 0) {
    Reserva(tamanho, 1 + sizeof v + depois);
    proximo_[tamanho] = static_cast<char>(tipo);
    std::memcpy(proximo_ + tamanho + 1, &v, sizeof v);
    tamanho += 1 + sizeof v;
  }
  //! Where the value of a column starts: the row's values read past in turn.
  const char* Valor(size_t linha, int coluna) const {
    const char* v = linhas_[linha];
    for (int c = 0; c < coluna; ++c)
      v += *v == SQLITE_NULL ? 1 : *v == SQLITE_TEXT ? 1 + sizeof(uint32_t) + Le<uint32_t>(v + 1) : 1 + 8;
    return v;
  }
  template <typename T>
  static T Le(const char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }

  std::vector<std::unique_ptr<char[]>> blocos_;
  char* proximo_ = nullptr;  //!< where the next row starts
  size_t livre_ = 0;         //!< the bytes free from proximo_ to the block's end
  std::vector<const char*> linhas_;
};

//! Steps st to its end, every column of every row copied into linhas (added
//! to the rows already there), and resets it. Returns the rows read.
inline size_t LeLinhas(sqlite3_stmt* st, LinhasPiso& linhas) {
  linhas.colunas = sqlite3_column_count(st);
  size_t lidas = 0;
  for (; sqlite3_step(st) == SQLITE_ROW; ++lidas) linhas.Copia(st);
  sqlite3_reset(st);
  return lidas;
}

}  // namespace bench
