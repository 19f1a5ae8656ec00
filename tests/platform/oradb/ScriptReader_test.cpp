// How script text is cut into statements (oradb::ReadStatements): the rule
// every shell of the stand-in and the schema scripts follow.
#include "platform/oradb/ScriptReader.h"

#include <gtest/gtest.h>

namespace {

using Statements = std::vector<std::string>;

// Feeds whole scripts to oradb::ReadStatements and compares the list of statements. A semicolon
// cuts only as the last thing on its line, with spaces, a carriage return or a comment allowed
// after it, and not inside quotes or comments; so two SELECTs on one line stay one statement.
// Anonymous blocks and CREATE of a trigger, procedure, function or package run on to a line
// holding just a slash, which also ends plain SQL.
TEST(ScriptReader, CutsStatementsAtALinesSemicolonAndBlocksAtASlashLine) {
  struct Caso {
    const char* script;
    // Plain statements lose their closing semicolon, while blocks keep the one after END and lose
    // the slash.
    Statements esperado;
  } casos[] = {
      {"SELECT 1 FROM DUAL;\nSELECT 2\nFROM DUAL;\n", {"SELECT 1 FROM DUAL", "SELECT 2\nFROM DUAL"}},
      {"SELECT 1 FROM DUAL;   \r\n", {"SELECT 1 FROM DUAL"}},
      {"SELECT 1 FROM DUAL; -- note; more\n", {"SELECT 1 FROM DUAL"}},
      {"SELECT 1 FROM DUAL; SELECT 2 FROM DUAL;\n", {"SELECT 1 FROM DUAL; SELECT 2 FROM DUAL"}},
      {"SELECT ';' FROM DUAL -- x;\n;\n", {"SELECT ';' FROM DUAL -- x;"}},
      {"SELECT 'a;\nb;' FROM DUAL;\n", {"SELECT 'a;\nb;' FROM DUAL"}},
      {"SELECT 1 /* a;\n; */ FROM DUAL;\n", {"SELECT 1 /* a;\n; */ FROM DUAL"}},
      {"SELECT \"X;\" FROM T;\n", {"SELECT \"X;\" FROM T"}},
      {"DECLARE\n  n NUMBER;\nBEGIN\n  n := 1;\nEND;\n/\nSELECT 1 FROM DUAL;\n",
       {"DECLARE\n  n NUMBER;\nBEGIN\n  n := 1;\nEND;", "SELECT 1 FROM DUAL"}},
      {"begin null; end;\n/\n", {"begin null; end;"}},
      {"-- first a comment\nBEGIN\n  NULL;\nEND;\n  /  \n", {"-- first a comment\nBEGIN\n  NULL;\nEND;"}},
      {"CREATE TRIGGER T BEFORE INSERT ON X FOR EACH ROW\nBEGIN\n  NULL;\nEND;\n/\n",
       {"CREATE TRIGGER T BEFORE INSERT ON X FOR EACH ROW\nBEGIN\n  NULL;\nEND;"}},
      {"create or replace\nprocedure P IS\nBEGIN\n  NULL;\nEND;\n/\n", {"create or replace\nprocedure P IS\nBEGIN\n  NULL;\nEND;"}},
      {"CREATE OR REPLACE FUNCTION F RETURN NUMBER IS\nBEGIN\n  RETURN 1;\nEND;\n/\n",
       {"CREATE OR REPLACE FUNCTION F RETURN NUMBER IS\nBEGIN\n  RETURN 1;\nEND;"}},
      {"CREATE OR REPLACE PACKAGE BODY K IS\nEND;\n/\nCREATE PACKAGE K2 IS\nEND;\n/\n",
       {"CREATE OR REPLACE PACKAGE BODY K IS\nEND;", "CREATE PACKAGE K2 IS\nEND;"}},
      {"CREATE TABLE T (N NUMBER);\nCREATE VIEW V AS SELECT 1 N FROM DUAL;\n",
       {"CREATE TABLE T (N NUMBER)", "CREATE VIEW V AS SELECT 1 N FROM DUAL"}},
      {"SELECT 1 FROM DUAL\n/\n", {"SELECT 1 FROM DUAL"}},
      {"SELECT 10 / 2\nFROM DUAL;\n", {"SELECT 10 / 2\nFROM DUAL"}},
      {"SELECT '\n/\n' FROM DUAL;\n", {"SELECT '\n/\n' FROM DUAL"}},
      {"BEGIN\n  NULL;\nEND;", {"BEGIN\n  NULL;\nEND;"}},
      {"\n;\n/\n  \n", {}},
  };
  // Text left unterminated at the end still counts as a statement, but blank lines and lone
  // terminators yield none.
  for (const auto& c : casos) EXPECT_EQ(oradb::ReadStatements(c.script), c.esperado) << c.script;
}

// A shell hands each statement over as soon as its last line is read.
TEST(ScriptReader, AStatementIsReadyAtItsLastLine) {
  // One reader serves both statements, so it must start afresh after handing one over.
  oradb::ScriptReader r;
  EXPECT_FALSE(r.Line("SELECT 1"));
  EXPECT_EQ(r.Line("FROM DUAL;"), std::optional<std::string>("SELECT 1\nFROM DUAL"));
  // BEGIN switches the reader to block mode: the semicolons on the next two lines, which would end
  // a SELECT, return nothing.
  EXPECT_FALSE(r.Line("BEGIN"));
  EXPECT_FALSE(r.Line("  NULL;"));
  EXPECT_FALSE(r.Line("END;"));
  EXPECT_EQ(r.Line("/"), std::optional<std::string>("BEGIN\n  NULL;\nEND;"));
  // The slash already handed the block over, so nothing is pending.
  EXPECT_FALSE(r.Finish());
}

}  // namespace
