// The process's stop flag: set when the host was asked to stop (SIGINT or
// SIGTERM) and read by every long step, in the host and in each library,
// although each binary links its own copy of the platform layers.
//
// The host opens the flag before any library is loaded: a page of shared
// memory (memfd) whose descriptor the setting PATCHES_STOP_FLAG names, so a
// library's copy maps the same page on its first question. Setting the flag
// is one atomic store (allowed in a signal handler); asking is one load.
// Without an opened flag (a library under another host, a unit test) a stop
// is never seen, unless RequestStop set this copy's own.
//
// Thread-safe: any thread may ask; the handler may set it at any moment.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string_view>

namespace core {

//! Opens the flag and names it in PATCHES_STOP_FLAG for the libraries
//! loaded later. The host calls it first thing, before its signal handlers;
//! when no flag can be made, a stop is still seen by this copy.
void OpenStopFlag();

//! Sets the flag to signal (SIGINT, SIGTERM); a later one replaces it. Safe
//! in a signal handler.
void RequestStop(int signal) noexcept;

//! The signal that asked the process to stop, or 0.
int StopRequested() noexcept;

//! Raises the silent abort (core::EAbort) once the process was asked to
//! stop: a long step calls it at its checkpoints and ends there.
void AbortIfStopped();

//! read(2) of a descriptor that may keep the caller waiting (a pipe, a
//! terminal), ended by a stop: SIGINT and SIGTERM are let in only while it
//! waits for data, so a stop asked just before the wait is seen instead of
//! waited through. -1 with errno EINTR once a stop was asked (or another
//! signal broke the wait); otherwise what read(2) gives.
ssize_t ReadUnlessStopped(int fd, void* buffer, std::size_t size) noexcept;

//! For a destructor or scope guard: runs step unless the process was asked
//! to stop, and drops a failure of step (the failure that brought the caller
//! here is the one told). Never raises. For the steps the data and form
//! layers have no helper of their own for (data::ReopenInCleanup,
//! data::RollbackInCleanup, ui::Component::FreeInCleanup).
template <class Step>
void InCleanup(Step&& step) noexcept {
  if (StopRequested() != 0) return;
  try {
    step();
  } catch (...) {
    // told by whoever raised first
  }
}

//! A seam for the tests that signal or kill a run at an exact point (a
//! making of a database cut midway, a signal at a button's entry): when the
//! setting PATCHES_TEST_STOP_AT names point, the process stops itself there
//! (SIGSTOP) for the test to act on it; otherwise nothing.
void StopHereForTest(std::string_view point);

}  // namespace core
