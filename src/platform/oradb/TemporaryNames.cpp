/*
 * Builds temporary names for a database in the making, finds the files such names left in a
 * folder, and renames a finished set to its final names. Building and searching must agree on one
 * pattern (infix, process id, optional counter, file suffix), so a change to one needs the same
 * change in the other. Nothing is kept between calls: what stands in the file system is the only
 * state.
 */
#include "platform/oradb/TemporaryNames.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <set>

#include "platform/core/Exceptions.h"
#include "platform/core/Stop.h"
#include "platform/oradb/Session.h"

namespace oradb {

namespace {

namespace fs = std::filesystem;

constexpr const char* kTemporaryInfix = "-novo";

bool AnyTaken(const std::vector<std::string>& files) {
  for (const std::string& f : files)
    if (NameTaken(f)) return true;
  return false;
}

// The number at name[at...] written as std::to_string writes a positive
// one (no sign, no leading zero), or 0 when there is none; at moves past it.
long PositiveAt(const std::string& name, size_t& at) {
  const size_t from = at;
  while (at < name.size() && at - from < 10 && std::isdigit(static_cast<unsigned char>(name[at]))) ++at;
  // A caller must give up on 0, since at has by then moved past the digits of a number with a
  // leading zero.
  if (at == from || name[from] == '0') return 0;
  return std::stol(name.substr(from, at - from));
}

}  // namespace

bool NameTaken(const std::string& file) {
  struct stat st {};
  // lstat looks at the link itself, so a link whose target is gone still counts as taken.
  return ::lstat(file.c_str(), &st) == 0;
}

std::string TemporaryName(const std::string& path) {
  for (int n = 0;; ++n) {
    std::string name = path + kTemporaryInfix + std::to_string(::getpid()) + (n > 0 ? "-" + std::to_string(n) : "");
    // The name is only checked, not reserved: until a file is created under it, another call in
    // this process returns the same one.
    if (!AnyTaken(DatabaseFiles(name))) return name;
  }
}

std::map<std::string, TemporaryDatabase> TemporaryDatabases(const std::string& path) {
  std::map<std::string, TemporaryDatabase> found;
  std::set<std::string> suffixes;
  for (const std::string& file : DatabaseFiles("")) suffixes.insert(file);
  const std::string base = fs::path(path).filename().string();
  const std::string prefix = base + kTemporaryInfix;
  fs::path folder = fs::path(path).parent_path();
  if (folder.empty()) folder = ".";
  std::error_code error;
  // A folder that cannot be read ends the loop without an exception, leaving what was found so
  // far.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    size_t at = prefix.size();
    const long pid = PositiveAt(name, at);
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) continue;
    // A dash starts a counter only when a digit follows; otherwise it is left for the suffix
    // check. After "-novo12", "-3" is read as counter 3, while "-0" and "-03" are refused.
    if (at + 1 < name.size() && name[at] == '-' && std::isdigit(static_cast<unsigned char>(name[at + 1]))) {
      ++at;
      if (PositiveAt(name, at) == 0) continue;
    }
    std::error_code kind;
    // is_regular_file follows links, so links need their own test.
    if (!suffixes.count(name.substr(at)) || !it->is_regular_file(kind) || it->is_symlink(kind)) continue;
    // Named as path is (a relative path stays relative).
    TemporaryDatabase& database = found[path + name.substr(base.size(), at - base.size())];
    database.pid = static_cast<pid_t>(pid);
    database.files.push_back(path + name.substr(base.size()));
  }
  return found;
}

void MoveIntoPlace(const std::string& from, const std::string& to) {
  const std::vector<std::string> source = DatabaseFiles(from), target = DatabaseFiles(to);
  std::vector<size_t> order;
  for (size_t i = 1; i < source.size(); ++i) order.push_back(i);
  order.push_back(0);  // DatabaseFiles lists the main file first
  std::vector<size_t> moved;
  for (size_t i : order) {
    if (!NameTaken(source[i])) continue;
    // RENAME_NOREPLACE makes the check for an existing target and the rename one step.
    if (::renameat2(AT_FDCWD, source[i].c_str(), AT_FDCWD, target[i].c_str(), RENAME_NOREPLACE) != 0) {
      // Saved first, because the renames that undo the move may overwrite errno.
      const int e = errno;
      for (auto it = moved.rbegin(); it != moved.rend(); ++it)
        ::renameat2(AT_FDCWD, target[*it].c_str(), AT_FDCWD, source[*it].c_str(), RENAME_NOREPLACE);
      throw core::EDatabaseError("ORA-01501: CREATE DATABASE failed: " + source[i] + " cannot take the name " +
                                     target[i] + " (" + std::strerror(e) + ")",
                                 1501);
    }
    moved.push_back(i);
    core::StopHereForTest("renamed" + target[i].substr(to.size()));
  }
}

}  // namespace oradb
