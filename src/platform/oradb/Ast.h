// Syntax tree of the Oracle SQL and PL/SQL subset, as the parser builds it and
// the translator and block interpreter read it. Plain data; not thread-safe
// for writes, shared read-only once built.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/oradb/Session.h"

namespace oradb::ast {

struct Select;
struct Expr;
using ExprP = std::shared_ptr<Expr>;
using SelectP = std::shared_ptr<Select>;

enum class EK : unsigned char {
  Number,     //!< text = literal
  String,     //!< text = value ('' becomes Null)
  Null,
  Bind,       //!< text = name upper-cased
  Name,       //!< names = identifier chain; outer = followed by (+)
  Star,       //!< names = qualifier chain (empty for *)
  Unary,      //!< text = "-", "+", "NOT", "PRIOR"; args[0]
  Binary,     //!< text = operator (+ * / || = <> < > <= >= AND OR); args[0..1], or for a flat chain of
              //!< AND, OR, || or + and - every operand (+: text2 holds + or - for each operand after the first)
  Func,       //!< text = name chain joined by '.', upper-cased; args; distinct; star (COUNT(*)); over
  Case,       //!< args: [operand?] when, then, ..., [else]; hasOperand, hasElse
  Subquery,   //!< sub
  Exists,     //!< sub
  In,         //!< args[0] IN (args[1..]) or sub; negated
  Between,    //!< args[0] BETWEEN args[1] AND args[2]; negated
  Like,       //!< args[0] LIKE args[1] [ESCAPE args[2]]; negated
  IsNull,     //!< args[0] IS [NOT] NULL; negated
  Pseudo,     //!< text = SYSDATE, USER, ROWNUM, LEVEL, ROWID, SQLCODE, SQLERRM, TRUE, FALSE,
              //!< CONNECT_BY_ISLEAF, CONNECT_BY_ISCYCLE, CONNECT_BY_ROOT (the last three refused)
  SeqRef,     //!< names = sequence chain; text = NEXTVAL / CURRVAL
  List,       //!< (a, b, ...) row value
  Cast,       //!< CAST(args[0] AS typeName)
  Quantified, //!< args[0] op ANY/ALL (sub); text = op, text2 = ANY/ALL
};

struct OrderItem {
  ExprP expr;
  bool desc = false;
  int nulls = 0;  //!< 0 default, 1 NULLS FIRST, 2 NULLS LAST
};

struct Over {
  std::vector<ExprP> partition;
  std::vector<OrderItem> order;
  std::string frame;  //!< ROWS/RANGE clause as written (passed through)
};

struct TypeSpec {
  std::string name;       //!< NUMBER, VARCHAR2, DATE, ... upper-cased
  int size = 0, precision = 0, scale = 0;
  bool hasPrecision = false;
  std::vector<std::string> refChain;  //!< for x%TYPE / x%ROWTYPE: the chain
  bool isType = false, isRowType = false;
};

//! The parts of an expression that few nodes have.
struct ExprRare {
  std::string text2;
  std::vector<OrderItem> withinGroup;  //!< LISTAGG(...) WITHIN GROUP (ORDER BY ...)
  TypeSpec castType;
};

//! A node of an expression. A long condition has several a term, so the parts
//! few nodes have are kept apart (rare), made when one is first written:
//! a node takes about half the memory it would with them inline.
struct Expr {
  std::string text;
  std::vector<std::string> names;
  std::vector<ExprP> args;
  SelectP sub;
  std::shared_ptr<Over> over;
  std::shared_ptr<ExprRare> rare;
  int height = 1;  //!< levels of the tree from here down, subqueries included
  EK kind;
  bool negated = false, outer = false, distinct = false, star = false;
  bool hasOperand = false, hasElse = false;
  explicit Expr(EK k) : kind(k) {}

  const std::string& Text2() const { return rare ? rare->text2 : NoneRare().text2; }
  const std::vector<OrderItem>& WithinGroup() const { return rare ? rare->withinGroup : NoneRare().withinGroup; }
  const TypeSpec& CastType() const { return rare ? rare->castType : NoneRare().castType; }
  //! The rare parts, to be written.
  ExprRare& Rare() {
    if (!rare) rare = std::make_shared<ExprRare>();
    return *rare;
  }

 private:
  static const ExprRare& NoneRare() {
    static const ExprRare none;
    return none;
  }
};

struct TableRef {
  enum Kind : unsigned char { Table, Subquery, Join } kind = Table;
  std::vector<std::string> names;  //!< schema, table
  std::string alias;               //!< upper-cased (or as quoted)
  SelectP sub;
  // Join: left JOIN right ON cond
  std::shared_ptr<TableRef> left, right;
  std::string joinType;  //!< INNER, LEFT, RIGHT, FULL, CROSS
  ExprP on;
  std::vector<std::string> usingCols;
  int height = 1;  //!< levels of the tree from here down
};
using TableRefP = std::shared_ptr<TableRef>;

struct SelectItem {
  ExprP expr;           //!< null for a star item
  std::string alias;    //!< as written (quoted keeps case, else upper)
  bool star = false;
  std::vector<std::string> starQualifier;
  std::string source;   //!< the item's text as written
};

struct Select {
  bool distinct = false;
  std::vector<SelectItem> items;
  std::vector<TableRefP> from;
  ExprP where, startWith, connectBy, having;
  bool nocycle = false;
  std::vector<ExprP> groupBy;
  std::vector<OrderItem> orderBy;
  bool orderSiblings = false;
  // Set operations: this op next ...; orderBy of the head applies to the whole.
  std::string setOp;  //!< UNION, UNION ALL, MINUS, INTERSECT
  SelectP next;
  bool forUpdate = false;
  std::vector<std::pair<std::string, SelectP>> with;  //!< WITH name AS (select)
  std::vector<std::vector<std::string>> into;  //!< PL/SQL SELECT ... INTO targets (chains)
  bool parenthesized = false;
  int height = 1;  //!< levels of the tree from here down (the set operation's chain included)

