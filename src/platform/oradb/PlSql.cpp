// The anonymous-block interpreter: runs a parsed PL/SQL block statement by
// statement on its session. Expressions and embedded SQL go through the
// translator, with the block's variables as SQLite parameters.

#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "platform/core/Exceptions.h"
#include "platform/core/Text.h"
#include "platform/oradb/Engine.h"
#include "platform/oradb/OraFormat.h"

namespace oradb {

using namespace ast;

namespace {


//! A user-declared exception raised with RAISE.
class EUserException : public core::EDatabaseError {
 public:
  // Code 6510 is what SQLCODE-style callers outside the block see; inside, handlers recognise this
  // type with dynamic_cast and compare the name instead of the number. RaiseNamed passes the name
  // in the case it was given, so callers upper-case it first.
  explicit EUserException(std::string name)
      : EDatabaseError("ORA-06510: PL/SQL: unhandled user-defined exception", 6510), name_(std::move(name)) {}
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
};

// Returns the positive Oracle number a handler name stands for, or -1 when the name is not
// predefined. MatchHandler tests for code >= 0 first, so an unknown name cannot match an error by
// number.
int CodeOfException(const std::string& name) {
  static const std::unordered_map<std::string, int> codes = {
      {"NO_DATA_FOUND", 1403}, {"TOO_MANY_ROWS", 1422}, {"DUP_VAL_ON_INDEX", 1}, {"ZERO_DIVIDE", 1476},
      {"VALUE_ERROR", 6502},   {"INVALID_NUMBER", 1722}, {"INVALID_CURSOR", 1001}, {"CURSOR_ALREADY_OPEN", 6511}};
  auto it = codes.find(name);
  return it == codes.end() ? -1 : it->second;
}

// Predefined names listed here become plain EDatabaseError objects with their Oracle number, so a
// RAISE of ZERO_DIVIDE is caught just like a real 1476. Any other name becomes an EUserException
// that is matched by its text. The function does not return, which is why the SK::Raise case needs
// no break after it.
[[noreturn]] void RaiseNamed(const std::string& name) {
  if (name == "NO_DATA_FOUND") throw core::EDatabaseError("ORA-01403: no data found", 1403);
  if (name == "TOO_MANY_ROWS") throw core::EDatabaseError("ORA-01422: exact fetch returns more than requested number of rows", 1422);
  if (name == "DUP_VAL_ON_INDEX") throw core::EDatabaseError("ORA-00001: unique constraint violated", 1);
  if (name == "ZERO_DIVIDE") throw core::EDatabaseError("ORA-01476: divisor is equal to zero", 1476);
  if (name == "VALUE_ERROR") throw core::EDatabaseError("ORA-06502: PL/SQL: numeric or value error", 6502);
  if (name == "INVALID_NUMBER") throw core::EDatabaseError("ORA-01722: invalid number", 1722);
  throw EUserException(name);
}

// How a statement list ended. Within one block it travels as a return value from ExecStmt and
// ExecList; a RETURN crossing the end of a block is thrown as an exception of this type, because
// ExecBlock returns nothing.
enum class Flow { Normal, Exit, Return };

}  // namespace

// While a PL/SQL expression is evaluated, texts may reach PL/SQL's
// VARCHAR2 limit instead of SQL's.
struct PlSqlStrings {
  // The former limit is saved and put back by the destructor, so it is restored when the
  // evaluation throws, and nested evaluations unwind in the right order.
  explicit PlSqlStrings(FunctionHost& host) : host_(host), saved_(host.stringLimit) { host_.stringLimit = 32767; }
  ~PlSqlStrings() { host_.stringLimit = saved_; }
  PlSqlStrings(const PlSqlStrings&) = delete;
  PlSqlStrings& operator=(const PlSqlStrings&) = delete;
  FunctionHost& host_;
  int saved_;
};

// Walks the syntax tree of one block or trigger body, keeping variables in a stack of frames. It
// is also the VarScope handed to the translator, so SQL inside the block can refer to those
// variables. The binds are held by reference and must outlive the runner.
class BlockRunner : public VarScope {
 public:
  BlockRunner(SessionImpl& s, const Binds& binds) : s_(s), binds_(binds) {}

  Result result;
  bool savepoint = false;  //!< the statement savepoint of the block is in place
  //! Translations kept beyond this runner (trigger bodies run once per row).
  std::unordered_map<const void*, std::shared_ptr<const Translated>>* sharedCache = nullptr;

