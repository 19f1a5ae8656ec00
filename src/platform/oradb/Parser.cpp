/*
 * Parses the text of one SQL or PL/SQL statement into a tree of ast nodes by recursive descent.
 * ParseStatement makes a Parser for the call, whose Statement picks a rule by the leading word;
 * queries, expressions and blocks then call each other as the text nests them. The rules share one
 * position, p_, in a list of tokens read on demand, so a rule that guessed wrong puts p_ back and
 * tries again. Depth is counted on the way down and each node's height on the way up, which keeps
 * later recursive walks within the stack. What cannot be parsed leaves as core::EDatabaseError
 * with Oracle's text and code.
 */
#include "platform/oradb/Parser.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdint>
#include <deque>
#include <set>

#include "platform/core/Exceptions.h"
#include "platform/oradb/Lexer.h"

namespace oradb {

using namespace ast;

namespace {

// kMaxNesting bounds how deeply a statement nests (parentheses, subqueries,
// CASE, function arguments, blocks) and how tall its tree grows (each member
// of a set operation's chain and each table of a join adds a level, counted
// as it is read; a flat chain of AND, OR, + and -, or || is one node holding
// every operand, one level whatever its length). Deeper statements are
// refused with Oracle's error for an expression too complicated to parse,
// before the parser, the translator or the tree's own destruction follow
// them down the stack.
[[noreturn]] void TooDeep() { RaiseTooDeep(); }

// Expression nodes are made and freed by the hundred thousand for a long
// statement. The nodes a thread frees (up to kKeptNodeBytes of them) are kept
// for the next ones it makes: a long statement's nodes are the memory of the
// one before, already in place, where the allocator would take each freed
// node apart and sort it back into its lists, and the system fault its pages
// in again. The sanitizers' builds make each node anew, so that they still
// see a node used after it was freed.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kKeepNodes = false;
#else
constexpr bool kKeepNodes = true;
#endif
// 64 MiB, or 67,108,864 bytes. The bound holds for each block size of each thread, since each has
// a list of its own.
constexpr size_t kKeptNodeBytes = size_t{64} << 20;

// The freed blocks of one size, of the thread: a list through the blocks.
struct FreeBlocks {
  // The first bytes of a free block hold the address of the next one, so a block has to be at
  // least as large as a pointer.
  void* head = nullptr;
  // Blocks in the list; deallocate multiplies it by the block size to keep the list within
  // kKeptNodeBytes.
  size_t count = 0;
  bool closed = false;  //!< the thread is ending: blocks go back to the allocator
};
// Hands the thread's kept blocks back when the thread ends. It sets closed before emptying the
// list, so that nodes freed later by other thread-local destructors go straight to the allocator
// and not into a list nobody empties again.
struct FreeBlocksCloser {
  FreeBlocks* list;
  ~FreeBlocksCloser() {
    list->closed = true;
    while (list->head) {
      // Read before the block is deleted, because the link lives inside it.
      void* next = *static_cast<void**>(list->head);
      ::operator delete(list->head);
      list->head = next;
    }
  }
};
// The list for one block size on the calling thread; types of equal size share it. No lock is
// needed, as a thread reaches its own lists alone. A node freed on another thread than the one
// that made it joins the freeing thread's list, which works because the blocks all come from
// operator new.
template <size_t Size>
FreeBlocks& FreeBlocksOf() {
  thread_local FreeBlocks list;  // trivially destroyed: still there for frees made while the thread ends
  thread_local FreeBlocksCloser closer{&list};
  return list;
}

// Stateless allocator for std::allocate_shared, which rebinds it to its own type holding the
// reference counts and the node together. sizeof(T) is therefore the size of that joint block, not
// of the node alone.
template <class T>
struct NodeAllocator {
  using value_type = T;
  NodeAllocator() = default;
  template <class U>
  NodeAllocator(const NodeAllocator<U>&) {}  // NOLINT: rebinding
  // Takes the head of the free list for a single object; for arrays, an empty list or a build that
  // keeps no nodes it falls back to operator new.
  T* allocate(size_t n) {
    FreeBlocks& free = FreeBlocksOf<sizeof(T)>();
    if (n != 1 || !kKeepNodes || !free.head) return static_cast<T*>(::operator new(n * sizeof(T)));
    void* block = free.head;
    // The link has to be read before the block is handed out, as the new node is constructed over
    // it.
    free.head = *static_cast<void**>(block);
    --free.count;
    return static_cast<T*>(block);
  }
  // Keeps the block unless the list would pass its bound or the thread is ending. With blocks of
  // 256 bytes the list holds up to 262,144 of them (262,144 * 256 = 67,108,864); the next one goes
  // back to the allocator.
  void deallocate(T* p, size_t n) {
    FreeBlocks& free = FreeBlocksOf<sizeof(T)>();
    if (n != 1 || !kKeepNodes || free.closed || (free.count + 1) * sizeof(T) > kKeptNodeBytes) {
      ::operator delete(p);
      return;
    }
    *reinterpret_cast<void**>(p) = free.head;
    free.head = p;
    ++free.count;
  }
  // Instances carry no state, so memory taken through one may be released through another, as
  // rebinding requires.
  template <class U>
  bool operator==(const NodeAllocator<U>&) const { return true; }
};

// Makes a node of the given kind; the parser's expression nodes come from here, so that they use
// the free lists. The caller fills in the children, and Sealed, Chain or Append sets the height
// from them.
ExprP NewExpr(EK kind) { return std::allocate_shared<Expr>(NodeAllocator<Expr>(), kind); }

// A null child counts as 0, so optional parts such as an absent WHERE or a join without ON need no
// test by the callers.
int Height(const ExprP& e) { return e ? e->height : 0; }

// Unquoted words that cannot serve as an alias or start a plain name. Without them the WHERE in
// "FROM T WHERE" would become T's alias. The entries are upper case and compared exactly with the
// token's text.
const std::set<std::string>& Reserved() {
  static const std::set<std::string> words = {
      "SELECT", "FROM",  "WHERE",  "GROUP",  "ORDER",     "HAVING", "CONNECT", "START", "UNION",  "MINUS",
      "INTERSECT", "JOIN", "INNER", "LEFT",  "RIGHT",     "FULL",   "CROSS",   "ON",    "USING",  "INTO",
      "FOR",    "AND",   "OR",     "NOT",    "WHEN",      "THEN",   "ELSE",    "END",   "AS",     "SET",
      "VALUES", "LOOP",  "IS",     "IN",     "BY",        "LIKE",   "BETWEEN", "NULL",  "WITH",   "NATURAL",
      "OUTER",  "RETURNING", "EXCEPTION", "ELSIF", "DECLARE", "BEGIN", "EXCEPT", "PRIOR", "DISTINCT", "ALL",
      "NOCYCLE", "SIBLINGS", "ESCAPE", "CASE", "OVER", "PARTITION", "FETCH", "OFFSET", "LIMIT", "WINDOW"};
  return words;
}

// Holds the state of one parse. Rules consume the tokens they recognise and leave p_ on the first
// one they do not, which is how the calling rule knows where to go on.
class Parser {
 public:
  explicit Parser(std::string_view sql) : sql_(sql), reader_(sql) {}

  // Accepts exactly one statement, then any run of ";" and "/" after it. Anything left after that
  // raises ORA-00933, so two statements in one text are refused.
  StmtP Statement() {
    StmtP s = StatementInner(false);
    while (IsOp(";") || IsOp("/")) Next();
    if (!AtEnd()) Fail("ORA-00933: SQL command not properly ended", 933);
    return s;
  }

 private:
  // A view, not a copy: the caller's text has to outlive the parser. Token positions index into
  // it, and error excerpts and stored statement texts are cut from it as written.
  std::string_view sql_;
  //! Tokens are read as the parser comes to them, and kept: it looks back,
  //! and holds references to tokens while it reads further (a deque keeps
  //! them in place).
  mutable TokenReader reader_;
  mutable std::deque<Token> toks_;
  mutable const Token* cur_ = nullptr;
  // Position that cur_ was fetched for. SIZE_MAX matches no real position, so the first Cur()
  // fills the pair.
  mutable size_t curAt_ = SIZE_MAX;
  // Index of the current token. Type, Item and Predicate save it and set it back when a guess
  // fails; the tokens are kept in toks_, so nothing is read twice from the text.
  size_t p_ = 0;
  int depth_ = 0;  //!< nesting of the rule being parsed
  size_t chainOperands_ = 0;  //!< operands appended to the statement's chains so far

  //! One level of nesting for as long as it lives; past kMaxNesting, ORA-03095.
  struct Nest : NestingGuard {
    explicit Nest(Parser& p) : NestingGuard(p.depth_, kMaxNesting) {}
  };

  //! A height within the bound, else ORA-03095.
  static int Checked(int height) {
    if (height > kMaxNesting) TooDeep();
    return height;
  }

  //! e's height from its children's (each sealed already); past kMaxNesting, ORA-03095.
  static ExprP Sealed(ExprP e) {
    // Looks at direct children only, so sealing from the leaves upwards visits each link once. A
    // leaf such as 5 gets height 1, and 5 * 3 gets 2. A child sealed after its parent would leave
    // the parent's height too low.
    int h = 0;
    for (const ExprP& a : e->args) h = std::max(h, Height(a));
    if (e->sub) h = std::max(h, e->sub->height);
    // Expressions under OVER and WITHIN GROUP hang outside args and are measured separately; left
    // out, a tall tree there would pass under the bound.
    if (e->over) {
      for (const ExprP& x : e->over->partition) h = std::max(h, Height(x));
      for (const OrderItem& o : e->over->order) h = std::max(h, Height(o.expr));
    }
    for (const OrderItem& o : e->WithinGroup()) h = std::max(h, Height(o.expr));
    e->height = Checked(h + 1);
    return e;
  }

  //! A query block's height from its own parts (a parenthesized query keeps
  //! the height it was given when taller).
  static int SelectHeight(const Select& s) {
    // Measures this block alone and does not follow next; Query adds the levels of a set
    // operation's chain itself.
    int h = 0;
    for (const SelectItem& it : s.items) h = std::max(h, Height(it.expr));
    for (const TableRefP& t : s.from) h = std::max(h, t->height);
    for (const ExprP& x : {s.where, s.startWith, s.connectBy, s.having}) h = std::max(h, Height(x));
    for (const ExprP& x : s.groupBy) h = std::max(h, Height(x));
    for (const OrderItem& o : s.orderBy) h = std::max(h, Height(o.expr));
    for (const auto& w : s.with) h = std::max(h, w.second->height);
    // A parenthesized chain of three members carries two levels more than its tallest member. Its
    // own parts do not show them, so the height already given has to win.
    return std::max(s.height, h + 1);
  }

