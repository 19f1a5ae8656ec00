// How far each sequence of a file database has been handed out, shared by
// every process that opens the file.
//
// The marks live in a small SQLite file beside the database
// (`<file>-sequencias`, one row per sequence: the first number no process has
// reserved yet). A process reserves a block of numbers in one transaction of
// that file (lock, read the mark, start at the greater of the mark and its
// own next number, write the new mark, unlock), so two processes never hold
// the same number; numbers reserved and not used are a gap, as on the real
// database. A file of the earlier text form ("SCHEMA.NAME value" lines) is
// read once and replaced. Every wait for another process's lock of the file
// gives up when the caller cancels (ORA-01013) or the lock timeout ends
// (ORA-00054, naming the file). Not thread-safe: the Server calls it under
// its lock.
#pragma once

#include <functional>
#include <string>

struct sqlite3;

namespace oradb {

class SequenceMarks {
 public:
  //! Opens (or creates) the marks file at path; waits up to busyTimeoutMs for
  //! another process's reservation, unless cancelled() answers true
  //! meanwhile (empty: never). Raises core::EDatabaseError when the file
  //! cannot be opened.
  SequenceMarks(const std::string& path, int busyTimeoutMs, std::function<bool()> cancelled = {});
  ~SequenceMarks();
  SequenceMarks(const SequenceMarks&) = delete;
  SequenceMarks& operator=(const SequenceMarks&) = delete;

  //! Reserves count numbers of sequence name stepping by increment, from
  //! `next` or past every number any process reserved, whichever is further;
  //! returns the first and sets *end to the first number after the block.
  long long Reserve(const std::string& name, long long next, long long increment, long long count, long long* end);
  //! At close, for a sequence whose next number is next and whose last block
  //! ended at blockEnd: the value to keep in the database, never below a
  //! number any process handed out. When no process reserved after that
  //! block, its unused rest is given back (the next opening goes on at next).
  long long Release(const std::string& name, long long next, long long increment, long long blockEnd);
  //! Forgets the mark of a sequence dropped or created anew.
  void Forget(const std::string& name);

 private:
  [[noreturn]] void Fail(const std::string& what, int rc, const std::string& message) const;
  void Exec(const char* sql);
  bool ReadMark(const std::string& name, long long* mark);
  void WriteMark(const std::string& name, long long mark);
  void ImportTextMarks(const std::string& path);

  std::string path_;
  int timeoutMs_ = 0;
  std::function<bool()> cancelled_;
  sqlite3* db_ = nullptr;
};

}  // namespace oradb