  //! Runs a row trigger: :NEW / :OLD (NEW / OLD in its WHEN condition) are
  //! records of the table's columns; INSERTING, UPDATING and DELETING tell
  //! the event. A BEFORE trigger's assignments to :NEW come back in newRow.
  void RunTrigger(const TriggerInfo& trg, const TableInfo& table, char event, std::vector<core::Variant>& newRow,
                  const std::vector<core::Variant>& oldRow) {
    // CommitInBlock reads this flag and refuses COMMIT and full ROLLBACK for as long as the runner
    // lives.
    inTrigger_ = true;
    frames_.emplace_back();
    for (const char* n : {"SQL%ROWCOUNT", "SQL%FOUND", "SQL%NOTFOUND", "SQL%ISOPEN"}) {
      Var v;
      v.name = n;
      v.type.type = ColumnType::Integer;
      frames_.back().push_back(v);
    }
    for (const char* n : {"NEW", "OLD", ":NEW", ":OLD"}) {
      Var rec;
      rec.name = n;
      rec.isRecord = true;
      rec.fields = table.columns;
      // Names starting with a colon are told apart by their second character, the others by their
      // first, so NEW and :NEW both start from newRow and OLD and :OLD from oldRow. They are
      // separate copies: assigning to :NEW.X changes neither NEW.X nor the caller's row.
      rec.values = n[0] == ':' ? (n[1] == 'N' ? newRow : oldRow) : (n[0] == 'N' ? newRow : oldRow);
      frames_.back().push_back(std::move(rec));
    }
    for (const char* n : {"INSERTING", "UPDATING", "DELETING"}) {
      Var v;
      v.name = n;
      v.type.type = ColumnType::Integer;
      // The event is the first letter of the matching name: 'U' makes UPDATING 1 and INSERTING and
      // DELETING 0.
      v.value = core::Variant(static_cast<int64_t>(n[0] == event ? 1 : 0));
      frames_.back().push_back(v);
    }
    const Stmt& st = *trg.stmt;
    if (!st.cond || Cond(*st.cond)) {
      try {
        ExecBlock(*st.body[0]);
      } catch (Flow) {
        // RETURN ends the trigger's body
      }
      // This runs after a normal end and after RETURN alike. If the body throws, it is skipped and
      // the caller's row stays as it was; a deleted row has no new values to hand back.
      if (trg.before && event != 'D') newRow = Find(":NEW")->values;
    }
    frames_.pop_back();
  }

  void Run(const Stmt& st) {
    frames_.emplace_back();
    // SQL%ROWCOUNT, SQL%FOUND, SQL%NOTFOUND, SQL%ISOPEN: Null until a DML
    // statement or SELECT INTO has run; the booleans are 1 / 0.
    for (const char* n : {"SQL%ROWCOUNT", "SQL%FOUND", "SQL%NOTFOUND", "SQL%ISOPEN"}) {
      Var v;
      v.name = n;
      v.type.type = ColumnType::Integer;
      if (std::string(n) == "SQL%ISOPEN") v.value = core::Variant(static_cast<int64_t>(0));
      frames_.back().push_back(v);
    }
    // A lone statement that is not a block runs through the same dispatcher, with the SQL%
    // variables already in the bottom frame where SetSqlAttributes expects them.
    if (st.kind == SK::Block) {
      ExecBlock(st);
    } else {
      ExecStmt(st);
    }
    frames_.pop_back();
  }

  // VarScope
  bool Lookup(const std::vector<std::string>& chain, Column* type) override {
    // A single name must be a plain variable and a two-part name must be a field of a record, for
    // example R.SAL. Everything else returns false, including a record named without a field, and
    // the caller then treats the name as something other than a variable.
    const Var* v = Find(chain[0]);
    if (!v) return false;
    if (chain.size() == 1 && !v->isRecord) { *type = v->type; return true; }
    if (chain.size() == 2 && v->isRecord) {
      std::string f = core::UpperCase(chain[1]);
      for (const Column& c : v->fields)
        if (c.name == f) { *type = c; return true; }
    }
    return false;
  }

 private:
  // One declared name, which is a scalar, a record, a cursor or an exception according to its
  // flags. In a record, values[i] belongs to fields[i]; values may be shorter, and the missing
  // ones read as Null. The cursor pointer refers into the syntax tree and is not owned.
  struct Var {
    std::string name;
    Column type;
    core::Variant value = core::Variant::Null();
    bool isRecord = false;
    std::vector<Column> fields;
    std::vector<core::Variant> values;
    const Select* cursor = nullptr;
    bool isException = false;
  };

  SessionImpl& s_;
  const Binds& binds_;
  std::vector<std::vector<Var>> frames_;
  std::unordered_map<const void*, std::shared_ptr<const Translated>> cache_;
  // Values the block has assigned to its binds, keyed without the colon. BindValue looks here
  // before the caller's binds, so a later statement reads back what an earlier one assigned.
  std::map<std::string, core::Variant> outs_;
  const core::EDatabaseError* current_ = nullptr;  // the error a handler is running for (RAISE;)
  bool inTrigger_ = false;

