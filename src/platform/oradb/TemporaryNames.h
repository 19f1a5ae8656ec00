// The names a making of a file database works under, and the move of what
// it made to the final names.
//
// A new database PATH is made as PATH-novoPID (PID: the making's process
// id; PATH-novoPID-N, N from 1, when that is taken), with its side files
// named after it, and renamed into place last: its side files first and its
// main file last, so a file under the final name is a database whose making
// finished.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace oradb {

//! Whether anything stands under the name (a file, a folder, a link, even
//! one to nothing).
bool NameTaken(const std::string& file);

//! A temporary name beside path for this process's making, that no file of
//! a database uses yet.
std::string TemporaryName(const std::string& path);

//! The files of one temporary database beside path.
struct TemporaryDatabase {
  pid_t pid = 0;                   // the process its name gives
  std::vector<std::string> files;  // those of its files that exist (regular files only)
};

//! The temporary databases beside path, by temporary name: regular files
//! named exactly as a making names them (path-novoPID or path-novoPID-N,
//! then a suffix of a database's files), whatever made them.
std::map<std::string, TemporaryDatabase> TemporaryDatabases(const std::string& path);

//! Renames the files of the database made at from to the names of to, the
//! main file last; a rename that fails puts back those already moved and
//! raises ORA-01501. No existing file is replaced.
void MoveIntoPlace(const std::string& from, const std::string& to);

}  // namespace oradb
