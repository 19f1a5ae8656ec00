// What killed processes left beside a database: the files of a making cut
// short, and the throw-away databases of runs that ended.
//
// What a killed making of PATH leaves is cleared by the next process that
// opens or makes PATH, once it holds the making's lock (MakingLock.h: so no
// making of PATH runs). A maker writes its process id into the lock file
// before it makes anything, and the next holder clears before it writes its
// own, so the lock file names the making that was cut: the temporary files
// of that process (TemporaryNames.h: regular files named exactly as a making
// names them, the process no longer running) are removed, or finished when
// it was cut between its renames (its side files renamed, its main file not
// yet), and then the lock file. Nothing else is ever removed: other names,
// files of a live process or of one no lock names, folders and links are
// left. When the id the lock names runs again (taken by another program),
// the making's files are kept and so is the lock file naming them: a new
// making of PATH is refused naming every file in the way, and the first run
// after that process ends finishes or clears them.
//
// Thread-safe as Server::Open is.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace oradb {

//! With the making's lock held (found naming lockedBy): what the dead
//! making lockedBy left of path is finished when it was cut between its
//! renames, else removed. Returns the files of that making that are kept
//! (its process id runs again, or a file could not be removed).
std::vector<std::string> ClearLeftMakings(const std::string& path, pid_t lockedBy);

//! Raises ORA-01501 for a new making of path that the files kept of the
//! making of process maker (ClearLeftMakings) stand in the way of, naming
//! them and every side file already under path's names.
[[noreturn]] void RefuseLeftMaking(const std::string& path, pid_t maker, const std::vector<std::string>& kept);

//! Beside an existing database: when no process holds the making's lock,
//! what the making its lock file names left is cleared, and then the lock
//! file, unless something of that making is kept.
void ClearLeftoversBeside(const std::string& path);

//! Removes from folder (the temporary folder) the files of throw-away
//! databases (oradb-PID-...) whose process no longer runs on this machine.
//! Looks once per process.
void RemoveLeftTemporaryDatabases(const std::string& folder);

}  // namespace oradb