  // Searches from the innermost frame outwards and from the latest declaration backwards, so an
  // inner name hides an outer one. The stored names are upper case and only the argument is
  // converted. The pointer goes stale once a variable is pushed to the same frame or a frame is
  // popped.
  Var* Find(const std::string& name) {
    std::string n = core::UpperCase(name);
    for (auto f = frames_.rbegin(); f != frames_.rend(); ++f)
      for (auto v = f->rbegin(); v != f->rend(); ++v)
        if (v->name == n) return &*v;
    return nullptr;
  }

  // Relies on Run or RunTrigger having put these names in the bottom frame, since Find's result is
  // used unchecked. For 3 rows it sets ROWCOUNT 3, FOUND 1 and NOTFOUND 0; for 0 rows it sets 0, 0
  // and 1.
  void SetSqlAttributes(int64_t rows) {
    Find("SQL%ROWCOUNT")->value = core::Variant(rows);
    Find("SQL%FOUND")->value = core::Variant(static_cast<int64_t>(rows > 0 ? 1 : 0));
    Find("SQL%NOTFOUND")->value = core::Variant(static_cast<int64_t>(rows > 0 ? 0 : 1));
  }

  core::Variant VarValue(const std::vector<std::string>& chain) {
    Var* v = Find(chain[0]);
    if (!v) throw core::EDatabaseError("PLS-00201: identifier '" + chain[0] + "' must be declared", 6550);
    if (chain.size() == 1) return v->value;
    std::string f = core::UpperCase(chain[1]);
    for (size_t i = 0; i < v->fields.size(); ++i)
      if (v->fields[i].name == f) return i < v->values.size() ? v->values[i] : core::Variant::Null();
    throw core::EDatabaseError("PLS-00302: component '" + f + "' must be declared", 6550);
  }

  core::Variant BindValue(const std::string& name) {
    auto o = outs_.find(name);
    if (o != outs_.end()) return o->second;
    // name is upper case already; the binds' names are compared without
    // copying them (a block of many binds looks each one up per row).
    auto same = [&name](const std::string& bindName) {
      if (bindName.size() != name.size()) return false;
      for (size_t i = 0; i < name.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(bindName[i])) != static_cast<unsigned char>(name[i])) return false;
      return true;
    };
    for (const Bind& b : binds_)
      if (same(b.name)) return b.value;
    throw core::EDatabaseError("ORA-01008: not all variables bound", 1008);
  }

  core::Variant Param(const ParamRef& p) { return p.isVar ? VarValue(p.chain) : BindValue(p.name); }

  // Translations are cached by the address of their syntax node, so the tree must stay alive as
  // long as the cache does. An entry made under another server generation is translated again. The
  // shared pointer returned keeps a replaced translation valid for a caller still using it, such
  // as an outer cursor loop.
  std::shared_ptr<const Translated> Tr(const void* key, const Stmt* st, const Select* sel, const Expr* e, bool cond) {
    auto& cache = sharedCache ? *sharedCache : cache_;
    auto it = cache.find(key);
    if (it != cache.end() && it->second->generation == s_.server().Generation()) return it->second;
    auto tr = s_.server().TranslateInner(st, sel, e, cond, this);
    cache[key] = tr;
    return tr;
  }

  Result RunTr(const Translated& tr, size_t maxRows = SIZE_MAX) {
    // Parameters are resolved through Param at run time, not when the statement is translated.
    // That lets one cached translation see the variables' current values on each pass of a loop.
    return s_.Run(tr, [this](const ParamRef& p, ColumnType&) { return Param(p); }, maxRows);
  }

  core::Variant Eval(const Expr& e) {
    // Literals, binds and plain variables are answered here without running any SQL. A name that
    // is not a variable leaves the switch and goes to the translator like any compound expression.
    switch (e.kind) {
      case EK::Number: {
        // Up to 17 digits always fit in an int64, so such whole numbers stay exact. Thus 12345
        // becomes an integer, while 1.5, 1e3 and an 18-digit number go through strtod.
        if (e.text.find_first_of(".eE") == std::string::npos && e.text.size() < 18) return core::Variant(static_cast<int64_t>(std::stoll(e.text)));
        double v = std::strtod(e.text.c_str(), nullptr);
        // The negated comparison also rejects infinity and NaN, which a plain v >= 1e126 test
        // would let through in the NaN case.
        if (!(std::fabs(v) < 1e126)) throw core::EDatabaseError("ORA-06502: PL/SQL: numeric or value error: numeric overflow", 6502);
        return core::Variant(v);
      }
      case EK::String: return core::Variant(e.text);
      case EK::Null: return core::Variant::Null();
      case EK::Bind: return BindValue(e.text);
      case EK::Name: {
        Column t;
        if (Lookup(e.names, &t)) return VarValue(e.names);
        break;
      }
      default: break;
    }
    auto tr = Tr(&e, nullptr, nullptr, &e, false);
    PlSqlStrings limit(s_);
    Result r = RunTr(*tr);
    return r.rows.empty() ? core::Variant::Null() : r.rows[0][0];
  }

