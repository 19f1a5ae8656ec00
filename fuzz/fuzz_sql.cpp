// Statements of the Oracle dialect, as a person's free text or a generated
// condition could bring them, run on a small schema of the database stand-in.
// A statement either runs or fails with a database error; no other exception
// may leave Session::Execute, and nothing may read or write out of bounds.
// Texts that loop by design (LOOP, WHILE, GOTO, a CONNECT BY without PRIOR)
// are skipped: they would only report the time or memory limit.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Exceptions.h"
#include "platform/oradb/Display.h"
#include "platform/oradb/Session.h"
#include "schema/Esquema.h"

namespace {

const char* const kSchema[] = {
    "CREATE TABLE T1 (ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(40), DATA DATE, VALOR NUMBER(12,2))",
    "CREATE TABLE T2 (ID NUMBER(10), T1_ID NUMBER(10), TXT VARCHAR2(100), DOC CLOB)",
    "CREATE SEQUENCE S1 START WITH 1 INCREMENT BY 1",
    "CREATE VIEW V1 AS SELECT T1.ID, T1.NOME, T2.TXT FROM T1, T2 WHERE T2.T1_ID (+) = T1.ID",
    "INSERT INTO T1 VALUES (1, 'um', TO_DATE('15/03/2024', 'DD/MM/YYYY'), 10.5)",
    "INSERT INTO T1 VALUES (2, 'O''Brien', TO_DATE('29/02/2024 10:30', 'DD/MM/YYYY HH24:MI'), -3)",
    "INSERT INTO T1 VALUES (3, NULL, NULL, NULL)",
    "INSERT INTO T2 VALUES (1, 1, 'a', 'texto longo')",
    "INSERT INTO T2 VALUES (2, 1, 'b', NULL)",
    "INSERT INTO T2 VALUES (3, 2, NULL, NULL)",
};

struct Database {
  std::unique_ptr<oradb::Server> server;
  std::unique_ptr<oradb::Session> session;
  int runs = 0;

  void Reset() {
    session.reset();
    server = schema::AbreServidor(oradb::ServerOptions{});
    session = server->OpenSession("KAVRO");
    for (const char* sql : kSchema) session->Execute(sql);
    session->Commit();
    runs = 0;
  }
};

bool Loops(const std::string& sql) {
  std::string u;
  for (char c : sql) u += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // A hierarchy without PRIOR is a row generator: it runs as long as its
  // condition holds, and one that always holds runs until its rows fill the
  // memory (as Oracle's does, to its ORA-30009).
  const bool generator = u.find("CONNECT") != std::string::npos && u.find("PRIOR") == std::string::npos;
  return u.find("LOOP") != std::string::npos || u.find("WHILE") != std::string::npos ||
         u.find("GOTO") != std::string::npos || generator;
}

Database db;

}  // namespace

// The first database is made before the first input, so its setup does not
// count against that input's time limit.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  db.Reset();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const std::string sql(reinterpret_cast<const char*>(data), size);
  if (Loops(sql)) return 0;
  // What a fuzzer's DDL changes is undone now and then by a fresh database.
  if (++db.runs > 500) db.Reset();
  try {
    oradb::Result r = db.session->Execute(sql);
    for (const auto& row : r.rows)
      for (size_t i = 0; i < row.size() && i < r.columns.size(); ++i)
        oradb::DisplayValue(row[i], r.columns[i].type, db.session->State());
  } catch (const core::Exception&) {
  }
  try {
    db.session->Rollback();
  } catch (const core::Exception&) {
  }
  return 0;
}
