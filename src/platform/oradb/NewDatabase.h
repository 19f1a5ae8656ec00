// A file database made whole or not at all.
//
// A new database is made under temporary names in the folder of its final
// one (TemporaryNames.h), filled, closed, and only then renamed into place,
// its main file last, so a file under the final name is a database whose
// making finished. A second process making the same database meanwhile
// waits for the first's lock (MakingLock.h) and then opens what the first
// made. What killed makings left is cleared first (Leftovers.h); an
// existing file is judged before it is opened (DatabaseFile.h).
//
// PATCHES_TEST_STOP_AT is a seam for tests: when it names a step of the
// making ("lock-read": the lock file's text read before the lock is taken,
// "locked", "made", "renamed-integracao", "renamed-sequencias", "renamed"),
// the process stops itself there with SIGSTOP.
//
// Thread-safe as Server::Open is.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/oradb/DatabaseFile.h"
#include "platform/oradb/Session.h"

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
//! side files of another database have that name, PATH-trava is no lock
//! of this system, or files a cut making left are kept (ORA-01501, naming
//! them),
//! when another process's making did not end within the lock timeout
//! (ORA-00054, naming its process), or when a step fails; and whatever
//! steps.checkpoint raises. After a failure no file of the making is left.
//! Leftovers of killed makings of path are cleared first (see above).
std::unique_ptr<Server> OpenFileDatabase(const ServerOptions& options, const NewDatabaseSteps& steps = {});

}  // namespace oradb
