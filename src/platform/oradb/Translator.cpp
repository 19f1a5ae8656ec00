#include "platform/oradb/Translator.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

#include "platform/core/Exceptions.h"
#include "platform/core/Text.h"
#include "platform/oradb/OraFormat.h"
#include "platform/oradb/Parser.h"

namespace oradb {

using namespace ast;

std::string QuoteIdent(const std::string& name) {
  std::string r = "\"";
  for (char c : name) {
    if (c == '"') r += '"';
    r += c;
  }
  r += '"';
  return r;
}

namespace {

[[noreturn]] void Fail(const std::string& msg, int code) { throw core::EDatabaseError(msg, code); }

std::string Joined(const std::vector<std::string>& chain) {
  std::string r;
  for (const auto& c : chain) r += (r.empty() ? "" : ".") + c;
  return r;
}


std::string SqlString(const std::string& s) {
  std::string r = "'";
  for (char c : s) {
    if (c == '\'') r += '\'';
    r += c;
  }
  return r + "'";
}

// Oracle's name of an unaliased expression column: the text upper-cased
// outside quotes, blanks removed.
std::string ExprColumnName(const std::string& src) {
  std::string r;
  bool inQuote = false;
  for (char c : src) {
    if (c == '\'') inQuote = !inQuote;
    if (!inQuote && std::isspace(static_cast<unsigned char>(c))) continue;
    r += inQuote ? c : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  if (r.size() > 30) r = r.substr(0, 30);
  return r;
}

Column Typed(ColumnType t) {
  Column c;
  c.type = t;
  return c;
}

// ---- result typing ----
// Oracle has one NUMBER type: a literal, an arithmetic result and an
// aggregate are NUMBER (fractional). Only a column declared NUMBER(p) or
// NUMBER(p,0) and the counts and positions (ROWNUM, LEVEL, COUNT, LENGTH,
// INSTR ...) are whole. A result with several branches (CASE, DECODE, NVL,
// NVL2, COALESCE, GREATEST, LEAST, a compound query's column) takes the
// widest of them: whole only when every branch is, a text as long as the
// longest branch can give.

constexpr int kTextLimit = 4000;  // VARCHAR2's limit in SQL: the size of a text whose length cannot be told
constexpr int kNumberTextSize = 40;  // a number or date written as text

bool IsNumeric(ColumnType t) { return t == ColumnType::Number || t == ColumnType::Integer; }

// The most characters c can give as text.
int TextSize(const Column& c) {
  if (c.type == ColumnType::String) return c.size > 0 ? c.size : kTextLimit;
  if (c.type == ColumnType::RowId) return 18;
  return kNumberTextSize;
}

// Collects the branches of a result into its description.
class ResultBranches {
 public:
  //! One branch; a NULL literal gives no type, another branch of unknown
  //! type (a bind) makes a text result as long as VARCHAR2 allows.
  void Add(const Column& branch, bool isNullLiteral = false) {
    if (isNullLiteral) return;
    if (branch.type == ColumnType::Unknown) { unknown_ = true; return; }
    if (!any_) {
      result_ = branch;
      result_.name.clear();
      any_ = true;
      return;
    }
    result_.nullable = result_.nullable || branch.nullable;
    if (IsNumeric(result_.type) && IsNumeric(branch.type)) {
      bool whole = result_.type == ColumnType::Integer && branch.type == ColumnType::Integer;
      if (result_.precision != branch.precision || result_.scale != branch.scale) {
        result_.precision = whole ? std::max(result_.precision, branch.precision) : 0;
        result_.scale = 0;
      }
      result_.type = whole ? ColumnType::Integer : ColumnType::Number;
    } else if (result_.type == ColumnType::String && branch.type == ColumnType::Clob) {
      result_ = Typed(ColumnType::Clob);
    } else if (result_.type == ColumnType::String) {
      result_.size = std::max(TextSize(result_), TextSize(branch));
    }
  }
  //! True once a branch with a type was added.
  bool HasType() const { return any_; }
  const Column& Current() const { return result_; }
  Column Result() const {
    Column r = result_;
    if (r.type == ColumnType::String && (unknown_ || r.size <= 0)) r.size = kTextLimit;
    return r;
  }

 private:
  static Column Typed(ColumnType t) { Column c; c.type = t; return c; }
  Column result_;
  bool any_ = false, unknown_ = false;
};

struct Source {
  std::string alias;            //!< alias used in the emitted SQL
  std::vector<Column> cols;
  TableInfoP table;             //!< when a base table or view
  bool hasRowid = false;
  std::string schema, name;     //!< for S.T.C references
  std::string emitAlias;        //!< alias in the emitted SQL when it differs (CONNECT BY rows)
  std::string colPrefix;        //!< prefix of the emitted column names (CONNECT BY rows)
  std::string Emit() const { return emitAlias.empty() ? alias : emitAlias; }
};

struct Scope {
  std::vector<Source> sources;
  Scope* parent = nullptr;
  std::vector<Column> selectAliases;  //!< visible in ORDER BY
  bool orderByContext = false;
  // CONNECT BY
  std::string cbAlias;          //!< alias of the hierarchical source in the outer query
  std::string priorAlias;       //!< alias of the parent row inside the recursive step
  bool inPrior = false;
  bool inRecursive = false;
  bool aggregateAllowed = true;
  // ROWNUM
  std::string rownumSql;              //!< the column that numbers the rows, where a layer numbers them
  const char* rownumRefused = nullptr;  //!< where ROWNUM is read, when it cannot be read there
};

const std::set<std::string>& Aggregates() {
  static const std::set<std::string> a = {"COUNT", "SUM", "AVG", "MIN", "MAX"};
  return a;
}

class Translator {
 public:
  Translator(Catalog& cat, VarScope* vars) : cat_(cat), vars_(vars) {}

  Translated out;

  // The parser bounds a statement's height; the translator's own rewrites add
  // a few levels of their own. Twice the bound is a backstop that keeps any
  // tree, however made, from running the stack out.
  int depth_ = 0;
  struct Nest : NestingGuard {
    explicit Nest(Translator& t) : NestingGuard(t.depth_, 2 * kMaxNesting) {}
  };

  // ---- parameters ----
  // Each place a bind stands gets the conversion of that place: one name
  // compared with a text column and with a number column is bound twice,
  // once as text and once as a number.
  std::string Param(const std::string& bindName, ColumnType target) {
    for (size_t i = 0; i < out.params.size(); ++i) {
      if (!out.params[i].isVar && out.params[i].name == bindName && !out.params[i].fit &&
          out.params[i].target == target)
        return "?" + std::to_string(i + 1);
    }
    ParamRef p;
    p.name = bindName;
    p.target = target;
    out.params.push_back(p);
    return "?" + std::to_string(out.params.size());
  }
  std::string VarParam(const std::vector<std::string>& chain) {
    std::string name = Joined(chain);
    for (size_t i = 0; i < out.params.size(); ++i)
      if (out.params[i].isVar && out.params[i].name == name) return "?" + std::to_string(i + 1);
    ParamRef p;
    p.isVar = true;
    p.name = name;
    p.chain = chain;
    out.params.push_back(p);
    return "?" + std::to_string(out.params.size());
  }

  // ---- tables ----
  TableInfoP Table(const std::vector<std::string>& chain) {
    TableInfoP t = cat_.FindTable(chain);
    if (!t) Fail("ORA-00942: table or view does not exist", 942);
    if (t->broken) Fail("ORA-04063: view \"" + t->schema + "." + t->name + "\" has errors", 4063);
    return t;
  }

  bool IsDual(const std::vector<std::string>& chain) {
    // DUAL is reachable as SYS.DUAL and through each schema (SCHEMA.DUAL, as
    // some statements write it), unless a schema holds a table of that name.
    if (chain.size() == 1) return chain[0] == "DUAL";
    return chain.size() == 2 && chain[1] == "DUAL" && (chain[0] == "SYS" || !cat_.FindTable(chain));
  }

  // ---- expressions ----
  // Finds the source that holds a column reference; returns false when none.
  bool ResolveColumn(const std::vector<std::string>& chain, Scope* scope, const Source** src, int* col, Scope** owner) {
    for (Scope* s = scope; s; s = s->parent) {
      for (const Source& so : s->sources) {
        std::string colName;
        if (chain.size() == 1) colName = core::UpperCase(chain[0]);
        else if (chain.size() == 2 && core::UpperCase(chain[0]) == core::UpperCase(so.alias)) colName = core::UpperCase(chain[1]);
        else if (chain.size() == 3 && so.table && chain[0] == so.schema && chain[1] == so.name) colName = core::UpperCase(chain[2]);
        else continue;
        for (size_t i = 0; i < so.cols.size(); ++i) {
          if (core::UpperCase(so.cols[i].name) == colName) {
            *src = &so;
            *col = static_cast<int>(i);
            *owner = s;
            return true;
          }
        }
      }
    }
    return false;
  }

  // e names a NUMBER column of a table or view in scope (not a select alias,
  // a variable or a routine).
  bool IsStoredNumber(const Expr& e, Scope* scope) {
    if (e.kind != EK::Name || !scope) return false;
    if (scope->orderByContext && e.names.size() == 1)
      for (const Column& c : scope->selectAliases)
        if (core::UpperCase(c.name) == core::UpperCase(e.names[0])) return false;
    const Source* src = nullptr;
    int col = -1;
    Scope* owner = nullptr;
    if (!ResolveColumn(e.names, scope, &src, &col, &owner) || !src->table) return false;
    ColumnType t = src->cols[static_cast<size_t>(col)].type;
    return t == ColumnType::Number || t == ColumnType::Integer;
  }

  bool IsSourceAlias(const std::string& name, Scope* scope) {
    for (Scope* s = scope; s; s = s->parent)
      for (const Source& so : s->sources)
        if (core::UpperCase(so.alias) == core::UpperCase(name)) return true;
    return false;
  }

  std::string SourceAliasFor(const Source& so, Scope* owner) {
    if (owner->inPrior && !owner->priorAlias.empty()) return owner->priorAlias;
    return so.Emit();
  }

  std::string Name(const Expr& e, Scope* scope, Column* type) {
    const auto& chain = e.names;
    // ROWID of a source
    if (chain.size() == 2 && core::UpperCase(chain[1]) == "ROWID" && IsSourceAlias(chain[0], scope)) {
      *type = Typed(ColumnType::RowId);
      return QuoteIdent(chain[0]) + ".rowid";
    }
    if (scope && scope->orderByContext && chain.size() == 1) {
      for (const Column& c : scope->selectAliases) {
        if (core::UpperCase(c.name) == core::UpperCase(chain[0])) {
          *type = c;
          return QuoteIdent(c.name);
        }
      }
    }
    const Source* src = nullptr;
    int col = -1;
    Scope* owner = nullptr;
    if (ResolveColumn(chain, scope, &src, &col, &owner)) {
      *type = src->cols[static_cast<size_t>(col)];
      return QuoteIdent(SourceAliasFor(*src, owner)) + "." + QuoteIdent(src->colPrefix + src->cols[static_cast<size_t>(col)].name);
    }
    if (vars_) {
      Column vt;
      if (vars_->Lookup(chain, &vt)) {
        *type = vt;
        return VarParam(chain);
      }
    }
    int r = cat_.FindRoutine(chain);
    if (r >= 0 && cat_.GetRoutine(r).isFunction) {
      *type = Typed(cat_.GetRoutine(r).resultType);
      return "ora_call(" + SqlString(cat_.GetRoutine(r).name) + ")";
    }
    std::string shown;
    for (const auto& c : chain) shown += (shown.empty() ? "" : ".") + ("\"" + c + "\"");
    Fail("ORA-00904: " + shown + ": invalid identifier", 904);
  }

  // Text of e converted to a date when it is not one already.
  std::string AsDate(const Expr& e, Scope* scope) {
    if (e.kind == EK::Bind) return Param(e.text, ColumnType::Date);
    Column t;
    std::string s = Ex(e, scope, &t);
    if (t.type == ColumnType::Date || t.type == ColumnType::Number || t.type == ColumnType::Integer) return s;
    return "ora_to_date_imp(" + s + ")";
  }

  // A date given where text is expected reads through the session's date
  // format, as Oracle converts it (SUBSTR(d, 1, 5), a DATE written to a
  // VARCHAR2 column); other values are returned as they are.
  std::string AsText(const Expr& e, Scope* scope, Column* type) {
    Column dummy;
    if (!type) type = &dummy;
    std::string s = Ex(e, scope, type);
    if (type->type != ColumnType::Date) return s;
    *type = Typed(ColumnType::String);
    return "ora_to_char(" + s + ", NULL, 'D')";
  }
  // A result of DECODE: once the first result made it text, a date reads as text.
  std::string DecodeResult(const Expr& e, Scope* scope, const ResultBranches& sofar, Column* type) {
    if (sofar.HasType() && sofar.Current().type == ColumnType::String) return AsText(e, scope, type);
    return Ex(e, scope, type);
  }
  // Arguments from `from` on, the first of them read as text.
  std::string TextArgs(const Expr& e, Scope* scope, size_t from = 0) {
    std::string r;
    for (size_t i = from; i < e.args.size(); ++i)
      r += (i > from ? ", " : "") + (i == from ? AsText(*e.args[i], scope, nullptr) : Ex(*e.args[i], scope, nullptr));
    return r;
  }

  std::string Ex(const Expr& e, Scope* scope, Column* type) {
    Nest nest(*this);
    Column dummy;
    if (!type) type = &dummy;
    *type = Column{};
    switch (e.kind) {
      case EK::Number:
        if (!(std::fabs(std::strtod(e.text.c_str(), nullptr)) < 1e126)) Fail("ORA-01426: numeric overflow", 1426);  // past NUMBER's range
        *type = Typed(ColumnType::Number);
        if (e.text.find_first_of(".eE") == std::string::npos && e.text.size() > 18) return e.text + ".0";
        return e.text;
      case EK::String:
        *type = Typed(ColumnType::String);
        type->size = static_cast<int>(e.text.size());
        return SqlString(e.text);
      case EK::Null:
        return "NULL";
      case EK::Bind:
        return Param(e.text, ColumnType::Unknown);
      case EK::Name:
        return Name(e, scope, type);
      case EK::Star:
        Fail("ORA-00936: missing expression", 936);
      case EK::Pseudo:
        return Pseudo(e, scope, type);
      case EK::SeqRef: {
        SequenceInfo* s = cat_.FindSequence(e.names);
        if (!s) Fail("ORA-02289: sequence does not exist", 2289);
        *type = Typed(ColumnType::Integer);
        return std::string(e.text == "NEXTVAL" ? "ora_nextval(" : "ora_currval(") + SqlString(s->name) + ")";
      }
      case EK::Unary: {
        if (e.text == "()") {
          std::string inner = Ex(*e.args[0], scope, type);
          return "(" + inner + ")";
        }
        if (e.text == "PRIOR") {
          if (!scope || scope->priorAlias.empty()) Fail("ORA-00976: Specified pseudocolumn or operator not allowed here.", 976);
          bool was = scope->inPrior;
          scope->inPrior = true;
          std::string r = Ex(*e.args[0], scope, type);
          scope->inPrior = was;
          return r;
        }
        if (e.text == "NOT") {
          *type = Typed(ColumnType::Integer);
          return "NOT (" + Ex(*e.args[0], scope, nullptr) + ")";
        }
        std::string inner = Ex(*e.args[0], scope, type);
        return e.text + "(" + inner + ")";
      }
      case EK::Binary:
        return Binary(e, scope, type);
      case EK::Func:
        return Func(e, scope, type);
      case EK::Case: {
        std::string r = "CASE";
        size_t i = 0;
        if (e.hasOperand) r += " " + Ex(*e.args[i++], scope, nullptr);
        size_t pairsEnd = e.args.size() - (e.hasElse ? 1 : 0);
        ResultBranches result;
        for (; i + 1 < pairsEnd + 1 && i < pairsEnd; i += 2) {
          Column rt;
          r += " WHEN " + Ex(*e.args[i], scope, nullptr) + " THEN " + Ex(*e.args[i + 1], scope, &rt);
          result.Add(rt, e.args[i + 1]->kind == EK::Null);
        }
        if (e.hasElse) {
          Column rt;
          r += " ELSE " + Ex(*e.args.back(), scope, &rt);
          result.Add(rt, e.args.back()->kind == EK::Null);
        }
        *type = result.Result();
        return r + " END";
      }
      case EK::Subquery: {
        Translated saved;
        std::vector<Column> cols;
        std::string sql = SelectSql(*e.sub, scope, &cols);
        if (!cols.empty()) *type = cols[0];
        type->name.clear();
        return "(" + sql + ")";
      }
      case EK::Exists:
        *type = Typed(ColumnType::Integer);
        return "EXISTS (" + SelectSql(*e.sub, scope, nullptr) + ")";
      case EK::In: {
        *type = Typed(ColumnType::Integer);
        Column lt;
        std::string l = Ex(*e.args[0], scope, &lt);
        std::string r = l + (e.negated ? " NOT IN (" : " IN (");
        if (e.sub) {
          r += SelectSql(*e.sub, scope, nullptr);
        } else {
          for (size_t i = 1; i < e.args.size(); ++i) {
            if (i > 1) r += ", ";
            r += Operand(*e.args[i], scope, lt);
          }
        }
        return r + ")";
      }
      case EK::Between: {
        *type = Typed(ColumnType::Integer);
        Column lt;
        std::string l = Ex(*e.args[0], scope, &lt);
        return l + (e.negated ? " NOT BETWEEN " : " BETWEEN ") + Operand(*e.args[1], scope, lt) + " AND " +
               Operand(*e.args[2], scope, lt);
      }
      case EK::Like: {
        *type = Typed(ColumnType::Integer);
        std::string r = Ex(*e.args[0], scope, nullptr) + (e.negated ? " NOT LIKE " : " LIKE ") + Ex(*e.args[1], scope, nullptr);
        if (e.args.size() > 2) r += " ESCAPE " + Ex(*e.args[2], scope, nullptr);
        return r;
      }
      case EK::IsNull:
        *type = Typed(ColumnType::Integer);
        return "(" + Ex(*e.args[0], scope, nullptr) + (e.negated ? ") IS NOT NULL" : ") IS NULL");
      case EK::List: {
        std::string r = "(";
        for (size_t i = 0; i < e.args.size(); ++i) r += (i ? ", " : "") + Ex(*e.args[i], scope, nullptr);
        return r + ")";
      }
      case EK::Cast: {
        const std::string& tn = e.CastType().name;
        Column ct = ColumnFromType("", tn, e.CastType().precision, e.CastType().scale, e.CastType().hasPrecision);
        *type = ct;
        std::string inner = Ex(*e.args[0], scope, nullptr);
        if (ct.type == ColumnType::Date) return "ora_to_date_imp(" + inner + ")";
        if (ct.type == ColumnType::String) return "CAST(" + inner + " AS TEXT)";
        // Text becomes a number by the session's numeric characters, as in Oracle.
        if (ct.type == ColumnType::Integer) return "ora_round(ora_to_number(" + inner + "))";
        return "ora_to_number(" + inner + ")";
      }
      case EK::Quantified: {
        *type = Typed(ColumnType::Integer);
        std::string l = Ex(*e.args[0], scope, nullptr);
        std::string list;
        if (e.sub) list = SelectSql(*e.sub, scope, nullptr);
        else
          for (size_t i = 1; i < e.args.size(); ++i) list += (i > 1 ? ", " : "") + Ex(*e.args[i], scope, nullptr);
        if (e.text == "=" && e.Text2() == "ANY") return l + " IN (" + list + ")";
        if (e.text == "<>" && e.Text2() == "ALL") return l + " NOT IN (" + list + ")";
        if (e.sub) {
          bool wantMax = (e.Text2() == "ALL") == (e.text == ">" || e.text == ">=");
          return l + " " + e.text + " (SELECT " + (wantMax ? "max" : "min") + "(v) FROM (" + list + ") AS q(v))";
        }
        std::string r;
        for (size_t i = 1; i < e.args.size(); ++i)
          r += (i > 1 ? (e.Text2() == "ALL" ? " AND " : " OR ") : "") + l + " " + e.text + " " + Ex(*e.args[i], scope, nullptr);
        return "(" + r + ")";
      }
    }
    Fail("ORA-00936: missing expression", 936);
  }

  // An operand compared with a value of type lt: text compared with a date is read as a date.
  std::string Operand(const Expr& e, Scope* scope, const Column& lt) {
    if (lt.type == ColumnType::Date) return AsDate(e, scope);
    if (e.kind == EK::Bind) return Param(e.text, lt.type == ColumnType::Integer || lt.type == ColumnType::Number ? ColumnType::Number : ColumnType::Unknown);
    return Ex(e, scope, nullptr);
  }

  std::string Pseudo(const Expr& e, Scope* scope, Column* type) {
    const std::string& w = e.text;
    if (w == "SYSDATE") { *type = Typed(ColumnType::Date); return "ora_sysdate()"; }
    if (w == "USER") { *type = Typed(ColumnType::String); type->size = 30; return "ora_user()"; }
    if (w == "UID") { *type = Typed(ColumnType::Integer); return "0"; }
    if (w == "TRUE") { *type = Typed(ColumnType::Integer); return "1"; }
    if (w == "FALSE") { *type = Typed(ColumnType::Integer); return "0"; }
    if (w == "SQLCODE" || w == "SQLERRM") {
      if (vars_) {
        Column vt;
        if (vars_->Lookup({w}, &vt)) { *type = vt; return VarParam({w}); }
      }
      Fail("ORA-00904: \"" + w + "\": invalid identifier", 904);
    }
    if (w == "LEVEL") {
      *type = Typed(ColumnType::Integer);
      for (Scope* s = scope; s; s = s->parent) {
        if (s->inRecursive) return "(" + QuoteIdent(s->priorAlias) + ".\"ORADB$LEVEL\" + 1)";
        if (!s->cbAlias.empty()) return QuoteIdent(s->cbAlias) + ".\"ORADB$LEVEL\"";
      }
      Fail("ORA-01788: CONNECT BY clause required in this query block", 1788);
    }
    if (w == "CONNECT_BY_ISLEAF" || w == "CONNECT_BY_ISCYCLE" || w == "CONNECT_BY_ROOT")
      Fail("ORA-00904: \"" + w + "\": not supported by the database stand-in", 904);
    if (w == "ROWNUM") {
      *type = Typed(ColumnType::Integer);
      if (scope && !scope->rownumSql.empty()) return scope->rownumSql;
      if (scope && scope->rownumRefused)
        Fail(std::string("ORA-03001: unimplemented feature: ROWNUM ") + scope->rownumRefused + " is not supported by the stand-in", 3001);
      return "row_number() OVER ()";
    }
    if (w == "ROWID") {
      *type = Typed(ColumnType::RowId);
      if (scope && !scope->sources.empty()) return QuoteIdent(scope->sources[0].alias) + ".rowid";
      Fail("ORA-00904: \"ROWID\": invalid identifier", 904);
    }
    Fail("ORA-00904: \"" + w + "\": invalid identifier", 904);
  }

  void FlattenConcat(const Expr& e, std::vector<const Expr*>& parts) {
    if (e.kind == EK::Binary && e.text == "||") {
      for (const ExprP& a : e.args) FlattenConcat(*a, parts);
    } else {
      parts.push_back(&e);
    }
  }

  // A call of fn on every operand. SQLite takes a bounded number of arguments,
  // so a longer chain is joined in groups first, each group's text the same
  // as its operands' (NULLs skipped, numbers and dates already written):
  // the levels grow with the logarithm of the length, the text linearly.
  static std::string ConcatCall(const char* fn, std::vector<std::string> parts) {
    constexpr size_t kPorChamada = 100;
    for (;;) {
      std::vector<std::string> calls;
      for (size_t i = 0; i < parts.size(); i += kPorChamada) {
        std::string call = std::string(fn) + "(";
        for (size_t j = i; j < std::min(parts.size(), i + kPorChamada); ++j) call += (j > i ? ", " : "") + parts[j];
        calls.push_back(call + ")");
      }
      if (calls.size() == 1) return std::move(calls[0]);
      parts = std::move(calls);
    }
  }

  // Leaves [b, e) joined by op in a balanced tree, left to right, each half
  // in parentheses, leaf(i) writing leaf i: as deep as the logarithm of their
  // number, so that no chain reaches the engine's parser stack or its
  // expression depth; the text is written once, whatever the length.
  template <class Leaf>
  static void AppendTree(std::string& out, size_t b, size_t e, const std::string& op, const Leaf& leaf) {
    if (e - b == 1) {
      leaf(b);
      return;
    }
    const size_t m = b + (e - b + 1) / 2;
    for (auto [from, to] : {std::pair{b, m}, std::pair{m, e}}) {
      if (from != b) out += op;
      if (to - from > 1) out += '(';
      AppendTree(out, from, to, op, leaf);
      if (to - from > 1) out += ')';
    }
  }

  // A term of a chain of conditions. A comparison of a column with a
  // constant keeps its parts apart, so that the chain can gather the like
  // ones into a list and keep those an index could serve where the engine
  // sees them; any other term is its text.
  struct Term {
    std::string sql;     //!< the term in parentheses; empty for a comparison of a column with constants
    std::string column;  //!< the column compared
    std::string op;      //!< =, <>, <, >, <=, >= (the column on the left), IN or NOT IN
    std::string value;   //!< the constant, or the list's constants joined by ", "
    Term() = default;
    Term(std::string text) : sql(std::move(text)) {}  // NOLINT: a term is its text
    void AppendTo(std::string& out) const {
      if (!sql.empty()) {
        out += sql;
        return;
      }
      const bool list = op == "IN" || op == "NOT IN";
      out.append("(").append(column).append(" ").append(op).append(list ? " (" : " ").append(value).append(list ? "))" : ")");
    }
    size_t Size() const { return sql.empty() ? column.size() + op.size() + value.size() + 8 : sql.size(); }
  };

  // A literal, a negated number or a bind variable: a value fixed for the run.
  static bool IsConstant(const Expr& e) {
    if (e.kind == EK::Number || e.kind == EK::String || e.kind == EK::Null || e.kind == EK::Bind) return true;
    return e.kind == EK::Unary && e.text == "-" && e.args[0]->kind == EK::Number;
  }
  // The text of one column of a source: quoted names joined by dots.
  static bool IsColumnText(const std::string& s) {
    if (s.size() < 2 || s.front() != '"' || s.back() != '"') return false;
    bool quoted = false;
    for (size_t i = 0; i < s.size(); ++i) {
      if (s[i] == '"') quoted = !quoted;
      else if (!quoted && s[i] != '.') return false;
    }
    return true;
  }

  // The column a chain's terms compared last, as written for the engine: the
  // terms of a list name the same column one after another.
  struct LastColumn {
    const Expr* name = nullptr;
    std::string sql;
    Column type;
  };

  // The condition e as a term of a chain; last: the column the chain's
  // previous term compared with a constant.
  Term ChainTerm(const Expr& expr, Scope* scope, LastColumn* last = nullptr) {
    const Expr* e = &expr;
    while (e->kind == EK::Unary && e->text == "()") e = e->args[0].get();
    static const std::set<std::string> kCompare = {"=", "<>", "<", ">", "<=", ">="};
    if (e->kind == EK::Binary && e->args.size() == 2 && kCompare.count(e->text)) {
      std::string l, r;
      const bool constLeft = IsConstant(*e->args[0]), constRight = IsConstant(*e->args[1]);
      const Expr& name = *e->args[0];
      if (last && last->name && constRight && name.kind == EK::Name && !name.outer && name.names == last->name->names) {
        l = last->sql;  // the same name in the same place: the same column
        r = Operand(*e->args[1], scope, last->type);
      } else {
        ComparisonSides(*e, scope, &l, &r, last && constRight && name.kind == EK::Name && !name.outer ? last : nullptr);
      }
      if (constRight && !constLeft && IsColumnText(l)) return Comparison(std::move(l), e->text, std::move(r));
      if (constLeft && !constRight && IsColumnText(r)) {
        static const std::map<std::string, std::string> kTurned = {{"=", "="}, {"<>", "<>"}, {"<", ">"}, {">", "<"}, {"<=", ">="}, {">=", "<="}};
        return Comparison(std::move(r), kTurned.at(e->text), std::move(l));
      }
      return Term("(" + l + " " + e->text + " " + r + ")");
    }
    return Term("(" + Ex(expr, scope, nullptr) + ")");
  }
  static Term Comparison(std::string column, const std::string& op, std::string value) {
    Term t;
    t.column = std::move(column);
    t.op = op;
    t.value = std::move(value);
    return t;
  }

  // Conditions joined by AND or OR. Equalities of one column with constants
  // joined by OR are one IN list (K = 1 OR K = 2: K IN (1, 2)), inequalities
  // joined by AND one NOT IN list, where the first of them stood: the same
  // value, NULL on either side included, and the plan the engine gives a list
  // (an index on the column, the constants written once each).
  //
  // The engine takes a condition apart into its terms (to choose indexes, to
  // move them into a subquery, to find constants) and joins moved terms
  // again one on another, a level each. Past the first kOpenTerms the terms
  // are therefore one call of ora_cond over their balanced tree: the engine
  // sees one term there, and the value is the same, NULL included. Of an AND
  // chain the terms an index could serve stay in its sight wherever they
  // stand: the first equality, lower bound and upper bound of each column
  // compared with a constant. The text is written after out, in
  // one piece (a long condition's text is megabytes, each copy of it fresh
  // memory).
  static constexpr size_t kOpenTerms = 32;
  static void AppendConditions(std::string& out, std::vector<Term> terms, const std::string& op) {
    if (terms.empty()) return;
    const bool isAnd = op == " AND ";
    const char* gathered = isAnd ? "<>" : "=";
    std::unordered_map<std::string, size_t> listOf;  // column: the term holding its list
    std::vector<Term> parts;
    parts.reserve(terms.size());
    for (Term& t : terms) {
      if (t.sql.empty() && t.op == gathered) {
        auto at = listOf.find(t.column);
        if (at != listOf.end()) {
          Term& list = parts[at->second];
          list.op = isAnd ? "NOT IN" : "IN";
          list.value.append(", ").append(t.value);
          continue;
        }
        listOf.emplace(t.column, parts.size());
      }
      parts.push_back(std::move(t));
    }
    // Which terms the engine sees: the first kOpenTerms, and past them those
    // an index could serve.
    std::vector<size_t> open, hidden;
    std::unordered_map<std::string_view, unsigned> served;  // column: the kinds of index term it has open
    auto serves = [&](const Term& t) -> unsigned {
      if (!isAnd || !t.sql.empty()) return 0;
      if (t.op == "=") return 1;
      if (t.op == ">" || t.op == ">=") return 2;
      if (t.op == "<" || t.op == "<=") return 4;
      return 0;
    };
    size_t size = out.size() + 16;
    for (size_t i = 0; i < parts.size(); ++i) {
      size += parts[i].Size() + op.size() + 2;
      const unsigned kind = serves(parts[i]);
      bool fresh = false;
      if (kind) {
        unsigned& kinds = served[parts[i].column];
        fresh = !(kinds & kind);
        kinds |= kind;
      }
      (i < kOpenTerms || fresh ? open : hidden).push_back(i);
    }
    out.reserve(size);
    const size_t leaves = open.size() + (hidden.empty() ? 0 : 1);
    AppendTree(out, 0, leaves, op, [&](size_t i) {
      if (i < open.size()) {
        parts[open[i]].AppendTo(out);
        return;
      }
      out += kChainCall;
      AppendTree(out, 0, hidden.size(), op, [&](size_t j) { parts[hidden[j]].AppendTo(out); });
      out += ')';
    });
  }
  static std::string Conditions(std::vector<Term> parts, const std::string& op) {
    std::string out;
    AppendConditions(out, std::move(parts), op);
    return out;
  }
  static std::string Conditions(const std::vector<std::string>& parts, const std::string& op) {
    return Conditions(std::vector<Term>(parts.begin(), parts.end()), op);
  }

  // l op r for + or -, typed: date arithmetic stays within Oracle's dates,
  // date minus date is a number of days.
  static std::string Additive(const std::string& l, const Column& lt, char op, const std::string& r, const Column& rt,
                              Column* type) {
    const bool ld = lt.type == ColumnType::Date, rd = rt.type == ColumnType::Date;
    if (ld && rd && op == '-') *type = Typed(ColumnType::Number);
    else if (ld || rd) {
      *type = Typed(ColumnType::Date);
      return "ora_day(" + l + " " + op + " " + r + ")";  // the result must stay within Oracle's dates
    } else {
      *type = Typed(ColumnType::Number);
    }
    return "(" + l + " " + op + " " + r + ")";
  }

  // A chain of + and -, added left to right as read. A short one is
  // written as read, each operator on the result of the one before. A longer
  // one is a call of ora_add, which adds its operands in the same order by
  // the same rule (dates included); SQLite takes a bounded number of
  // arguments, so the operands are gathered in groups (ora_add_terms) first,
  // the groups' levels growing with the logarithm of the length.
  std::string Sum(const Expr& e, Scope* scope, Column* type) {
    constexpr size_t kAsRead = 16, kPerCall = 100;
    std::vector<std::string> sql(e.args.size());
    std::vector<Column> types(e.args.size());
    for (size_t i = 0; i < e.args.size(); ++i) sql[i] = Ex(*e.args[i], scope, &types[i]);
    std::string r = sql[0];
    Column rt = types[0];
    for (size_t i = 1; i < e.args.size(); ++i) {
      Column t;
      if (e.args.size() <= kAsRead) r = Additive(r, rt, e.Text2()[i - 1], sql[i], types[i], &t);
      else Additive("", rt, e.Text2()[i - 1], "", types[i], &t);  // the type only
      rt = t;
    }
    *type = rt;
    if (e.args.size() <= kAsRead) return r;
    // Each operand with its operator: + or - for a number, P or M for a date.
    std::string ops;
    for (size_t i = 0; i < e.args.size(); ++i) {
      const bool date = types[i].type == ColumnType::Date;
      const char op = i == 0 || e.Text2()[i - 1] == '+' ? '+' : '-';
      ops += date ? (op == '+' ? 'P' : 'M') : op;
    }
    for (;;) {
      const bool last = sql.size() <= kPerCall;
      std::vector<std::string> calls;
      std::string groupOps;
      for (size_t i = 0; i < sql.size(); i += kPerCall) {
        const size_t end = std::min(sql.size(), i + kPerCall);
        std::string call = std::string(last ? "ora_add" : "ora_add_terms") + "('" + ops.substr(i, end - i) + "'";
        for (size_t j = i; j < end; ++j) call += ", " + sql[j];
        calls.push_back(call + ")");
        groupOps += '*';
      }
      if (last) return std::move(calls[0]);
      sql = std::move(calls);
      ops = std::move(groupOps);
    }
  }

  // The two sides of a comparison, each side typed first so that a text
  // compared with a date is read as a date.
  // noted: where the left side, a name, is noted for the chain's next term.
  void ComparisonSides(const Expr& e, Scope* scope, std::string* l, std::string* r, LastColumn* noted = nullptr) {
    Column lt, rt;
    if (e.args[0]->kind == EK::Bind || e.args[0]->kind == EK::String) {
      *r = Ex(*e.args[1], scope, &rt);
      *l = Operand(*e.args[0], scope, rt);
    } else {
      *l = Ex(*e.args[0], scope, &lt);
      *r = Operand(*e.args[1], scope, lt);
      if (noted) *noted = {e.args[0].get(), *l, lt};
    }
  }

  std::string Binary(const Expr& e, Scope* scope, Column* type) {
    const std::string& op = e.text;
    if (op == "||") {
      std::vector<const Expr*> parts;
      FlattenConcat(e, parts);
      std::vector<std::string> r;
      r.reserve(parts.size());
      int size = 0;
      bool lob = false;
      for (size_t i = 0; i < parts.size(); ++i) {
        Column t;
        std::string s = Ex(*parts[i], scope, &t);
        if (t.type == ColumnType::Date) s = "ora_to_char(" + s + ", NULL, 'D')";
        lob = lob || t.type == ColumnType::Clob;
        // A NULL adds nothing; a bind or other untyped operand may be any text.
        if (parts[i]->kind != EK::Null) size = std::min(kTextLimit, size + (t.type == ColumnType::Unknown ? kTextLimit : TextSize(t)));
        r.push_back(std::move(s));
      }
      // With a CLOB operand the result has no limit: a memo.
      *type = Typed(lob ? ColumnType::Clob : ColumnType::String);
      if (!lob) type->size = size;
      return ConcatCall(lob ? "ora_concat_lob" : "ora_concat", std::move(r));
    }
    if (op == "AND" || op == "OR") {
      *type = Typed(ColumnType::Integer);
      std::vector<Term> parts;
      parts.reserve(e.args.size());
      LastColumn last;
      for (const ExprP& a : e.args) parts.push_back(ChainTerm(*a, scope, &last));
      return Conditions(std::move(parts), " " + op + " ");
    }
    if (op == "+") return Sum(e, scope, type);
    if (op == "=" || op == "<>" || op == "<" || op == ">" || op == "<=" || op == ">=") {
      *type = Typed(ColumnType::Integer);
      std::string l, r;
      ComparisonSides(e, scope, &l, &r);
      return l + " " + op + " " + r;
    }
    Column lt, rt;
    std::string l = Ex(*e.args[0], scope, &lt);
    std::string r = Ex(*e.args[1], scope, &rt);
    if (op == "*") {
      *type = Typed(ColumnType::Number);
      return "(" + l + " * " + r + ")";
    }
    if (op == "/") {
      *type = Typed(ColumnType::Number);
      return "ora_div(" + l + ", " + r + ")";
    }
    if (op == "**") {
      *type = Typed(ColumnType::Number);
      return "ora_power(" + l + ", " + r + ")";
    }
    Fail("ORA-00936: missing expression", 936);
  }

  std::string Args(const Expr& e, Scope* scope, size_t from = 0) {
    std::string r;
    for (size_t i = from; i < e.args.size(); ++i) r += (i > from ? ", " : "") + Ex(*e.args[i], scope, nullptr);
    return r;
  }

  void ArgCount(const Expr& e, size_t lo, size_t hi) {
    if (e.args.size() < lo || e.args.size() > hi) Fail("ORA-00909: invalid number of arguments", 909);
  }

  std::string OverClause(const Over& o, Scope* scope) {
    std::string r = " OVER (";
    if (!o.partition.empty()) {
      r += "PARTITION BY ";
      for (size_t i = 0; i < o.partition.size(); ++i) r += (i ? ", " : "") + Ex(*o.partition[i], scope, nullptr);
    }
    if (!o.order.empty()) r += (o.partition.empty() ? "" : " ") + OrderList(o.order, scope);
    if (!o.frame.empty()) r += " " + o.frame;
    return r + ")";
  }

  // ---- built-in functions ----
  // Each built-in function is a row of BuiltIns(): the handler that writes
  // its SQLite form and types its result, the argument counts checked before
  // the handler runs (ORA-00909), and the SQLite function and result type of
  // the handlers that several names share. A name that is no built-in is a
  // registered routine or an invalid identifier.
  struct BuiltIn;
  using BuiltInFn = std::string (Translator::*)(const BuiltIn& fn, const Expr& e, Scope* scope, Column* type);
  struct BuiltIn {
    BuiltInFn translate = nullptr;
    size_t minArgs = 0;
    size_t maxArgs = SIZE_MAX;
    const char* sqlName = "";                //!< the SQLite function the call becomes
    ColumnType type = ColumnType::Unknown;   //!< the result type, where the name fixes it
  };

  static const std::unordered_map<std::string, BuiltIn>& BuiltIns() {
    using T = Translator;
    using CT = ColumnType;
    static const std::unordered_map<std::string, BuiltIn> table = {
        // aggregates and analytic functions
        {"COUNT", {.translate = &T::FnAggregate, .sqlName = "COUNT"}},
        {"SUM", {.translate = &T::FnAggregate, .sqlName = "SUM"}},
        {"AVG", {.translate = &T::FnAggregate, .sqlName = "AVG"}},
        {"MIN", {.translate = &T::FnAggregate, .sqlName = "MIN"}},
        {"MAX", {.translate = &T::FnAggregate, .sqlName = "MAX"}},
        {"ROW_NUMBER", {.translate = &T::FnAggregate, .sqlName = "ROW_NUMBER"}},
        {"RANK", {.translate = &T::FnAggregate, .sqlName = "RANK"}},
        {"DENSE_RANK", {.translate = &T::FnAggregate, .sqlName = "DENSE_RANK"}},
        {"LAG", {.translate = &T::FnAggregate, .sqlName = "LAG"}},
        {"LEAD", {.translate = &T::FnAggregate, .sqlName = "LEAD"}},
        {"FIRST_VALUE", {.translate = &T::FnAggregate, .sqlName = "FIRST_VALUE"}},
        {"LAST_VALUE", {.translate = &T::FnAggregate, .sqlName = "LAST_VALUE"}},
        {"NTILE", {.translate = &T::FnAggregate, .sqlName = "NTILE"}},
        {"STDDEV", {.translate = &T::FnAggregate, .sqlName = "ora_stddev"}},
        {"VARIANCE", {.translate = &T::FnAggregate, .sqlName = "ora_variance"}},
        {"LISTAGG", {.translate = &T::FnListagg, .minArgs = 1, .maxArgs = 2}},
        // rowids
        {"ROWIDTOCHAR", {.translate = &T::FnRowidToChar, .minArgs = 1, .maxArgs = 1}},
        {"CHARTOROWID", {.translate = &T::FnSimple, .minArgs = 1, .maxArgs = 1, .sqlName = "ora_chartorowid", .type = CT::RowId}},
        // choices among values
        {"NVL", {.translate = &T::FnNvl, .minArgs = 2, .maxArgs = 2}},
        {"NVL2", {.translate = &T::FnNvl2, .minArgs = 3, .maxArgs = 3}},
        {"COALESCE", {.translate = &T::FnCoalesce}},
        {"DECODE", {.translate = &T::FnDecode}},
        {"GREATEST", {.translate = &T::FnGreatestLeast, .sqlName = "max"}},
        {"LEAST", {.translate = &T::FnGreatestLeast, .sqlName = "min"}},
        {"NULLIF", {.translate = &T::FnNullIf, .minArgs = 2, .maxArgs = 2}},
        // conversions
        {"TO_CHAR", {.translate = &T::FnToChar, .minArgs = 1, .maxArgs = 3}},
        {"TO_DATE", {.translate = &T::FnToDate, .minArgs = 1, .maxArgs = 3}},
        {"TO_NUMBER", {.translate = &T::FnToNumber, .minArgs = 1, .maxArgs = 3}},
        {"TO_CLOB", {.translate = &T::FnSimple, .sqlName = "", .type = CT::Clob}},
        {"EMPTY_BLOB", {.translate = &T::FnEmptyLob, .type = CT::Blob}},
        {"EMPTY_CLOB", {.translate = &T::FnEmptyLob, .type = CT::Clob}},
        // numbers and dates
        {"TRUNC", {.translate = &T::FnTruncRound, .minArgs = 1, .maxArgs = 2, .sqlName = "trunc"}},
        {"ROUND", {.translate = &T::FnTruncRound, .minArgs = 1, .maxArgs = 2, .sqlName = "round"}},
        {"ADD_MONTHS", {.translate = &T::FnDateFirst, .minArgs = 2, .maxArgs = 2, .sqlName = "ora_add_months", .type = CT::Date}},
        {"LAST_DAY", {.translate = &T::FnDateFirst, .minArgs = 1, .maxArgs = 1, .sqlName = "ora_last_day", .type = CT::Date}},
        {"MONTHS_BETWEEN", {.translate = &T::FnMonthsBetween, .minArgs = 2, .maxArgs = 2}},
        {"EXTRACT", {.translate = &T::FnExtract}},
        {"ABS", {.translate = &T::FnAbs, .minArgs = 1, .maxArgs = 1}},
        {"SIGN", {.translate = &T::FnSimple, .minArgs = 1, .maxArgs = 1, .sqlName = "ora_sign", .type = CT::Integer}},
        {"MOD", {.translate = &T::FnSimple, .minArgs = 2, .maxArgs = 2, .sqlName = "ora_mod", .type = CT::Number}},
        {"FLOOR", {.translate = &T::FnSimple, .minArgs = 1, .maxArgs = 1, .sqlName = "ora_floor", .type = CT::Integer}},
        {"CEIL", {.translate = &T::FnSimple, .minArgs = 1, .maxArgs = 1, .sqlName = "ora_ceil", .type = CT::Integer}},
        {"POWER", {.translate = &T::FnSimple, .minArgs = 2, .maxArgs = 2, .sqlName = "ora_power", .type = CT::Number}},
        {"SQRT", {.translate = &T::FnSimple, .minArgs = 1, .maxArgs = 1, .sqlName = "ora_sqrt", .type = CT::Number}},
        // texts
        {"SUBSTR", {.translate = &T::FnSubstr, .minArgs = 2, .maxArgs = 3}},
        {"INSTR", {.translate = &T::FnTextFunction, .minArgs = 2, .maxArgs = 4, .sqlName = "ora_instr", .type = CT::Integer}},
        {"LENGTH", {.translate = &T::FnTextFunction, .minArgs = 1, .maxArgs = 1, .sqlName = "ora_length", .type = CT::Integer}},
        {"TRANSLATE", {.translate = &T::FnTextFunction, .minArgs = 3, .maxArgs = 3, .sqlName = "ora_translate", .type = CT::String}},
        {"UPPER", {.translate = &T::FnCaseOf, .minArgs = 1, .maxArgs = 1, .sqlName = "ora_upper"}},
        {"LOWER", {.translate = &T::FnCaseOf, .minArgs = 1, .maxArgs = 1, .sqlName = "ora_lower"}},
        {"INITCAP", {.translate = &T::FnCaseOf, .minArgs = 1, .maxArgs = 1, .sqlName = "ora_initcap"}},
        {"LPAD", {.translate = &T::FnPad, .minArgs = 2, .maxArgs = 3, .sqlName = "ora_lpad"}},
        {"RPAD", {.translate = &T::FnPad, .minArgs = 2, .maxArgs = 3, .sqlName = "ora_rpad"}},
        {"REPLACE", {.translate = &T::FnReplace, .minArgs = 2, .maxArgs = 3}},
        {"TRIM", {.translate = &T::FnTrim, .minArgs = 1, .maxArgs = 2, .sqlName = "ora_trim"}},
        {"LTRIM", {.translate = &T::FnTrim, .minArgs = 1, .maxArgs = 2, .sqlName = "ora_ltrim"}},
        {"RTRIM", {.translate = &T::FnTrim, .minArgs = 1, .maxArgs = 2, .sqlName = "ora_rtrim"}},
        {"CHR", {.translate = &T::FnSimple, .minArgs = 1, .maxArgs = 1, .sqlName = "ora_chr", .type = CT::String}},
        {"ASCII", {.translate = &T::FnSimple, .minArgs = 1, .maxArgs = 1, .sqlName = "ora_ascii", .type = CT::Integer}},
        // the session
        {"USERENV", {.translate = &T::FnSimple, .sqlName = "ora_userenv", .type = CT::String}},
        {"SYS_CONTEXT", {.translate = &T::FnSimple, .sqlName = "ora_userenv", .type = CT::String}},
        {"SYS_GUID", {.translate = &T::FnSimple, .sqlName = "ora_sys_guid", .type = CT::String}},
    };
    return table;
  }

  std::string Func(const Expr& e, Scope* scope, Column* type) {
    if (e.names.size() == 1) {
      const auto& table = BuiltIns();
      auto it = table.find(e.text);
      if (it != table.end()) {
        const BuiltIn& fn = it->second;
        ArgCount(e, fn.minArgs, fn.maxArgs);
        return (this->*fn.translate)(fn, e, scope, type);
      }
    }
    int r = cat_.FindRoutine(e.names);
    if (r < 0 && e.names.size() == 1 && (e.text == "SYS_CONNECT_BY_PATH" || e.text == "NEXT_DAY"))
      Fail("ORA-00904: \"" + e.text + "\": not supported by the database stand-in", 904);
    if (r >= 0) {
      const Routine& rt = cat_.GetRoutine(r);
      if (!rt.isFunction) Fail("PLS-00222: no function with name '" + e.names.back() + "' exists in this scope", 6550);
      if (static_cast<int>(e.args.size()) < rt.minArgs || static_cast<int>(e.args.size()) > rt.maxArgs)
        Fail("PLS-00306: wrong number or types of arguments in call to '" + e.names.back() + "'", 6550);
      *type = Typed(rt.resultType);
      return "ora_call(" + SqlString(rt.name) + (e.args.empty() ? "" : ", " + Args(e, scope)) + ")";
    }
    Fail("ORA-00904: \"" + (e.names.empty() ? e.text : e.names.back()) + "\": invalid identifier", 904);
  }

  // The SQLite function of the row with the arguments as they are.
  std::string FnSimple(const BuiltIn& fn, const Expr& e, Scope* scope, Column* type) {
    *type = Typed(fn.type);
    return std::string(fn.sqlName) + "(" + Args(e, scope) + ")";
  }

  // The SQLite function of the row with the arguments read as texts.
  std::string FnTextFunction(const BuiltIn& fn, const Expr& e, Scope* scope, Column* type) {
    *type = Typed(fn.type);
    return std::string(fn.sqlName) + "(" + TextArgs(e, scope) + ")";
  }

  // An aggregate or analytic function. An aggregate of numbers is NUMBER;
  // MIN and MAX of a text or a date keep its type; counts and ranks are
  // whole numbers.
  std::string FnAggregate(const BuiltIn& fn, const Expr& e, Scope* scope, Column* type) {
    const std::string& f = e.text;
    std::string r;
    if (e.star) r = std::string(fn.sqlName) + "(*)";
    else {
      Column at;
      std::string a0 = e.args.empty() ? "" : Ex(*e.args[0], scope, &at);
      r = std::string(fn.sqlName) + "(" + std::string(e.distinct ? "DISTINCT " : "") + a0;
      for (size_t i = 1; i < e.args.size(); ++i) r += ", " + Ex(*e.args[i], scope, nullptr);
      r += ")";
      if (f == "LAG" || f == "LEAD" || f == "FIRST_VALUE" || f == "LAST_VALUE") *type = at;
      else if (f == "MIN" || f == "MAX") *type = IsNumeric(at.type) ? Typed(ColumnType::Number) : at;
      else if (f == "SUM" || f == "AVG" || f == "STDDEV" || f == "VARIANCE") *type = Typed(ColumnType::Number);
    }
    if (f == "COUNT" || f == "ROW_NUMBER" || f == "RANK" || f == "DENSE_RANK" || f == "NTILE") *type = Typed(ColumnType::Integer);
    type->name.clear();
    if (e.over) r += OverClause(*e.over, scope);
    return r;
  }

  std::string FnListagg(const BuiltIn&, const Expr& e, Scope* scope, Column* type) {
    Column a;
    std::string x = Ex(*e.args[0], scope, &a);
    if (a.type == ColumnType::Date) x = "ora_to_char(" + x + ", NULL, 'D')";
    else if (a.type == ColumnType::Number || a.type == ColumnType::Integer) x = "ora_to_char(" + x + ", NULL, 'N')";
    std::string r = "ora_listagg(" + x + ", " + (e.args.size() > 1 ? Ex(*e.args[1], scope, nullptr) : "NULL");
    for (const OrderItem& o : e.WithinGroup()) {
      if (o.nulls) Fail("ORA-03001: unimplemented feature: NULLS FIRST/LAST in LISTAGG is not supported by the stand-in", 3001);
      r += ", " + Ex(*o.expr, scope, nullptr) + (o.desc ? ", 1" : ", 0");
    }
    r += ")";
    if (e.over) {
      if (!e.over->order.empty() || !e.over->frame.empty()) Fail("ORA-30487: ORDER BY not allowed here", 30487);
      r += OverClause(*e.over, scope);
    }
    *type = Typed(ColumnType::String);
    type->size = 4000;
    return r;
  }

  std::string FnRowidToChar(const BuiltIn&, const Expr& e, Scope* scope, Column* type) {
    *type = Typed(ColumnType::String);
    type->size = 18;
    return "CAST(" + Ex(*e.args[0], scope, nullptr) + " AS TEXT)";
  }

  std::string FnNvl(const BuiltIn&, const Expr& e, Scope* scope, Column* type) {
    Column a, b;
    std::string x = Ex(*e.args[0], scope, &a), y = Ex(*e.args[1], scope, &b);
    if (a.type == ColumnType::String && b.type == ColumnType::Date) y = "ora_to_char(" + y + ", NULL, 'D')";  // NVL(text, date) is text
    ResultBranches result;
    result.Add(a, e.args[0]->kind == EK::Null);
    result.Add(b, e.args[1]->kind == EK::Null);
    *type = result.Result();
    return "coalesce(" + x + ", " + y + ")";
  }

  std::string FnNvl2(const BuiltIn&, const Expr& e, Scope* scope, Column* type) {
    Column b, c;
    std::string x = Ex(*e.args[0], scope, nullptr), y = Ex(*e.args[1], scope, &b), z = Ex(*e.args[2], scope, &c);
    ResultBranches result;
    result.Add(b, e.args[1]->kind == EK::Null);
    result.Add(c, e.args[2]->kind == EK::Null);
    *type = result.Result();
    return "(CASE WHEN " + x + " IS NOT NULL THEN " + y + " ELSE " + z + " END)";
  }

  std::string FnCoalesce(const BuiltIn&, const Expr& e, Scope* scope, Column* type) {
    ResultBranches result;
    std::string r = "coalesce(";
    for (size_t i = 0; i < e.args.size(); ++i) {
      Column t;
      r += (i ? ", " : "") + Ex(*e.args[i], scope, &t);
      result.Add(t, e.args[i]->kind == EK::Null);
    }
    if (e.args.size() == 1) r += ", NULL";
    *type = result.Result();
    return r + ")";
  }

  std::string FnDecode(const BuiltIn&, const Expr& e, Scope* scope, Column* type) {
    if (e.args.size() < 3) Fail("ORA-00938: not enough arguments for function", 938);
    Column xt;
    std::string x = Ex(*e.args[0], scope, &xt);
    std::string r = "(CASE";
    size_t i = 1;
    ResultBranches result;
    for (; i + 1 < e.args.size(); i += 2) {
      Column rt;
      std::string s = Operand(*e.args[i], scope, xt);
      r += " WHEN (" + x + ") IS (" + s + ") THEN " + DecodeResult(*e.args[i + 1], scope, result, &rt);
      result.Add(rt, e.args[i + 1]->kind == EK::Null);
    }
    if (i < e.args.size()) {
      Column rt;
      r += " ELSE " + DecodeResult(*e.args[i], scope, result, &rt);
      result.Add(rt, e.args[i]->kind == EK::Null);
    }
    *type = result.Result();
    return r + " END)";
  }

  std::string FnGreatestLeast(const BuiltIn& fn, const Expr& e, Scope* scope, Column* type) {
    if (e.args.size() < 2) Fail("ORA-00938: not enough arguments for function", 938);
    Column a;
    ResultBranches result;
    std::string r = std::string(fn.sqlName) + "(";
    for (size_t i = 0; i < e.args.size(); ++i) {
      Column t;
      r += (i ? ", " : "") + (i == 0 ? Ex(*e.args[i], scope, &t) : Operand(*e.args[i], scope, a));
      if (i == 0) {
        a = t;
        result.Add(t, e.args[i]->kind == EK::Null);
      } else if (e.args[i]->kind != EK::Bind) {
        Column bt;
        Ex(*e.args[i], scope, &bt);
        result.Add(bt, e.args[i]->kind == EK::Null);
      }
    }
    *type = result.Result();
    return r + ")";
  }

  std::string FnNullIf(const BuiltIn&, const Expr& e, Scope* scope, Column* type) {
    Column a;
    std::string x = Ex(*e.args[0], scope, &a);
    *type = a;
    type->name.clear();
    return "nullif(" + x + ", " + Ex(*e.args[1], scope, nullptr) + ")";
  }

  std::string FnToChar(const BuiltIn&, const Expr& e, Scope* scope, Column* type) {
    Column a;
    std::string x = Ex(*e.args[0], scope, &a);
    std::string fmt = e.args.size() > 1 ? Ex(*e.args[1], scope, nullptr) : "NULL";
    const char* kind = a.type == ColumnType::Date                                               ? "'D'"
                       : (a.type == ColumnType::Number || a.type == ColumnType::Integer) ? "'N'"
                       : a.type == ColumnType::String                                      ? "'S'"
                                                                                           : "NULL";
    *type = Typed(ColumnType::String);
    if (e.args.size() > 1 && e.args[1]->kind == EK::String) type->size = static_cast<int>(e.args[1]->text.size()) + 2;
    else type->size = a.type == ColumnType::String && a.size > 0 ? a.size : 40;
    return "ora_to_char(" + x + ", " + fmt + ", " + kind + ")";
  }

  // A DATE given to TO_DATE is first written as text in the session's date
  // format, then read with the mask, as Oracle does.
  std::string FnToDate(const BuiltIn&, const Expr& e, Scope* scope, Column* type) {
    *type = Typed(ColumnType::Date);
    Column a;
    std::string x = Ex(*e.args[0], scope, &a);
    if (a.type == ColumnType::Date) x = "ora_to_char(" + x + ", NULL, 'D')";
    return "ora_to_date(" + x + (e.args.size() > 1 ? ", " + Ex(*e.args[1], scope, nullptr) : "") + ")";
  }

  // A table's or view's NUMBER column holds numbers only (writes convert or
  // refuse text), and TO_NUMBER gives a number back as it is: the column
  // itself then lets the engine order and search it by its indexes.
  std::string FnToNumber(const BuiltIn&, const Expr& e, Scope* scope, Column* type) {
    *type = Typed(ColumnType::Number);
    if (e.args.size() == 1 && IsStoredNumber(*e.args[0], scope)) return Ex(*e.args[0], scope, nullptr);
    return "ora_to_number(" + Ex(*e.args[0], scope, nullptr) + (e.args.size() > 1 ? ", " + Ex(*e.args[1], scope, nullptr) : "") + ")";
  }

  std::string FnEmptyLob(const BuiltIn& fn, const Expr&, Scope*, Column* type) {
    *type = Typed(fn.type);
    return "NULL";
  }

  // TRUNC and ROUND of a date (or of an untyped value with a text format)
  // work on days; of a number, on its decimal places.
  std::string FnTruncRound(const BuiltIn& fn, const Expr& e, Scope* scope, Column* type) {
    Column a;
    std::string x = Ex(*e.args[0], scope, &a);
    std::string second = e.args.size() > 1 ? Ex(*e.args[1], scope, nullptr) : "NULL";
    bool isDate = a.type == ColumnType::Date;
    if (!isDate && a.type == ColumnType::Unknown && e.args.size() > 1 && e.args[1]->kind == EK::String) isDate = true;
    if (isDate) {
      *type = Typed(ColumnType::Date);
      return "ora_" + std::string(fn.sqlName) + "_date(" + x + ", " + second + ")";
    }
    *type = Typed(e.args.size() == 1 || (e.args[1]->kind == EK::Number && e.args[1]->text == "0") ? ColumnType::Integer : ColumnType::Number);
    if (a.type == ColumnType::Unknown) type->type = ColumnType::Number;
    return "ora_" + std::string(fn.sqlName) + "(" + x + ", " + second + ")";
  }

  // A date function: the first argument read as a date, the others as they are.
  std::string FnDateFirst(const BuiltIn& fn, const Expr& e, Scope* scope, Column* type) {
    *type = Typed(fn.type);
    return std::string(fn.sqlName) + "(" + AsDate(*e.args[0], scope) + (e.args.size() > 1 ? ", " + Args(e, scope, 1) : "") + ")";
  }

  std::string FnMonthsBetween(const BuiltIn&, const Expr& e, Scope* scope, Column* type) {
    *type = Typed(ColumnType::Number);
    return "ora_months_between(" + AsDate(*e.args[0], scope) + ", " + AsDate(*e.args[1], scope) + ")";
  }

  std::string FnExtract(const BuiltIn&, const Expr& e, Scope* scope, Column* type) {
    *type = Typed(ColumnType::Integer);
    return "ora_extract(" + Ex(*e.args[0], scope, nullptr) + ", " + AsDate(*e.args[1], scope) + ")";
  }

  std::string FnAbs(const BuiltIn&, const Expr& e, Scope* scope, Column* type) {
    Column a;
    std::string x = Ex(*e.args[0], scope, &a);
    *type = a;
    type->name.clear();
    return "abs(" + x + ")";
  }

  std::string FnSubstr(const BuiltIn&, const Expr& e, Scope* scope, Column* type) {
    Column a;
    std::string x = AsText(*e.args[0], scope, &a);
    *type = Typed(ColumnType::String);
    type->size = a.size;
    if (e.args.size() == 3 && e.args[2]->kind == EK::Number) type->size = std::atoi(e.args[2]->text.c_str());
    return "ora_substr(" + x + ", " + Args(e, scope, 1) + ")";
  }

  // UPPER, LOWER and INITCAP keep the text's size.
  std::string FnCaseOf(const BuiltIn& fn, const Expr& e, Scope* scope, Column* type) {
    Column a;
    std::string x = AsText(*e.args[0], scope, &a);
    *type = Typed(ColumnType::String);
    type->size = a.size;
    return std::string(fn.sqlName) + "(" + x + ")";
  }

  // LPAD and RPAD to a literal width are that wide.
  std::string FnPad(const BuiltIn& fn, const Expr& e, Scope* scope, Column* type) {
    *type = Typed(ColumnType::String);
    if (e.args[1]->kind == EK::Number) type->size = std::atoi(e.args[1]->text.c_str());
    return std::string(fn.sqlName) + "(" + TextArgs(e, scope) + ")";
  }

  std::string FnReplace(const BuiltIn&, const Expr& e, Scope* scope, Column* type) {
    Column a;
    std::string x = AsText(*e.args[0], scope, &a);
    *type = Typed(ColumnType::String);
    type->size = a.size;
    return "ora_replace(" + x + ", " + Args(e, scope, 1) + ")";
  }

  std::string FnTrim(const BuiltIn& fn, const Expr& e, Scope* scope, Column* type) {
    Column a;
    std::string x = AsText(*e.args[0], scope, &a);
    *type = Typed(ColumnType::String);
    type->size = a.size;
    return std::string(fn.sqlName) + "(" + x + (e.args.size() > 1 ? ", " + Ex(*e.args[1], scope, nullptr) : "") + ")";
  }

  std::string OrderList(const std::vector<OrderItem>& items, Scope* scope) {
    std::string r = "ORDER BY ";
    for (size_t i = 0; i < items.size(); ++i) {
      const OrderItem& o = items[i];
      std::string x;
      if (o.expr->kind == EK::Number) x = o.expr->text;  // position
      else x = Ex(*o.expr, scope, nullptr);
      r += (i ? ", " : "") + x + (o.desc ? " DESC" : "");
      int nulls = o.nulls ? o.nulls : (o.desc ? 1 : 2);
      r += nulls == 1 ? " NULLS FIRST" : " NULLS LAST";
    }
    return r;
  }

  // ---- queries ----
  void SplitAnd(const ExprP& e, std::vector<ExprP>& out) {
    if (!e) return;
    if (e->kind == EK::Binary && e->text == "AND") {
      for (const ExprP& a : e->args) SplitAnd(a, out);
    } else if (e->kind == EK::Unary && e->text == "()" && e->args[0]->kind == EK::Binary && e->args[0]->text == "AND") {
      SplitAnd(e->args[0], out);
    } else {
      out.push_back(e);
    }
  }

  // Collects the sources (indexes in scope->sources) an expression refers to,
  // and those marked with (+).
  void Refs(const Expr& e, Scope* scope, std::set<int>& refs, std::set<int>& outer) {
    if (e.kind == EK::Name) {
      const Source* src;
      int col;
      Scope* owner;
      if (ResolveColumn(e.names, scope, &src, &col, &owner) && owner == scope) {
        int idx = static_cast<int>(src - scope->sources.data());
        refs.insert(idx);
        if (e.outer) outer.insert(idx);
      }
    }
    for (const auto& a : e.args)
      if (a) Refs(*a, scope, refs, outer);
  }

  static bool IsRownum(const Expr& e) { return e.kind == EK::Pseudo && e.text == "ROWNUM"; }

  // The LIMIT of a ROWNUM bound lim ("" none). OFFSET keeps the engine from
  // moving it into the query around (which may then sort first): the rows
  // it keeps are the first ones in the order they come.
  static std::string RowsLimit(const std::string& lim) { return lim.empty() ? std::string() : " LIMIT max(0, " + lim + ") OFFSET 0"; }

  // ROWNUM refused in a scope while one of these is alive (its conditions,
  // other than the comparisons RownumLimit reads, are being written).
  static constexpr const char* kRownumInCondition = "in a condition other than a comparison of ROWNUM with a value";
  static constexpr const char* kRownumInDml = "in INSERT, UPDATE or DELETE";

  // Whether s has a comparison of ROWNUM with a value among its WHERE
  // conditions (its rows are then cut by a LIMIT).
  bool HasRownumBound(const Select& s) {
    std::vector<ExprP> conj;
    SplitAnd(s.where, conj);
    return std::any_of(conj.begin(), conj.end(), [](const ExprP& c) {
      return c->args.size() >= 2 && (IsRownum(*c->args[0]) || (c->kind == EK::Binary && IsRownum(*c->args[1])));
    });
  }
  struct RownumRefused {
    RownumRefused(Scope& scope, const char* where) : scope_(scope), before_(scope.rownumRefused) { scope.rownumRefused = where; }
    ~RownumRefused() { scope_.rownumRefused = before_; }
    RownumRefused(const RownumRefused&) = delete;
    RownumRefused& operator=(const RownumRefused&) = delete;

   private:
    Scope& scope_;
    const char* before_;
  };

  // A comparison of ROWNUM with a value ("ROWNUM <= n", "n > ROWNUM",
  // "ROWNUM BETWEEN a AND b", ...): the number of rows it lets through, or ""
  // when c is no such condition.
  std::string RownumLimit(const Expr& c, Scope* scope) {
    // A bound read from the row itself (or from ROWNUM) is no bound.
    auto isValue = [&](const Expr& v) {
      std::set<int> refs, outer;
      Refs(v, scope, refs, outer);
      std::function<bool(const Expr&)> ofRow = [&](const Expr& e) {
        if ((e.kind == EK::Pseudo && (e.text == "ROWNUM" || e.text == "LEVEL")) || (e.kind == EK::Unary && e.text == "PRIOR")) return true;
        return std::any_of(e.args.begin(), e.args.end(), [&](const ExprP& a) { return a && ofRow(*a); });
      };
      return refs.empty() && !ofRow(v);
    };
    if (c.kind == EK::Between && !c.negated && IsRownum(*c.args[0]) && isValue(*c.args[1]) && isValue(*c.args[2]))
      return "min(ora_rownum_limit('>=', " + Ex(*c.args[1], scope, nullptr) + "), ora_rownum_limit('<=', " +
             Ex(*c.args[2], scope, nullptr) + "))";
    if (c.kind != EK::Binary || c.args.size() != 2) return "";
    static const std::set<std::string> kCompare = {"=", "<>", "<", ">", "<=", ">="};
    const std::string& op = c.text;
    if (!kCompare.count(op)) return "";
    const Expr* l = c.args[0].get();
    const Expr* r = c.args[1].get();
    bool flipped = false;
    if (!IsRownum(*l) && IsRownum(*r)) { std::swap(l, r); flipped = true; }
    if (!IsRownum(*l) || !isValue(*r)) return "";
    std::string o = op;
    if (flipped) o = op == "<" ? ">" : op == ">" ? "<" : op == "<=" ? ">=" : op == ">=" ? "<=" : op;
    return "ora_rownum_limit('" + o + "', " + Ex(*r, scope, nullptr) + ")";
  }

  // Whether e reads ROWNUM of its own query (not of a subquery's).
  static bool UsesRownum(const Expr& e) {
    if (e.kind == EK::Pseudo && e.text == "ROWNUM") return true;
    for (const auto& a : e.args)
      if (a && UsesRownum(*a)) return true;
    if (e.over) {
      for (const auto& p : e.over->partition)
        if (p && UsesRownum(*p)) return true;
      for (const auto& o : e.over->order)
        if (o.expr && UsesRownum(*o.expr)) return true;
    }
    for (const auto& o : e.WithinGroup())
      if (o.expr && UsesRownum(*o.expr)) return true;
    return false;
  }

  // Whether e has an analytic function (OVER).
  static bool HasWindow(const Expr& e) {
    if (e.over) return true;
    for (const auto& a : e.args)
      if (a && HasWindow(*a)) return true;
    return false;
  }

  // Whether f holds for an expression of what s computes after its FROM and
  // WHERE (select list, grouping, ordering).
  static bool AfterFromHas(const Select& s, bool (*f)(const Expr&)) {
    for (const SelectItem& it : s.items)
      if (it.expr && f(*it.expr)) return true;
    for (const auto& g : s.groupBy)
      if (g && f(*g)) return true;
    if (s.having && f(*s.having)) return true;
    for (const auto& o : s.orderBy)
      if (o.expr && f(*o.expr)) return true;
    return false;
  }

  std::string TableSql(const TableInfoP& t) { return QuoteIdent(t->physical); }

  // Adds a FROM item to scope and returns its SQL.
  std::string FromItemSql(const TableRef& t, Scope* scope) {
    if (t.kind == TableRef::Join) {
      std::string l = FromItemSql(*t.left, scope);
      std::string r = FromItemSql(*t.right, scope);
      std::string jt = t.joinType == "INNER" ? " JOIN " : t.joinType == "CROSS" ? " CROSS JOIN " : " " + t.joinType + " JOIN ";
      std::string s = l + jt + r;
      if (t.on) {
        RownumRefused refused(*scope, kRownumInCondition);
        s += " ON " + Ex(*t.on, scope, nullptr);
      }
      if (!t.usingCols.empty()) {
        s += " USING (";
        for (size_t i = 0; i < t.usingCols.size(); ++i) s += (i ? ", " : "") + QuoteIdent(t.usingCols[i]);
        s += ")";
      }
      return s;
    }
    Source so;
    std::string sql;
    if (t.kind == TableRef::Subquery) {
      Scope inner;
      inner.parent = scope->parent;  // a derived table sees only the enclosing query's outer scopes
      sql = "(" + SelectSql(*t.sub, scope->parent, &so.cols) + ")";
      so.alias = t.alias.empty() ? "ORADB$SQ" + std::to_string(++counter_) : t.alias;
    } else if (IsDual(t.names)) {
      so.alias = t.alias.empty() ? "DUAL" : t.alias;
      Column c;
      c.name = "DUMMY";
      c.type = ColumnType::String;
      c.size = 1;
      so.cols = {c};
      sql = "(SELECT 'X' AS \"DUMMY\")";
    } else {
      // WITH names first
      bool found = false;
      if (t.names.size() == 1) {
        for (auto& [name, cols] : withCols_) {
          if (name == t.names[0]) {
            so.cols = cols;
            sql = QuoteIdent(name);
            so.alias = t.alias.empty() ? name : t.alias;
            found = true;
          }
        }
      }
      if (!found) {
        TableInfoP info = Table(t.names);
        so.table = info;
        so.cols = info->columns;
        so.hasRowid = !info->isView;
        so.schema = info->schema;
        so.name = info->name;
        so.alias = t.alias.empty() ? info->name : t.alias;
        sql = TableSql(info);
      }
    }
    sql += " AS " + QuoteIdent(so.alias);
    scope->sources.push_back(std::move(so));
    return sql;
  }

  std::vector<std::pair<std::string, std::vector<Column>>> withCols_;
  int counter_ = 0;

  std::string ItemName(const SelectItem& it) {
    if (!it.alias.empty()) return it.alias;
    if (it.expr->kind == EK::Name) return core::UpperCase(it.expr->names.back());
    if (it.expr->kind == EK::Pseudo) return it.expr->text;
    if (it.expr->kind == EK::SeqRef) return it.expr->text;
    return ExprColumnName(it.source);
  }

  // The select list; fills cols with the result columns.
  std::string SelectList(const Select& s, Scope* scope, std::vector<Column>* cols, const std::string& hideLevelOf = "") {
    std::string r;
    auto add = [&](const std::string& sql, Column c) {
      r += (r.empty() ? "" : ", ") + sql + " AS " + QuoteIdent(c.name);
      if (cols) cols->push_back(std::move(c));
    };
    for (const SelectItem& it : s.items) {
      if (it.star) {
        bool any = false;
        for (const Source& so : scope->sources) {
          if (!it.starQualifier.empty()) {
            const std::string& q = it.starQualifier.back();
            if (core::UpperCase(so.alias) != core::UpperCase(q) && !(so.table && so.name == q)) continue;
          }
          any = true;
          for (const Column& c : so.cols) {
            if (c.name.rfind("ORADB$", 0) == 0) continue;
            add(QuoteIdent(so.Emit()) + "." + QuoteIdent(so.colPrefix + c.name), c);
          }
        }
        if (!any) Fail("ORA-00904: \"" + Joined(it.starQualifier) + "\": invalid identifier", 904);
        continue;
      }
      Column t;
      std::string x;
      if (it.expr->kind == EK::Name && it.expr->names.size() >= 1 && core::UpperCase(it.expr->names.back()) == "ROWID" &&
          (it.expr->names.size() == 1 || IsSourceAlias(it.expr->names[0], scope))) {
        x = "CAST(" + Ex(*it.expr, scope, &t) + " AS TEXT)";
        t = Typed(ColumnType::RowId);
      } else if (it.expr->kind == EK::Pseudo && it.expr->text == "ROWID") {
        x = "CAST(" + Ex(*it.expr, scope, &t) + " AS TEXT)";
        t = Typed(ColumnType::RowId);
      } else {
        x = Ex(*it.expr, scope, &t);
      }
      t.name = ItemName(it);
      if (it.expr->kind != EK::Name) t.nullable = true;
      if (t.type == ColumnType::String && t.size <= 0) t.size = kTextLimit;  // a text whose length cannot be told
      add(x, t);
    }
    (void)hideLevelOf;
    return r;
  }

  std::string SelectSql(const Select& s, Scope* parent, std::vector<Column>* cols) {
    Nest nest(*this);
    std::string withSql;
    size_t withMark = withCols_.size();
    if (!s.with.empty()) {
      withSql = "WITH ";
      for (size_t i = 0; i < s.with.size(); ++i) {
        std::vector<Column> wc;
        std::string q = SelectSql(*s.with[i].second, parent, &wc);
        withSql += (i ? ", " : "") + QuoteIdent(s.with[i].first) + " AS (" + q + ")";
        withCols_.emplace_back(s.with[i].first, wc);
      }
      withSql += " ";
    }
    std::string body;
    if (!s.setOp.empty()) {
      std::vector<Column> firstCols;
      body = Member(s, parent, &firstCols, true);
      // Each column takes the widest of every member's (names from the first).
      std::vector<ResultBranches> merged(firstCols.size());
      // A member's untyped column (a NULL) gives no type.
      for (size_t c = 0; c < firstCols.size(); ++c) merged[c].Add(firstCols[c], firstCols[c].type == ColumnType::Unknown);
      const Select* cur = &s;
      while (cur->next) {
        std::string op = cur->setOp == "MINUS" ? "EXCEPT" : cur->setOp;
        std::vector<Column> memberCols;
        body += " " + op + " " + Member(*cur->next, parent, &memberCols, false);
        for (size_t c = 0; c < memberCols.size() && c < merged.size(); ++c)
          merged[c].Add(memberCols[c], memberCols[c].type == ColumnType::Unknown);
        cur = cur->next.get();
      }
      for (size_t c = 0; c < firstCols.size(); ++c) {
        Column m = merged[c].HasType() ? merged[c].Result() : firstCols[c];
        m.name = firstCols[c].name;
        firstCols[c] = m;
      }
      if (!s.orderBy.empty()) {
        Scope os;
        os.parent = parent;
        os.selectAliases = firstCols;
        os.orderByContext = true;
        body += " " + OrderList(s.orderBy, &os);
      }
      if (cols) *cols = firstCols;
    } else {
      body = Simple(s, parent, cols);
    }
    withCols_.resize(withMark);
    if (withSql.empty()) return body;
    return withSql + body;
  }

  // One member of a compound query (parenthesized members become derived tables).
  std::string Member(const Select& s, Scope* parent, std::vector<Column>* cols, bool head) {
    if (s.parenthesized && !head) {
      return "SELECT * FROM (" + SelectSql(s, parent, cols) + ")";
    }
    // A member's own LIMIT (ROWNUM) or ordering (a hierarchy's) stays its own.
    if (!s.parenthesized && (s.connectBy || HasRownumBound(s))) return "SELECT * FROM (" + Simple(s, parent, cols, head) + ")";
    if (!head && s.parenthesized) return SelectSql(s, parent, cols);
    return Simple(s, parent, cols, /*ignoreOrder=*/head);
  }

  // The FROM clause over the sources already in scope: conditions with (+)
  // become LEFT JOIN ... ON (outer tables after what they depend on), ROWNUM
  // limits go to limit, the other conditions to whereParts.
  std::string BuildFrom(const Select& s, Scope& scope, const std::vector<std::string>& itemSql, const std::vector<ExprP>& conj,
                        std::vector<Term>& whereParts, std::string* limit) {
    std::map<int, std::vector<std::string>> onParts;
    std::map<int, std::set<int>> deps;
    RownumRefused refused(scope, kRownumInCondition);
    LastColumn last;
    for (const ExprP& c : conj) {
      std::string lim = RownumLimit(*c, &scope);
      if (!lim.empty()) {
        *limit = limit->empty() ? lim : "min(" + *limit + ", " + lim + ")";
        continue;
      }
      std::set<int> refs, outer;
      Refs(*c, &scope, refs, outer);
      if (outer.empty()) {
        whereParts.push_back(ChainTerm(*c, &scope, &last));
        continue;
      }
      if (outer.size() > 1) Fail("ORA-01468: a predicate may reference only one outer-joined table", 1468);
      int o = *outer.begin();
      onParts[o].push_back("(" + Ex(*c, &scope, nullptr) + ")");
      for (int r : refs)
        if (r != o) deps[o].insert(r);
    }
    std::string from;
    std::set<int> placed;
    size_t nsrc = scope.sources.size();
    // itemSql is per FROM item; with ANSI joins one item may hold several sources.
    std::vector<int> itemOfSource;
    for (size_t i = 0; i < s.from.size(); ++i) {
      size_t n = CountSources(*s.from[i]);
      for (size_t k = 0; k < n; ++k) itemOfSource.push_back(static_cast<int>(i));
    }
    std::set<int> outerItems;
    for (auto& [o, parts] : onParts) outerItems.insert(itemOfSource[static_cast<size_t>(o)]);
    for (size_t i = 0; i < itemSql.size(); ++i) {
      if (outerItems.count(static_cast<int>(i))) continue;
      from += (from.empty() ? "" : ", ") + itemSql[i];
      for (size_t k = 0; k < nsrc; ++k)
        if (itemOfSource[k] == static_cast<int>(i)) placed.insert(static_cast<int>(k));
    }
    std::vector<int> pending;
    for (auto& [o, parts] : onParts) pending.push_back(o);
    while (!pending.empty()) {
      bool progress = false;
      for (size_t i = 0; i < pending.size(); ++i) {
        int o = pending[i];
        bool ready = true;
        for (int d : deps[o])
          if (!placed.count(d)) ready = false;
        if (!ready) continue;
        std::string on = Conditions(onParts[o], " AND ");
        const std::string& item = itemSql[static_cast<size_t>(itemOfSource[static_cast<size_t>(o)])];
        if (from.empty()) {
          from = item;
          whereParts.push_back(Term("(" + on + ")"));
        } else {
          from += " LEFT JOIN " + item + " ON " + on;
        }
        placed.insert(o);
        pending.erase(pending.begin() + static_cast<long>(i));
        progress = true;
        break;
      }
      if (!progress) Fail("ORA-01416: two tables cannot be outer-joined to each other", 1416);
    }
    return from;
  }

  std::string Simple(const Select& s, Scope* parent, std::vector<Column>* cols, bool ignoreOrder = false) {
    if (s.connectBy) return Hierarchical(s, parent, cols);
    Scope scope;
    scope.parent = parent;
    std::vector<std::string> itemSql;
    for (const auto& t : s.from) itemSql.push_back(FromItemSql(*t, &scope));
    std::vector<ExprP> conj;
    SplitAnd(s.where, conj);
    std::string limit;
    std::vector<Term> whereParts;
    std::string from = BuildFrom(s, scope, itemSql, conj, whereParts, &limit);
    // The conditions of WHERE, however many, are joined as one condition.
    std::string where;
    if (!whereParts.empty()) {
      where = " WHERE ";
      AppendConditions(where, std::move(whereParts), " AND ");
    }
    const bool aggregate = IsAggregate(s);
    const bool numbered = AfterFromHas(s, UsesRownum) && (aggregate || AfterFromHas(s, HasWindow));
    if ((!limit.empty() && aggregate) || numbered) {
      // ROWNUM numbers the rows of FROM and WHERE before they are grouped
      // (or an analytic function reads them): the first n rows are taken
      // and numbered first, then grouped and aggregated.
      std::string R = "ORADB$RN" + std::to_string(++counter_);
      std::string rcols;
      std::vector<Source> mapped = MappedSources(scope, R, &rcols);
      if (numbered) rcols += (rcols.empty() ? "" : ", ") + std::string("row_number() OVER () AS \"ORADB$ROWNUM\"");
      from = "(SELECT " + rcols + " FROM " + from + where + RowsLimit(limit) + ") AS " +
             QuoteIdent(R);
      where.clear();
      limit.clear();
      scope.sources = std::move(mapped);
      if (numbered) scope.rownumSql = QuoteIdent(R) + ".\"ORADB$ROWNUM\"";
    }
    std::string sql = "SELECT ";
    if (s.distinct) sql += "DISTINCT ";
    std::vector<Column> localCols;
    sql += SelectList(s, &scope, &localCols);
    sql += " FROM ";
    sql += from;
    sql += where;
    if (!s.groupBy.empty()) {
      sql += " GROUP BY ";
      for (size_t i = 0; i < s.groupBy.size(); ++i) sql += (i ? ", " : "") + Ex(*s.groupBy[i], &scope, nullptr);
    }
    if (s.having) sql += " HAVING " + Ex(*s.having, &scope, nullptr);
    if (!s.orderBy.empty() && !ignoreOrder) {
      scope.selectAliases = localCols;
      scope.orderByContext = true;
      sql += " " + OrderList(s.orderBy, &scope);
      scope.orderByContext = false;
    }
    sql += RowsLimit(limit);
    if (cols) *cols = localCols;
    return sql;
  }

  // The sources of scope as the columns of one derived row source: each
  // column "ALIAS$COL" (and "ALIAS$ORADB$ROWID" for a table's row), listed in
  // *selectList; the returned sources read them under emitAlias.
  std::vector<Source> MappedSources(const Scope& scope, const std::string& emitAlias, std::string* selectList) {
    std::vector<Source> mapped;
    for (const Source& so : scope.sources) {
      Source m = so;
      m.colPrefix = so.alias + "$";
      m.emitAlias = emitAlias;
      for (const Column& c : so.cols)
        *selectList += (selectList->empty() ? "" : ", ") + QuoteIdent(so.Emit()) + "." + QuoteIdent(so.colPrefix + c.name) + " AS " +
                       QuoteIdent(m.colPrefix + c.name);
      if (so.hasRowid) *selectList += (selectList->empty() ? "" : ", ") + QuoteIdent(so.Emit()) + ".rowid AS " + QuoteIdent(m.colPrefix + "ORADB$ROWID");
      if (!emitAlias.empty()) m.hasRowid = false;
      mapped.push_back(m);
    }
    return mapped;
  }

  static bool HasAggregate(const Expr& e) {
    if (e.kind == EK::Func && !e.over && e.names.size() == 1 && (Aggregates().count(e.text) || e.text == "LISTAGG")) return true;
    for (const auto& a : e.args)
      if (a && HasAggregate(*a)) return true;
    return false;  // subqueries aggregate on their own
  }

  static bool IsAggregate(const Select& s) {
    if (!s.groupBy.empty() || s.having) return true;
    for (const SelectItem& it : s.items)
      if (it.expr && HasAggregate(*it.expr)) return true;
    return false;
  }

  size_t CountSources(const TableRef& t) {
    if (t.kind == TableRef::Join) return CountSources(*t.left) + CountSources(*t.right);
    return 1;
  }

  // Adds the column names e refers to (its subqueries included), upper-cased,
  // as "QUALIFIER.NAME" when qualified, else "NAME"; false when a subquery
  // selects a star.
  static bool NamesUsed(const Expr& e, std::set<std::string>& used) {
    bool complete = true;
    if (e.kind == EK::Name && !e.names.empty())
      used.insert(e.names.size() >= 2 ? core::UpperCase(e.names[e.names.size() - 2]) + "." + core::UpperCase(e.names.back())
                                      : core::UpperCase(e.names.back()));
    for (const auto& a : e.args)
      if (a) complete = NamesUsed(*a, used) && complete;
    if (e.sub) complete = NamesUsed(*e.sub, used) && complete;
    if (e.over) {
      for (const auto& p : e.over->partition)
        if (p) complete = NamesUsed(*p, used) && complete;
      for (const auto& o : e.over->order)
        if (o.expr) complete = NamesUsed(*o.expr, used) && complete;
    }
    for (const auto& o : e.WithinGroup())
      if (o.expr) complete = NamesUsed(*o.expr, used) && complete;
    return complete;
  }

  // The column names a query refers to anywhere (every member of its set
  // operation's chain, followed in a loop), upper-cased; false when it
  // selects a star, which needs every column.
  static bool NamesUsed(const Select& query, std::set<std::string>& used) {
    bool complete = true;
    std::function<void(const TableRef&)> from = [&](const TableRef& t) {
      if (t.sub) complete = NamesUsed(*t.sub, used) && complete;
      if (t.left) from(*t.left);
      if (t.right) from(*t.right);
      if (t.on) complete = NamesUsed(*t.on, used) && complete;
      for (const auto& u : t.usingCols) used.insert(core::UpperCase(u));
    };
    for (const Select* s = &query; s != nullptr; s = s->next.get()) {
      for (const auto& t : s->from)
        if (t) from(*t);
      for (const ExprP* e : {&s->where, &s->startWith, &s->connectBy})
        if (*e) complete = NamesUsed(**e, used) && complete;
      complete = NamesAfterFrom(*s, used) && complete;
    }
    return complete;
  }

  // The names the select list, grouping and ordering of s refer to.
  static bool NamesAfterFrom(const Select& s, std::set<std::string>& used) {
    bool complete = true;
    for (const SelectItem& it : s.items) {
      if (it.star) complete = false;
      if (it.expr) complete = NamesUsed(*it.expr, used) && complete;
    }
    for (const auto& g : s.groupBy)
      if (g) complete = NamesUsed(*g, used) && complete;
    if (s.having) complete = NamesUsed(*s.having, used) && complete;
    for (const auto& o : s.orderBy)
      if (o.expr) complete = NamesUsed(*o.expr, used) && complete;
    return complete;
  }

  // CONNECT BY as a recursive common table expression. The FROM list and its
  // join conditions are first made one row source J (columns "ALIAS$COL");
  // the other WHERE conditions filter the hierarchy's rows afterwards.
  std::string Hierarchical(const Select& s, Scope* parent, std::vector<Column>* cols) {
    int id = ++counter_;
    std::string cte = "ORADB$CB" + std::to_string(id);
    std::string prior = "ORADB$P" + std::to_string(id);
    std::string J = "ORADB$J" + std::to_string(id);
    std::string H = "ORADB$H" + std::to_string(id);
    Scope js;
    js.parent = parent;
    std::vector<std::string> itemSql;
    for (const auto& t : s.from) itemSql.push_back(FromItemSql(*t, &js));
    std::vector<ExprP> conj, joinConj, postConj;
    SplitAnd(s.where, conj);
    for (const ExprP& c : conj) {
      std::set<int> refs, outer;
      Refs(*c, &js, refs, outer);
      if (!outer.empty() || refs.size() >= 2) joinConj.push_back(c);
      else postConj.push_back(c);
    }
    std::vector<Term> jw;
    std::string jlimit;
    std::string from = BuildFrom(s, js, itemSql, joinConj, jw, &jlimit);
    // The joined rows carry through the recursion only the columns read after
    // the join (select list, hierarchy, other conditions, grouping, order).
    std::set<std::string> used;
    bool complete = NamesAfterFrom(s, used);
    for (const ExprP* e : {&s.startWith, &s.connectBy})
      if (*e) complete = NamesUsed(**e, used) && complete;
    for (const ExprP& c : postConj) complete = NamesUsed(*c, used) && complete;
    // Rows are told apart by their rowids; a source without them (DUAL, a
    // derived table) is told by all its columns, so then nothing is left out.
    complete = complete && std::all_of(js.sources.begin(), js.sources.end(), [](const Source& so) { return so.hasRowid; });
    if (complete)
      for (Source& so : js.sources) {
        auto unused = [&](const Column& c) {
          return !used.count(c.name) && !used.count(core::UpperCase(so.alias) + "." + c.name) &&
                 !(so.table && used.count(core::UpperCase(so.name) + "." + c.name));
        };
        so.cols.erase(std::remove_if(so.cols.begin(), so.cols.end(), unused), so.cols.end());
      }
    const bool carryRowids =
        !complete || std::none_of(js.sources.begin(), js.sources.end(), [](const Source& so) { return !so.cols.empty(); });
    std::string jcols, colList, baseCols, rowKeyArgs;
    size_t carried = 0;  // the columns before the hierarchy's own
    std::vector<Source> mapped = MappedSources(js, "", &jcols);
    for (const Source& m : mapped) {
      for (const Column& c : m.cols) {
        std::string cn = m.colPrefix + c.name;
        ++carried;
        colList += (colList.empty() ? "" : ", ") + QuoteIdent(cn);
        baseCols += (baseCols.empty() ? "" : ", ") + QuoteIdent(J) + "." + QuoteIdent(cn);
      }
      if (m.hasRowid) {
        // The row key reads the rowids in the join; the recursion carries them
        // only when it carries no column.
        std::string cn = m.colPrefix + "ORADB$ROWID";
        if (carryRowids) {
          ++carried;
          colList += (colList.empty() ? "" : ", ") + QuoteIdent(cn);
          baseCols += (baseCols.empty() ? "" : ", ") + QuoteIdent(J) + "." + QuoteIdent(cn);
        }
        rowKeyArgs += (rowKeyArgs.empty() ? "" : ", ") + QuoteIdent(J) + "." + QuoteIdent(cn);
      }
    }
    for (Source& m : mapped) m.hasRowid = false;
    std::string jsql = "(SELECT " + jcols + " FROM " + from;
    if (!jw.empty()) jsql += " WHERE " + Conditions(std::move(jw), " AND ");
    jsql += ") AS " + QuoteIdent(J);
    if (rowKeyArgs.empty()) rowKeyArgs = baseCols;
    auto scopeOver = [&](Scope& sc, const std::string& emitAlias) {
      sc.parent = parent;
      for (Source m : mapped) {
        m.emitAlias = emitAlias;
        sc.sources.push_back(m);
      }
    };
    Scope base;
    scopeOver(base, J);
    base.rownumRefused = "in START WITH or ORDER SIBLINGS BY";
    // Each row carries its node key N ("/" sibling sort values and row key "/",
    // one function call per row) and the keys of its ancestors A: the path
    // that orders the result is A || N, and a row closes a loop when its key
    // is among its ancestors', read where the row is used (as a parent, in
    // the result).
    std::string nodeKey = "ora_nodekey(";
    size_t sorted = s.orderSiblings ? s.orderBy.size() : 0;
    nodeKey += std::to_string(sorted);
    for (size_t i = 0; i < sorted; ++i)
      nodeKey += ", " + Ex(*s.orderBy[i].expr, &base, nullptr) + ", " + (s.orderBy[i].desc ? "1" : "0");
    nodeKey += ", " + rowKeyArgs + ")";
    std::string startWhere = s.startWith ? " WHERE " + Ex(*s.startWith, &base, nullptr) : "";
    std::string baseSql = "SELECT " + baseCols + ", 1, " + nodeKey + ", '' FROM " + jsql + startWhere;
    Scope rec;
    scopeOver(rec, J);
    rec.priorAlias = prior;
    rec.inRecursive = true;
    // "CONNECT BY ... AND ROWNUM <= n": a row joins the hierarchy while fewer
    // than n rows are in it before it, so the hierarchy is its first n rows
    // (the roots after them, which Oracle keeps, are left out).
    std::vector<ExprP> cbConj;
    SplitAnd(s.connectBy, cbConj);
    std::string cbLimit;
    std::vector<std::string> cbParts;
    {
      RownumRefused refused(rec, kRownumInCondition);
      for (const ExprP& c : cbConj) {
        std::string lim = RownumLimit(*c, &rec);
        if (lim.empty()) cbParts.push_back("(" + Ex(*c, &rec, nullptr) + ")");
        else cbLimit = cbLimit.empty() ? lim : "min(" + cbLimit + ", " + lim + ")";
      }
    }
    std::string cond = cbParts.empty() ? "1" : Conditions(cbParts, " AND ");
    std::string P = QuoteIdent(prior);
    // Without PRIOR (the "CONNECT BY LEVEL <= n" row generator) rows repeat by design: no loop check.
    std::function<bool(const Expr&)> hasPrior = [&](const Expr& e) {
      if (e.kind == EK::Unary && e.text == "PRIOR") return true;
      for (const auto& a : e.args)
        if (a && hasPrior(*a)) return true;
      return false;
    };
    auto loops = [&](const std::string& alias) { return "instr(" + alias + ".\"ORADB$A\", " + alias + ".\"ORADB$N\") > 0"; };
    bool checked = hasPrior(*s.connectBy);
    // Without PRIOR every row of a level has the same children, so no row
    // needs its ancestors: the rows are taken from the engine's queue deepest
    // first, then by node key, which is the hierarchy's order itself, and
    // each row is only as large as its own columns however deep it lies.
    std::string ancestors = checked ? P + ".\"ORADB$A\" || " + P + ".\"ORADB$N\"" : "''";
    std::string recSql = "SELECT " + baseCols + ", " + P + ".\"ORADB$LEVEL\" + 1, " + nodeKey + ", " + ancestors + " FROM " +
                         QuoteIdent(cte) + " AS " + P + " JOIN " + jsql + " ON " + cond;
    if (checked) recSql += " WHERE NOT (" + loops(P) + ")";
    else recSql += " ORDER BY " + std::to_string(carried + 1) + " DESC, " + std::to_string(carried + 2);
    std::string with = "WITH RECURSIVE " + QuoteIdent(cte) + "(" + colList +
                       ", \"ORADB$LEVEL\", \"ORADB$N\", \"ORADB$A\") AS (" + baseSql + " UNION ALL " + recSql + ") ";
    Scope outer;
    scopeOver(outer, H);
    outer.cbAlias = H;
    // The hierarchy's rows come in its order: with PRIOR sorted by their
    // paths, without it as the recursion makes them. ROWNUM numbers them in
    // that order, after the WHERE conditions, before any other ordering.
    const std::string h = QuoteIdent(H);
    const std::string path = h + ".\"ORADB$A\" || " + h + ".\"ORADB$N\"";
    const std::string inOrder = checked ? " ORDER BY " + path : "";
    std::string source = QuoteIdent(cte) + " AS " + h;
    std::vector<std::string> filters;
    if (checked) filters.push_back(s.nocycle ? "NOT (" + loops(h) + ")" : "ora_cycle_check(" + loops(h) + ")");
    auto where = [&]() { return filters.empty() ? std::string() : " WHERE " + Conditions(std::exchange(filters, {}), " AND "); };
    // The first row is a root, which the CONNECT BY condition does not test.
    if (!cbLimit.empty()) source = "(SELECT * FROM " + source + where() + inOrder + RowsLimit("max(1, " + cbLimit + ")") + ") AS " + h;
    std::string limit = jlimit;
    {
      RownumRefused refused(outer, kRownumInCondition);
      for (const ExprP& c : postConj) {
        std::string lim = RownumLimit(*c, &outer);
        if (!lim.empty()) {
          limit = limit.empty() ? lim : "min(" + limit + ", " + lim + ")";
          continue;
        }
        filters.push_back("(" + Ex(*c, &outer, nullptr) + ")");
      }
    }
    // The rows are cut by ROWNUM before they are grouped (after ORDER BY
    // otherwise, as in any query of the stand-in).
    const bool numbered = AfterFromHas(s, UsesRownum);
    if (numbered || (!limit.empty() && IsAggregate(s))) {
      source = "(SELECT * FROM " + source + where() + inOrder + RowsLimit(std::exchange(limit, {})) + ") AS " + h;
      if (numbered) {
        source = "(SELECT " + h + ".*, row_number() OVER (" + (checked ? "ORDER BY " + path : "") + ") AS \"ORADB$ROWNUM\" FROM " +
                 source + ") AS " + h;
        outer.rownumSql = h + ".\"ORADB$ROWNUM\"";
      }
    }
    std::string sql = "SELECT ";
    if (s.distinct) sql += "DISTINCT ";
    std::vector<Column> localCols;
    sql += SelectList(s, &outer, &localCols);
    sql += " FROM " + source + where();
    if (!s.groupBy.empty()) {
      sql += " GROUP BY ";
      for (size_t i = 0; i < s.groupBy.size(); ++i) sql += (i ? ", " : "") + Ex(*s.groupBy[i], &outer, nullptr);
    }
    if (s.having) sql += " HAVING " + Ex(*s.having, &outer, nullptr);
    if (!s.orderBy.empty() && !s.orderSiblings) {
      outer.selectAliases = localCols;
      outer.orderByContext = true;
      sql += " " + OrderList(s.orderBy, &outer);
    } else {
      sql += inOrder;
    }
    sql += RowsLimit(limit);
    if (cols) *cols = localCols;
    return with + sql;
  }

  // ---- DML ----
  // A value written to a column is checked against the column's size (ORA-12899)
  // and precision (ORA-01438), and numbers are rounded to its scale.
  std::string Fit(const std::string& value, const Column& target, const TableInfo& t) {
    std::string where = SqlString("\"" + t.schema + "\".\"" + t.name + "\".\"" + target.name + "\"");
    if (target.type == ColumnType::String && target.size > 0)
      return "ora_fit(" + value + ", 'S', " + std::to_string(target.size) + ", 0, " + where + ")";
    if ((target.type == ColumnType::Number || target.type == ColumnType::Integer) && target.precision > 0 && target.precision < 38)
      return "ora_fit(" + value + ", 'N', " + std::to_string(target.precision) + ", " + std::to_string(target.scale) + ", " + where + ")";
    return value;
  }

  // A value for a column, fitted to it: a bind used here first is checked
  // when bound (no SQL function per row), anything else by ora_fit.
  std::string FitValue(const Expr& v, const Column& target, const TableInfo& t, Scope* scope) {
    std::string where = "\"" + t.schema + "\".\"" + t.name + "\".\"" + target.name + "\"";
    bool fits = Fit("?", target, t) != "?";
    bool fresh = v.kind == EK::Bind && std::none_of(out.params.begin(), out.params.end(), [&](const ParamRef& p) {
                   return !p.isVar && p.name == v.text;
                 });
    if (!fits || !fresh) return Fit(ValueFor(v, target, scope), target, t);
    std::string sql = ValueFor(v, target, scope);
    ParamRef& p = out.params.back();
    p.fit = target.type == ColumnType::String ? 'S' : 'N';
    p.fitSize = target.type == ColumnType::String ? target.size : target.precision;
    p.fitScale = target.scale;
    p.fitScalePower = Pow10(p.fitScale);
    p.fitLimit = Pow10(p.fitSize - p.fitScale);
    p.fitColumn = where;
    return sql;
  }

  static bool HasBind(const Expr& e) {
    if (e.kind == EK::Bind) return true;
    for (const auto& a : e.args)
      if (a && HasBind(*a)) return true;
    return false;
  }

  // A value written to a column of another type is converted as Oracle does
  // it: text to a DATE or NUMBER column by the session's settings, a date or
  // number to a text column by the session's date format and decimal
  // character. uncertain: the value's type is not known for sure (a bind
  // passed through NVL or DECODE, a column of INSERT ... SELECT).
  static std::string Coerce(const std::string& s, const Column& vt, const Column& target, bool uncertain) {
    bool known = vt.type != ColumnType::String && vt.type != ColumnType::Unknown && !uncertain;
    if (target.type == ColumnType::Date && !known) return "ora_to_date_imp(" + s + ")";
    if ((target.type == ColumnType::Number || target.type == ColumnType::Integer) && !known) return "ora_to_num_imp(" + s + ")";
    if (target.type == ColumnType::String && vt.type == ColumnType::Date) return "ora_to_char(" + s + ", NULL, 'D')";
    if (target.type == ColumnType::String && (vt.type == ColumnType::Number || vt.type == ColumnType::Integer))
      return "ora_to_char(" + s + ", NULL, 'N')";
    return s;
  }

  std::string ValueFor(const Expr& v, const Column& target, Scope* scope) {
    if (v.kind == EK::Bind) {
      ColumnType t = target.type == ColumnType::Date ? ColumnType::Date
                     : (target.type == ColumnType::Number || target.type == ColumnType::Integer) ? ColumnType::Number
                     : target.type == ColumnType::String ? ColumnType::String
                     : ColumnType::Unknown;
      return Param(v.text, t);
    }
    if (v.kind == EK::Null) return Ex(v, scope, nullptr);
    Column vt;
    std::string s = Ex(v, scope, &vt);
    return Coerce(s, vt, target, HasBind(v));
  }

  const Column& TargetColumn(const TableInfo& t, const std::string& name) {
    int i = t.FindColumn(core::UpperCase(name));
    if (i < 0) Fail("ORA-00904: \"" + core::UpperCase(name) + "\": invalid identifier", 904);
    return t.columns[static_cast<size_t>(i)];
  }

  void Returning(const Stmt& st, Scope* scope, std::string& sql) {
    if (st.returning.empty()) return;
    sql += " RETURNING ";
    for (size_t i = 0; i < st.returning.size(); ++i) {
      Column t;
      sql += (i ? ", " : "") + Ex(*st.returning[i], scope, &t);
      t.name = "R" + std::to_string(i);
      out.columns.push_back(t);
    }
  }

  void Insert(const Stmt& st) {
    TableInfoP t = Table(st.table);
    out.target = t;
    out.kind = Translated::Dml;
    std::vector<std::string> colNames = st.columns;
    if (colNames.empty())
      for (const Column& c : t->columns) colNames.push_back(c.name);
    std::string sql = "INSERT INTO " + TableSql(t) + " (";
    for (size_t i = 0; i < colNames.size(); ++i) {
      TargetColumn(*t, colNames[i]);
      sql += (i ? ", " : "") + QuoteIdent(core::UpperCase(colNames[i]));
    }
    sql += ") ";
    Scope scope;
    scope.rownumRefused = kRownumInDml;
    if (st.select) {
      std::vector<Column> cols;
      std::string inner = SelectSql(*st.select, nullptr, &cols);
      if (!cols.empty() && cols.size() != colNames.size())
        Fail(cols.size() < colNames.size() ? "ORA-00947: not enough values" : "ORA-00913: too many values",
             cols.size() < colNames.size() ? 947 : 913);
      // Each selected value is converted to its column's type, as a value of
      // INSERT ... VALUES is.
      std::string names, values;
      bool converts = false;
      for (size_t i = 0; i < cols.size(); ++i) {
        std::string ref = QuoteIdent("C" + std::to_string(i + 1));
        std::string v = Coerce(ref, cols[i], TargetColumn(*t, colNames[i]), true);
        converts = converts || v != ref;
        names += (i ? ", " : "") + ref;
        values += (i ? ", " : "") + v;
      }
      if (converts) sql += "WITH \"ORADB$INS\"(" + names + ") AS (" + inner + ") SELECT " + values + " FROM \"ORADB$INS\"";
      else sql += inner;
    } else {
      if (st.values.size() != colNames.size())
        Fail(st.values.size() < colNames.size() ? "ORA-00947: not enough values" : "ORA-00913: too many values",
             st.values.size() < colNames.size() ? 947 : 913);
      sql += "VALUES (";
      for (size_t i = 0; i < st.values.size(); ++i)
        sql += (i ? ", " : "") + FitValue(*st.values[i], TargetColumn(*t, colNames[i]), *t, &scope);
      sql += ")";
    }
    Source so;
    so.alias = t->name;
    so.cols = t->columns;
    scope.sources.push_back(so);
    Returning(st, &scope, sql);
    out.sql = sql;
    auto plan = PlanFor(*t, 'I', {});
    if (!plan) return;
    // The new rows: each column's value, or its default when not listed.
    auto valueOf = [&](size_t i, const std::function<std::string(size_t)>& listed) {
      for (size_t k = 0; k < colNames.size(); ++k)
        if (core::UpperCase(colNames[k]) == t->columns[i].name) return listed(k);
      return i < t->defaults.size() && !t->defaults[i].empty() ? t->defaults[i] : std::string("NULL");
    };
    std::string rows = "SELECT ";
    if (st.select) {
      std::vector<Column> cols;
      std::string inner = SelectSql(*st.select, nullptr, &cols);
      std::string names;
      for (size_t i = 0; i < cols.size(); ++i) names += (i ? ", " : "") + QuoteIdent("C" + std::to_string(i + 1));
      rows = "WITH \"ORADB$INS\"(" + names + ") AS (" + inner + ") SELECT ";
      for (size_t i = 0; i < t->columns.size(); ++i)
        rows += (i ? ", " : "") + valueOf(i, [&](size_t k) {
                  return Coerce(QuoteIdent("C" + std::to_string(k + 1)), cols[k], t->columns[i], true);
                });
      rows += " FROM \"ORADB$INS\"";
    } else {
      Scope none;
      for (size_t i = 0; i < t->columns.size(); ++i)
        rows += (i ? ", " : "") + valueOf(i, [&](size_t k) { return ValueFor(*st.values[k], t->columns[i], &none); });
    }
    std::string write = "INSERT INTO " + TableSql(t) + " AS " + QuoteIdent(t->name) + " (";
    std::string values;
    for (size_t i = 0; i < t->columns.size(); ++i) {
      write += (i ? ", " : "") + QuoteIdent(t->columns[i].name);
      values += (i ? ", " : "") + Fit("?" + std::to_string(i + 1), t->columns[i], *t);
    }
    write += ") VALUES (" + values + ")";
    FinishPlan(st, *t, plan, rows, write, scope, false, false);
  }

  // The triggers of t that fire on event (nullptr when none do).
  std::shared_ptr<TriggerPlan> PlanFor(const TableInfo& t, char event, std::vector<std::string> setColumns) {
    std::shared_ptr<TriggerPlan> plan;
    for (const TriggerInfoP& trg : t.triggers) {
      bool fires = event == 'I' ? trg->onInsert : event == 'D' ? trg->onDelete : trg->onUpdate;
      if (!fires) continue;
      if (!plan) {
        plan = std::make_shared<TriggerPlan>();
        plan->event = event;
        plan->setColumns = setColumns;
      }
      plan->triggers.push_back(trg);
    }
    return plan;
  }

  void FinishPlan(const Stmt& st, const TableInfo& t, std::shared_ptr<TriggerPlan>& plan, const std::string& rows,
                  std::string write, Scope& scope, bool withRowid, bool withOld) {
    size_t params = out.params.size(), columns = out.columns.size();
    Returning(st, &scope, write);
    out.columns.resize(columns);
    if (out.params.size() != params) Fail("ORA-03001: unimplemented feature: binds in RETURNING on a table with triggers are not supported by the stand-in", 3001);
    auto tr = std::make_shared<Translated>();
    tr->kind = Translated::Query;
    tr->sql = rows;
    tr->params = out.params;
    for (ParamRef& p : tr->params) p.fit = 0;  // the written row is checked, after the BEFORE triggers
    tr->target = out.target;
    if (withRowid) tr->columns.push_back(Typed(ColumnType::Integer));
    if (withOld) tr->columns.insert(tr->columns.end(), t.columns.begin(), t.columns.end());
    if (plan->event != 'D') tr->columns.insert(tr->columns.end(), t.columns.begin(), t.columns.end());
    plan->rows = tr;
    plan->writeSql = std::move(write);
    out.triggers = plan;
  }

  //! Makes an UPDATE's or DELETE's table the translated statement's target and
  //! the one source of scope (under the statement's alias, with its rowid);
  //! returns that alias.
  std::string DmlTarget(const Stmt& st, const TableInfoP& t, Scope& scope) {
    out.target = t;
    out.kind = Translated::Dml;
    Source so;
    so.alias = st.alias.empty() ? t->name : st.alias;
    so.cols = t->columns;
    so.table = t;
    so.hasRowid = true;
    so.schema = t->schema;
    so.name = t->name;
    scope.sources.push_back(so);
    return so.alias;
  }

  void Update(const Stmt& st) {
    if (IsDual(st.table)) {
      out.kind = Translated::Noop;
      return;
    }
    TableInfoP t = Table(st.table);
    Scope scope;
    scope.rownumRefused = kRownumInDml;
    const std::string alias = DmlTarget(st, t, scope);
    std::string sql = "UPDATE " + TableSql(t) + " AS " + QuoteIdent(alias) + " SET ";
    for (size_t i = 0; i < st.sets.size(); ++i) {
      const SetClause& c = st.sets[i];
      if (c.columns.size() == 1) {
        const Column& target = TargetColumn(*t, c.columns[0]);
        sql += (i ? ", " : "") + QuoteIdent(core::UpperCase(c.columns[0])) + " = " + FitValue(*c.value, target, *t, &scope);
      } else {
        sql += std::string(i ? ", " : "") + "(";
        for (size_t k = 0; k < c.columns.size(); ++k) {
          TargetColumn(*t, c.columns[k]);
          sql += (k ? ", " : "") + QuoteIdent(core::UpperCase(c.columns[k]));
        }
        sql += ") = " + Ex(*c.value, &scope, nullptr);
      }
    }
    if (st.where) sql += " WHERE " + Ex(*st.where, &scope, nullptr);
    Returning(st, &scope, sql);
    out.sql = sql;
    std::vector<std::string> setColumns;
    for (const SetClause& c : st.sets)
      for (const std::string& col : c.columns) setColumns.push_back(core::UpperCase(col));
    auto plan = PlanFor(*t, 'U', setColumns);
    if (!plan) return;
    // rowid, the old values, then the new ones
    std::string q = QuoteIdent(alias) + ".";
    std::string rows = "SELECT " + q + "rowid", news;
    for (const Column& c : t->columns) rows += ", " + q + QuoteIdent(c.name);
    for (const Column& c : t->columns) {
      std::string v = q + QuoteIdent(c.name);
      for (const SetClause& sc : st.sets) {
        if (sc.columns.size() != 1)
          Fail("ORA-03001: unimplemented feature: SET (columns) = (query) on a table with triggers is not supported by the stand-in", 3001);
        if (core::UpperCase(sc.columns[0]) == c.name) v = ValueFor(*sc.value, c, &scope);
      }
      news += ", " + v;
    }
    rows += news + " FROM " + TableSql(t) + " AS " + QuoteIdent(alias);
    if (st.where) rows += " WHERE " + Ex(*st.where, &scope, nullptr);
    std::string write = "UPDATE " + TableSql(t) + " AS " + QuoteIdent(alias) + " SET ";
    for (size_t i = 0; i < t->columns.size(); ++i)
      write += (i ? ", " : "") + QuoteIdent(t->columns[i].name) + " = " + Fit("?" + std::to_string(i + 1), t->columns[i], *t);
    write += " WHERE " + q + "rowid = ?" + std::to_string(t->columns.size() + 1);
    FinishPlan(st, *t, plan, rows, write, scope, true, true);
  }

  void Delete(const Stmt& st) {
    TableInfoP t = Table(st.table);
    Scope scope;
    scope.rownumRefused = kRownumInDml;
    const std::string alias = DmlTarget(st, t, scope);
    std::string sql = "DELETE FROM " + TableSql(t) + " AS " + QuoteIdent(alias);
    if (st.where) sql += " WHERE " + Ex(*st.where, &scope, nullptr);
    Returning(st, &scope, sql);
    out.sql = sql;
    auto plan = PlanFor(*t, 'D', {});
    if (!plan) return;
    std::string q = QuoteIdent(alias) + ".";
    std::string rows = "SELECT " + q + "rowid";
    for (const Column& c : t->columns) rows += ", " + q + QuoteIdent(c.name);
    rows += " FROM " + TableSql(t) + " AS " + QuoteIdent(alias);
    if (st.where) rows += " WHERE " + Ex(*st.where, &scope, nullptr);
    FinishPlan(st, *t, plan, rows, "DELETE FROM " + TableSql(t) + " AS " + QuoteIdent(alias) + " WHERE " + q + "rowid = ?1", scope,
               true, true);
  }

 private:
  Catalog& cat_;
  VarScope* vars_;
};

}  // namespace

Translated TranslateSelect(const Select& select, Catalog& catalog, VarScope* vars) {
  Translator t(catalog, vars);
  t.out.kind = Translated::Query;
  t.out.sql = t.SelectSql(select, nullptr, &t.out.columns);
  t.out.locksRows = select.forUpdate;
  t.out.generation = catalog.generation;
  return std::move(t.out);
}

Translated TranslateStatement(const Stmt& stmt, Catalog& catalog, VarScope* vars) {
  Translator t(catalog, vars);
  t.out.stmtKind = stmt.kind;
  switch (stmt.kind) {
    case SK::Select:
      t.out.kind = Translated::Query;
      t.out.sql = t.SelectSql(*stmt.select, nullptr, &t.out.columns);
      t.out.locksRows = stmt.select->forUpdate;
      break;
    case SK::Insert: t.Insert(stmt); break;
    case SK::Update: t.Update(stmt); break;
    case SK::Delete: t.Delete(stmt); break;
    default: Fail("ORA-00900: invalid SQL statement", 900);
  }
  t.out.generation = catalog.generation;
  return std::move(t.out);
}

Translated TranslateExpression(const Expr& expr, Catalog& catalog, VarScope* vars, bool asCondition) {
  Translator t(catalog, vars);
  Column type;
  std::string x = t.Ex(expr, nullptr, &type);
  t.out.kind = Translated::Query;
  t.out.sql = asCondition ? "SELECT CASE WHEN " + x + " THEN 1 WHEN NOT (" + x + ") THEN 0 END" : "SELECT " + x;
  type.name = "VALUE";
  t.out.columns.push_back(type);
  t.out.generation = catalog.generation;
  return std::move(t.out);
}

std::string TranslateDefault(const Expr& expr, Catalog& catalog) {
  Translator t(catalog, nullptr);
  std::string x = t.Ex(expr, nullptr, nullptr);
  if (!t.out.params.empty()) Fail("ORA-01008: not all variables bound", 1008);
  return "(" + x + ")";
}

}  // namespace oradb
