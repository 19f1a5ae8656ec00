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

//! The rows a floor read: every column of every row copied, row after row:
//! a bitmap of the columns that hold a value, then each value present (its
//! type, then its 8 bytes or its text's length and bytes); a null is its
//! bit alone. Each value is written once, straight into blocks that never
//! move (a row that reaches a block's end moves to the next block whole,
//! once a block).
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
    const size_t palavras = (static_cast<size_t>(colunas) + 63) / 64, mapa = palavras * sizeof(uint64_t);
    bits_.assign(palavras, 0);
    // Room for the bitmap and every value's type and 8 bytes is taken once a row; a text asks for its bytes besides.
    const size_t porValor = 1 + 8;
    Reserva(0, mapa + static_cast<size_t>(colunas) * porValor);
    size_t t = mapa;  // the row's bytes so far, from proximo_
    for (int c = 0; c < colunas; ++c) {
      sqlite3_value* valor = sqlite3_column_value(st, c);
      const int tipo = sqlite3_value_type(valor);
      if (tipo == SQLITE_NULL) continue;
      bits_[static_cast<size_t>(c) >> 6] |= uint64_t{1} << (c & 63);
      switch (tipo) {
        case SQLITE_INTEGER: {
          const int64_t v = sqlite3_value_int64(valor);
          proximo_[t] = static_cast<char>(tipo);
          std::memcpy(proximo_ + t + 1, &v, sizeof v);
          t += porValor;
          break;
        }
        case SQLITE_FLOAT: {
          const double v = sqlite3_value_double(valor);
          proximo_[t] = static_cast<char>(tipo);
          std::memcpy(proximo_ + t + 1, &v, sizeof v);
          t += porValor;
          break;
        }
        default: {
          const char* texto = reinterpret_cast<const char*>(sqlite3_value_text(valor));
          const uint32_t bytes = static_cast<uint32_t>(sqlite3_value_bytes(valor));
          Reserva(t, 1 + sizeof bytes + bytes + static_cast<size_t>(colunas - c - 1) * porValor);
          proximo_[t] = static_cast<char>(SQLITE_TEXT);
          std::memcpy(proximo_ + t + 1, &bytes, sizeof bytes);
          std::memcpy(proximo_ + t + 1 + sizeof bytes, texto, bytes);
          t += 1 + sizeof bytes + bytes;
        }
      }
    }
    if (mapa > 0) std::memcpy(proximo_, bits_.data(), mapa);
    linhas_.push_back(proximo_);
    proximo_ += t;
    livre_ -= t;
  }

 private:
  static constexpr size_t kBloco = 64 * 1024;

  //! Room for mais bytes after the tamanho bytes of the row being copied:
  //! when the block has none, the row so far moves to a new block.
  void Reserva(size_t tamanho, size_t mais) {
    if (tamanho + mais <= livre_ && livre_ > 0) return;
    NovoBloco(tamanho, mais);
  }
  void NovoBloco(size_t tamanho, size_t mais) {
    const size_t bloco = std::max(kBloco, 2 * (tamanho + mais) + 1);
    blocos_.emplace_back(new char[bloco]);  // left unset: each row is written over it
    if (tamanho > 0) std::memcpy(blocos_.back().get(), proximo_, tamanho);
    proximo_ = blocos_.back().get();
    livre_ = bloco;
  }
  //! Where the value of a column starts: the row's values read past in turn.
  //! A null's value is the type alone, from a place of its own.
  const char* Valor(size_t linha, int coluna) const {
    static const char nulo = SQLITE_NULL;
    const char* linhaInicio = linhas_[linha];
    auto presente = [linhaInicio](int c) {
      return (Le<uint64_t>(linhaInicio + (static_cast<size_t>(c) >> 6) * sizeof(uint64_t)) >> (c & 63)) & 1;
    };
    if (!presente(coluna)) return &nulo;
    const char* v = linhaInicio + (static_cast<size_t>(colunas) + 63) / 64 * sizeof(uint64_t);
    for (int c = 0; c < coluna; ++c)
      if (presente(c)) v += *v == SQLITE_TEXT ? 1 + sizeof(uint32_t) + Le<uint32_t>(v + 1) : 1 + 8;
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
  std::vector<uint64_t> bits_;  //!< the bitmap of the row being copied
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
