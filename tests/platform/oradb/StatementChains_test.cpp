// Long statements: flat chains of AND, OR, + and - read whatever their length
// and give Oracle's result (NULLs and errors included); chains of set
// operations and of joined tables past the bounds end in Oracle's errors,
// never in a crash.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/oradb/Display.h"
#include "platform/oradb/Routines.h"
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

// A condition of n terms on the operand v: every term "v > 0" (OR: "v < 0")
// but the one in the middle, "v <> 3" (OR: "v = 3"), so that only the far
// half of a long chain decides it. With distinct constants every term has a
// constant of its own, "v <> -i" (OR: "v = -i"), true (OR: false) for the
// same operands as "v > 0" (OR: "v < 0") is here.
std::string Condition(const std::string& v, int n, bool orChain, bool distinct = false) {
  std::string text;
  for (int i = 0; i < n; ++i) {
    if (i) text += orChain ? " OR " : " AND ";
    if (i == n / 2) text += v + (orChain ? " = 3" : " <> 3");
    else if (distinct) text += v + (orChain ? " = -" : " <> -") + std::to_string(i + 1);
    else text += v + (orChain ? " < 0" : " > 0");
  }
  return text;
}

// Where a condition goes. The rows of T_LUGAR are (ID, V, P): (1, 1, -),
// (2, 2, 1), (3, 3, 2), (4, NULL, 3), (5, 5, 4); the AND condition holds for
// IDs 1, 2 and 5, is false for 3 and unknown for 4; the OR condition holds for
// 3 only, unknown for 4.
struct Place {
  const char* where;
  const char* before;     //!< run first (nullptr: nothing)
  const char* statement;  //!< {C} is the condition
  const char* operand;    //!< what the condition's terms compare
  bool orChain;
  const char* check;      //!< the query whose value is shown (nullptr: the statement's, or its rows affected)
  const char* expected;
};

class ConditionPlaces : public StatementChains {
 protected:
  void SetUp() override {
    StatementChains::SetUp();
    for (const char* sql : {"CREATE TABLE KAVRO.T_LUGAR (ID NUMBER, V NUMBER, P NUMBER)",
                            "CREATE TABLE KAVRO.T_APAGAR (ID NUMBER, V NUMBER, P NUMBER)",
                            "CREATE TABLE KAVRO.T_SAIDA (N NUMBER)",
                            "CREATE VIEW KAVRO.V_LUGAR AS SELECT ID, V FROM KAVRO.T_LUGAR",
                            "INSERT INTO KAVRO.T_LUGAR VALUES (1, 1, NULL)", "INSERT INTO KAVRO.T_LUGAR VALUES (2, 2, 1)",
                            "INSERT INTO KAVRO.T_LUGAR VALUES (3, 3, 2)", "INSERT INTO KAVRO.T_LUGAR VALUES (4, NULL, 3)",
                            "INSERT INTO KAVRO.T_LUGAR VALUES (5, 5, 4)"})
      session->Execute(sql);
  }

  std::string Run(const Place& p, int terms, bool distinct) {
    try {
      if (p.before) session->Execute(p.before);
      std::string sql = p.statement;
      const std::string condition = Condition(p.operand, terms, p.orChain, distinct);
      for (size_t at; (at = sql.find("{C}")) != std::string::npos;) sql.replace(at, 3, condition);
      oradb::Result r = session->Execute(sql);
      if (p.check) return Value(p.check);
      if (r.columns.empty()) return std::to_string(r.rowsAffected);
      return oradb::DisplayValue(r.rows.at(0).at(0), r.columns.at(0).type, session->State());
    } catch (const core::EDatabaseError& e) {
      return std::string("ERROR: ") + e.what();
    }
  }

