/*
 * Loads a case file into lines and walks them once from top to bottom, choosing an action by how
 * each line begins. The database, its sessions, the clock and the pending binds carry over between
 * directives, so a case can depend on those above it. A mismatch is recorded as a test failure and
 * the walk goes on, so one run can report several.
 */
#include "support/SqlCaseFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/core/Exceptions.h"
#include "platform/oradb/Display.h"
#include "platform/oradb/OraFormat.h"
#include "platform/oradb/Session.h"
#include "schema/Esquema.h"
#include "support/StandInDb.h"

namespace testsupport {

namespace {

// The end index is inclusive, hence the + 1: for "  ab " b is 2 and e is 3, so two characters are
// kept.
std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

}  // namespace

void RunSqlCaseFile(const std::string& path) {
  auto server = schema::AbreServidor(OpcoesBancoNovo());
  // Declared after server, so the sessions are destroyed before it. Entries are not removed during
  // the run, which keeps the raw session pointer below valid.
  std::map<std::string, std::unique_ptr<oradb::Session>> sessions;
  sessions["default"] = server->OpenSession(schema::kEsquemaPadrao);
  oradb::Session* session = sessions["default"].get();

  std::ifstream in(path);
  // ASSERT_TRUE returns from the function on failure, which GoogleTest allows only where the
  // return type is void.
  ASSERT_TRUE(in) << path;
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) {
    // Files with CRLF line ends would otherwise leave a carriage return in the expected rows and
    // spoil the comparison.
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  size_t i = 0;
  oradb::Binds binds;
  // Advances the shared index i and leaves it on the line that ended the SQL. A line starting with
  // "#" inside the SQL is passed on as part of it. Only queries stop at "----", which must stand
  // alone without surrounding spaces.
  auto readSql = [&](bool stopAtDashes) {
    std::string sql;
    while (i < lines.size() && !Trim(lines[i]).empty() && !(stopAtDashes && lines[i] == "----")) sql += lines[i++] + "\n";
    return sql;
  };
  while (i < lines.size()) {
    std::string head = Trim(lines[i]);
    // Taken before i advances, so failures name the directive's own line, counted from 1.
    size_t lineNo = i + 1;
    ++i;
    if (head.empty() || head[0] == '#') continue;
    std::string where = path + ":" + std::to_string(lineNo);
    if (head.rfind("session ", 0) == 0) {
      std::string name = Trim(head.substr(8));
      // Switching away does not close a session, so its open transaction is still there when a
      // later directive returns to it.
      if (!sessions.count(name)) sessions[name] = server->OpenSession(schema::kEsquemaPadrao);
      session = sessions[name].get();
      continue;
    }
    if (head.rfind("api ", 0) == 0) {
      std::string op = Trim(head.substr(4));
      if (op == "start") session->StartTransaction();
      else if (op == "commit") session->Commit();
      else if (op == "rollback") session->Rollback();
      else ADD_FAILURE() << where << ": unknown api " << op;
      continue;
    }
    if (head.rfind("bind ", 0) == 0) {
      std::string rest = Trim(head.substr(5));
      std::string name = rest.substr(0, rest.find(' '));
      std::string value = rest.find(' ') == std::string::npos ? "" : Trim(rest.substr(rest.find(' ')));
      core::Variant v;
      char* end = nullptr;
      double d = std::strtod(value.c_str(), &end);
      // The order of these tests decides the type: 12 is bound as a number, '12' in quotes as
      // text, and 12a as text because strtod stops before its end.
      if (value == "null") v = core::Variant::Null();
      else if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'') v = core::Variant(value.substr(1, value.size() - 2));
      else if (!value.empty() && end && *end == '\0') v = core::Variant(d);
      else v = core::Variant(value);
      binds.push_back(oradb::Bind{name, v, oradb::ColumnType::Unknown});
      continue;
    }
    if (head.rfind("clock ", 0) == 0) {
      oradb::Nls nls;
      double t = oradb::ToDate(Trim(head.substr(6)), "DD/MM/YYYY HH24:MI:SS", nls, 0);
      server->SetClock([t] { return t; });
      continue;
    }
    if (head.rfind("statement ", 0) == 0) {
      std::string sql = readSql(false);
      std::string expect = Trim(head.substr(10));
      try {
        // Binds serve one statement. A moved-from vector has no guaranteed content, so it is
        // cleared explicitly before the next directives add to it.
        oradb::Binds b = std::move(binds);
        binds.clear();
        session->Execute(sql, b);
        EXPECT_EQ(expect, "ok") << where << ": expected an error\n" << sql;
      } catch (const core::Exception& e) {
        binds.clear();
        // Dropping the five letters of "error" leaves the text to look for: "error ORA-00001"
        // searches for "ORA-00001". A bare "error" leaves an empty text, which matches whatever
        // message was raised.
        if (expect == "ok") ADD_FAILURE() << where << ": " << e.what() << "\n" << sql;
        else EXPECT_NE(std::string(e.what()).find(Trim(expect.substr(5))), std::string::npos) << where << ": got " << e.what();
      }
      continue;
    }
    if (head.rfind("query", 0) == 0) {
      bool withColumns = head.find("columns") != std::string::npos;
      std::string sql = readSql(true);
      std::vector<std::string> expected;
      if (i < lines.size() && lines[i] == "----") {
        ++i;
        while (i < lines.size() && !lines[i].empty()) expected.push_back(lines[i++]);
      }
      std::vector<std::string> actual;
      try {
        oradb::Binds b = std::move(binds);
        binds.clear();
        oradb::Result r = session->Execute(sql, b);
        if (withColumns) {
          std::string c;
          for (size_t k = 0; k < r.columns.size(); ++k) c += (k ? "\t" : "") + oradb::DescribeColumn(r.columns[k]);
          actual.push_back(c);
        }
        for (const auto& row : r.rows) {
          std::string l;
          for (size_t k = 0; k < row.size(); ++k) l += (k ? "\t" : "") + oradb::DisplayValue(row[k], r.columns[k].type, session->State());
          actual.push_back(l);
        }
      } catch (const core::Exception& e) {
        // An error becomes a line of the actual result, so a case can expect it by writing the
        // same "ERROR: " line among its rows.
        actual.push_back(std::string("ERROR: ") + e.what());
      }
      std::string a, x;
      for (auto& l : actual) a += l + "\n";
      for (auto& l : expected) x += l + "\n";
      // Both sides are compared as one text, so row order counts.
      EXPECT_EQ(x, a) << where << "\n" << sql;
      continue;
    }
    ADD_FAILURE() << where << ": unknown directive " << head;
  }
}

std::vector<std::string> SqlCaseNames(const std::string& folder) {
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().extension() == ".test") files.push_back(e.path().stem().string());
  // directory_iterator gives no particular order; sorting makes the list the same on each run.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace testsupport
