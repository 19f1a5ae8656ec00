// Parser of the Oracle SQL and PL/SQL subset: statement text to a syntax tree.
//
// Recursive descent over the tokens of Lexer.h. A syntax error raises
// core::EDatabaseError with an Oracle-style text (ORA-00900 .. ORA-00936,
// PLS-00103 for blocks). A statement nested deeper than kMaxNesting levels
// (parentheses, subqueries, CASE, blocks, the members of a UNION / MINUS /
// INTERSECT chain or the tables of a join, counted as they are read) raises
// ORA-03095 instead of being followed down the stack. A flat chain of one
// operator (AND, OR, + and -, ||) is one level whatever its length; the
// operands of a statement's chains are bounded by kMaxChainOperands.
// Stateless between calls; thread-safe.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/oradb/Ast.h"

namespace oradb {

//! The deepest nesting, and the tallest tree, a statement may have.
constexpr int kMaxNesting = 128;
//! The most operands the chains of AND, OR, +, - and || of one statement
//! hold together (each chain's first not counted); past it, ORA-03095.
constexpr size_t kMaxChainOperands = 250000;
//! Raises ORA-03095 (expression level too deep) naming kMaxNesting.
[[noreturn]] void RaiseTooDeep();

//! One level of nesting for as long as it lives, counted in depth; past
//! limit levels, ORA-03095. The reader and the translator walk a statement's
//! tree down the stack each under its own count.
class NestingGuard {
 public:
  NestingGuard(int& depth, int limit) : depth_(depth) {
    if (depth_ >= limit) RaiseTooDeep();
    ++depth_;
  }
  ~NestingGuard() { --depth_; }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;

 private:
  int& depth_;
};

//! One statement: a query, DML, DDL, session statement or an anonymous block.
//! A trailing ";" (or "/") is accepted.
ast::StmtP ParseStatement(std::string_view sql);

}  // namespace oradb