  Select() = default;
  Select(const Select&) = default;
  Select& operator=(const Select&) = default;
  //! Unlinks the set operation's chain member by member, never down the stack.
  ~Select() {
    SelectP member = std::move(next);
    while (member && member.use_count() == 1) member = std::move(member->next);
  }
};

struct ColumnDef {
  std::string name;
  TypeSpec type;
  ExprP defaultValue;
  bool notNull = false, primaryKey = false, unique = false;
  std::string constraintName;
};

struct TableConstraint {
  std::string name;
  std::string kind;  //!< PRIMARY, UNIQUE, CHECK, FOREIGN
  std::vector<std::string> columns;
};

// ---- Statements -------------------------------------------------------------

enum class SK : unsigned char {
  Select, Insert, Update, Delete, Merge,
  CreateTable, CreateView, CreateSequence, CreateIndex, Drop, Truncate, Comment, AlterSession,
  LockTable, SetRole, Commit, Rollback, Savepoint, Block, CreateTrigger, AlterTable, CreatePackage,
  // PL/SQL only
  Assign, If, ForQuery, ForRange, While, Loop, Exit, Call, Null, Raise, RaiseAppError, Return, ExecuteImmediate,
  OpenCursor, FetchCursor, CloseCursor,
};

struct Stmt;
using StmtP = std::shared_ptr<Stmt>;

struct SetClause {
  std::vector<std::string> columns;  //!< one, or several for (a, b) = (subquery)
  ExprP value;
};

struct VarDecl {
  std::string name;
  TypeSpec type;
  ExprP init;
  bool constant = false;
  SelectP cursor;  //!< CURSOR name IS select
  bool isException = false;
};

struct Handler {
  std::vector<std::string> names;  //!< NO_DATA_FOUND, TOO_MANY_ROWS, OTHERS, DUP_VAL_ON_INDEX, user exceptions
  std::vector<StmtP> body;
};

//! A procedure of a package (CREATE PACKAGE [BODY]): its IN parameters
//! (name and type as written) and, in a body, its declarations and block as
//! written after IS / AS, through its END.
struct ProcedureDef {
  std::string name;
  std::vector<std::pair<std::string, std::string>> params;
  std::string body;
};

struct Stmt {
  SK kind;
  std::string text;  //!< statement text as written (DDL, errors)
  // DML / queries
  SelectP select;
  std::vector<std::string> table;  //!< target chain
  std::string alias;
  std::vector<std::string> columns;  //!< INSERT column list, index columns, lock tables
  std::vector<ExprP> values;         //!< INSERT VALUES, call args, RAISE_APPLICATION_ERROR args
  std::vector<SetClause> sets;
  ExprP where;
  std::vector<std::vector<std::string>> returningInto;
  std::vector<ExprP> returning;
  // DDL
  std::vector<ColumnDef> columnDefs;
  std::vector<TableConstraint> constraints;
  bool temporary = false, onCommitDelete = true, unique = false, orReplace = false, nowait = false;
  std::string tablespace, objectKind, name2;
  long long seqStart = 1, seqIncrement = 1;
  std::vector<std::string> viewColumns;
  // PL/SQL
  std::vector<VarDecl> decls;
  std::vector<StmtP> body;
  std::vector<Handler> handlers;
  std::vector<std::vector<std::string>> target;  //!< assignment / INTO targets (chain; a bind is ":NAME")
  ExprP cond;                              //!< IF / WHILE / EXIT WHEN
  std::vector<std::pair<ExprP, std::vector<StmtP>>> branches;  //!< IF/ELSIF branches
  std::vector<StmtP> elseBody;
  std::string loopVar;
  bool reverse = false;
  ExprP low, high;
  std::string label;
  // CREATE TRIGGER: timing in objectKind (BEFORE / AFTER), events (INSERT,
  // UPDATE, DELETE), UPDATE OF columns in columns, WHEN condition in cond, the
  // body block in body[0]. ALTER TABLE: objectKind ADD or MODIFY, columnDefs
  // (a MODIFY entry's type name is empty when only its default or nullability
  // changes; hasDefault / nullability tell what it sets).
  std::vector<std::string> events;
  bool forEachRow = false;
  std::vector<bool> setsDefault;
  std::vector<int> setsNull;  //!< MODIFY: 1 = NULL, 2 = NOT NULL, 0 = unchanged
  // CREATE PACKAGE [BODY] name2: objectKind SPEC or BODY, its procedures.
  std::vector<ProcedureDef> procedures;
};

}  // namespace oradb::ast