  // ---- token helpers ----
  //! Token k of the statement (the End token past the end).
  const Token& At(size_t k) const {
    // Reads from the lexer only when k lies beyond the tokens held, and stops for good at the End
    // token. Any look-ahead past the end thus yields End, and callers need no bounds check.
    if (k < toks_.size()) return toks_[k];
    while (toks_.size() <= k && (toks_.empty() || toks_.back().kind != Tok::End)) toks_.push_back(reader_.Next());
    return toks_[std::min(k, toks_.size() - 1)];
  }
  //! The current token, kept at hand while the reader stays on it (a token
  //! of the deque stays where it is as more are read).
  const Token& Cur() const {
    // Comparing positions, instead of clearing the cache in Next(), also covers the rules that set
    // p_ back.
    if (curAt_ != p_) {
      cur_ = &At(p_);
      curAt_ = p_;
    }
    return *cur_;
  }
  const Token& Peek(size_t k = 1) const { return At(p_ + k); }
  bool AtEnd() const { return Cur().kind == Tok::End; }
  // Stays put on the End token. A loop that skips tokens has to test AtEnd itself, or it would
  // never finish.
  void Next() { if (!AtEnd()) ++p_; }
  // Compared as views: a word of another length is told apart by its length.
  bool IsWord(std::string_view w) const { return Cur().kind == Tok::Word && Cur().text == w; }
  // k counts from the current token: 0 is the current one, 1 the one after it.
  bool IsWordAt(size_t k, std::string_view w) const { return Peek(k).kind == Tok::Word && Peek(k).text == w; }
  bool IsOp(std::string_view o) const { return Cur().kind == Tok::Op && Cur().text == o; }
  // Consumes the token only on a match. A quoted identifier is another token kind, so a column
  // named "SELECT" in quotes is not mistaken for the keyword.
  bool AcceptWord(const char* w) { if (IsWord(w)) { Next(); return true; } return false; }
  bool AcceptOp(const char* o) { if (IsOp(o)) { Next(); return true; } return false; }
  // The code travels beside the text and need not match its number: PLS-00103 goes out with 6550,
  // under which Oracle reports PL/SQL compilation errors.
  [[noreturn]] void Fail(const std::string& msg, int code) { throw core::EDatabaseError(msg, code); }
  // Tells a text that stopped too early (921) from one with a wrong token (933). For the latter it
  // quotes up to 30 characters of the source from the current token, fewer near the end.
  [[noreturn]] void Unexpected() {
    if (AtEnd()) Fail("ORA-00921: unexpected end of SQL command", 921);
    Fail("ORA-00933: SQL command not properly ended (near \"" + std::string(sql_.substr(Cur().pos, std::min<size_t>(30, sql_.size() - Cur().pos))) + "\")", 933);
  }
  void ExpectWord(const char* w) {
    if (!AcceptWord(w)) {
      if (AtEnd()) Fail("ORA-00921: unexpected end of SQL command", 921);
      Fail(std::string("ORA-00905: missing keyword ") + w + " (near \"" + std::string(sql_.substr(Cur().pos, std::min<size_t>(30, sql_.size() - Cur().pos))) + "\")", 905);
    }
  }
  // A missing parenthesis gets its own Oracle error even at the end of the text; other operators
  // fall to Unexpected.
  void ExpectOp(const char* o) {
    if (!AcceptOp(o)) {
      if (std::string(o) == ")") Fail("ORA-00907: missing right parenthesis", 907);
      if (std::string(o) == "(") Fail("ORA-00906: missing left parenthesis", 906);
      Unexpected();
    }
  }
  // A quoted name passes even if it spells a reserved word. This is the test for optional names
  // such as aliases, where the next clause's keyword must not be swallowed.
  bool IsIdent() const {
    return Cur().kind == Tok::QuotedIdent || (Cur().kind == Tok::Word && !Reserved().count(Cur().text));
  }
  // Identifier: unquoted upper-cased, quoted kept (Oracle matches quoted names exactly).
  std::string Ident() {
    // Reserved words are let through here: the caller has already decided that a name must follow.
    // Where a name is optional, test IsIdent first.
    if (Cur().kind == Tok::QuotedIdent || Cur().kind == Tok::Word) {
      std::string t = Cur().text;
      Next();
      return t;
    }
    Fail("ORA-00904: invalid identifier", 904);
  }
  // HR.EMP.SAL gives three entries. A dot is consumed only if a name follows it, so the dot of
  // "T.*" is left for the caller.
  std::vector<std::string> IdentChain() {
    std::vector<std::string> chain{Ident()};
    while (IsOp(".") && (Peek().kind == Tok::Word || Peek().kind == Tok::QuotedIdent)) {
      Next();
      chain.push_back(Ident());
    }
    return chain;
  }
  // The source from token startTok to the last one consumed, with its original case and spacing.
  std::string SourceFrom(size_t startTok) const {
    size_t b = toks_[startTok].pos;
    size_t e = toks_[p_ > 0 ? p_ - 1 : 0].end;
    return std::string(sql_.substr(b, e > b ? e - b : 0));
  }

  // ---- statements ----
  StmtP StatementInner(bool inBlock) {
    // Chooses the rule by the first word. Each rule consumes its own tokens, and the text between
    // the first and the last of them is stored at the end.
    size_t start = p_;
    StmtP s;
    // A leading parenthesis opens a query only if SELECT or WITH follows the run of parentheses.
    if (IsWord("SELECT") || IsWord("WITH") || (IsOp("(") && LooksLikeSubquery())) {
      s = std::make_shared<Stmt>(SK::Select);
      s->select = Query(inBlock);
    } else if (IsWord("INSERT")) s = Insert();
    else if (IsWord("UPDATE")) s = Update();
    else if (IsWord("DELETE")) s = Delete();
    else if (IsWord("CREATE")) s = Create();
    else if (IsWord("DROP")) s = Drop();
    else if (IsWord("TRUNCATE")) {
      Next(); ExpectWord("TABLE");
      s = std::make_shared<Stmt>(SK::Truncate);
      s->table = IdentChain();
    } else if (IsWord("COMMENT")) {
      // The rest is skipped up to the ";", so only the statement's text remains. CREATE SYNONYM
      // ends up as the same kind.
      s = std::make_shared<Stmt>(SK::Comment);
      while (!AtEnd() && !IsOp(";")) Next();
    } else if (IsWord("ALTER")) {
      Next();
      s = std::make_shared<Stmt>(SK::AlterSession);
      if (AcceptWord("SESSION")) {
        ExpectWord("SET");
        while (!AtEnd() && !IsOp(";")) {
          std::string name = Ident();
          ExpectOp("=");
          if (Cur().kind != Tok::String && Cur().kind != Tok::Word && Cur().kind != Tok::Number) Unexpected();
          // Settings lie flat in columns, a name and then its value: two settings make four
          // entries, with names at even positions. They follow each other without commas.
          s->columns.push_back(name);
          s->columns.push_back(Cur().text);
          Next();
        }
      } else if (AcceptWord("TABLE")) {
        s = AlterTable();
      } else {
        NotSupported("ALTER " + (AtEnd() ? std::string() : Cur().text));
      }
    } else if (IsWord("LOCK")) {
      Next(); ExpectWord("TABLE");
      s = std::make_shared<Stmt>(SK::LockTable);
      do { s->columns.push_back(Join(IdentChain())); } while (AcceptOp(","));
      ExpectWord("IN");
      // The words of the lock mode are joined by one space, so IN ROW EXCLUSIVE MODE is kept as
      // "ROW EXCLUSIVE".
      while (!IsWord("MODE") && !AtEnd()) { s->objectKind += (s->objectKind.empty() ? "" : " ") + Cur().text; Next(); }
      ExpectWord("MODE");
      if (AcceptWord("NOWAIT")) s->nowait = true;
    } else if (IsWord("SET") && IsWordAt(1, "ROLE")) {
      Next(); Next();
      s = std::make_shared<Stmt>(SK::SetRole);
      do {
        s->columns.push_back(Ident());
        if (AcceptWord("IDENTIFIED")) {
          ExpectWord("BY");
          s->values.push_back(nullptr);
          // the password as written (case counts); never logged
          s->name2 = Cur().kind == Tok::Word ? std::string(sql_.substr(Cur().pos, Cur().end - Cur().pos)) : Cur().text;
          Next();
        }
      } while (AcceptOp(","));
    } else if (IsWord("COMMIT")) {
      Next(); AcceptWord("WORK");
      s = std::make_shared<Stmt>(SK::Commit);
    } else if (IsWord("ROLLBACK")) {
      Next(); AcceptWord("WORK");
      s = std::make_shared<Stmt>(SK::Rollback);
      // name2 is filled only for a rollback to a savepoint; this is what tells it from a rollback
      // of the whole transaction.
      if (AcceptWord("TO")) { AcceptWord("SAVEPOINT"); s->name2 = Ident(); }
    } else if (IsWord("SAVEPOINT")) {
      Next();
      s = std::make_shared<Stmt>(SK::Savepoint);
      s->name2 = Ident();
    } else if (IsWord("DECLARE") || IsWord("BEGIN")) {
      s = Block();
    } else if (IsWord("CALL") || IsWord("EXEC") || IsWord("EXECUTE")) {
      // At this level EXECUTE is a call, as CALL and EXEC are. EXECUTE IMMEDIATE is known only to
      // PlStatement, inside a block.
      Next();
      s = CallStmt();
    } else {
      Unexpected();
    }
    // Ends at the last token consumed, so a closing ";" that Statement has yet to skip is not part
    // of the text.
    s->text = std::string(sql_.substr(toks_[start].pos, toks_[p_ > start ? p_ - 1 : start].end - toks_[start].pos));
    return s;
  }

  static std::string Join(const std::vector<std::string>& chain) {
    std::string r;
    for (const auto& c : chain) r += (r.empty() ? "" : ".") + c;
    return r;
  }

  // Looks past any run of "(" without consuming anything: "((SELECT" qualifies, "((A" does not. It
  // also works just after a parenthesis, which is how IN and ANY call it once theirs is consumed.
  bool LooksLikeSubquery() const {
    size_t k = p_;
    while (At(k).kind == Tok::Op && At(k).text == "(") ++k;
    return At(k).kind == Tok::Word && (At(k).text == "SELECT" || At(k).text == "WITH");
  }