  void EveryPlaceGivesOraclesValue(int terms, bool distinct = false) {
    const std::vector<Place> places = {
        {"CASE", nullptr,
         "SELECT LISTAGG(CASE WHEN {C} THEN 'T' WHEN NOT ({C}) THEN 'F' ELSE 'N' END, '') WITHIN GROUP (ORDER BY ID) FROM KAVRO.T_LUGAR",
         "V", false, nullptr, "TTFNT"},
        {"WHERE on DUAL", nullptr, "SELECT COUNT(*) FROM DUAL WHERE {C}", "LENGTH(DUMMY)", false, nullptr, "1"},
        {"WHERE on DUAL, false", nullptr, "SELECT COUNT(*) FROM DUAL WHERE {C}", "LENGTH(DUMMY) + 2", false, nullptr, "0"},
        {"WHERE on DUAL, OR", nullptr, "SELECT COUNT(*) FROM DUAL WHERE {C}", "LENGTH(DUMMY) + 2", true, nullptr, "1"},
        {"WHERE on a table", nullptr, "SELECT SUM(ID) FROM KAVRO.T_LUGAR WHERE {C}", "V", false, nullptr, "8"},
        {"WHERE on a table, OR", nullptr, "SELECT SUM(ID) FROM KAVRO.T_LUGAR WHERE {C}", "V", true, nullptr, "3"},
        {"WHERE on a view", nullptr, "SELECT SUM(ID) FROM KAVRO.V_LUGAR WHERE {C}", "V", false, nullptr, "8"},
        {"WHERE on DISTINCT", nullptr, "SELECT SUM(ID) FROM (SELECT DISTINCT ID, V FROM KAVRO.T_LUGAR) WHERE {C}", "V", false, nullptr,
         "8"},
        {"WHERE on GROUP BY", nullptr, "SELECT SUM(ID) FROM (SELECT ID, MAX(V) V FROM KAVRO.T_LUGAR GROUP BY ID) WHERE {C}", "V", false,
         nullptr, "8"},
        {"WHERE on ROWNUM", nullptr,
         "SELECT SUM(ID) FROM (SELECT ID, V FROM (SELECT ID, V FROM KAVRO.T_LUGAR ORDER BY ID) WHERE ROWNUM <= 4) WHERE {C}", "V", false,
         nullptr, "3"},
        {"WHERE on UNION", nullptr,
         "SELECT SUM(ID) FROM (SELECT ID, V FROM KAVRO.T_LUGAR WHERE ID <= 2 UNION SELECT ID, V FROM KAVRO.T_LUGAR WHERE ID >= 2) "
         "WHERE {C}",
         "V", false, nullptr, "8"},
        {"WHERE on UNION ALL", nullptr,
         "SELECT SUM(ID) FROM (SELECT ID, V FROM KAVRO.T_LUGAR WHERE ID <= 2 UNION ALL SELECT ID, V FROM KAVRO.T_LUGAR WHERE ID >= 2) "
         "WHERE {C}",
         "V", false, nullptr, "10"},
        {"ON", nullptr, "SELECT SUM(A.ID) FROM KAVRO.T_LUGAR A JOIN KAVRO.T_LUGAR B ON A.ID = B.ID AND {C}", "B.V", false, nullptr, "8"},
        {"LEFT JOIN ON", nullptr,
         "SELECT SUM(B.ID) + 100 * COUNT(*) FROM KAVRO.T_LUGAR A LEFT JOIN KAVRO.T_LUGAR B ON A.ID = B.ID AND {C}", "B.V", false, nullptr,
         "508"},
        {"CONNECT BY filter", nullptr, "SELECT SUM(ID) FROM KAVRO.T_LUGAR WHERE {C} START WITH ID = 1 CONNECT BY PRIOR ID = P", "V", false,
         nullptr, "8"},
        {"CONNECT BY condition", nullptr, "SELECT SUM(ID) FROM KAVRO.T_LUGAR START WITH ID = 1 CONNECT BY PRIOR ID = P AND {C}", "V",
         false, nullptr, "3"},
        {"HAVING with aggregates", nullptr, "SELECT SUM(ID) FROM (SELECT ID FROM KAVRO.T_LUGAR GROUP BY ID HAVING {C})", "MAX(V)", false,
         nullptr, "8"},
        {"HAVING without aggregates", nullptr, "SELECT SUM(ID) FROM (SELECT ID FROM KAVRO.T_LUGAR GROUP BY ID, V HAVING {C})", "V", false,
         nullptr, "8"},
        {"IN", nullptr, "SELECT SUM(ID) FROM KAVRO.T_LUGAR WHERE ID IN (SELECT ID FROM KAVRO.T_LUGAR WHERE {C})", "V", false, nullptr,
         "8"},
        {"EXISTS", nullptr,
         "SELECT SUM(A.ID) FROM KAVRO.T_LUGAR A WHERE EXISTS (SELECT 1 FROM KAVRO.T_LUGAR B WHERE B.ID = A.ID AND {C})", "B.V", false,
         nullptr, "8"},
        {"UPDATE", nullptr, "UPDATE KAVRO.T_LUGAR SET V = V WHERE {C}", "V", false, nullptr, "3"},
        {"DELETE", "BEGIN DELETE FROM KAVRO.T_APAGAR; INSERT INTO KAVRO.T_APAGAR SELECT ID, V, P FROM KAVRO.T_LUGAR; END;",
         "DELETE FROM KAVRO.T_APAGAR WHERE {C}", "V", false, "SELECT SUM(ID) FROM KAVRO.T_APAGAR", "7"},
        {"PL/SQL IF", "DELETE FROM KAVRO.T_SAIDA",
         "BEGIN FOR r IN (SELECT ID, V FROM KAVRO.T_LUGAR) LOOP IF {C} THEN INSERT INTO KAVRO.T_SAIDA (N) VALUES (r.ID); END IF; "
         "END LOOP; END;",
         "r.V", false, "SELECT SUM(N) FROM KAVRO.T_SAIDA", "8"},
        {"PL/SQL WHILE", "DELETE FROM KAVRO.T_SAIDA",
         "DECLARE v NUMBER := 1; BEGIN WHILE {C} LOOP INSERT INTO KAVRO.T_SAIDA (N) VALUES (v); v := v + 1; END LOOP; END;", "v", false,
         "SELECT SUM(N) FROM KAVRO.T_SAIDA", "3"},
    };
    for (const Place& p : places)
      EXPECT_EQ(Run(p, terms, distinct), p.expected) << p.where << ", " << terms << " terms" << (distinct ? " of distinct constants" : "");
  }
};

