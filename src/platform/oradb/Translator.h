// Translation of the Oracle dialect's syntax tree into SQLite statements.
//
// The translator resolves names against the Server's catalog (schema-qualified
// tables, columns, sequences, routines), rewrites Oracle constructs ((+) outer
// joins, CONNECT BY, ROWNUM, MINUS, DECODE, '' as NULL, date arithmetic) and
// types every result column. Bind markers and PL/SQL variables become numbered
// SQLite parameters described by ParamRef. Errors raise core::EDatabaseError
// (ORA-00942, ORA-00904, ORA-02289 ...). Not thread-safe: the Server calls it
// under its catalog lock.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/oradb/Ast.h"
#include "platform/oradb/Catalog.h"

namespace oradb {

//! What fills SQLite parameter ?N (N = index + 1).
struct ParamRef {
  bool isVar = false;               //!< a PL/SQL variable (chain) rather than a bind (name)
  std::string name;                 //!< bind name, upper case, without colon
  std::vector<std::string> chain;   //!< variable chain (rec.field)
  ColumnType target = ColumnType::Unknown;  //!< a text value is converted to this type when bound
  //! A bind written straight into a column is checked against it when bound
  //! (as ora_fit does in SQL): 'S' text of at most fitSize characters, 'N' a
  //! number of fitSize digits rounded to fitScale; fitColumn names the column.
  char fit = 0;
  int fitSize = 0, fitScale = 0;
  //! For 'N': 10^fitScale and 10^(fitSize - fitScale), the bound a rounded
  //! value stays under, worked out once for every row the statement binds.
  double fitScalePower = 1, fitLimit = 0;
  std::string fitColumn;
};

struct Translated;

//! How a DML statement on a table with row triggers runs: the rows query
//! gives, for each row the statement changes, [rowid,] the old values and/or
//! the new values of every column of the table (with the statement's
//! parameters); each row is then written by writeSql (?1..?n the new values,
//! ?n+1 the rowid for UPDATE; ?1 the rowid for DELETE) between the BEFORE and
//! AFTER triggers.
struct TriggerPlan {
  char event = 'I';                            //!< I, U or D
  std::vector<TriggerInfoP> triggers;          //!< the table's triggers on this event
  std::vector<std::string> setColumns;         //!< UPDATE: the columns the statement sets
  std::shared_ptr<const Translated> rows;
  std::string writeSql;
};

struct Translated {
  enum Kind : unsigned char { Query, Dml, Noop } kind = Query;
  std::string sql;
  std::vector<ParamRef> params;
  std::vector<Column> columns;     //!< result columns of a query
  ast::SK stmtKind = ast::SK::Select;
  TableInfoP target;               //!< DML target table (error texts)
  int generation = 0;
  std::shared_ptr<const TriggerPlan> triggers;  //!< set when row triggers fire on the statement
  bool locksRows = false;          //!< SELECT ... FOR UPDATE: takes the write lock inside a transaction
};

//! PL/SQL variables visible to embedded SQL.
class VarScope {
 public:
  virtual ~VarScope() = default;
  //! True when chain names a variable (or a field of a record variable); sets its type.
  virtual bool Lookup(const std::vector<std::string>& chain, Column* type) = 0;
};

//! What the translator writes where the further terms of a long condition
//! become one term for the engine (one call over their tree): a statement
//! holding it is prepared and run with the engine's constants left in place
//! (SessionImpl::Statement).
constexpr std::string_view kChainCall = "ora_cond(";

//! Translates a query, DML statement or expression. vars may be null (plain SQL).
Translated TranslateStatement(const ast::Stmt& stmt, Catalog& catalog, VarScope* vars);
Translated TranslateSelect(const ast::Select& select, Catalog& catalog, VarScope* vars);
//! "SELECT <expr>" (optionally "WHERE" condition form) for the block interpreter.
Translated TranslateExpression(const ast::Expr& expr, Catalog& catalog, VarScope* vars, bool asCondition);
//! SQLite text of a DEFAULT expression (constant: no columns, no binds).
std::string TranslateDefault(const ast::Expr& expr, Catalog& catalog);

//! name as a quoted SQLite identifier ("A""B" for A"B): every name the
//! translator emits is quoted, so schema-qualified names keep their dot.
std::string QuoteIdent(const std::string& name);

}  // namespace oradb