  StmtP Insert() {
    ExpectWord("INSERT");
    ExpectWord("INTO");
    auto s = std::make_shared<Stmt>(SK::Insert);
    s->table = IdentChain();
    if (IsIdent() && !IsWord("VALUES") && !IsWord("SELECT")) s->alias = Ident();
    // The parenthesis after the table opens either a column list or a query, as in INSERT INTO T
    // (SELECT ...), and only the word behind it tells which.
    if (IsOp("(") && !LooksLikeSubquery()) {
      Next();
      do {
        auto chain = IdentChain();
        // A qualified column such as T.A is kept as A alone.
        s->columns.push_back(chain.back());
      } while (AcceptOp(","));
      ExpectOp(")");
    }
    if (AcceptWord("VALUES")) {
      ExpectOp("(");
      do { s->values.push_back(Expression()); } while (AcceptOp(","));
      ExpectOp(")");
    } else {
      s->select = Query(false);
    }
    Returning(*s);
    return s;
  }

  // Consumes nothing if neither word is there, so Insert, Update and Delete call it without a
  // test. RETURN is accepted as well as RETURNING.
  void Returning(Stmt& s) {
    if (AcceptWord("RETURNING") || AcceptWord("RETURN")) {
      do { s.returning.push_back(Expression()); } while (AcceptOp(","));
      ExpectWord("INTO");
      do { s.returningInto.push_back(Target()); } while (AcceptOp(","));
    }
  }

  // A place to store a value. A bind keeps its colon, so ":X" cannot be confused with a variable
  // X; :NEW.COL becomes {":NEW", "COL"}, and other names become their chain.
  std::vector<std::string> Target() {
    if (Cur().kind == Tok::Bind) {
      std::string n = ":" + Cur().text;
      Next();
      if ((n == ":NEW" || n == ":OLD") && IsOp(".") && (Peek().kind == Tok::Word || Peek().kind == Tok::QuotedIdent)) {
        Next();
        return {n, Ident()};
      }
      return {n};
    }
    return IdentChain();
  }

  StmtP Update() {
    ExpectWord("UPDATE");
    auto s = std::make_shared<Stmt>(SK::Update);
    s->table = IdentChain();
    if (IsIdent() && !IsWord("SET")) s->alias = Ident();
    ExpectWord("SET");
    do {
      SetClause c;
      // SET (A, B) = (SELECT ...) makes one clause with two columns and one value. The columns are
      // read as names and not with Expression, which would take the "=" for a comparison.
      if (AcceptOp("(")) {
        do { c.columns.push_back(IdentChain().back()); } while (AcceptOp(","));
        ExpectOp(")");
      } else {
        c.columns.push_back(IdentChain().back());
      }
      ExpectOp("=");
      c.value = Expression();
      s->sets.push_back(std::move(c));
    } while (AcceptOp(","));
    if (AcceptWord("WHERE")) s->where = Condition();
    Returning(*s);
    return s;
  }

  StmtP Delete() {
    ExpectWord("DELETE");
    AcceptWord("FROM");
    auto s = std::make_shared<Stmt>(SK::Delete);
    s->table = IdentChain();
    if (IsIdent() && !IsWord("WHERE")) s->alias = Ident();
    if (AcceptWord("WHERE")) s->where = Condition();
    Returning(*s);
    return s;
  }

  // Reads a type for a column, a cast, a variable or a parameter. It first tries a name chain
  // followed by "%": EMP.SAL%TYPE gives refChain {EMP, SAL} with isType set, and no name, size or
  // precision.
  TypeSpec Type() {
    TypeSpec t;
    if (Cur().kind != Tok::Word && Cur().kind != Tok::QuotedIdent) Unexpected();
    // x%TYPE / x%ROWTYPE
    size_t save = p_;
    auto chain = IdentChain();
    if (AcceptOp("%")) {
      std::string w = Ident();
      t.refChain = chain;
      t.isType = w == "TYPE";
      t.isRowType = w == "ROWTYPE";
      return t;
    }
    // The chain was only a guess. Going back lets the type's own name be read as a single word.
    p_ = save;
    t.name = Ident();
    if (t.name == "LONG" && IsWord("RAW")) { Next(); t.name = "LONG RAW"; }
    if (t.name == "DOUBLE" && IsWord("PRECISION")) { Next(); t.name = "NUMBER"; }
    if (AcceptOp("(")) {
      // NUMBER(*, 2) becomes precision 38 with scale 2.
      if (IsOp("*")) { Next(); t.precision = 38; }
      else {
        bool numeric = t.name == "NUMBER" || t.name == "DECIMAL" || t.name == "NUMERIC";
        long long p = SizeSpecifier();
        // Comes before the general length tests, so that NUMBER(0) and NUMBER(40) get the error
        // for precision and not the one for lengths.
        if (numeric && (p < 1 || p > 38)) Fail("ORA-01727: numeric precision specifier is out of range (1 to 38)", 1727);
        // Also catches the LLONG_MAX that SizeSpecifier gives for a number too large to hold; it
        // has to come before the narrowing to int below.
        if (p > 32767) Fail("ORA-00910: specified length too long for its datatype", 910);
        // Only 0 gets here, as the specifier is read without a sign. TIMESTAMP(0) is valid: it
        // means no fraction of a second.
        if (p < 1 && t.name != "TIMESTAMP") Fail("ORA-01723: zero-length columns are not allowed", 1723);
        t.precision = static_cast<int>(p);
      }
      t.size = t.precision;
      t.hasPrecision = true;
      // Length semantics are read and dropped, so VARCHAR2(10 CHAR) and VARCHAR2(10 BYTE) give the
      // same type.
      if (AcceptWord("BYTE") || AcceptWord("CHAR")) {}
      if (AcceptOp(",")) {
        // The sign is a token of its own, so the limit depends on it: NUMBER(5,-84) passes and
        // NUMBER(5,-85) is refused. The test comes before the value is negated and narrowed.
        bool neg = AcceptOp("-");
        long long scale = SizeSpecifier();
        if (scale > (neg ? 84 : 127)) Fail("ORA-01728: numeric scale specifier is out of range (-84 to 127)", 1728);
        t.scale = static_cast<int>(neg ? -scale : scale);
      }
      ExpectOp(")");
    }
    return t;
  }

  // The modifiers come before the kind of object is known, so they are gathered first, in a fixed
  // order, and used by the branch they concern: temporary by TABLE, unique by INDEX.
  StmtP Create() {
    ExpectWord("CREATE");
    bool orReplace = false;
    if (AcceptWord("OR")) { ExpectWord("REPLACE"); orReplace = true; }
    if (AcceptWord("FORCE") || AcceptWord("NOFORCE")) {}
    bool global = AcceptWord("GLOBAL");
    bool temporary = AcceptWord("TEMPORARY");
    (void)global;
    bool unique = AcceptWord("UNIQUE");
    if (AcceptWord("TRIGGER")) return Trigger(orReplace);
    if (AcceptWord("PACKAGE")) return Package(orReplace);
    if (AcceptWord("TABLE")) {
      auto s = std::make_shared<Stmt>(SK::CreateTable);
      s->temporary = temporary;
      s->table = IdentChain();
      // CREATE TABLE T AS SELECT carries a query in place of column definitions.
      if (AcceptWord("AS")) { s->select = Query(false); return s; }
      ExpectOp("(");
      do {
        // The first word alone decides between a constraint and a column, so a column with one of
        // these names has to be quoted.
        if (IsWord("CONSTRAINT") || IsWord("PRIMARY") || IsWord("UNIQUE") || IsWord("CHECK") || IsWord("FOREIGN")) {
          TableConstraint c;
          if (AcceptWord("CONSTRAINT")) c.name = Ident();
          if (AcceptWord("PRIMARY")) { ExpectWord("KEY"); c.kind = "PRIMARY"; }
          else if (AcceptWord("UNIQUE")) c.kind = "UNIQUE";
          else if (AcceptWord("CHECK")) { c.kind = "CHECK"; SkipParens(); s->constraints.push_back(c); continue; }
          else if (AcceptWord("FOREIGN")) { ExpectWord("KEY"); c.kind = "FOREIGN"; }
          ExpectOp("(");
          do { c.columns.push_back(Ident()); } while (AcceptOp(","));
          ExpectOp(")");
          // The referenced table and the ON DELETE action are read and dropped; the constraint
          // keeps its name, its kind and its own columns.
          if (c.kind == "FOREIGN") { ExpectWord("REFERENCES"); IdentChain(); if (IsOp("(")) SkipParens(); if (AcceptWord("ON")) { ExpectWord("DELETE"); Next(); } }
          SkipConstraintOptions();
          s->constraints.push_back(c);
          // In a do-while, continue jumps to the condition, so the comma after the constraint is
          // still consumed there.
          continue;
        }
        ColumnDef col;
        col.name = Ident();
        col.type = Type();
        // Column options may come in any order; the loop ends at the first word that is none of
        // them.
        for (;;) {
          if (AcceptWord("DEFAULT")) { col.defaultValue = Expression(); continue; }
          if (AcceptWord("NOT")) { ExpectWord("NULL"); col.notNull = true; continue; }
          if (AcceptWord("NULL")) continue;
          if (AcceptWord("CONSTRAINT")) { col.constraintName = Ident(); continue; }
          if (AcceptWord("PRIMARY")) { ExpectWord("KEY"); col.primaryKey = true; SkipConstraintOptions(); continue; }
          if (AcceptWord("UNIQUE")) { col.unique = true; SkipConstraintOptions(); continue; }
          if (AcceptWord("CHECK")) { SkipParens(); continue; }
          if (AcceptWord("REFERENCES")) { IdentChain(); if (IsOp("(")) SkipParens(); if (AcceptWord("ON")) { ExpectWord("DELETE"); Next(); } continue; }
          break;
        }
        s->columnDefs.push_back(std::move(col));
      } while (AcceptOp(","));
      ExpectOp(")");
      while (!AtEnd() && !IsOp(";")) {
        if (AcceptWord("ON")) {
          ExpectWord("COMMIT");
          if (AcceptWord("PRESERVE")) s->onCommitDelete = false;
          else { ExpectWord("DELETE"); s->onCommitDelete = true; }
          ExpectWord("ROWS");
        } else if (AcceptWord("TABLESPACE")) {
          s->tablespace = Ident();
        } else if (IsOp("(")) {
          // A parenthesized group is skipped whole, so that a word such as ON or TABLESPACE inside
          // it is not taken for an option of the table.
          SkipParens();
        } else {
          Next();  // storage options are accepted and ignored
        }
      }
      return s;
    }
    if (AcceptWord("VIEW")) {
      auto s = std::make_shared<Stmt>(SK::CreateView);
      s->orReplace = orReplace;
      s->table = IdentChain();
      if (AcceptOp("(")) {
        do { s->viewColumns.push_back(Ident()); } while (AcceptOp(","));
        ExpectOp(")");
      }
      ExpectWord("AS");
      s->select = Query(false);
      // Trailing options such as WITH READ ONLY or WITH CHECK OPTION are accepted and not kept.
      if (AcceptWord("WITH")) { while (!AtEnd() && !IsOp(";")) Next(); }
      return s;
    }
    if (AcceptWord("SEQUENCE")) {
      auto s = std::make_shared<Stmt>(SK::CreateSequence);
      s->table = IdentChain();
      while (!AtEnd() && !IsOp(";")) {
        if (AcceptWord("START")) { ExpectWord("WITH"); s->seqStart = SignedInt(); }
        else if (AcceptWord("INCREMENT")) { ExpectWord("BY"); s->seqIncrement = SignedInt(); }
        else Next();  // MINVALUE, MAXVALUE, CACHE, NOCYCLE, ORDER ... accepted
      }
      return s;
    }
    if (AcceptWord("INDEX")) {
      auto s = std::make_shared<Stmt>(SK::CreateIndex);
      s->unique = unique;
      // The index's own name goes to name2, because table holds the table it is on.
      s->name2 = Join(IdentChain());
      ExpectWord("ON");
      s->table = IdentChain();
      ExpectOp("(");
      do {
        s->columns.push_back(Ident());
        // The direction is consumed, not recorded.
        if (!AcceptWord("ASC")) AcceptWord("DESC");
      } while (AcceptOp(","));
      ExpectOp(")");
      while (!AtEnd() && !IsOp(";")) Next();
      return s;
    }
    if (AcceptWord("SYNONYM") || AcceptWord("PUBLIC")) {
      auto s = std::make_shared<Stmt>(SK::Comment);
      while (!AtEnd() && !IsOp(";")) Next();
      return s;
    }
    Unexpected();
  }

