// Long statements: flat chains of AND, OR, + and - read whatever their length
// and give Oracle's result (NULLs and errors included); chains of set
// operations and of joined tables past the bounds end in Oracle's errors,
// never in a crash.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/oradb/Display.h"
#include "platform/oradb/Session.h"
#include "schema/Esquema.h"
#include "support/StandInDb.h"

namespace {

class StatementChains : public ::testing::Test {
 protected:
  void SetUp() override {
    server = schema::AbreServidor(testsupport::OpcoesBancoNovo());
    session = server->OpenSession("kavro");
  }

  //! The first value of the statement's result as the tools show it (NULL
  //! empty), or "ERROR: " and the error's text.
  std::string Value(const std::string& sql) {
    try {
      oradb::Result r = session->Execute(sql);
      return oradb::DisplayValue(r.rows.at(0).at(0), r.columns.at(0).type, session->State());
    } catch (const core::EDatabaseError& e) {
      return std::string("ERROR: ") + e.what();
    }
  }
  //! The Oracle code the statement fails with, 0 when it runs.
  int ErrorCode(const std::string& sql) { return testsupport::CodigoDoErro(*session, sql); }

  std::unique_ptr<oradb::Server> server;
  std::unique_ptr<oradb::Session> session;
};

// A chain of `terms` terms joined by op: every term `term`, except the first,
// the one in the middle and the last, when the case names them. Numbers are
// shown with the session's decimal character (a comma).
struct Chain {
  const char* op;
  const char* term;
  const char* middle;  //!< nullptr: the usual term
  const char* last;
  const char* first;
  int terms;
  const char* expected;  //!< the result as shown ("" for NULL; T, F or N for a condition)
};

std::string ChainText(const Chain& c) {
  std::string text;
  for (int i = 0; i < c.terms; ++i) {
    const char* t = i == 0 && c.first ? c.first : i == c.terms / 2 && c.middle ? c.middle : i == c.terms - 1 && c.last ? c.last : c.term;
    text += (i ? c.op : "") + std::string(t);
  }
  return text;
}

TEST_F(StatementChains, FlatChainsOfAnyLengthGiveOraclesResult) {
  const std::vector<Chain> cases = {
      // AND: true only when every term is; a NULL term makes it unknown unless another is false.
      {" AND ", "1 = 1", nullptr, nullptr, nullptr, 126, "T"},
      {" AND ", "1 = 1", nullptr, nullptr, nullptr, 1000, "T"},
      {" AND ", "1 = 1", nullptr, nullptr, nullptr, 10000, "T"},
      {" AND ", "1 = 1", nullptr, "1 = 0", nullptr, 126, "F"},
      {" AND ", "1 = 1", nullptr, "1 = 0", nullptr, 10000, "F"},
      {" AND ", "1 = 1", "NULL = 1", nullptr, nullptr, 126, "N"},
      {" AND ", "1 = 1", "NULL = 1", nullptr, nullptr, 1000, "N"},
      {" AND ", "1 = 1", "NULL = 1", nullptr, nullptr, 10000, "N"},
      {" AND ", "1 = 1", "NULL = 1", "1 = 0", nullptr, 1000, "F"},
      {" AND ", "1 = 1", "1 / 0 = 1", nullptr, nullptr, 10000, "ERROR: ORA-01476: divisor is equal to zero"},
      // OR: false only when every term is; a NULL term makes it unknown unless another is true.
      {" OR ", "1 = 0", nullptr, nullptr, nullptr, 126, "F"},
      {" OR ", "1 = 0", nullptr, nullptr, nullptr, 1000, "F"},
      {" OR ", "1 = 0", nullptr, nullptr, nullptr, 10000, "F"},
      {" OR ", "1 = 0", nullptr, "1 = 1", nullptr, 126, "T"},
      {" OR ", "1 = 0", nullptr, "1 = 1", nullptr, 10000, "T"},
      {" OR ", "1 = 0", "NULL = 1", nullptr, nullptr, 126, "N"},
      {" OR ", "1 = 0", "NULL = 1", nullptr, nullptr, 10000, "N"},
      {" OR ", "1 = 0", "NULL = 1", "1 = 1", nullptr, 1000, "T"},
      // +: the sum; a NULL term makes it NULL.
      {" + ", "1", nullptr, nullptr, nullptr, 126, "126"},
      {" + ", "1", nullptr, nullptr, nullptr, 1000, "1000"},
      {" + ", "1", nullptr, nullptr, nullptr, 10000, "10000"},
      {" + ", "0.5", nullptr, nullptr, nullptr, 126, "63"},
      {" + ", "0.5", nullptr, nullptr, nullptr, 10000, "5000"},
      {" + ", "1", "NULL", nullptr, nullptr, 126, ""},
      {" + ", "1", "NULL", nullptr, nullptr, 10000, ""},
      {" + ", "1", "-7", nullptr, nullptr, 1000, "992"},
      // -: each term taken from what the ones before left, left to right.
      {" - ", "1", nullptr, nullptr, "100000", 126, "99875"},
      {" - ", "1", nullptr, nullptr, "100000", 1000, "99001"},
      {" - ", "1", nullptr, nullptr, "100000", 10000, "90001"},
      {" - ", "0.25", nullptr, nullptr, "1", 126, "-30,25"},
      {" - ", "0.25", nullptr, nullptr, "1", 10000, "-2498,75"},
      {" - ", "1", "-5", nullptr, "0", 1000, "-993"},
      {" - ", "1", "NULL", nullptr, "0", 10000, ""},
  };
  for (const Chain& c : cases) {
    const std::string chain = ChainText(c);
    const bool condition = std::string(c.op) == " AND " || std::string(c.op) == " OR ";
    const std::string sql = condition ? "SELECT CASE WHEN " + chain + " THEN 'T' WHEN NOT (" + chain + ") THEN 'F' ELSE 'N' END FROM DUAL"
                                      : "SELECT " + chain + " FROM DUAL";
    EXPECT_EQ(Value(sql), c.expected) << c.op << "chain of " << c.terms << " terms of " << c.term;
  }
}

// A condition a person extends, or one check per column of an update: a long
// AND chain filters a table's rows as a short one does.
TEST_F(StatementChains, ALongAndChainFiltersRowsOfATable) {
  session->Execute("CREATE TABLE KAVRO.T_CADEIA (ID NUMBER, V NUMBER)");
  for (int i = 1; i <= 5; ++i)
    session->Execute("INSERT INTO KAVRO.T_CADEIA (ID, V) VALUES (" + std::to_string(i) + ", " + (i == 4 ? "NULL" : std::to_string(i)) + ")");
  std::string where = "ID = V";
  for (int i = 1; i < 2000; ++i) where += " AND V >= " + std::to_string(i % 3);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM KAVRO.T_CADEIA WHERE " + where), "3");  // ID 1 and the NULL row fail
  std::string set = "V";
  for (int i = 1; i < 2000; ++i) set += " + 1 - 1";
  EXPECT_EQ(session->Execute("UPDATE KAVRO.T_CADEIA SET V = " + set + " + 10 WHERE " + where).rowsAffected, 3);
  EXPECT_EQ(Value("SELECT SUM(V) FROM KAVRO.T_CADEIA"), "41");  // 1 + 12 + 13 + 15, the NULL row left out
}

// One statement of `members` SELECTs joined by op.
std::string SetChain(const char* op, size_t members) {
  std::string sql;
  sql.reserve(members * 40);
  for (size_t i = 0; i < members; ++i) sql += i ? std::string(" ") + op + " SELECT 1 FROM DUAL" : "SELECT 1 FROM DUAL";
  return sql;
}

// A join of `tables` DUALs, with JOIN ... ON or as a list.
std::string Join(size_t tables, bool list) {
  std::string sql = "SELECT COUNT(*) FROM DUAL T0";
  for (size_t i = 1; i < tables; ++i)
    sql += list ? ", DUAL T" + std::to_string(i) : " JOIN DUAL T" + std::to_string(i) + " ON 1 = 1";
  return sql;
}

TEST_F(StatementChains, ChainsOfAMillionMembersAndJoinsPastTheLimitEndInOraclesErrors) {
  constexpr size_t kMillion = 1000000;
  const int kTooDeep = 3095, kJoinTooLarge = 3001;
  for (const char* op : {"UNION ALL", "UNION", "INTERSECT", "MINUS"}) {
    const std::string expected = std::string(op) == "UNION ALL" ? "100" : std::string(op) == "MINUS" ? "0" : "1";
    EXPECT_EQ(Value("SELECT COUNT(*) FROM (" + SetChain(op, 100) + ")"), expected) << op;
  }
  for (const char* op : {"UNION ALL", "UNION"}) {
    const std::string chain = SetChain(op, kMillion);
    EXPECT_EQ(ErrorCode(chain), kTooDeep) << op << " at the top";
    EXPECT_EQ(ErrorCode("SELECT COUNT(*) FROM (" + chain + ")"), kTooDeep) << op << " in FROM";
  }
  EXPECT_EQ(Value(Join(64, false)), "1");
  EXPECT_EQ(Value(Join(64, true)), "1");
  EXPECT_EQ(Value(Join(65, false)), "ERROR: ORA-03001: unimplemented feature: a join of more than 64 tables is not supported by the stand-in");
  EXPECT_EQ(ErrorCode(Join(65, true)), kJoinTooLarge);
  EXPECT_EQ(ErrorCode(Join(kMillion, false)), kTooDeep);
  EXPECT_EQ(ErrorCode(Join(kMillion, true)), kTooDeep);
  // The session goes on.
  EXPECT_EQ(Value("SELECT 1 FROM DUAL"), "1");
}

}  // namespace