// The engine moves a condition's terms into subqueries and joins them again
// one on another; a long condition is still one value wherever it goes.
TEST_F(ConditionPlaces, AThousandTermsGiveOraclesValueWhereverAConditionGoes) { EveryPlaceGivesOraclesValue(1000); }
TEST_F(ConditionPlaces, TenThousandTermsGiveOraclesValueWhereverAConditionGoes) { EveryPlaceGivesOraclesValue(10000); }
TEST_F(ConditionPlaces, ShortConditionsStillGiveOraclesValue) {
  for (int terms : {3, 31, 32, 33}) EveryPlaceGivesOraclesValue(terms);
}
// Each term with a constant of its own: the constants of a column's terms
// become one list, the others stay in their terms.
TEST_F(ConditionPlaces, TermsOfDistinctConstantsGiveOraclesValueWhereverAConditionGoes) {
  for (int terms : {3, 31, 32, 33, 10000}) EveryPlaceGivesOraclesValue(terms, true);
}

// Every term counts, wherever it stands: before, at and past the point
// where the rest of a long condition becomes one term for the engine.
TEST_F(StatementChains, EveryTermOfAConditionCountsWhereverItStands) {
  struct Odd {
    const char* op;
    const char* usual;
    const char* odd;
    const char* caseValue;   //!< CASE WHEN c THEN 'T' WHEN NOT (c) THEN 'F' ELSE 'N'
    const char* whereCount;  //!< SELECT COUNT(*) FROM DUAL WHERE c
  };
  const std::vector<Odd> odds = {
      {" AND ", "1 = 1", "1 = 0", "F", "0"},
      {" AND ", "1 = 1", "NULL = 1", "N", "0"},
      {" OR ", "1 = 0", "1 = 1", "T", "1"},
      {" OR ", "1 = 0", "NULL = 1", "N", "0"},
  };
  for (int terms : {2, 31, 32, 33, 34, 64, 1000})
    for (int at : {0, 1, 30, 31, 32, 33, terms / 2, terms - 2, terms - 1}) {
      if (at >= terms) continue;
      for (const Odd& o : odds) {
        std::string chain;
        for (int i = 0; i < terms; ++i) chain += (i ? o.op : "") + std::string(i == at ? o.odd : o.usual);
        const std::string where = std::to_string(terms) + " terms, the odd one " + o.odd + " at " + std::to_string(at);
        EXPECT_EQ(Value("SELECT CASE WHEN " + chain + " THEN 'T' WHEN NOT (" + chain + ") THEN 'F' ELSE 'N' END FROM DUAL"), o.caseValue)
            << where;
        EXPECT_EQ(Value("SELECT COUNT(*) FROM DUAL WHERE " + chain), o.whereCount) << where;
      }
    }
}