  // For syntax that is recognised but not carried out. Code 3001 keeps it apart from plain syntax
  // errors.
  [[noreturn]] void NotSupported(const std::string& what) {
    Fail("ORA-03001: unimplemented feature: " + what + " is not supported by the stand-in", 3001);
  }

  // ALTER TABLE t ADD (col type [DEFAULT x] [NOT NULL], ...) | MODIFY (col [type] [DEFAULT x] [NULL | NOT NULL], ...)
  StmtP AlterTable() {
    // Fills three lists in step, columnDefs, setsDefault and setsNull, with one entry per column
    // in each; the same index has to mean the same column.
    auto s = std::make_shared<Stmt>(SK::AlterTable);
    s->table = IdentChain();
    if (AcceptWord("ADD")) s->objectKind = "ADD";
    else if (AcceptWord("MODIFY")) s->objectKind = "MODIFY";
    else NotSupported("ALTER TABLE " + (AtEnd() ? std::string() : Cur().text));
    if (IsWord("CONSTRAINT") || IsWord("PRIMARY") || IsWord("UNIQUE") || IsWord("CHECK") || IsWord("FOREIGN"))
      NotSupported("ALTER TABLE " + s->objectKind + " " + Cur().text);
    bool parens = AcceptOp("(");
    do {
      if (IsWord("CONSTRAINT") || IsWord("PRIMARY") || IsWord("UNIQUE") || IsWord("CHECK") || IsWord("FOREIGN"))
        NotSupported("ALTER TABLE " + s->objectKind + " " + Cur().text);
      ColumnDef col;
      col.name = Ident();
      bool isModify = s->objectKind == "MODIFY";
      // ADD needs a type, while MODIFY may name only what changes: in MODIFY (C NOT NULL) the type
      // is left unset.
      if (!isModify || (!IsWord("DEFAULT") && !IsWord("NOT") && !IsWord("NULL") && !IsOp(",") && !IsOp(")") && !AtEnd()))
        col.type = Type();
      bool hasDefault = false;
      // 0 when nothing was written, 1 for NULL, 2 for NOT NULL. notNull alone could not tell an
      // explicit NULL, which lifts the constraint, from silence.
      int nullability = 0;
      for (;;) {
        if (AcceptWord("DEFAULT")) { col.defaultValue = Expression(); hasDefault = true; continue; }
        if (AcceptWord("NOT")) { ExpectWord("NULL"); col.notNull = true; nullability = 2; continue; }
        if (AcceptWord("NULL")) { nullability = 1; continue; }
        break;
      }
      // Whatever else follows a column is refused by name here, where CREATE TABLE would read or
      // skip much of it.
      if (!IsOp(",") && !IsOp(")") && !IsOp(";") && !AtEnd())
        NotSupported("ALTER TABLE " + s->objectKind + " with " + Cur().text);
      s->columnDefs.push_back(std::move(col));
      s->setsDefault.push_back(hasDefault);
      // The comma is looked for only within parentheses; without them the statement covers a
      // single column.
      s->setsNull.push_back(nullability);
    } while (parens && AcceptOp(","));
    if (parens) ExpectOp(")");
    return s;
  }

  // CREATE [OR REPLACE] TRIGGER name BEFORE|AFTER INSERT|UPDATE [OF cols]|DELETE [OR ...]
  // ON table FOR EACH ROW [WHEN (cond)] block
  StmtP Trigger(bool orReplace) {
    auto s = std::make_shared<Stmt>(SK::CreateTrigger);
    s->orReplace = orReplace;
    s->name2 = Join(IdentChain());
    if (AcceptWord("BEFORE")) s->objectKind = "BEFORE";
    else if (AcceptWord("AFTER")) s->objectKind = "AFTER";
    else NotSupported("a trigger " + (AtEnd() ? std::string() : Cur().text));
    // INSERT OR UPDATE OF A, B gives the events INSERT and UPDATE and the columns A and B; the
    // columns belong to the UPDATE event.
    do {
      if (AcceptWord("INSERT")) s->events.push_back("INSERT");
      else if (AcceptWord("DELETE")) s->events.push_back("DELETE");
      else if (AcceptWord("UPDATE")) {
        s->events.push_back("UPDATE");
        if (AcceptWord("OF")) { do { s->columns.push_back(Ident()); } while (AcceptOp(",")); }
      } else {
        NotSupported("a trigger on " + (AtEnd() ? std::string() : Cur().text));
      }
    } while (AcceptWord("OR"));
    ExpectWord("ON");
    s->table = IdentChain();
    if (IsWord("REFERENCING")) NotSupported("REFERENCING in a trigger");
    if (AcceptWord("FOR")) {
      ExpectWord("EACH");
      ExpectWord("ROW");
      s->forEachRow = true;
    }
    if (!s->forEachRow) NotSupported("a statement trigger (without FOR EACH ROW)");
    if (AcceptWord("WHEN")) {
      ExpectOp("(");
      s->cond = Condition();
      ExpectOp(")");
    }
    if (!IsWord("DECLARE") && !IsWord("BEGIN")) Unexpected();
    // The trigger's code is a single Block, the only entry of body.
    s->body.push_back(Block());
    return s;
  }

  // CREATE [OR REPLACE] PACKAGE [BODY] name IS|AS { PROCEDURE p [(x [IN] type, ...)] ; | IS|AS decls BEGIN ... END [p]; }
  // END [name]. Procedures with IN parameters only; functions, OUT parameters,
  // defaults and package variables are refused.
  StmtP Package(bool orReplace) {
    auto s = std::make_shared<Stmt>(SK::CreatePackage);
    s->orReplace = orReplace;
    const bool body = AcceptWord("BODY");
    s->objectKind = body ? "BODY" : "SPEC";
    s->name2 = Join(IdentChain());
    if (!AcceptWord("IS") && !AcceptWord("AS")) Unexpected();
    while (!IsWord("END")) {
      // Checked before the item is read, so that a package without its END is reported as an
      // unfinished text and not as an unsupported item.
      if (AtEnd()) Fail("PLS-00103: Encountered the symbol \"end-of-file\"", 6550);
      if (!AcceptWord("PROCEDURE")) NotSupported("a package item other than a procedure (" + Cur().text + ")");
      ProcedureDef d;
      d.name = Ident();
      if (AcceptOp("(")) {
        do {
          std::string nome = Ident();
          AcceptWord("IN");
          if (IsWord("OUT")) NotSupported("an OUT parameter");
          const size_t inicio = p_;
          // Called to check the type and to move past it. The result is dropped, and the parameter
          // keeps the type's source text, from inicio to the last token consumed.
          Type();
          if (IsWord("DEFAULT") || IsOp(":=")) NotSupported("a parameter default");
          d.params.emplace_back(nome, std::string(sql_.substr(toks_[inicio].pos, toks_[p_ - 1].end - toks_[inicio].pos)));
        } while (AcceptOp(","));
        ExpectOp(")");
      }
      if (body) {
        if (!AcceptWord("IS") && !AcceptWord("AS")) Unexpected();
        const size_t inicio = p_;
        // Parses the procedure to check it and to find where it ends; the tree is thrown away.
        // What the package keeps is the source from after IS or AS up to END and its optional
        // name.
        Block(true);
        d.body = std::string(sql_.substr(toks_[inicio].pos, toks_[p_ - 1].end - toks_[inicio].pos));
      }
      ExpectOp(";");
      s->procedures.push_back(std::move(d));
    }
    ExpectWord("END");
    if (Cur().kind == Tok::Word) Next();  // END name
    return s;
  }

  // from_chars has to use up the whole token, so 1.5 fails as a non-integer, while a whole number
  // beyond 64 bits fails as an overflow.
  long long SignedInt() {
    bool neg = AcceptOp("-");
    if (Cur().kind != Tok::Number) Unexpected();
    long long v = 0;
    const std::string& text = Cur().text;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec == std::errc::result_out_of_range) Fail("ORA-01426: numeric overflow", 1426);
    if (ec != std::errc() || end != text.data() + text.size()) Fail("ORA-02017: integer value required", 2017);
    Next();
    return neg ? -v : v;
  }

