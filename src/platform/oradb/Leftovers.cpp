#include "platform/oradb/Leftovers.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <mutex>
#include <set>

#include "platform/core/Exceptions.h"
#include "platform/oradb/DatabaseFile.h"
#include "platform/oradb/MakingLock.h"
#include "platform/oradb/Session.h"
#include "platform/oradb/TemporaryNames.h"

namespace oradb {

namespace {

namespace fs = std::filesystem;

// A making of path killed between its renames: its main file is still under
// the temporary name, whole (renaming begins once the database is closed
// with its mark), while some of its side files already bear the final names
// and none of those names is taken twice.
bool CutBetweenRenames(const std::string& temporary, const std::string& path) {
  const std::vector<std::string> source = DatabaseFiles(temporary), target = DatabaseFiles(path);
  if (NameTaken(path) || !NameTaken(source[0])) return false;
  bool moved = false;
  for (size_t i = 1; i < source.size(); ++i) {
    if (!NameTaken(target[i])) continue;
    if (NameTaken(source[i])) return false;
    moved = true;
  }
  return moved && MadeWhole(source[0]);
}

std::string List(const std::vector<std::string>& files) {
  std::string list;
  for (const std::string& file : files) list += (list.empty() ? "" : ", ") + file;
  return list;
}

}  // namespace

std::vector<std::string> ClearLeftMakings(const std::string& path, pid_t lockedBy) {
  std::vector<std::string> kept;
  if (lockedBy <= 0) return kept;
  for (const auto& [temporary, making] : TemporaryDatabases(path)) {
    // Files no lock names are no leftovers, whoever made them and whatever they hold.
    if (making.pid != lockedBy) continue;
    if (ProcessRuns(making.pid)) {
      kept.insert(kept.end(), making.files.begin(), making.files.end());
      continue;
    }
    if (CutBetweenRenames(temporary, path)) {
      MoveIntoPlace(temporary, path);
      continue;
    }
    for (const std::string& file : making.files)
      if (::unlink(file.c_str()) != 0 && NameTaken(file)) kept.push_back(file);
  }
  return kept;
}

void RefuseLeftMaking(const std::string& path, pid_t maker, const std::vector<std::string>& kept) {
  std::vector<std::string> inTheWay = kept;
  std::sort(inTheWay.begin(), inTheWay.end());
  for (const std::string& file : StrayFiles(path)) inTheWay.push_back(file);
  const std::string pid = std::to_string(maker);
  const std::string why = ProcessRuns(maker) ? "they are kept while a process " + pid +
                                                  " runs (another program may have its id now), and the first run "
                                                  "after it ends finishes or removes them; or remove them all and "
                                                  "run again"
                                            : "they could not be removed; remove them all and run again";
  throw core::EDatabaseError("ORA-01501: CREATE DATABASE failed: the making of " + path + " by process " + pid +
                                 " was cut short and left " + List(inTheWay) + "; " + why,
                             1501);
}

void ClearLeftoversBeside(const std::string& path) {
  if (!NameTaken(LockFileOf(path))) return;  // without it no leftover is known as one
  MakingLock lock(path, MakingLock::NoWait{});
  if (!lock.Held()) return;
  if (ClearLeftMakings(path, lock.Previous()).empty()) lock.Announce();  // cleared: the lock file goes with the lock
}

void RemoveLeftTemporaryDatabases(const std::string& folder) {
  static std::once_flag once;
  std::call_once(once, [&] {
    std::set<std::string> suffixes;
    for (const std::string& file : DatabaseFiles("")) suffixes.insert(file);
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
      // oradb-PID-N-M.db and the files named after it (Server::Open names them so).
      const std::string name = it->path().filename().string();
      if (name.rfind("oradb-", 0) != 0) continue;
      size_t at = 6;
      long pid = 0;
      bool whole = true;
      for (int part = 0; part < 3 && whole; ++part) {
        const size_t from = at;
        while (at < name.size() && std::isdigit(static_cast<unsigned char>(name[at]))) ++at;
        if (part == 0 && at > from && at - from < 10) pid = std::stol(name.substr(from, at - from));
        whole = at > from && at < name.size() && name[at] == (part < 2 ? '-' : '.');
        ++at;
      }
      if (!whole || name.compare(at - 1, 3, ".db") != 0 || !suffixes.count(name.substr(at + 2))) continue;
      if (pid <= 0 || ProcessRuns(static_cast<pid_t>(pid))) continue;
      ::unlink(it->path().c_str());
    }
  });
}

}  // namespace oradb
