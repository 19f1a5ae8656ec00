// How long and how a process waits for another's lock: a database's write
// lock, the marks file's lock, another process's making of a database.
//
// Every such wait follows the engine's own back-off, given up when the
// caller cancels, so a cancel ends any wait within one short sleep.
#pragma once

namespace oradb {

//! One turn of a wait for another process's lock, as the engine's busy
//! handler asks it (count: the turns before): sleeps a little (1 to 25 ms)
//! and answers 1 while the wait goes on, 0 once timeoutMs went by or the
//! caller cancelled.
int LockWaitTurn(int count, long long timeoutMs, bool cancelled);

//! The wait for another session's lock or making, in milliseconds:
//! PATCHES_DB_LOCK_TIMEOUT (whole seconds, 0 to 86400), 60 s without it.
int ConfiguredLockTimeoutMs();

}  // namespace oradb