  //! The whole number of a size, precision or scale; one too large for any
  //! of them reads as LLONG_MAX, for the caller's range check.
  long long SizeSpecifier() {
    if (Cur().kind != Tok::Number) Fail("ORA-02017: integer value required", 2017);
    const std::string& text = Cur().text;
    long long v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars leaves v at 0 on overflow, so the large value has to be set by hand. The check
    // for digits sends a long number with a fraction to the error below.
    if (ec == std::errc::result_out_of_range && text.find_first_not_of("0123456789") == std::string::npos) v = LLONG_MAX;
    else if (ec != std::errc() || end != text.data() + text.size()) Fail("ORA-02017: integer value required", 2017);
    Next();
    return v;
  }

  void SkipConstraintOptions() {
    while (IsWord("USING") || IsWord("ENABLE") || IsWord("DISABLE") || IsWord("DEFERRABLE") || IsWord("INITIALLY") ||
           IsWord("IMMEDIATE") || IsWord("DEFERRED")) {
      // Noted before Next() moves on, because USING is the one option here that brings further
      // words: INDEX and an optional TABLESPACE name.
      bool using_ = IsWord("USING");
      Next();
      if (using_) { ExpectWord("INDEX"); if (AcceptWord("TABLESPACE")) Ident(); }
    }
  }

  // Skips a balanced group and its closing parenthesis, or runs to the end of the text if it is
  // not closed. Parentheses inside a string literal do not count, since the literal is one token.
  void SkipParens() {
    ExpectOp("(");
    int depth = 1;
    while (depth > 0 && !AtEnd()) {
      if (IsOp("(")) ++depth;
      if (IsOp(")")) --depth;
      Next();
    }
  }

  StmtP Drop() {
    ExpectWord("DROP");
    auto s = std::make_shared<Stmt>(SK::Drop);
    // The word after DROP is kept as the kind whatever it is; no list of kinds is checked here.
    // Trailing words such as CASCADE CONSTRAINTS are skipped.
    s->objectKind = Ident();
    s->table = IdentChain();
    while (!AtEnd() && !IsOp(";")) Next();
    return s;
  }

  // ---- queries ----
  SelectP Query(bool inBlock) {
    // Reads WITH, the terms of a set operation, ORDER BY and FOR UPDATE, and returns the first
    // term, which stands for the whole query. The heights are settled last.
    Nest nest(*this);
    std::vector<std::pair<std::string, SelectP>> with;
    if (AcceptWord("WITH")) {
      do {
        std::string name = Ident();
        ExpectWord("AS");
        ExpectOp("(");
        with.emplace_back(name, Query(false));
        ExpectOp(")");
      } while (AcceptOp(","));
    }
    SelectP head = QueryTerm(inBlock);
    SelectP tail = head;
    // Each member of a set operation's chain is a level, counted before it is read.
    int terms = 1;
    while (IsWord("UNION") || IsWord("MINUS") || IsWord("INTERSECT") || IsWord("EXCEPT")) {
      if (++terms > kMaxNesting) TooDeep();
      std::string op = Cur().text;
      Next();
      if (op == "UNION" && AcceptWord("ALL")) op = "UNION ALL";
      // Both spellings mean the same, so the tree carries MINUS alone.
      if (op == "EXCEPT") op = "MINUS";
      // The operator sits on the term before it. A UNION B MINUS C gives A with UNION and next B,
      // and B with MINUS and next C.
      tail->setOp = op;
      tail->next = QueryTerm(false);
      tail = tail->next;
    }
    // ORDER BY after a set operation applies to the whole.
    if (head != tail && IsWord("ORDER")) {
      // moved from the last term if it was parsed there (it is not: terms stop at ORDER when in a chain)
    }
    // QueryTerm stops at ORDER, so the clause is read here and put on the head.
    if (IsWord("ORDER")) OrderBy(*head);
    if (head != tail && !tail->orderBy.empty()) { head->orderBy = std::move(tail->orderBy); tail->orderBy.clear(); }
    if (AcceptWord("FOR")) {
      ExpectWord("UPDATE");
      head->forUpdate = true;
      // Only the fact of FOR UPDATE is recorded; the OF columns, NOWAIT and WAIT with its number
      // are consumed and dropped.
      if (AcceptWord("OF")) { do { IdentChain(); } while (AcceptOp(",")); }
      if (!AcceptWord("NOWAIT")) { if (AcceptWord("WAIT")) Next(); }
    }
    head->with = std::move(with);
    // The chain is followed member by member: each member is a level.
    int h = 0;
    // Has to come after the WITH queries and the ordering are in place, since SelectHeight
    // measures both.
    for (Select* t = head.get(); t != nullptr; t = t->next.get()) {
      t->height = SelectHeight(*t);
      h = std::max(h, t->height);
    }
    // The tallest member may be the last in the chain, so the links are added to its height: three
    // members, the tallest of height 4, give 4 + 3 - 1 = 6.
    head->height = Checked(h + terms - 1);
    return head;
  }

  void OrderBy(Select& s) {
    ExpectWord("ORDER");
    if (AcceptWord("SIBLINGS")) s.orderSiblings = true;
    ExpectWord("BY");
    s.orderBy = OrderItems();
  }

  // Shared by a query's ORDER BY, OVER and WITHIN GROUP. nulls becomes 1 for NULLS FIRST and 2 for
  // NULLS LAST, and keeps its default if neither is written.
  std::vector<OrderItem> OrderItems() {
    std::vector<OrderItem> items;
    do {
      OrderItem o;
      o.expr = Expression();
      if (AcceptWord("DESC")) o.desc = true;
      else AcceptWord("ASC");
      if (AcceptWord("NULLS")) {
        if (AcceptWord("FIRST")) o.nulls = 1;
        else { ExpectWord("LAST"); o.nulls = 2; }
      }
      items.push_back(std::move(o));
    } while (AcceptOp(","));
    return items;
  }

  SelectP QueryTerm(bool inBlock) {
    if (IsOp("(")) {
      Next();
      SelectP s = Query(false);
      ExpectOp(")");
      s->parenthesized = true;
      return s;
    }
    auto s = std::make_shared<Select>();
    ExpectWord("SELECT");
    // UNIQUE is Oracle's older spelling of DISTINCT.
    if (AcceptWord("DISTINCT") || AcceptWord("UNIQUE")) s->distinct = true;
    else AcceptWord("ALL");
    do { s->items.push_back(Item()); } while (AcceptOp(","));
    // BULK COLLECT leaves no mark in the tree; its targets are read like those of a plain INTO.
    if (AcceptWord("BULK")) ExpectWord("COLLECT");
    if ((inBlock || true) && AcceptWord("INTO")) {
      do { s->into.push_back(Target()); } while (AcceptOp(","));
    }
    ExpectWord("FROM");
    // Each table of the list after the first is a level, as a join's is.
    do {
      if (static_cast<int>(s->from.size()) >= kMaxNesting) TooDeep();
      s->from.push_back(FromItem());
    } while (AcceptOp(","));
    // The clauses are taken in any order, so START WITH may stand before or after CONNECT BY.
    // ORDER BY is left to Query, as it may belong to a whole set operation.
    for (;;) {
      if (AcceptWord("WHERE")) { s->where = Condition(); continue; }
      if (IsWord("START")) { Next(); ExpectWord("WITH"); s->startWith = Condition(); continue; }
      if (IsWord("CONNECT") && IsWordAt(1, "BY")) {
        Next(); Next();
        if (AcceptWord("NOCYCLE")) s->nocycle = true;
        s->connectBy = Condition();
        continue;
      }
      if (IsWord("GROUP")) {
        Next(); ExpectWord("BY");
        do { s->groupBy.push_back(Expression()); } while (AcceptOp(","));
        continue;
      }
      if (AcceptWord("HAVING")) { s->having = Condition(); continue; }
      break;
    }
    return s;
  }

  SelectItem Item() {
    SelectItem it;
    size_t start = p_;
    if (IsOp("*")) {
      Next();
      it.star = true;
      it.source = "*";
      return it;
    }
    // t.* / s.t.*
    {
      // T.* and S.T.* are no expressions, so they are tried first by reading names and dots until
      // a "*" turns up.
      size_t save = p_;
      if (Cur().kind == Tok::Word || Cur().kind == Tok::QuotedIdent) {
        std::vector<std::string> chain{Ident()};
        while (IsOp(".")) {
          Next();
          if (IsOp("*")) {
            Next();
            it.star = true;
            it.starQualifier = chain;
            it.source = SourceFrom(start);
            return it;
          }
          if (Cur().kind != Tok::Word && Cur().kind != Tok::QuotedIdent) break;
          chain.push_back(Ident());
        }
      }
      // No star was found: the names are given back and read again as an expression, as for T.A +
      // 1 or COUNT(*).
      p_ = save;
    }
    it.expr = Expression();
    // Taken before the alias is read: for A + 1 AS X the source is "A + 1".
    it.source = SourceFrom(start);
    // After AS any name will do. Without AS a reserved word is not taken, or the FROM that follows
    // the item would become its alias.
    if (AcceptWord("AS")) it.alias = Ident();
    else if (Cur().kind == Tok::QuotedIdent || (Cur().kind == Tok::Word && !Reserved().count(Cur().text))) it.alias = Ident();
    return it;
  }

  TableRefP FromItem() {
    Nest nest(*this);
    TableRefP left = FromPrimary();
    for (;;) {
      // JOIN alone means INNER, and OUTER is dropped: LEFT OUTER JOIN is kept as LEFT. Each branch
      // stops on the word JOIN, which is consumed after them.
      std::string jt;
      if (IsWord("JOIN")) jt = "INNER";
      else if (IsWord("INNER") && IsWordAt(1, "JOIN")) { Next(); jt = "INNER"; }
      else if ((IsWord("LEFT") || IsWord("RIGHT") || IsWord("FULL")) &&
               (IsWordAt(1, "JOIN") || (IsWordAt(1, "OUTER") && IsWordAt(2, "JOIN")))) {
        jt = Cur().text;
        Next();
        AcceptWord("OUTER");
      } else if (IsWord("CROSS") && IsWordAt(1, "JOIN")) { Next(); jt = "CROSS"; }
      else break;
      ExpectWord("JOIN");
      auto j = std::make_shared<TableRef>();
      j->kind = TableRef::Join;
      j->joinType = jt;
      j->left = left;
      j->right = FromPrimary();
      // Neither ON nor USING is demanded here, since CROSS JOIN has none.
      if (AcceptWord("ON")) j->on = Condition();
      else if (AcceptWord("USING")) {
        ExpectOp("(");
        do { j->usingCols.push_back(Ident()); } while (AcceptOp(","));
        ExpectOp(")");
      }
      // The tree grows to the left: A JOIN B JOIN C is a join of (A JOIN B) with C. Each further
      // join sits on top of the former ones and adds a level.
      j->height = Checked(1 + std::max({left->height, j->right->height, Height(j->on)}));
      left = j;
    }
    return left;
  }

