// A -wal's bytes taken apart and signed anew as the engine signs them, for
// the tests that lay out -wal files for the engine and the system to judge:
// its header (magic, format version, page size, salts, checksum) and its
// frames (page, size after a commit, salts, running checksum), in either
// checksum byte order. Header only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

constexpr size_t kCabecaWal = 32;
constexpr size_t kCabecaQuadro = 24;

inline uint32_t Le32(const std::string& b, size_t at) {
  return uint32_t{static_cast<unsigned char>(b[at])} << 24 | uint32_t{static_cast<unsigned char>(b[at + 1])} << 16 |
         uint32_t{static_cast<unsigned char>(b[at + 2])} << 8 | uint32_t{static_cast<unsigned char>(b[at + 3])};
}

inline void Poe32(std::string& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

//! A frame of a -wal: where it starts, its page, and the database's size
//! in pages when it is a commit's last frame (0: it is not).
struct QuadroWal {
  size_t at;
  uint32_t pagina;
  uint32_t commit;
};

//! Every whole frame of the -wal, whether the engine would take it or not.
inline std::vector<QuadroWal> QuadrosWal(const std::string& wal) {
  std::vector<QuadroWal> quadros;
  const size_t tamanho = kCabecaQuadro + Le32(wal, 8);
  for (size_t at = kCabecaWal; at + tamanho <= wal.size(); at += tamanho)
    quadros.push_back({at, Le32(wal, at), Le32(wal, at + 4)});
  return quadros;
}

//! The running checksum over n bytes at b[at], its 32-bit words read
//! big-endian or little-endian.
inline void SomaWal(bool bigEndian, const std::string& b, size_t at, size_t n, uint32_t& s0, uint32_t& s1) {
  const auto palavra = [&](size_t i) {
    const uint32_t be = Le32(b, i);
    return bigEndian ? be : (be >> 24) | ((be >> 8) & 0xff00u) | ((be << 8) & 0xff0000u) | (be << 24);
  };
  for (size_t i = at; i < at + n; i += 8) {
    s0 += palavra(i) + s1;
    s1 += palavra(i + 4) + s0;
  }
}

//! Signs the -wal anew in the checksum byte order given: its magic, its
//! header's checksum and the running checksum of every whole frame, each
//! going on from the one before (a frame of other salts included).
inline void AssinaWal(std::string& wal, bool bigEndian) {
  Poe32(wal, 0, bigEndian ? 0x377f0683u : 0x377f0682u);
  uint32_t s0 = 0, s1 = 0;
  SomaWal(bigEndian, wal, 0, 24, s0, s1);
  Poe32(wal, 24, s0);
  Poe32(wal, 28, s1);
  const size_t pagina = Le32(wal, 8);
  for (const QuadroWal& q : QuadrosWal(wal)) {
    SomaWal(bigEndian, wal, q.at, 8, s0, s1);
    SomaWal(bigEndian, wal, q.at + kCabecaQuadro, pagina, s0, s1);
    Poe32(wal, q.at + 16, s0);
    Poe32(wal, q.at + 20, s1);
  }
}

}  // namespace testsupport
