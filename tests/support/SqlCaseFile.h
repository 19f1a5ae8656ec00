// SQL case files (*.test) run against a fresh database of the schema each
// (db/, opened with schema::AbreServidor), in the manner of SQL logic tests:
//
//   statement ok | statement error <text the error must contain>
//   <SQL, up to a blank line>
//
//   query [columns]
//   <SQL>
//   ----
//   <expected rows, values tab-separated; with "columns" the first line is
//    the result's columns as NAME:Type>
//
// Directives: "session <name>" switches to (or opens) a named session;
// "api start|commit|rollback" calls the session's transaction operations;
// "clock <dd/mm/yyyy hh24:mi:ss>" fixes the server clock; "bind <NAME> <value>"
// (value "null", a number, 'quoted text' or text) binds a value for the next statement
// only; "#" lines are comments.

#pragma once

#include <string>
#include <vector>

namespace testsupport {

//! Runs one case file; each case that fails is a GoogleTest failure naming
//! its file and line.
void RunSqlCaseFile(const std::string& path);
//! The names (without ".test") of the case files of folder, sorted.
std::vector<std::string> SqlCaseNames(const std::string& folder);

}  // namespace testsupport