  // Reduces SQL's three-valued logic to true or false: a Null result counts as false. An IF on
  // Null therefore goes on to its next branch or ELSE, and a WHILE on Null ends.
  bool Cond(const Expr& e) {
    if (e.kind == EK::Name) {
      Column t;
      if (Lookup(e.names, &t)) {
        core::Variant v = VarValue(e.names);
        return !v.IsClear() && v.AsFloat() != 0;
      }
    }
    auto tr = Tr(&e, nullptr, nullptr, &e, true);
    PlSqlStrings limit(s_);
    Result r = RunTr(*tr);
    if (r.rows.empty() || r.rows[0][0].IsClear()) return false;
    return r.rows[0][0].AsFloat() != 0;
  }

  // Brings a value to the declared type of the variable or field that receives it. Null stays Null
  // for every type, and an empty string becomes Null for number and text targets, following
  // Oracle's rule that '' is Null.
  core::Variant Convert(const core::Variant& v, const Column& type) {
    if (v.IsClear()) return core::Variant::Null();
    switch (type.type) {
      case ColumnType::Date:
        if (v.IsNumeric() || v.IsDateTime()) return core::Variant::FromDateTime(v.AsFloat());
        if (v.IsString()) return core::Variant::FromDateTime(ToDateLenient(v.AsBytes(), s_.SessionNls(), s_.SysDate()));
        return v;
      case ColumnType::Integer:
      case ColumnType::Number:
        if (v.IsString()) {
          if (v.AsBytes().empty()) return core::Variant::Null();
          return core::Variant(ToNumber(v.AsBytes(), "", s_.SessionNls()));
        }
        return v;
      case ColumnType::String:
      case ColumnType::Clob:
        if (v.IsString()) {
          if (v.AsBytes().empty()) return core::Variant::Null();
          // The length is measured in bytes with four allowed per unit of size: a size of 10
          // accepts 40 bytes and raises at 41. A size of 0 or less means no check, and Clob
          // targets are not checked.
          if (type.size > 0 && type.type == ColumnType::String && static_cast<int>(core::Variant(v).AsBytes().size()) > type.size * 4)
            throw core::EDatabaseError("ORA-06502: PL/SQL: numeric or value error: character string buffer too small", 6502);
          return v;
        }
        if (v.IsNumeric()) return core::Variant(NumberText(v.AsFloat(), s_.SessionNls()));
        if (v.IsDateTime()) return core::Variant(ToCharDate(v.AsFloat(), s_.SessionNls().dateFormat, s_.SessionNls()));
        return v;
      default:
        return v;
    }
  }

  void Assign(const std::vector<std::string>& target, const core::Variant& value) {
    // A one-part target with a colon is a bind and is recorded both for later reads and in the
    // result's out binds, where a repeated assignment overwrites the earlier entry. A trigger's
    // :NEW.X has two parts, so it passes this test and is found as a record field below.
    if (target.size() == 1 && !target[0].empty() && target[0][0] == ':') {
      std::string name = target[0].substr(1);
      outs_[name] = value;
      for (Bind& b : result.outBinds)
        if (b.name == name) { b.value = value; return; }
      result.outBinds.push_back(Bind{name, value, ColumnType::Unknown});
      return;
    }
    Var* v = Find(target[0]);
    if (!v) throw core::EDatabaseError("PLS-00201: identifier '" + target[0] + "' must be declared", 6550);
    if (target.size() == 1) {
      if (v->isRecord) throw core::EDatabaseError("PLS-00382: expression is of wrong type", 6550);
      v->value = Convert(value, v->type);
      return;
    }
    std::string f = core::UpperCase(target[1]);
    for (size_t i = 0; i < v->fields.size(); ++i)
      if (v->fields[i].name == f) {
        if (v->values.size() < v->fields.size()) v->values.resize(v->fields.size(), core::Variant::Null());
        v->values[i] = Convert(value, v->fields[i]);
        return;
      }
    throw core::EDatabaseError("PLS-00302: component '" + f + "' must be declared", 6550);
  }

  void AssignRow(const std::vector<std::vector<std::string>>& targets, const std::vector<Column>& cols,
                 const std::vector<core::Variant>& row) {
    // A single plain name may be a record, which takes the whole row by column name; fields
    // without a matching column become Null. If the name is not a record, the count check below
    // applies, so one scalar target for a two-column row raises ORA-00913.
    if (targets.size() == 1 && targets[0].size() == 1 && targets[0][0][0] != ':') {
      Var* v = Find(targets[0][0]);
      if (v && v->isRecord) {
        v->values.assign(v->fields.size(), core::Variant::Null());
        for (size_t i = 0; i < cols.size(); ++i)
          for (size_t k = 0; k < v->fields.size(); ++k)
            if (v->fields[k].name == core::UpperCase(cols[i].name)) v->values[k] = row[i];
        return;
      }
    }
    if (targets.size() != row.size())
      throw core::EDatabaseError(targets.size() < row.size() ? "ORA-00913: too many values" : "ORA-00947: not enough values",
                                 targets.size() < row.size() ? 913 : 947);
    for (size_t i = 0; i < targets.size(); ++i) Assign(targets[i], row[i]);
  }

