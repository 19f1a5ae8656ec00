// Parser of the Oracle SQL and PL/SQL subset: statement text to a syntax tree.
//
// Recursive descent over the tokens of Lexer.h. A syntax error raises
// core::EDatabaseError with an Oracle-style text (ORA-00900 .. ORA-00936,
// PLS-00103 for blocks). A statement nested deeper than kMaxNesting levels
// (parentheses, subqueries, CASE, blocks, or a tree that tall through a chain
// of operators) raises ORA-03095 instead of being followed down the stack.
// Stateless between calls; thread-safe.
#pragma once

#include <string_view>

#include "platform/oradb/Ast.h"

namespace oradb {

//! The deepest nesting, and the tallest tree, a statement may have.
constexpr int kMaxNesting = 128;
//! Raises ORA-03095 (expression level too deep) naming kMaxNesting.
[[noreturn]] void RaiseTooDeep();

//! One statement: a query, DML, DDL, session statement or an anonymous block.
//! A trailing ";" (or "/") is accepted.
ast::StmtP ParseStatement(std::string_view sql);

}  // namespace oradb
