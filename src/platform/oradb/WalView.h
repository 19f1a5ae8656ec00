// A look at a database file as the engine would see it once it recovered
// its -wal, taken without writing anything and without copying either file.
//
// The engine folds a -wal into its file only through a connection that may
// write (and it writes the -shm meanwhile), so a file that must be left
// byte for byte cannot simply be opened. The view is an engine VFS that
// opens the main file read-only and immutable (no lock, no journal of its
// own) and reads each page from the newest committed frame of the -wal
// that holds it, else from the file: the frames are found by one pass over
// the -wal that checks their salts and checksums as the engine's recovery
// does, up to its last commit. A -wal that is missing, empty or not one
// (another magic, a page size the engine never writes, a header whose
// checksum does not hold) is left out, as the engine leaves it; one whose
// header holds but names another format version is refused, as the
// engine refuses the database then (WalRefusal says why).
//
// Thread-safe: the VFS is registered once, and each connection keeps its
// own frames.
#pragma once

#include <string>

namespace oradb {

//! The name of the view's VFS, registered on first use: open a file
//! through it (sqlite3_open_v2's last argument) read-only, with the URI
//! parameter immutable=1.
const char* WalViewVfs();

//! Why the engine refuses to open the database at path for the -wal beside
//! it (a header whose checksum holds, of another format version), as "a
//! -wal PATH-wal of format version N, ..."; empty when it does not (no
//! -wal, or one it reads or ignores). Only reads.
std::string WalRefusal(const std::string& path);

}  // namespace oradb
