// An existing file judged before it is opened as a database of this
// system, and the mark that tells a database whose making finished.
//
// Every database made carries a mark of completion in its catalog, written
// when its schema is in; an existing file without it was never made whole
// and is refused (CheckDatabaseFile), as is one whose side files are
// missing or are not its own, and one whose -wal the engine's recovery
// refuses. Deciding so only reads the files, once and without a lock or a
// copy: a file is read with the committed frames of its -wal, as the
// engine's recovery would see it (WalView.h), so a refused file and its
// journals (-wal, -shm, -journal) are left byte for byte as they were.
#pragma once

#include <string>
#include <vector>

struct sqlite3;

namespace oradb {

//! Raises core::EDatabaseError (ORA-01157) saying why and what to do when the
//! existing path cannot be opened as a database of this stand-in: it is no
//! regular file (a folder, a device, a link to nothing), it or its folder
//! cannot be read and written, it is empty, its -wal is one the engine
//! refuses, it is not a database, it is a database of another program, or
//! its making never finished (no mark); or a side file (path-integracao,
//! path-sequencias) is missing, no regular file, cannot be read and
//! written, is empty, is not a database, or is another program's.
//! Server::Open checks every existing file so before it writes anything;
//! the check itself writes nothing.
void CheckDatabaseFile(const std::string& path);

//! Whether the file at path is a database whose making finished (its mark
//! is in, read with its -wal): only read.
bool MadeWhole(const std::string& path);

//! The side files of a database named path that exist (any kind of file).
std::vector<std::string> StrayFiles(const std::string& path);

//! Raises ORA-01501 naming them when side files of a database named path
//! exist while path does not: a new database must not take them over.
void RefuseStrayFiles(const std::string& path);

//! Why path, given as option ("--db"), cannot name a database file: its
//! folder does not exist, or it is a folder, a symbolic link to nothing or
//! no regular file. Empty when it can (the file itself may be missing).
std::string DatabasePathError(const std::string& option, const std::string& path);

//! Writes the mark of completion into a database's catalog (db open on it).
void WriteMadeMark(sqlite3* db);

}  // namespace oradb