// Past the bound on a statement's chain operands a statement is refused
// while it is read, wherever the chain is: an error, never a crash.
const char* const kRefused = "ERROR: ORA-03095: expression is too large, maximum 250000 operands of AND, OR, +, - and || in a statement";

TEST_F(StatementChains, ConditionsPastTheBoundAreRefusedNamingItOnDual) {
  for (int terms : {300000, 1000000})
    EXPECT_EQ(Value("SELECT COUNT(*) FROM DUAL WHERE " + Condition("LENGTH(DUMMY)", terms, false)), kRefused) << terms << " terms";
  EXPECT_EQ(Value("SELECT 1 FROM DUAL"), "1");
}

TEST_F(StatementChains, ConditionsPastTheBoundAreRefusedNamingItInADistinctSubquery) {
  for (int terms : {300000, 1000000})
    EXPECT_EQ(Value("SELECT COUNT(*) FROM (SELECT DISTINCT DUMMY FROM DUAL) WHERE " + Condition("LENGTH(DUMMY)", terms, false)), kRefused)
        << terms << " terms";
}

// The bound, to the operand: a chain's first operand is not counted, so a
// condition of 250,001 terms holds 250,000 operands and runs, one of 250,002
// is refused. On DUAL each term is its own; on a table the inequalities of
// a column with distinct constants make one list.
TEST_F(StatementChains, AConditionOfTheBoundRunsAndOneTermMoreIsRefused) {
  session->Execute("CREATE TABLE KAVRO.T_LIMITE (V NUMBER)");
  session->Execute("INSERT INTO KAVRO.T_LIMITE (V) VALUES (3)");
  session->Execute("INSERT INTO KAVRO.T_LIMITE (V) VALUES (5)");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM DUAL WHERE " + Condition("LENGTH(DUMMY)", 250001, false)), "1");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM DUAL WHERE " + Condition("LENGTH(DUMMY)", 250002, false)), kRefused);
  EXPECT_EQ(Value("SELECT SUM(V) FROM KAVRO.T_LIMITE WHERE " + Condition("V", 250001, false, true)), "5");
  EXPECT_EQ(Value("SELECT SUM(V) FROM KAVRO.T_LIMITE WHERE " + Condition("V", 250002, false, true)), kRefused);
}

// The bound counts the statement's chains together: two of 125,001 terms
// hold 250,000 appended operands between them, and the AND joining them one more.
TEST_F(StatementChains, TheBoundCountsEveryChainOfTheStatement) {
  const std::string half = Condition("LENGTH(DUMMY)", 125001, false);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM DUAL WHERE (" + half + ") AND (" + half + ")"), kRefused);
}

// A sum: its first operand and `steps` repeated `times`, then `tail`.
struct SumCase {
  const char* first;
  const char* steps;  //!< " + x - y ...": each operator with its operand
  int times;
  const char* tail;
  const char* expected;  //!< as shown ("" for NULL)
};

// The operators and operands of steps, each " + x" or " - x".
std::vector<std::string> Steps(const std::string& steps) {
  std::vector<std::string> r;
  size_t at = 0;
  while (at < steps.size()) {
    size_t next = at + 3;
    while (next < steps.size() && steps.compare(next, 3, " + ") != 0 && steps.compare(next, 3, " - ") != 0) ++next;
    r.push_back(steps.substr(at, next - at));
    at = next;
  }
  return r;
}