  Column TypeOf(const TypeSpec& t) {
    if (t.isType) {
      // For EMP.SAL the table chain is EMP and the column SAL. A reference that does not lead to a
      // table column is accepted only when it is the single name of a scalar variable already
      // declared.
      if (t.refChain.size() >= 2) {
        std::vector<std::string> tab(t.refChain.begin(), t.refChain.end() - 1);
        TableInfoP info = s_.server().FindTable(tab);
        if (info) {
          int i = info->FindColumn(core::UpperCase(t.refChain.back()));
          if (i >= 0) return info->columns[static_cast<size_t>(i)];
        }
      }
      Column c;
      if (t.refChain.size() == 1 && Lookup(t.refChain, &c)) return c;
      throw core::EDatabaseError("PLS-00201: identifier '" + t.refChain.back() + "' must be declared", 6550);
    }
    return ColumnFromType("", t.name, t.precision, t.scale, t.hasPrecision);
  }

  // Declarations run in order and each is pushed at once, so an initializer or a %TYPE can refer
  // to the names declared before it. A cursor stores just its query here; the query runs when a
  // loop uses it.
  void Declare(const VarDecl& d) {
    Var v;
    v.name = core::UpperCase(d.name);
    if (d.isException) {
      v.isException = true;
    } else if (d.cursor) {
      v.cursor = d.cursor.get();
    } else if (d.type.isRowType) {
      TableInfoP info = s_.server().FindTable(d.type.refChain);
      if (!info) throw core::EDatabaseError("ORA-00942: table or view does not exist", 942);
      v.isRecord = true;
      v.fields = info->columns;
      v.values.assign(v.fields.size(), core::Variant::Null());
    } else {
      v.type = TypeOf(d.type);
    }
    frames_.back().push_back(std::move(v));
    if (d.init) {
      core::Variant init = Eval(*d.init);
      // The variable was moved into the frame, so the initial value has to be written to the
      // stored copy rather than to v.
      Var* nv = &frames_.back().back();
      nv->value = Convert(init, nv->type);
    }
  }

  // A RETURN leaves by throwing Flow::Return. For a nested block ExecStmt catches it and turns it
  // back into a return value, which stops the enclosing lists and loops; for the outermost block
  // RunBlock or RunTrigger absorbs it.
  void ExecBlock(const Stmt& b) {
    frames_.emplace_back();
    try {
      for (const VarDecl& d : b.decls) Declare(d);
      Flow f = ExecList(b.body);
      frames_.pop_back();
      if (f == Flow::Return) throw Flow::Return;
    } catch (const core::EDatabaseError& e) {
      // Handlers see the block's declarations.
      const Handler* h = MatchHandler(b, e);
      if (!h) { frames_.pop_back(); throw; }
      // SQLCODE and SQLERRM get a frame of their own on top, so they are visible to the handler
      // and hide outer ones of the same name.
      frames_.emplace_back();
      Var code, msg;
      code.name = "SQLCODE";
      code.type.type = ColumnType::Integer;
      const auto* user = dynamic_cast<const EUserException*>(&e);
      // Oracle numbers are stored positive and shown negative: an error raised as -20001 is held
      // as 20001 and gives SQLCODE -20001. A user-defined exception gives 1.
      code.value = core::Variant(static_cast<int64_t>(user ? 1 : -e.OracleCode()));
      msg.name = "SQLERRM";
      msg.type.type = ColumnType::String;
      msg.value = core::Variant(user ? std::string("User-Defined Exception") : std::string(e.what()));
      frames_.back().push_back(code);
      frames_.back().push_back(msg);
      // The previous error is put back on both ways out. The pointer refers to the exception being
      // handled, which is gone once this catch clause ends, and a handler inside another handler
      // must leave the outer one's error in place.
      const core::EDatabaseError* saved = current_;
      current_ = &e;
      Flow f;
      try {
        f = ExecList(h->body);
      } catch (...) {
        current_ = saved;
        frames_.pop_back();
        frames_.pop_back();
        throw;
      }
      current_ = saved;
      frames_.pop_back();
      frames_.pop_back();
      if (f == Flow::Return) throw Flow::Return;
    }
  }