  TableRefP FromPrimary() {
    auto t = std::make_shared<TableRef>();
    if (IsOp("(")) {
      if (LooksLikeSubquery()) {
        Next();
        t->kind = TableRef::Subquery;
        t->sub = Query(false);
        t->height = t->sub->height + 1;
        ExpectOp(")");
      } else {
        Next();
        // A parenthesized join, or a table in parentheses, is returned as it is, without a node
        // for the parentheses.
        TableRefP inner = FromItem();
        ExpectOp(")");
        return inner;
      }
    } else {
      t->names = IdentChain();
      if (t->names.size() > 1 && t->names.back().empty()) Unexpected();
    }
    AcceptWord("AS");
    // The join words are reserved, so in A LEFT JOIN B the word LEFT is not read as an alias of A.
    if (IsIdent() && !IsWord("JOIN")) t->alias = Ident();
    return t;
  }

  // ---- expressions ----
  ExprP Condition() { return Expression(); }

  // Entry to the precedence ladder: Or, And, Not, Predicate, Additive, Multiplicative, Unary,
  // Primary, each calling the next tighter one. Conditions and values share it, so the parser
  // itself does not tell a condition from a value. Parentheses and function arguments come back
  // here, which is where their nesting is counted.
  ExprP Expression() {
    Nest nest(*this);
    return Or();
  }

  // Makes a node of two operands, for comparisons and for "*", "/" and "**". Unlike Chain, a run
  // of these nests one level per operator.
  static ExprP Bin(const std::string& op, ExprP a, ExprP b) {
    auto e = NewExpr(EK::Binary);
    e->text = op;
    e->args.reserve(2);
    e->args.push_back(std::move(a));
    e->args.push_back(std::move(b));
    return Sealed(std::move(e));
  }

  //! A chain node of op whose first operand is first: one level above it.
  static ExprP Chain(const char* op, ExprP first) {
    auto e = NewExpr(EK::Binary);
    e->text = op;
    e->height = Checked(first->height + 1);
    e->args.push_back(std::move(first));
    return e;
  }
  //! The next operand of a chain: the chain grows no taller than it needs to
  //! hold it. The operands of a statement's chains are counted: past
  //! kMaxChainOperands, ORA-03095, before the engine is given a statement it
  //! would need gigabytes for.
  void Append(Expr& chain, ExprP operand) {
    // Counts the operands after the first: A AND B AND C adds 2. The counter belongs to the
    // parser, so the limit covers the chains of the whole statement together.
    if (++chainOperands_ > kMaxChainOperands)
      Fail("ORA-03095: expression is too large, maximum " + std::to_string(kMaxChainOperands) + " operands of AND, OR, +, - and || in a statement", 3095);
    chain.height = Checked(std::max(chain.height, operand->height + 1));
    chain.args.push_back(std::move(operand));
  }

  ExprP Or() {
    ExprP l = And();
    // Without an OR no node is made, so a plain operand costs neither memory nor a level.
    if (!IsWord("OR")) return l;
    ExprP chain = Chain("OR", std::move(l));
    while (AcceptWord("OR")) Append(*chain, And());
    return chain;
  }
  ExprP And() {
    ExprP l = Not();
    if (!IsWord("AND")) return l;
    ExprP chain = Chain("AND", std::move(l));
    while (AcceptWord("AND")) Append(*chain, Not());
    return chain;
  }
  // Binds looser than comparisons: NOT A = B negates the whole comparison. It calls itself for NOT
  // NOT A without passing through Expression, so it has to count its own nesting.
  ExprP Not() {
    if (AcceptWord("NOT")) {
      Nest nest(*this);
      auto e = NewExpr(EK::Unary);
      e->text = "NOT";
      e->args.push_back(Not());
      return Sealed(std::move(e));
    }
    return Predicate();
  }

  // Reads a value and then any comparison or test applied to it, each wrapping what came before as
  // its first argument. With no such test the value itself is returned.
  ExprP Predicate() {
    if (AcceptWord("EXISTS")) {
      auto e = NewExpr(EK::Exists);
      ExpectOp("(");
      e->sub = Query(false);
      ExpectOp(")");
      return Sealed(std::move(e));
    }
    ExprP l = Additive();
    for (;;) {
      static constexpr std::string_view cmp[] = {"=", "<>", "!=", "^=", "<", ">", "<=", ">="};
      bool isCmp = false;
      if (Cur().kind == Tok::Op)
        for (std::string_view c : cmp) isCmp = isCmp || Cur().text == c;
      if (isCmp) {
        std::string op = Cur().text;
        // The spellings of "not equal" are folded into one, so later code meets only "<>".
        if (op == "!=" || op == "^=") op = "<>";
        Next();
        if (IsWord("ANY") || IsWord("ALL") || IsWord("SOME")) {
          auto q = NewExpr(EK::Quantified);
          q->text = op;
          // For A = SOME (1, 2) the node has text "=", text2 "ANY" and args {A, 1, 2}. With a
          // subquery args holds A alone and sub the query.
          q->Rare().text2 = Cur().text == "SOME" ? "ANY" : Cur().text;
          Next();
          ExpectOp("(");
          q->args.push_back(l);
          if (LooksLikeSubquery()) q->sub = Query(false);
          else { do { q->args.push_back(Expression()); } while (AcceptOp(",")); }
          ExpectOp(")");
          l = Sealed(std::move(q));
          continue;
        }
        l = Bin(op, l, Additive());
        continue;
      }
      bool neg = false;
      size_t save = p_;
      if (AcceptWord("NOT")) neg = true;
      if (AcceptWord("IN")) {
        auto e = NewExpr(EK::In);
        e->negated = neg;
        // The tested value is args[0]; the listed values follow it, unless a subquery takes their
        // place in sub.
        e->args.push_back(l);
        ExpectOp("(");
        if (LooksLikeSubquery()) e->sub = Query(false);
        else { do { e->args.push_back(Expression()); } while (AcceptOp(",")); }
        ExpectOp(")");
        l = Sealed(std::move(e));
        continue;
      }
      if (AcceptWord("BETWEEN")) {
        auto e = NewExpr(EK::Between);
        e->negated = neg;
        e->args.push_back(l);
        // The bounds are read with Additive because Expression would take the AND between them as
        // a logical one. The args are value, low, high.
        e->args.push_back(Additive());
        ExpectWord("AND");
        e->args.push_back(Additive());
        l = Sealed(std::move(e));
        continue;
      }
      if (AcceptWord("LIKE")) {
        auto e = NewExpr(EK::Like);
        e->negated = neg;
        e->args.push_back(l);
        e->args.push_back(Additive());
        // A third argument is there only if ESCAPE was written.
        if (AcceptWord("ESCAPE")) e->args.push_back(Additive());
        l = Sealed(std::move(e));
        continue;
      }
      // The NOT belongs to somebody else and is given back. In the column option DEFAULT 0 NOT
      // NULL the expression has to end at 0, so that the caller finds NOT NULL.
      if (neg) { p_ = save; break; }
      if (AcceptWord("IS")) {
        auto e = NewExpr(EK::IsNull);
        e->negated = AcceptWord("NOT");
        ExpectWord("NULL");
        e->args.push_back(l);
        l = Sealed(std::move(e));
        continue;
      }
      break;
    }
    return l;
  }

  // A run of || becomes one node holding every operand, and so does a run of
  // + and - (node "+", the operator before each later operand in text2), so
  // that a chain's length costs neither height nor a copy per operand. Where
  // the two alternate, each run takes the one before as its first operand:
  // the left-to-right order of operators of one precedence is kept.
  ExprP Additive() {
    // A + B - C || D gives a "+" node with args {A, B, C} and text2 "+-", and above it a "||" node
    // with args {that node, D}.
    ExprP l = Multiplicative();
    char run = 0;  // the operator family ('|' or '+') of the chain node l is, once it is one
    while (IsOp("+") || IsOp("-") || IsOp("||")) {
      const char family = IsOp("||") ? '|' : '+';
      // run starts at 0, which matches neither family, so the first operator opens a chain with
      // the value read so far as its first operand.
      if (run != family) l = Chain(family == '|' ? "||" : "+", std::move(l));
      run = family;
      // Character i of text2 is the operator between args[i] and args[i + 1], so it has to be
      // added together with the operand appended below.
      if (family == '+') l->Rare().text2 += Cur().text;
      Next();
      Append(*l, Multiplicative());
    }
    return l;
  }
  ExprP Multiplicative() {
    ExprP l = Unary();
    while (IsOp("*") || IsOp("/") || IsOp("**")) {
      std::string op = Cur().text;
      Next();
      // The result so far becomes the left operand: A * B / C is (A * B) / C.
      l = Bin(op, std::move(l), Unary());
    }
    return l;
  }
  ExprP Unary() {
    // PRIOR is handled as a sign is: it applies to the operand right after it, so PRIOR A = B
    // compares PRIOR A with B.
    if (IsOp("-") || IsOp("+") || IsWord("PRIOR")) {
      Nest nest(*this);
      auto e = NewExpr(EK::Unary);
      e->text = Cur().text;
      Next();
      e->args.push_back(Unary());
      return Sealed(std::move(e));
    }
    // Primary and Case return their node without a height of its own; it is set here.
    return Sealed(Primary());
  }