// Long sums add left to right as read, as the same operands written as
// short chains one after another do: doubles lose what they lose in that
// order, integers stay exact while they fit in 64 bits, NULL gives NULL,
// dates keep date arithmetic.
TEST_F(StatementChains, ALongSumAddsLeftToRightAsRead) {
  const char* x = "(POWER(2, 54) + 0.5)";
  const std::string d = "DATE '2024-01-31'";
  const std::vector<SumCase> cases = {
      // 2^54 + 0.5 is 2^54 as a double: X - X is 0, then each 1 counts.
      {x, " - (POWER(2, 54) + 0.5)", 1, " + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1", "16"},
      {x, " - (POWER(2, 54) + 0.5)", 1, " + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1", "14"},
      // Added to 2^54 first, each 1 is lost to rounding, as in short chains.
      {x, " + 1", 16, " - (POWER(2, 54) + 0.5)", "0"},
      {"0.1", " + 0.1", 39, "", "4"},
      {"1", " - 0.25", 40, "", "-9"},
      // Integers near 2^63 (X = 999999999999999999 * 9; literals of more
      // than 18 digits are read as doubles) stay exact while every partial
      // result fits in 64 bits: X taken off again leaves the small rest
      // exactly. Past 64 bits the sum goes on in doubles, which lose it.
      {"999999999999999999 * 9", " + 100000000000000000 - 100000000000000000", 20, " + 1 - 999999999999999999 * 9", "1"},
      {"-999999999999999999 * 9", " - 100000000000000000 + 100000000000000000", 20, " - 1 + 999999999999999999 * 9", "-1"},
      {"999999999999999999 * 9", " + 100000000000000000", 2, " - 200000000000000000 + 7 - 999999999999999999 * 9 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0", "7"},
      {"999999999999999999 * 9", " + 100000000000000000", 3, " - 300000000000000000 + 7 - 999999999999999999 * 9 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0", "0"},
      // A NULL anywhere makes it NULL.
      {"1", " + 1", 30, " + NULL", ""},
      {"NULL", " + 1", 30, "", ""},
      {"1", " + 1", 10, " - NULL + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1", ""},
      // Dates: a date plus days is a date; date - date is a number of days.
      {"TO_CHAR(DATE '2024-01-31'", " + 1", 20, ", 'YYYY-MM-DD')", "2024-02-20"},
      {d.c_str(), " + 1", 20, " - DATE '2024-01-31'", "20"},
      {d.c_str(), " + 1", 20, " - DATE '2024-01-31' + 0.5 + 0.5 + 0.5 + 0.5", "22"},
      {d.c_str(), " + 1", 20, " - DATE '2024-01-31' - 10000000", "-9999980"},  // a number no date could be
      {"1", " + 1", 20, " + DATE '2024-01-31' - DATE '2024-01-31'", "21"},
      {"DATE '9999-12-20'", " + 1", 20, " - 20 - DATE '9999-12-20'",
       "ERROR: ORA-01841: (full) year must be between -4712 and +9999, and not be 0"},
  };
  for (const SumCase& c : cases) {
    std::string steps;
    for (int i = 0; i < c.times; ++i) steps += c.steps;
    steps += c.tail;
    const std::string sum = c.first + steps;
    EXPECT_EQ(Value("SELECT " + sum + " FROM DUAL"), c.expected) << sum;
    // The same operands as short chains, each taking the one before as its
    // first operand; the TO_CHAR case wraps its sum and is left out.
    if (std::string(c.first).rfind("TO_CHAR", 0) == 0) continue;
    std::vector<std::string> ops = Steps(steps);
    std::string shortChains = c.first;
    for (size_t i = 0; i < ops.size(); i += 10) {
      std::string group = "(" + shortChains;
      for (size_t j = i; j < std::min(ops.size(), i + 10); ++j) group += ops[j];
      shortChains = group + ")";
    }
    EXPECT_EQ(Value("SELECT " + shortChains + " FROM DUAL"), c.expected) << shortChains;
  }
}