  // The first handler in written order that fits is chosen, so OTHERS takes everything that
  // reaches it. User exceptions are compared by name, all other errors by number. An application
  // error such as 20001 has no predefined name and is caught by OTHERS alone.
  const Handler* MatchHandler(const Stmt& b, const core::EDatabaseError& e) {
    const auto* user = dynamic_cast<const EUserException*>(&e);
    for (const Handler& h : b.handlers) {
      for (const std::string& n : h.names) {
        std::string name = core::UpperCase(n);
        if (name == "OTHERS") return &h;
        if (user && name == user->Name()) return &h;
        if (!user) {
          int code = CodeOfException(name);
          if (code >= 0 && code == e.OracleCode()) return &h;
        }
      }
    }
    return nullptr;
  }

  // Stops at the first statement that does not end normally and passes its outcome up, which is
  // how EXIT reaches its loop through any IF around it.
  Flow ExecList(const std::vector<StmtP>& list) {
    for (const StmtP& st : list) {
      Flow f = ExecStmt(*st);
      if (f != Flow::Normal) return f;
    }
    return Flow::Normal;
  }

  std::vector<core::Variant> Args(const std::vector<ExprP>& exprs) {
    std::vector<core::Variant> a;
    for (const auto& e : exprs) a.push_back(Eval(*e));
    return a;
  }

  void CommitInBlock(bool rollback) {
    if (inTrigger_) throw core::EDatabaseError("ORA-04092: cannot COMMIT or ROLLBACK in a trigger", 4092);
    // Either call ends the engine transaction and with it the savepoint oradb_block, so RunBlock
    // must no longer release it or roll back to it.
    if (rollback) s_.RollbackWork();
    else s_.CommitWork();
    // The block goes on; its next write starts a new engine transaction, and a
    // later failure of the block undoes only what it did after this point.
    savepoint = false;
  }

