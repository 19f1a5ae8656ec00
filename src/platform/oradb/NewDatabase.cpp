#include "platform/oradb/NewDatabase.h"

#include "platform/core/Stop.h"
#include "platform/oradb/Leftovers.h"
#include "platform/oradb/LockWait.h"
#include "platform/oradb/MakingLock.h"
#include "platform/oradb/TemporaryNames.h"

namespace oradb {

std::unique_ptr<Server> OpenFileDatabase(const ServerOptions& options, const NewDatabaseSteps& steps) {
  const std::string& path = options.path;
  if (NameTaken(path)) {
    CheckDatabaseFile(path);
    ClearLeftoversBeside(path);
    return Server::Open(options);  // checks it again, as it checks every file it opens
  }
  const int timeoutMs = options.busyTimeoutMs >= 0 ? options.busyTimeoutMs : ConfiguredLockTimeoutMs();
  MakingLock lock(path, timeoutMs, steps.checkpoint);
  core::StopHereForTest("locked");
  const std::vector<std::string> kept = ClearLeftMakings(path, lock.Previous());
  if (kept.empty()) lock.Announce();  // else the lock file keeps naming the making they are of
  // Made by another process while this one waited, or by a making cut between its renames: opened as it is.
  if (NameTaken(path)) return Server::Open(options);
  if (!kept.empty()) RefuseLeftMaking(path, lock.Previous(), kept);
  RefuseStrayFiles(path);
  const std::string temporary = TemporaryName(path);
  try {
    {
      ServerOptions making = options;
      making.path = temporary;
      auto server = Server::Open(making);
      if (steps.checkpoint) steps.checkpoint();
      if (steps.fill) steps.fill(*server);
      if (steps.checkpoint) steps.checkpoint();
    }  // closed: its journals are folded into its files
    if (steps.checkpoint) steps.checkpoint();
    core::StopHereForTest("made");
    MoveIntoPlace(temporary, path);
  } catch (...) {
    RemoveDatabaseFiles(temporary);
    throw;
  }
  return Server::Open(options);
}

}  // namespace oradb