// A chain of `terms` terms, each with a constant of its own: every term
// `term` with {k} written as 1000 times its place (1000, 2000, ...), except
// the one in the middle and the last, when the case names them.
struct DistinctChain {
  const char* op;
  const char* term;
  const char* middle;  //!< nullptr: the usual term
  const char* last;
  const char* values;  //!< T, F or N for the rows of T_TRES, by ID
};

std::string DistinctChainText(const DistinctChain& c, int terms) {
  std::string text;
  for (int i = 0; i < terms; ++i) {
    std::string t = i == terms / 2 && c.middle ? c.middle : i == terms - 1 && c.last ? c.last : c.term;
    for (size_t at; (at = t.find("{k}")) != std::string::npos;) t.replace(at, 3, std::to_string(1000 * (i + 1)));
    text += (i ? c.op : "") + t;
  }
  return text;
}

// Three-valued answers of chains whose terms each have their own constant,
// NULL on the column's side (row 3) and among the constants, at the lengths
// around the open prefix and past it. The rows of T_TRES are (ID, V): (1, 1),
// (2, 2), (3, NULL), (4, 40).
TEST_F(StatementChains, ChainsOfDistinctConstantsGiveOraclesThreeValuedAnswer) {
  for (const char* sql : {"CREATE TABLE KAVRO.T_TRES (ID NUMBER, V NUMBER)", "INSERT INTO KAVRO.T_TRES VALUES (1, 1)",
                          "INSERT INTO KAVRO.T_TRES VALUES (2, 2)", "INSERT INTO KAVRO.T_TRES VALUES (3, NULL)",
                          "INSERT INTO KAVRO.T_TRES VALUES (4, 40)"})
    session->Execute(sql);
  const std::vector<DistinctChain> cases = {
      // OR'd equalities of the column: a list.
      {" OR ", "V = {k}", nullptr, "V = 1", "TFNF"},
      {" OR ", "V = {k}", "V = NULL", "V = 1", "TNNN"},
      {" OR ", "{k} = V", nullptr, "40 = V", "FFNT"},
      {" OR ", "V = -{k}", "ID = 3", "V = 2", "FTTF"},
      // AND'd inequalities of the column: a NOT IN list.
      {" AND ", "V <> {k}", nullptr, "V <> 2", "TFNT"},
      {" AND ", "V <> {k}", "V <> NULL", "V <> 2", "NFNN"},
      {" AND ", "V <> -{k}", "ID <> 3", "V <> 1", "FTFT"},
      // A column on both sides of each term.
      {" AND ", "V <> ID + {k}", nullptr, "V <> ID + 0", "FFNT"},
      {" OR ", "V = ID + {k}", nullptr, "V = ID * 10", "FFNT"},
      {" AND ", "V + 0 > -{k}", "V <> NULL", nullptr, "NNNN"},
  };
  for (int terms : {3, 31, 32, 33, 34, 1000, 10000})
    for (const DistinctChain& c : cases) {
      const std::string chain = DistinctChainText(c, terms);
      std::string ids;  // the rows the condition holds for
      for (size_t i = 0; i < 4; ++i)
        if (c.values[i] == 'T') ids += (ids.empty() ? "" : ",") + std::to_string(i + 1);
      const std::string where = std::to_string(terms) + " terms of " + c.term;
      EXPECT_EQ(Value("SELECT LISTAGG(CASE WHEN " + chain + " THEN 'T' WHEN NOT (" + chain +
                      ") THEN 'F' ELSE 'N' END, '') WITHIN GROUP (ORDER BY ID) FROM KAVRO.T_TRES"),
                c.values)
          << where;
      EXPECT_EQ(Value("SELECT LISTAGG(ID, ',') WITHIN GROUP (ORDER BY ID) FROM KAVRO.T_TRES WHERE " + chain), ids) << where;
    }
}