  Flow ExecStmt(const Stmt& st) {
    switch (st.kind) {
      case SK::Null: return Flow::Normal;
      case SK::Block:
        try {
          ExecBlock(st);
        } catch (Flow f) {
          return f;
        }
        return Flow::Normal;
      case SK::Assign:
        Assign(st.target[0], Eval(*st.cond));
        return Flow::Normal;
      case SK::If:
        for (const auto& [cond, body] : st.branches)
          if (Cond(*cond)) return ExecList(body);
        return ExecList(st.elseBody);
      case SK::ForRange: {
        // Both bounds are evaluated once, before the first pass, so changes the body makes to
        // variables used in them do not alter the loop.
        long long lo = Int64Arg(Eval(*st.low).AsFloat());
        long long hi = Int64Arg(Eval(*st.high).AsFloat());
        frames_.emplace_back();
        Var v;
        v.name = core::UpperCase(st.loopVar);
        v.type.type = ColumnType::Integer;
        frames_.back().push_back(v);
        Flow out = Flow::Normal;
        // With bounds 1 and 3 the passes are 1, 2, 3, or 3, 2, 1 in reverse; with low above high
        // there are none in either direction. The count is kept in i and copied to the loop
        // variable, so the body cannot shift it by assigning to that variable.
        for (long long i = st.reverse ? hi : lo; st.reverse ? i >= lo : i <= hi; i += st.reverse ? -1 : 1) {
          frames_.back()[0].value = core::Variant(static_cast<int64_t>(i));
          Flow f = ExecList(st.body);
          // EXIT is used up by the innermost loop, which then ends normally, while RETURN is
          // passed on to the caller.
          if (f == Flow::Exit) break;
          if (f == Flow::Return) { out = f; break; }
        }
        frames_.pop_back();
        return out;
      }
      case SK::ForQuery: {
        const Select* sel = st.select.get();
        if (!sel) {
          Var* c = Find(st.name2);
          if (!c || !c->cursor) throw core::EDatabaseError("PLS-00201: identifier '" + st.name2 + "' must be declared", 6550);
          sel = c->cursor;
        }
        auto tr = Tr(sel, nullptr, sel, nullptr, false);
        // The whole result is read before the first pass, so changes the body makes to the queried
        // tables do not affect the rows being looped over. Memory use grows with the size of the
        // result.
        Result rows = RunTr(*tr);
        frames_.emplace_back();
        Var rec;
        rec.name = core::UpperCase(st.loopVar);
        rec.isRecord = true;
        rec.fields = tr->columns;
        // Field lookups convert the requested name to upper case and compare it exactly, so the
        // column names must be stored the same way.
        for (Column& c : rec.fields) c.name = core::UpperCase(c.name);
        frames_.back().push_back(rec);
        Flow out = Flow::Normal;
        for (auto& row : rows.rows) {
          frames_.back()[0].values = row;
          Flow f = ExecList(st.body);
          if (f == Flow::Exit) break;
          if (f == Flow::Return) { out = f; break; }
        }
        frames_.pop_back();
        return out;
      }
      case SK::While:
        while (Cond(*st.cond)) {
          Flow f = ExecList(st.body);
          if (f == Flow::Exit) break;
          if (f == Flow::Return) return f;
        }
        return Flow::Normal;
      case SK::Loop:
        for (;;) {
          Flow f = ExecList(st.body);
          if (f == Flow::Exit) break;
          if (f == Flow::Return) return f;
        }
        return Flow::Normal;
      case SK::Exit:
        if (!st.cond || Cond(*st.cond)) return Flow::Exit;
        return Flow::Normal;
      case SK::Return:
        return Flow::Return;
      case SK::Raise:
        if (st.name2.empty()) {
          if (current_) throw *current_;
          throw core::EDatabaseError("ORA-06510: PL/SQL: unhandled user-defined exception", 6510);
        }
        RaiseNamed(core::UpperCase(st.name2));
      case SK::RaiseAppError: {
        auto a = Args(st.values);
        long long code = a.empty() ? -20000 : Int64Arg(a[0].AsFloat());
        std::string msg = a.size() > 1 ? a[1].AsString() : "";
        // The accepted range is -20999 to -20000, both included. Code -20001 with the text "no
        // stock" becomes "ORA-20001: no stock" and is stored as 20001.
        if (code > -20000 || code < -20999)
          throw core::EDatabaseError("ORA-21000: error number argument to raise_application_error of " + std::to_string(code) + " is out of range", 21000);
        throw core::EDatabaseError("ORA-" + std::to_string(-code) + ": " + msg, static_cast<int>(-code));
      }
      case SK::Select: {
        const Select& sel = *st.select;
        auto tr = Tr(&st, &st, nullptr, nullptr, false);
        if (sel.into.empty()) throw core::EDatabaseError("PLS-00428: an INTO clause is expected in this SELECT statement", 6550);
        // Two rows are enough to tell a single match from several, so the query is not run further
        // than that.
        Result r = RunTr(*tr, 2);
        if (r.rows.empty()) throw core::EDatabaseError("ORA-01403: no data found", 1403);
        if (r.rows.size() > 1) throw core::EDatabaseError("ORA-01422: exact fetch returns more than requested number of rows", 1422);
        AssignRow(sel.into, tr->columns, r.rows[0]);
        SetSqlAttributes(1);
        return Flow::Normal;
      }
      case SK::Insert:
      case SK::Update:
      case SK::Delete: {
        auto tr = Tr(&st, &st, nullptr, nullptr, false);
        Result r = RunTr(*tr);
        if (!st.returningInto.empty()) {
          if (r.rows.empty()) throw core::EDatabaseError("ORA-01403: no data found", 1403);
          AssignRow(st.returningInto, tr->columns, r.rows[0]);
        }
        // Holds the count of the latest DML statement, not a sum over the block.
        result.rowsAffected = r.rowsAffected;
        SetSqlAttributes(r.rowsAffected);
        return Flow::Normal;
      }
      case SK::Commit:
        CommitInBlock(false);
        return Flow::Normal;
      case SK::Rollback:
        // Rolling back to a named savepoint keeps the transaction open, so it does not take the
        // path that ends it.
        if (!st.name2.empty()) { s_.Exec(("ROLLBACK TO " + QuoteIdent(st.name2)).c_str()); return Flow::Normal; }
        CommitInBlock(true);
        return Flow::Normal;
      case SK::Savepoint:
        // In SQLite a SAVEPOINT outside a transaction opens one itself, and releasing it would
        // commit. Starting the session's transaction first keeps the savepoint nested inside it.
        s_.BeginWrite(SessionImpl::WriteTarget::Temp);
        s_.Exec(("SAVEPOINT " + QuoteIdent(st.name2)).c_str());
        return Flow::Normal;
      case SK::LockTable:
        for (const std::string& t : st.columns) {
          std::vector<std::string> chain;
          // The name is split at its first dot, so HR.EMP becomes the chain HR, EMP and a bare EMP
          // stays a chain of one.
          size_t dot = t.find('.');
          if (dot == std::string::npos) chain = {t};
          else chain = {t.substr(0, dot), t.substr(dot + 1)};
          TableInfoP info = s_.server().FindTable(chain);
          if (!info) throw core::EDatabaseError("ORA-00942: table or view does not exist", 942);
          s_.server().LockTable(s_, info->physical, st.nowait);
          // Locked first, then the write lock: the holder's commit is seen and
          // no other writer commits under this session's later reads.
          s_.BeginWrite(SessionImpl::TargetOf(info.get()));
        }
        return Flow::Normal;
      case SK::SetRole:
        s_.DoSetRole(st);
        return Flow::Normal;
      case SK::Call: {
        Routine r;
        if (!s_.server().FindRoutineChain(st.table, &r)) {
          std::string name;
          for (const auto& c : st.table) name += (name.empty() ? "" : ".") + c;
          throw core::EDatabaseError("PLS-00201: identifier '" + name + "' must be declared", 6550);
        }
        // Arguments are evaluated before their number is checked, so an error in an argument is
        // reported ahead of PLS-00306.
        auto args = Args(st.values);
        if (static_cast<int>(args.size()) < r.minArgs || static_cast<int>(args.size()) > r.maxArgs)
          throw core::EDatabaseError("PLS-00306: wrong number or types of arguments in call to '" + st.table.back() + "'", 6550);
        RoutineContext ctx{s_};
        r.fn(ctx, args);
        return Flow::Normal;
      }
      case SK::ExecuteImmediate: {
        std::string sql = Eval(*st.cond).AsString();
        Binds b;
        // The USING values are bound by position under the names "1", "2" and so on. The statement
        // runs through the session's Execute without this runner as scope, so these values are its
        // way to reach the block's variables.
        for (size_t i = 0; i < st.values.size(); ++i) b.push_back(Bind{std::to_string(i + 1), Eval(*st.values[i]), ColumnType::Unknown});
        Result r = s_.Execute(sql, b);
        if (!st.target.empty()) {
          if (r.rows.empty()) throw core::EDatabaseError("ORA-01403: no data found", 1403);
          AssignRow(st.target, r.columns, r.rows[0]);
        }
        return Flow::Normal;
      }
      default:
        throw core::EDatabaseError("PLS-00103: statement not supported in a block: " + st.text.substr(0, 40), 6550);
    }
  }
};

