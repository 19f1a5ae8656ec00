// The lock a making of a file database holds, so one process at a time
// makes it or clears what a killed making left.
//
// An exclusive lock (flock) on PATH-trava. Its holder writes its process id
// into the file ("PID\n") once the leftovers it found are cleared, so a
// process that waits in vain can name it and the next holder learns from
// it whose making was cut; it removes the file when it lets go, unless the
// file still names a dead maker whose files were not cleared, so that what
// the lock knows of them is kept for the next holder. A lock dies with its
// process: the file a killed holder leaves is taken by the next process. A
// waiter that got the lock of a file already removed tries again.
//
// A file of that name that is no lock of this system (not a regular file,
// or holding anything but one process id and its newline, a person's
// "2024\nreunião" included) is never locked, written or removed. Its text is
// judged before the lock is taken, while a holder may be writing it, so a
// text that changed while it was read is read again before it counts; and
// once more when the lock is taken.
//
// Not thread-safe: one lock object for one thread.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace oradb {

//! The lock file of the making of the database at path.
std::string LockFileOf(const std::string& path);

//! Whether a process of this id still runs (this process counts as one).
bool ProcessRuns(pid_t pid);

class MakingLock {
 public:
  struct NoWait {};

  //! Waits up to timeoutMs, calling checkpoint meanwhile; raises ORA-00054
  //! naming the holder when the time is up, ORA-01501 naming the file when
  //! it is no lock of this system or cannot be made.
  MakingLock(const std::string& path, int timeoutMs, const std::function<void()>& checkpoint);
  //! Takes the lock only when no process holds it now (Held says whether);
  //! a file that is no lock, or none that can be made, leaves it not held.
  MakingLock(const std::string& path, NoWait);
  //! Removes the lock file unless it still names a dead maker whose files
  //! were not cleared (no Announce): the next holder clears them.
  ~MakingLock();
  MakingLock(const MakingLock&) = delete;
  MakingLock& operator=(const MakingLock&) = delete;

  bool Held() const { return fd_ >= 0; }
  //! The process the lock file named when this one took it: the last
  //! maker, whose making was cut if its files are still there (0: none).
  //! The file keeps naming it until Announce.
  pid_t Previous() const { return previous_; }
  //! Writes this process's id into the lock file, as the maker from now
  //! on: only once the last maker's files are cleared.
  void Announce();

 private:
  void Take(bool wait, int timeoutMs, const std::function<void()>* checkpoint);
  std::string Text() const;
  std::string Foreign() const;
  void RefuseAnyOtherFile(bool locked);
  std::string Holder() const;
  void Release();
  [[noreturn]] void Fail(const std::string& why);

  std::string database_;
  std::string path_;
  int fd_ = -1;
  pid_t previous_ = 0;
  bool announced_ = false;
};

}  // namespace oradb