// Which rows the engine reads for a condition: T_CHAVE holds 2,000 rows
// (ID = K = V = 1 to 2,000), indexed on K; KAVRO.VISTA counts the rows it is
// asked about, and stands first in each condition, so it sees every row the
// engine reads: the rows of the keys when the engine searches the index, all
// 2,000 when it reads the table through.
class ChainPlans : public StatementChains {
 protected:
  void SetUp() override {
    StatementChains::SetUp();
    server->RegisterRoutine(oradb::Routine{.name = "KAVRO.VISTA", .resultType = oradb::ColumnType::Integer, .minArgs = 1, .maxArgs = 1,
                                           .fn = [this](oradb::RoutineContext&, const std::vector<core::Variant>&) {
                                             ++seen;
                                             return core::Variant(1);
                                           }});
    for (const char* sql : {"CREATE TABLE KAVRO.T_CHAVE (ID NUMBER, K NUMBER, V NUMBER)",
                            "INSERT INTO KAVRO.T_CHAVE SELECT LEVEL, LEVEL, LEVEL FROM DUAL CONNECT BY LEVEL <= 2000",
                            "CREATE INDEX KAVRO.I_CHAVE_K ON KAVRO.T_CHAVE (K)"})
      session->Execute(sql);
  }
  //! The rows the engine read for the condition, and how many it counted.
  std::pair<long, std::string> Read(const std::string& condition) {
    seen = 0;
    const std::string count = Value("SELECT COUNT(*) FROM KAVRO.T_CHAVE WHERE KAVRO.VISTA(ID) = 1 AND " + condition);
    return {seen, count};
  }
  long seen = 0;
};

// A condition of 40 terms (VISTA first): every term `V + 0 > -i`, which no
// index serves, but the probe at `at` (counted from 1).
std::string FortyTerms(int at, const std::string& probe) {
  std::string text;
  for (int i = 2; i <= 40; ++i) text += (i > 2 ? " AND " : "") + (i == at ? probe : "V + 0 > -" + std::to_string(i));
  return text;
}

// The first 32 terms stand where the engine sees them: an equality the
// engine can search the index with, whatever its constant's form, is used
// as the 31st and the 32nd term, not as the 33rd (one term for the engine
// with the rest). An equality or a range of an indexed column with a
// constant is used wherever it stands.
TEST_F(ChainPlans, TheFirst32TermsAndTheIndexTermsPastThemAreWhereTheEngineSeesThem) {
  struct Probe {
    int at;
    const char* term;
    long seen;
    const char* count;
  };
  const std::vector<Probe> probes = {
      {31, "K = 1499 + 1", 1, "1"},  {32, "K = 1499 + 1", 1, "1"},     {33, "K = 1499 + 1", 2000, "1"},
      {31, "K = 1500", 1, "1"},      {32, "K = 1500", 1, "1"},         {33, "K = 1500", 1, "1"},
      {40, "K = 1500", 1, "1"},      {40, "1500 = K", 1, "1"},         {36, "K >= 1991", 10, "10"},
      {36, "K < 11", 10, "10"},      {36, "1991 <= K", 10, "10"},      {36, "11 > K", 10, "10"},
      {36, "K <> 1500", 2000, "1999"},
  };
  for (const Probe& p : probes)
    EXPECT_EQ(Read(FortyTerms(p.at, p.term)), std::make_pair(p.seen, std::string(p.count))) << p.term << " as term " << p.at << " of 40";
}

// Equalities of the indexed column joined by OR search the index as an IN
// list does, whatever their number; the same with a NULL among them.
TEST_F(ChainPlans, OrdEqualitiesOfAnIndexedColumnSearchTheIndexAsAList) {
  for (int keys : {2, 40, 1000}) {
    std::string ors, list;
    for (int k = 1; k <= keys; ++k) {
      ors += (k > 1 ? " OR K = " : "K = ") + std::to_string(k * 2);
      list += (k > 1 ? ", " : "") + std::to_string(k * 2);
    }
    const std::string expected = std::to_string(std::min(keys, 1000));
    EXPECT_EQ(Read("(" + ors + ")"), std::make_pair(static_cast<long>(keys), expected)) << keys << " keys";
    EXPECT_EQ(Read("(" + ors + " OR K = NULL)"), std::make_pair(static_cast<long>(keys), expected)) << keys << " keys and NULL";
    EXPECT_EQ(Read("K IN (" + list + ")"), std::make_pair(static_cast<long>(keys), expected)) << keys << " keys as IN";
  }
}

}  // namespace
