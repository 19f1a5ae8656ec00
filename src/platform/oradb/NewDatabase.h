// A file database made whole or not at all, and an existing file checked
// before it is opened as one.
//
// A new database is made under temporary names in the folder of its final
// one (PATH-novoPID, with its side files), filled, closed, and only then
// renamed into place: its side files first and its main file last, so a
// file under the final name is a database whose making finished. A second
// process making the same database meanwhile waits for the first, holding
// an exclusive lock on PATH-trava (flock: a lock dies with its process, so
// a crash leaves none held) that names the holder's process id, and then
// opens what the first made.
//
// What a killed making leaves is cleared by the next process that opens or
// makes PATH, once it holds that lock (so no making of PATH is running). A
// maker writes its process id into the lock file before it makes anything,
// and the next holder clears before it writes its own, so the lock file
// names the making that was cut: the temporary files of that process (named
// exactly PATH-novoPID or PATH-novoPID-N with a database file's suffix,
// regular files, the process no longer running) are removed, or finished
// when it was cut between its renames (its side files renamed, its main
// file not yet), and then the lock file. Nothing else is ever removed:
// other names, files of a live process or of one no lock names, folders and
// links are left, and a PATH-trava that is no lock of this system (not a
// regular file, or holding anything but a process id) is never locked,
// written or removed; a making it stands in the way of is refused naming it.
//
// Every database made also carries a mark of completion in its catalog,
// written when its schema is in; an existing file without it was never made
// whole and is refused (CheckDatabaseFile), as is one whose side files are
// missing or are not its own. Deciding so only reads the files, once and
// without a lock or a copy: a file is read with the committed frames of its
// -wal, as the engine's recovery would see it (WalView.h), so a refused file
// and its journals (-wal, -shm, -journal) are left byte for byte as they
// were.
//
// PATCHES_TEST_STOP_AT is a seam for tests: when it names a step of the
// making ("locked", "made", "renamed-integracao", "renamed-sequencias",
// "renamed"), the process stops itself there with SIGSTOP.
//
// Thread-safe as Server::Open is.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/oradb/Session.h"

struct sqlite3;

namespace oradb {

//! What a making does beyond the schema, and where it may be stopped.
struct NewDatabaseSteps {
  //! Runs on the new database (under its temporary name, its schema in)
  //! before it takes its name; what it raises stops the making.
  std::function<void(Server&)> fill;
  //! Called while the making waits for another process's and between its
  //! steps (before and after fill, before the renaming); what it raises
  //! stops the making, which leaves nothing behind. The host's cancel.
  std::function<void()> checkpoint;
};

//! Opens the file database at options.path (options.path must not be
//! empty). When no file of that name exists, makes it first: the schema of
//! options (or its image), then steps.fill, under temporary names renamed
//! into place last, so the database appears whole or not at all. Raises
//! core::EDatabaseError when the file is refused (CheckDatabaseFile), when
//! side files of another database have that name or PATH-trava is no lock
//! of this system (ORA-01501, naming them),
//! when another process's making did not end within the lock timeout
//! (ORA-00054, naming its process), or when a step fails; and whatever
//! steps.checkpoint raises. After a failure no file of the making is left.
//! Leftovers of killed makings of path are cleared first (see above).
std::unique_ptr<Server> OpenFileDatabase(const ServerOptions& options, const NewDatabaseSteps& steps = {});

//! Raises core::EDatabaseError (ORA-01157) saying why and what to do when the
//! existing path cannot be opened as a database of this stand-in: it is no
//! regular file (a folder, a device, a link to nothing), it or its folder
//! cannot be read and written, it is empty, it is not a database, it is a
//! database of another program, or its making never finished (no mark); or
//! a side file (path-integracao, path-sequencias) is missing, no regular
//! file, cannot be read and written, is empty, is not a database, or is
//! another program's. Server::Open checks every existing file so before it
//! writes anything; the check itself writes nothing.
void CheckDatabaseFile(const std::string& path);

//! Raises ORA-01501 naming them when side files of a database named path
//! exist while path does not: a new database must not take them over.
void RefuseStrayFiles(const std::string& path);

//! Why path, given as option ("--db"), cannot name a database file: its
//! folder does not exist, or it is a folder, a symbolic link to nothing or
//! no regular file. Empty when it can (the file itself may be missing).
std::string DatabasePathError(const std::string& option, const std::string& path);

//! Removes from folder (the temporary folder) the files of throw-away
//! databases (oradb-PID-...) whose process no longer runs on this machine.
//! Looks once per process.
void RemoveLeftTemporaryDatabases(const std::string& folder);

//! Writes the mark of completion into a database's catalog (db open on it).
void WriteMadeMark(sqlite3* db);

//! The wait for another session's lock or making, in milliseconds:
//! PATCHES_DB_LOCK_TIMEOUT (whole seconds, 0 to 86400), 60 s without it.
int ConfiguredLockTimeoutMs();

}  // namespace oradb