void SessionImpl::FireTrigger(const TriggerInfo& trigger, const TableInfo& table, char event, std::vector<core::Variant>& newRow,
                              const std::vector<core::Variant>& oldRow) {
  // The runner keeps a reference to its binds, so the empty list is static rather than a
  // temporary.
  static const Binds kNoBinds;
  BlockRunner runner(*this, kNoBinds);
  // Each firing gets a fresh runner with its own variables; the translations live in the session,
  // so a trigger fired for 1000 rows does not translate its body 1000 times.
  runner.sharedCache = &triggerCache_;
  runner.RunTrigger(trigger, table, event, newRow, oldRow);
}

Result SessionImpl::RunBlock(const ast::Stmt& block, const Binds& binds, const CachedStatementP& owner) {
  // A block is one statement: it commits at once outside a transaction, and a
  // failure undoes what it did (after its last COMMIT, if it ran one). Its
  // reads before its first write or lock each see the latest commits; the
  // engine transaction starts there (BeginWrite).
  BlockRunner runner(*this, binds);
  if (owner) {
    // A block run again (a stamp per printed row, a package procedure per
    // call) reuses the translations of its statements.
    constexpr size_t kMaxBlocks = 500;
    // The caches are emptied only when no block is running, because a running block still needs
    // its tree and the entries keyed by it. A block already known does not cause clearing, even at
    // the limit.
    if (blockDepth_ == 0 && blockOwners_.size() >= kMaxBlocks && !blockOwners_.count(&block)) {
      blockCache_.clear();
      blockOwners_.clear();
    }
    // The owner is stored beside the translations because they are keyed by node addresses, which
    // must not be reused by another tree while the entries exist.
    blockOwners_.emplace(&block, owner);
    runner.sharedCache = &blockCache_;
  }
  // With a transaction already open, the savepoint marks where the block began, so a failure can
  // undo the block and keep the earlier work. Without one there is nothing earlier to protect.
  if (sqliteTx()) {
    ExecKept("SAVEPOINT oradb_block");
    runner.savepoint = true;
  }
  ++blockDepth_;
  try {
    runner.Run(block);
  } catch (Flow) {
    // RETURN from the outermost block ends it normally.
  } catch (...) {
    --blockDepth_;
    // ROLLBACK TO leaves the savepoint on SQLite's stack, hence the RELEASE after it. The flag is
    // false after a COMMIT in the block, and then the open transaction holds just the work done
    // since. The results of these calls are not examined, so the block's own error is the one
    // rethrown.
    if (runner.savepoint && sqliteTx()) {
      sqlite3_exec(db_, "ROLLBACK TO oradb_block; RELEASE oradb_block", nullptr, nullptr, nullptr);
    } else if (sqliteTx()) {
      // the engine transaction began inside the block: all of it is the block's
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    if (!NeedsWriteTx()) server_.ReleaseLocks(*this);
    throw;
  }
  --blockDepth_;
  if (runner.savepoint && sqliteTx()) ExecKept("RELEASE oradb_block");
  // When the session has no need of a lasting write transaction, the block's work is committed
  // here, after its savepoint has been released.
  if (!NeedsWriteTx()) CommitWork();
  // The result is a member of the runner, which a return statement would copy unless it is moved
  // explicitly.
  return std::move(runner.result);
}

}  // namespace oradb