  ExprP Primary() {
    const Token& t = Cur();
    if (t.kind == Tok::Number) {
      auto e = NewExpr(EK::Number);
      // The number stays as text; nothing is converted or rounded here.
      e->text = t.text;
      Next();
      return e;
    }
    if (t.kind == Tok::String) {
      // Oracle treats the empty string as NULL, so '' becomes a Null node.
      auto e = NewExpr(t.text.empty() ? EK::Null : EK::String);
      e->text = t.text;
      Next();
      return e;
    }
    if (t.kind == Tok::Bind && (t.text == "NEW" || t.text == "OLD") && Peek().kind == Tok::Op && Peek().text == "." &&
        (Peek(2).kind == Tok::Word || Peek(2).kind == Tok::QuotedIdent)) {
      // :NEW.COL / :OLD.COL of a trigger: a field of the row record
      auto e = NewExpr(EK::Name);
      e->names = {":" + t.text};
      Next(); Next();
      e->names.push_back(Ident());
      return e;
    }
    if (t.kind == Tok::Bind) {
      auto e = NewExpr(EK::Bind);
      e->text = t.text;
      Next();
      // Oracle indicator syntax :x:ind is not used; ignore.
      return e;
    }
    if (t.kind == Tok::Op && t.text == "(") {
      if (LooksLikeSubquery()) {
        Next();
        auto e = NewExpr(EK::Subquery);
        e->sub = Query(false);
        ExpectOp(")");
        return e;
      }
      Next();
      ExprP first = Expression();
      // A comma makes this a list such as (A, B), used for comparing several values at once.
      if (AcceptOp(",")) {
        auto e = NewExpr(EK::List);
        e->args.push_back(first);
        do { e->args.push_back(Expression()); } while (AcceptOp(","));
        ExpectOp(")");
        return e;
      }
      ExpectOp(")");
      auto e = NewExpr(EK::Unary);
      // The parentheses stay in the tree as a node and cost a level. In (A + B) - C the inner sum
      // is therefore a closed operand, not part of the outer chain.
      e->text = "()";
      e->args.push_back(first);
      return e;
    }
    if (t.kind == Tok::Word) {
      const std::string_view w = t.text;  // told apart from each keyword by its length first
      if (w == "NULL") { Next(); return NewExpr(EK::Null); }
      if (w == "CASE") return Case();
      // Only a string right after it makes DATE a literal; otherwise it is an ordinary name. DATE
      // '2024-01-31' becomes TO_DATE('2024-01-31', 'YYYY-MM-DD').
      if (w == "DATE" && Peek().kind == Tok::String) {
        Next();
        auto e = NewExpr(EK::Func);
        e->text = "TO_DATE";
        e->names = {e->text};
        auto s = NewExpr(EK::String);
        s->text = Cur().text;
        auto f = NewExpr(EK::String);
        f->text = "YYYY-MM-DD";
        e->args = {s, f};
        Next();
        return e;
      }
      if (w == "CAST" && Peek().kind == Tok::Op && Peek().text == "(") {
        Next(); Next();
        auto e = NewExpr(EK::Cast);
        e->args.push_back(Expression());
        ExpectWord("AS");
        e->Rare().castType = Type();
        ExpectOp(")");
        return e;
      }
      // These words stand for a value without parentheses. Before a dot they are names instead,
      // and SQLERRM before a parenthesis is a function call.
      if ((w == "SYSDATE" || w == "USER" || w == "ROWNUM" || w == "LEVEL" || w == "ROWID" || w == "SQLCODE" ||
           w == "SQLERRM" || w == "TRUE" || w == "FALSE" || w == "CONNECT_BY_ISLEAF" || w == "CONNECT_BY_ISCYCLE" || w == "CONNECT_BY_ROOT" || w == "SYSTIMESTAMP" ||
           w == "CURRENT_DATE" || w == "UID") &&
          !(Peek().kind == Tok::Op && (Peek().text == "." || (Peek().text == "(" && w == "SQLERRM")))) {
        Next();
        auto e = NewExpr(EK::Pseudo);
        // w still views the first token's text although Next() has moved on; that token is kept in
        // place. The clock words SYSTIMESTAMP and CURRENT_DATE are folded into SYSDATE.
        e->text = w == "SYSTIMESTAMP" || w == "CURRENT_DATE" ? "SYSDATE" : w;
        return e;
      }
      if (w == "TRIM" && Peek().kind == Tok::Op && Peek().text == "(" &&
          (IsWordAt(2, "LEADING") || IsWordAt(2, "TRAILING") || IsWordAt(2, "BOTH"))) {
        Next(); Next();
        std::string mode = Cur().text;
        Next();
        auto e = NewExpr(EK::Func);
        // Rewritten as a plain call with the arguments turned round: TRIM(LEADING '0' FROM X)
        // becomes LTRIM(X, '0'). Without characters, as in TRIM(BOTH FROM X), only X is passed.
        // TRIM(X) itself goes through the general function branch.
        e->text = mode == "LEADING" ? "LTRIM" : mode == "TRAILING" ? "RTRIM" : "TRIM";
        e->names = {e->text};
        ExprP chars;
        if (!IsWord("FROM")) chars = Expression();
        ExpectWord("FROM");
        e->args.push_back(Expression());
        if (chars) e->args.push_back(chars);
        ExpectOp(")");
        return e;
      }
      if (w == "EXTRACT" && Peek().kind == Tok::Op && Peek().text == "(") {
        Next(); Next();
        auto e = NewExpr(EK::Func);
        e->text = "EXTRACT";
        e->names = {e->text};
        auto part = NewExpr(EK::String);
        part->text = Ident();
        ExpectWord("FROM");
        // EXTRACT(YEAR FROM D) becomes a call with the arguments 'YEAR' and D.
        e->args = {part, Expression()};
        ExpectOp(")");
        return e;
      }
    }
    if (t.kind == Tok::Word || t.kind == Tok::QuotedIdent) {
      // Reports a missing operand where it is missing, as in WHERE AND, instead of reading the
      // keyword as a column. LEFT and RIGHT are let through so that they can be used as names.
      if (t.kind == Tok::Word && Reserved().count(t.text) && t.text != "LEFT" && t.text != "RIGHT" && t.text != "REPLACE")
        Unexpected();
      std::vector<std::string> chain{Ident()};
      while (IsOp(".") && (Peek().kind == Tok::Word || Peek().kind == Tok::QuotedIdent)) {
        Next();
        chain.push_back(Ident());
      }
      // Implicit cursor attributes of the last DML statement in a block.
      if (chain.size() == 1 && chain[0] == "SQL" && IsOp("%") && Peek().kind == Tok::Word &&
          (Peek().text == "ROWCOUNT" || Peek().text == "FOUND" || Peek().text == "NOTFOUND" || Peek().text == "ISOPEN")) {
        Next();
        auto e = NewExpr(EK::Name);
        e->names = {"SQL%" + Cur().text};
        Next();
        return e;
      }
      // A qualifier is required, so a bare NEXTVAL stays a name. HR.SEQ.NEXTVAL gives the text
      // NEXTVAL and names {HR, SEQ}.
      if (chain.size() >= 2 && (chain.back() == "NEXTVAL" || chain.back() == "CURRVAL")) {
        auto e = NewExpr(EK::SeqRef);
        e->text = chain.back();
        chain.pop_back();
        e->names = chain;
        return e;
      }
      // A name followed by exactly "(+)" carries Oracle's outer join mark and is no call. F(+1)
      // has a number in place of the closing parenthesis and is read as a call.
      if (IsOp("(") && !(Peek().kind == Tok::Op && Peek().text == "+" && Peek(2).kind == Tok::Op && Peek(2).text == ")")) {
        Next();
        auto e = NewExpr(EK::Func);
        e->names = chain;
        e->text = Join(chain);
        if (IsOp("*")) { Next(); e->star = true; }
        else if (!IsOp(")")) {
          if (AcceptWord("DISTINCT")) e->distinct = true;
          else AcceptWord("ALL");
          do {
            // named notation p => v: keep the value
            if ((Cur().kind == Tok::Word) && Peek().kind == Tok::Op && Peek().text == "=>") { Next(); Next(); }
            e->args.push_back(Expression());
          } while (AcceptOp(","));
        }
        ExpectOp(")");
        if (IsWord("WITHIN") && IsWordAt(1, "GROUP")) {
          Next(); Next();
          ExpectOp("(");
          ExpectWord("ORDER");
          ExpectWord("BY");
          e->Rare().withinGroup = OrderItems();
          ExpectOp(")");
        }
        if (IsWord("OVER")) {
          Next();
          ExpectOp("(");
          // Created even for an empty OVER (), since a non-null over is what marks the call as
          // analytic.
          e->over = std::make_shared<Over>();
          if (AcceptWord("PARTITION")) {
            ExpectWord("BY");
            do { e->over->partition.push_back(Expression()); } while (AcceptOp(","));
          }
          if (AcceptWord("ORDER")) {
            ExpectWord("BY");
            e->over->order = OrderItems();
          }
          if (IsWord("ROWS") || IsWord("RANGE")) {
            size_t fs = p_;
            while (!IsOp(")") && !AtEnd()) Next();
            // The window frame is kept as source text, not parsed into nodes.
            e->over->frame = SourceFrom(fs);
          }
          ExpectOp(")");
        }
        return e;
      }
      auto e = NewExpr(EK::Name);
      e->names = std::move(chain);
      // The mark is consumed as three tokens and leaves outer set on the name.
      if (IsOp("(") && Peek().kind == Tok::Op && Peek().text == "+" && Peek(2).kind == Tok::Op && Peek(2).text == ")") {
        Next(); Next(); Next();
        e->outer = true;
      }
      return e;
    }
    Unexpected();
  }

  // The args are the operand if there is one, then a pair for each WHEN, then the ELSE value. CASE
  // A WHEN 1 THEN 'X' ELSE 'Y' END gives {A, 1, 'X', 'Y'}. The two flags are needed because the
  // count cannot tell an operand with one pair from one pair with an ELSE: both make three.
  ExprP Case() {
    ExpectWord("CASE");
    auto e = NewExpr(EK::Case);
    if (!IsWord("WHEN")) { e->hasOperand = true; e->args.push_back(Expression()); }
    while (AcceptWord("WHEN")) {
      e->args.push_back(Expression());
      ExpectWord("THEN");
      e->args.push_back(Expression());
    }
    if (AcceptWord("ELSE")) { e->hasElse = true; e->args.push_back(Expression()); }
    ExpectWord("END");
    return e;
  }

