#include "platform/oradb/WalView.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

namespace oradb {

namespace {

constexpr const char* kVfsName = "oradb-wal-view";
constexpr size_t kWalHeader = 32;
constexpr size_t kFrameHeader = 24;
constexpr uint32_t kMagic = 0x377f0682u;  // its lowest bit set: checksums of big-endian words
constexpr uint32_t kVersion = 3007000u;   // the only format version the engine reads

uint32_t BigEndian(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}
uint32_t LittleEndian(const unsigned char* p) {
  return (uint32_t{p[3]} << 24) | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | uint32_t{p[0]};
}

// The -wal's running checksum over n bytes (a multiple of 8), its words
// read in the byte order the -wal's header names.
void AddChecksum(bool bigEndian, const unsigned char* data, size_t n, uint32_t& s1, uint32_t& s2) {
  for (size_t i = 0; i + 8 <= n; i += 8) {
    s1 += (bigEndian ? BigEndian(data + i) : LittleEndian(data + i)) + s2;
    s2 += (bigEndian ? BigEndian(data + i + 4) : LittleEndian(data + i + 4)) + s1;
  }
}

// Reads n bytes at offset whole: false at the end of the file or on an error.
bool ReadWhole(int fd, unsigned char* to, size_t n, off_t offset) {
  while (n > 0) {
    const ssize_t got = ::pread(fd, to, n, offset);
    if (got <= 0) return false;
    to += got;
    n -= static_cast<size_t>(got);
    offset += got;
  }
  return true;
}

// What the header of a -wal tells, checked as the engine's recovery checks
// it: its magic (either checksum byte order) and a page size of a power of
// two from 512 to 65536, whose checksum holds (else the -wal is ignored),
// of the format version the engine reads (else the database is refused,
// when the -wal holds more than its header).
struct WalHeader {
  bool valid = false;    // its frames are to be read
  bool refused = false;  // the engine refuses the database for it
  uint32_t version = 0;
  uint32_t pageSize = 0;
  bool bigEndian = false;  // the byte order of its checksums' words
  uint32_t s1 = 0, s2 = 0;  // its checksum, where the frames' running one starts
  unsigned char salts[8] = {};
};

WalHeader ReadHeader(int fd) {
  WalHeader h;
  unsigned char header[kWalHeader];
  if (!ReadWhole(fd, header, sizeof header, 0)) return h;
  const uint32_t magic = BigEndian(header);
  h.pageSize = BigEndian(header + 8);
  if ((magic & ~1u) != kMagic || h.pageSize < 512 || h.pageSize > 65536 || (h.pageSize & (h.pageSize - 1)) != 0)
    return h;
  h.bigEndian = (magic & 1u) != 0;
  AddChecksum(h.bigEndian, header, 24, h.s1, h.s2);
  if (h.s1 != BigEndian(header + 24) || h.s2 != BigEndian(header + 28)) return h;
  h.version = BigEndian(header + 4);
  if (h.version != kVersion) {
    struct stat st {};
    h.refused = ::fstat(fd, &st) != 0 || st.st_size > static_cast<off_t>(kWalHeader);
    return h;
  }
  std::memcpy(h.salts, header + 16, sizeof h.salts);
  h.valid = true;
  return h;
}

// The committed frames of a -wal: where each page's newest image starts,
// and the database's size in pages after the last commit (0: none).
struct Frames {
  uint32_t pageSize = 0;
  uint32_t pages = 0;
  std::unordered_map<uint32_t, off_t> at;
};

// The frames of the -wal open as fd whose header h is valid, checked as the
// engine's recovery checks them: frames of its salts whose running
// checksums hold, up to the first that does not; those after the last
// commit are left out.
Frames ScanWal(int fd, const WalHeader& h) {
  Frames frames;
  const uint32_t pageSize = h.pageSize;
  const bool bigEndian = h.bigEndian;
  uint32_t s1 = h.s1, s2 = h.s2;
  std::unordered_map<uint32_t, off_t> pending;  // frames since the last commit
  const size_t frameSize = kFrameHeader + pageSize;
  std::vector<unsigned char> frame(frameSize);
  for (off_t offset = kWalHeader; ReadWhole(fd, frame.data(), frameSize, offset); offset += frameSize) {
    const uint32_t page = BigEndian(frame.data());
    const uint32_t commit = BigEndian(frame.data() + 4);
    if (page == 0 || std::memcmp(frame.data() + 8, h.salts, 8) != 0) break;
    AddChecksum(bigEndian, frame.data(), 8, s1, s2);
    AddChecksum(bigEndian, frame.data() + kFrameHeader, pageSize, s1, s2);
    if (s1 != BigEndian(frame.data() + 16) || s2 != BigEndian(frame.data() + 20)) break;
    pending[page] = offset + static_cast<off_t>(kFrameHeader);
    if (commit == 0) continue;
    for (const auto& [p, at] : pending) frames.at[p] = at;
    pending.clear();
    frames.pages = commit;
  }
  if (frames.pages > 0) frames.pageSize = pageSize;
  return frames;
}

sqlite3_vfs* g_root = nullptr;  // the engine's default VFS, which opens the files

// The view of one main file: the file itself under it, and the -wal's
// committed frames over it (none: the file alone).
struct ViewFile {
  sqlite3_file base;
  sqlite3_file* file;
  int wal;
  Frames* frames;
};

ViewFile* View(sqlite3_file* f) { return reinterpret_cast<ViewFile*>(f); }

int ViewClose(sqlite3_file* f) {
  ViewFile* v = View(f);
  const int rc = v->file->pMethods ? v->file->pMethods->xClose(v->file) : SQLITE_OK;
  if (v->wal >= 0) ::close(v->wal);
  delete v->frames;
  return rc;
}

int ViewRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
  ViewFile* v = View(f);
  if (v->wal < 0) return v->file->pMethods->xRead(v->file, buffer, amount, offset);
  const sqlite3_int64 pageSize = v->frames->pageSize, size = pageSize * v->frames->pages;
  auto* to = static_cast<unsigned char*>(buffer);
  bool whole = true;
  while (amount > 0) {
    if (offset >= size) {
      std::memset(to, 0, static_cast<size_t>(amount));
      return SQLITE_IOERR_SHORT_READ;
    }
    const auto page = static_cast<uint32_t>(offset / pageSize + 1);
    const sqlite3_int64 within = offset % pageSize;
    const int n = static_cast<int>(std::min<sqlite3_int64>(pageSize - within, amount));
    const auto frame = v->frames->at.find(page);
    if (frame != v->frames->at.end()) {
      // Cut short only when the -wal changed under the view.
      if (!ReadWhole(v->wal, to, static_cast<size_t>(n), frame->second + within)) return SQLITE_IOERR_READ;
    } else {
      const int rc = v->file->pMethods->xRead(v->file, to, n, offset);
      if (rc == SQLITE_IOERR_SHORT_READ)
        whole = false;  // a page past the file's end reads as zeros, as the engine reads it
      else if (rc != SQLITE_OK)
        return rc;
    }
    to += n;
    amount -= n;
    offset += n;
  }
  return whole ? SQLITE_OK : SQLITE_IOERR_SHORT_READ;
}

int ViewWrite(sqlite3_file*, const void*, int, sqlite3_int64) { return SQLITE_READONLY; }
int ViewTruncate(sqlite3_file*, sqlite3_int64) { return SQLITE_READONLY; }
int ViewSync(sqlite3_file*, int) { return SQLITE_OK; }

int ViewFileSize(sqlite3_file* f, sqlite3_int64* size) {
  ViewFile* v = View(f);
  if (v->wal < 0) return v->file->pMethods->xFileSize(v->file, size);
  *size = sqlite3_int64{v->frames->pageSize} * v->frames->pages;
  return SQLITE_OK;
}

int ViewLock(sqlite3_file*, int) { return SQLITE_OK; }
int ViewCheckReservedLock(sqlite3_file*, int* reserved) {
  *reserved = 0;
  return SQLITE_OK;
}
int ViewFileControl(sqlite3_file*, int, void*) { return SQLITE_NOTFOUND; }
int ViewSectorSize(sqlite3_file* f) { return View(f)->file->pMethods->xSectorSize(View(f)->file); }
int ViewDeviceCharacteristics(sqlite3_file*) { return SQLITE_IOCAP_IMMUTABLE; }

const sqlite3_io_methods kViewMethods = {
    1,          ViewClose,         ViewRead,  ViewWrite,       ViewTruncate,
    ViewSync,   ViewFileSize,      ViewLock,  ViewLock,        ViewCheckReservedLock,
    ViewFileControl, ViewSectorSize, ViewDeviceCharacteristics,
};

// Where the file of the default VFS lies inside a ViewFile's space.
constexpr int kFileOffset = (sizeof(ViewFile) + 7) / 8 * 8;

int ViewOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  // Anything but the main file (a sort's temporary file) is the engine's as usual.
  if ((flags & SQLITE_OPEN_MAIN_DB) == 0 || name == nullptr) return g_root->xOpen(g_root, name, f, flags, outFlags);
  ViewFile* v = View(f);
  v->base.pMethods = nullptr;
  v->file = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + kFileOffset);
  v->file->pMethods = nullptr;
  v->wal = -1;
  v->frames = nullptr;
  const int readOnly = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
  int rc = g_root->xOpen(g_root, name, v->file, readOnly, outFlags);
  if (rc != SQLITE_OK) return rc;
  v->frames = new (std::nothrow) Frames;
  if (v->frames == nullptr) {
    v->file->pMethods->xClose(v->file);
    return SQLITE_NOMEM;
  }
  v->wal = ::open((std::string(name) + "-wal").c_str(), O_RDONLY | O_CLOEXEC);
  if (v->wal >= 0) {
    const WalHeader header = ReadHeader(v->wal);
    try {
      if (header.valid) *v->frames = ScanWal(v->wal, header);
    } catch (const std::bad_alloc&) {
      *v->frames = Frames{};
    }
    if (header.refused) {
      ::close(v->wal);
      v->file->pMethods->xClose(v->file);
      delete v->frames;
      return SQLITE_CANTOPEN;  // as the engine's recovery refuses it
    }
    if (v->frames->pages == 0) {
      ::close(v->wal);
      v->wal = -1;
    }
  }
  v->base.pMethods = &kViewMethods;
  return SQLITE_OK;
}

}  // namespace

std::string WalRefusal(const std::string& path) {
  const std::string wal = path + "-wal";
  const int fd = ::open(wal.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "";
  const WalHeader header = ReadHeader(fd);
  ::close(fd);
  if (!header.refused) return "";
  return "a -wal " + wal + " of format version " + std::to_string(header.version) +
         ", which the engine does not read (it reads " + std::to_string(kVersion) + ")";
}

const char* WalViewVfs() {
  static std::once_flag once;
  std::call_once(once, [] {
    g_root = sqlite3_vfs_find(nullptr);
    static sqlite3_vfs view = *g_root;
    view.iVersion = 1;  // no system calls of its own to replace
    view.szOsFile = kFileOffset + g_root->szOsFile;
    view.zName = kVfsName;
    view.pNext = nullptr;
    view.xOpen = ViewOpen;
    sqlite3_vfs_register(&view, 0);
  });
  return kVfsName;
}

}  // namespace oradb