  // ---- PL/SQL ----
  //! An anonymous block; declarations: a procedure's, which come without DECLARE.
  StmtP Block(bool declarations = false) {
    Nest nest(*this);
    auto b = std::make_shared<Stmt>(SK::Block);
    if (declarations || AcceptWord("DECLARE")) {
      while (!IsWord("BEGIN") && !AtEnd()) {
        VarDecl d;
        // Tested before a name is read, or CURSOR would be taken for a variable's name.
        if (AcceptWord("CURSOR")) {
          d.name = Ident();
          ExpectWord("IS");
          d.cursor = Query(false);
          ExpectOp(";");
          b->decls.push_back(std::move(d));
          continue;
        }
        if (AcceptWord("PRAGMA")) { while (!IsOp(";") && !AtEnd()) Next(); ExpectOp(";"); continue; }
        d.name = Ident();
        if (AcceptWord("EXCEPTION")) { d.isException = true; ExpectOp(";"); b->decls.push_back(std::move(d)); continue; }
        if (AcceptWord("CONSTANT")) d.constant = true;
        d.type = Type();
        // NOT NULL on a variable is accepted and not recorded.
        if (AcceptWord("NOT")) ExpectWord("NULL");
        if (AcceptOp(":=") || AcceptWord("DEFAULT")) d.init = Expression();
        ExpectOp(";");
        b->decls.push_back(std::move(d));
      }
    }
    ExpectWord("BEGIN");
    // The list stops at these words without consuming them, so the next lines can see which one
    // ended it.
    b->body = StatementList({"EXCEPTION", "END"});
    if (AcceptWord("EXCEPTION")) {
      while (AcceptWord("WHEN")) {
        Handler h;
        do { h.names.push_back(Join(IdentChain())); } while (AcceptWord("OR"));
        ExpectWord("THEN");
        h.body = StatementList({"WHEN", "END"});
        b->handlers.push_back(std::move(h));
      }
    }
    ExpectWord("END");
    if (Cur().kind == Tok::Word && !IsWord("LOOP") && !IsWord("IF")) Next();  // END label
    return b;
  }

  // Reads statements until one of the stop words, which is left for the caller to consume. Stray
  // semicolons are skipped, and a text that ends before a stop word is an error.
  std::vector<StmtP> StatementList(std::initializer_list<const char*> stops) {
    std::vector<StmtP> out;
    for (;;) {
      if (AtEnd()) Fail("PLS-00103: Encountered the symbol \"end-of-file\"", 6550);
      bool stop = false;
      for (const char* s : stops) if (IsWord(s)) stop = true;
      if (stop) break;
      if (AcceptOp(";")) continue;
      out.push_back(PlStatement());
    }
    return out;
  }

  // Reads one statement of a block together with its ";". Keywords are told apart first; a name
  // that is none of them starts an assignment or a call.
  StmtP PlStatement() {
    Nest nest(*this);
    size_t start = p_;
    StmtP s;
    if (IsOp("<") && Peek().kind == Tok::Op && Peek().text == "<") {  // <<label>>
      // The label's name is dropped, and the statement behind it is returned in its place.
      Next(); Next(); Ident(); ExpectOp(">"); ExpectOp(">");
      return PlStatement();
    }
    if (IsWord("IF")) {
      Next();
      s = std::make_shared<Stmt>(SK::If);
      ExprP c = Condition();
      ExpectWord("THEN");
      s->branches.emplace_back(c, StatementList({"ELSIF", "ELSE", "END"}));
      while (AcceptWord("ELSIF")) {
        ExprP c2 = Condition();
        ExpectWord("THEN");
        s->branches.emplace_back(c2, StatementList({"ELSIF", "ELSE", "END"}));
      }
      if (AcceptWord("ELSE")) s->elseBody = StatementList({"END"});
      ExpectWord("END");
      ExpectWord("IF");
    } else if (IsWord("FOR")) {
      Next();
      std::string var = Ident();
      ExpectWord("IN");
      if (AcceptWord("REVERSE")) {
        s = std::make_shared<Stmt>(SK::ForRange);
        s->reverse = true;
      }
      // The form of the loop depends on what follows IN: a parenthesized query, a single word
      // right before LOOP (a cursor), or otherwise a range. REVERSE has already settled on a
      // range, hence the test of s.
      if (!s && IsOp("(") && LooksLikeSubquery()) {
        s = std::make_shared<Stmt>(SK::ForQuery);
        Next();
        s->select = Query(false);
        ExpectOp(")");
      } else if (!s && Cur().kind == Tok::Word && IsWordAt(1, "LOOP")) {
        s = std::make_shared<Stmt>(SK::ForQuery);  // FOR rec IN cursor LOOP
        s->name2 = Ident();
      } else {
        if (!s) s = std::make_shared<Stmt>(SK::ForRange);
        // The bounds are plain values, so comparisons and AND are not looked for. In FOR I IN A..B
        // the word A is followed by "..", which is why it was not taken for a cursor.
        s->low = Additive();
        ExpectOp("..");
        s->high = Additive();
      }
      s->loopVar = var;
      ExpectWord("LOOP");
      s->body = StatementList({"END"});
      ExpectWord("END");
      ExpectWord("LOOP");
    } else if (IsWord("WHILE")) {
      Next();
      s = std::make_shared<Stmt>(SK::While);
      s->cond = Condition();
      ExpectWord("LOOP");
      s->body = StatementList({"END"});
      ExpectWord("END");
      ExpectWord("LOOP");
    } else if (IsWord("LOOP")) {
      Next();
      s = std::make_shared<Stmt>(SK::Loop);
      s->body = StatementList({"END"});
      ExpectWord("END");
      ExpectWord("LOOP");
    } else if (IsWord("EXIT")) {
      Next();
      s = std::make_shared<Stmt>(SK::Exit);
      // cond is set only for EXIT WHEN; a plain EXIT leaves unconditionally.
      if (AcceptWord("WHEN")) s->cond = Condition();
    } else if (IsWord("NULL") && Peek().kind == Tok::Op && Peek().text == ";") {
      Next();
      s = std::make_shared<Stmt>(SK::Null);
    } else if (IsWord("RETURN")) {
      Next();
      s = std::make_shared<Stmt>(SK::Return);
    } else if (IsWord("RAISE")) {
      Next();
      s = std::make_shared<Stmt>(SK::Raise);
      // Without a name, RAISE raises the current exception again, so name2 is left unset.
      if (!IsOp(";")) s->name2 = Join(IdentChain());
    } else if (IsWord("RAISE_APPLICATION_ERROR")) {
      Next();
      s = std::make_shared<Stmt>(SK::RaiseAppError);
      ExpectOp("(");
      do { s->values.push_back(Expression()); } while (AcceptOp(","));
      ExpectOp(")");
    } else if (IsWord("EXECUTE") && IsWordAt(1, "IMMEDIATE")) {
      Next(); Next();
      s = std::make_shared<Stmt>(SK::ExecuteImmediate);
      // cond holds the expression that yields the SQL text; values holds the USING arguments and
      // target the INTO places.
      s->cond = Expression();
      if (AcceptWord("INTO")) { do { s->target.push_back(Target()); } while (AcceptOp(",")); }
      if (AcceptWord("USING")) { do { AcceptWord("IN"); s->values.push_back(Expression()); } while (AcceptOp(",")); }
    } else if (IsWord("OPEN")) {
      Next();
      s = std::make_shared<Stmt>(SK::OpenCursor);
      s->name2 = Ident();
    } else if (IsWord("FETCH")) {
      Next();
      s = std::make_shared<Stmt>(SK::FetchCursor);
      s->name2 = Ident();
      ExpectWord("INTO");
      do { s->target.push_back(Target()); } while (AcceptOp(","));
    } else if (IsWord("CLOSE")) {
      Next();
      s = std::make_shared<Stmt>(SK::CloseCursor);
      s->name2 = Ident();
    } else if (IsWord("DECLARE") || IsWord("BEGIN")) {
      s = Block();
    } else if (IsWord("SELECT") || IsWord("INSERT") || IsWord("UPDATE") || IsWord("DELETE") || IsWord("COMMIT") ||
               IsWord("ROLLBACK") || IsWord("LOCK") || IsWord("SAVEPOINT") || IsWord("WITH") || (IsWord("SET") && IsWordAt(1, "ROLE"))) {
      s = StatementInner(true);
    } else if (Cur().kind == Tok::Bind || Cur().kind == Tok::Word || Cur().kind == Tok::QuotedIdent) {
      // Comes after the keywords because Target accepts any word, reserved or not.
      auto target = Target();
      if (AcceptOp(":=")) {
        s = std::make_shared<Stmt>(SK::Assign);
        s->target.push_back(target);
        s->cond = Expression();
      } else {
        s = std::make_shared<Stmt>(SK::Call);
        s->table = target;
        if (AcceptOp("(")) {
          if (!IsOp(")")) {
            do {
              // In named notation the name is dropped and the value takes the position in which it
              // was written.
              if (Cur().kind == Tok::Word && Peek().kind == Tok::Op && Peek().text == "=>") { Next(); Next(); }
              s->values.push_back(Expression());
            } while (AcceptOp(","));
          }
          ExpectOp(")");
        }
      }
    } else {
      Fail("PLS-00103: Encountered the symbol \"" + Cur().text + "\"", 6550);
    }
    // Cut before the ";" is consumed, so the statement's text does not include it.
    s->text = std::string(sql_.substr(toks_[start].pos, toks_[p_ > start ? p_ - 1 : start].end - toks_[start].pos));
    // The ";" is not demanded right before a word that ends the enclosing list.
    if (!IsWord("END") && !IsWord("EXCEPTION") && !IsWord("ELSIF") && !IsWord("ELSE") && !IsWord("WHEN")) {
      if (!AcceptOp(";")) Fail("PLS-00103: Encountered the symbol \"" + (AtEnd() ? std::string("end-of-file") : Cur().text) + "\" when expecting \";\"", 6550);
    }
    return s;
  }

  // A call outside a block. P and P() both leave values empty.
  StmtP CallStmt() {
    auto s = std::make_shared<Stmt>(SK::Call);
    s->table = IdentChain();
    if (AcceptOp("(")) {
      if (!IsOp(")")) { do { s->values.push_back(Expression()); } while (AcceptOp(",")); }
      ExpectOp(")");
    }
    return s;
  }
};

}  // namespace

// Stands outside the unnamed namespace, so that code beyond this parser can raise the same error
// for the same limit.
void RaiseTooDeep() {
  throw core::EDatabaseError("ORA-03095: expression level is too deep, maximum " + std::to_string(kMaxNesting), 3095);
}

// Each call has a parser of its own, so nothing carries over between statements except the
// thread's free nodes. Errors pass to the caller as exceptions, and no partial tree is returned.
StmtP ParseStatement(std::string_view sql) {
  Parser p(sql);
  return p.Statement();
}

}  // namespace oradb
