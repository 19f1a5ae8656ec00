#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/oradb/Session.h"

namespace oradb {

namespace {

constexpr size_t kBlockWords = 8192;  // 64 KB

// Set bits of a word, counted without a popcount instruction.
inline size_t Ones(uint64_t x) {
  x = x - ((x >> 1) & 0x5555555555555555ULL);
  x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
  return static_cast<size_t>((x * 0x0101010101010101ULL) >> 56);
}

}  // namespace

uint64_t* RowSet::Take(size_t words) {
  if (words > left_) {
    const size_t n = std::max(words, kBlockWords);
    blocks_.push_back(std::make_unique_for_overwrite<uint64_t[]>(n));
    free_ = blocks_.back().get();
    left_ = n;
  }
  uint64_t* p = free_;
  free_ += words;
  left_ -= words;
  return p;
}

void RowSet::BeginRow() {
  at_ = 0;
  bits_.assign(words_, 0);
  slots_.clear();
  tags_.clear();
}

void RowSet::Put(Tag tag, uint64_t slot) {
  bits_[at_ >> 6] |= uint64_t{1} << (at_ & 63);
  ++at_;
  tags_.push_back(tag);
  slots_.push_back(slot);
}

// Texts and bytes: their length in a word, then the bytes.
uint64_t RowSet::PutBytes(const void* bytes, size_t size) {
  uint64_t* p = Take(1 + (size + 7) / 8);
  p[0] = size;
  if (size) std::memcpy(p + 1, bytes, size);
  return reinterpret_cast<uintptr_t>(p);
}

void RowSet::AddInt64(int64_t v) { Put(kInt64, static_cast<uint64_t>(v)); }

void RowSet::AddDouble(double v) { Put(kDouble, std::bit_cast<uint64_t>(v)); }

void RowSet::AddDateTime(double v) { Put(kDateTime, std::bit_cast<uint64_t>(v)); }

// Rows of a join repeat the texts of the joined rows (a file's name, a
// product's description), and a column often holds few distinct values: a
// text equal to its column's last one shares those bytes, so the set's memory
// (and the pages the process has to be given for it) follows the distinct
// texts rather than the rows. The bytes never move nor change once stored.
void RowSet::AddText(const char* text, size_t size) {
  if (at_ >= lastText_.size()) {
    Put(kText, PutBytes(text, size));
    return;
  }
  uint64_t& last = lastText_[at_];
  if (last != 0) {
    const uint64_t* q = reinterpret_cast<const uint64_t*>(static_cast<uintptr_t>(last));
    if (q[0] == size && (size == 0 || std::memcmp(q + 1, text, size) == 0)) {
      Put(kText, last);
      return;
    }
  }
  last = PutBytes(text, size);
  Put(kText, last);
}

void RowSet::AddBlob(const void* bytes, size_t size) { Put(kBlob, PutBytes(bytes, size)); }

// A row: the bitmap (words_ words); the count of values before each bitmap
// word and, last, of all of them (16-bit counts, countWords_ words); the
// tags of the values present, eight to a word; then their slots.
void RowSet::EndRow() {
  const size_t n = tags_.size();
  const size_t tagWords = (n + 7) / 8;
  uint64_t* p = Take(words_ + countWords_ + tagWords + n);
  if (words_) std::memcpy(p, bits_.data(), words_ * sizeof(uint64_t));
  counts_.assign(countWords_ * 4, 0);
  size_t before = 0;
  for (size_t i = 0; i < words_; ++i) {
    counts_[i] = static_cast<uint16_t>(before);
    before += Ones(bits_[i]);
  }
  counts_[words_] = static_cast<uint16_t>(before);
  std::memcpy(p + words_, counts_.data(), countWords_ * sizeof(uint64_t));
  uint64_t* tags = p + words_ + countWords_;
  if (tagWords) {
    tags[tagWords - 1] = 0;
    std::memcpy(tags, tags_.data(), n);
  }
  if (n) std::memcpy(tags + tagWords, slots_.data(), n * sizeof(uint64_t));
  starts_.push_back(p);
}

core::Variant RowSet::Value(size_t row, size_t column) const {
  const uint64_t* p = starts_[row];
  const size_t w = column >> 6;
  const uint64_t bit = uint64_t{1} << (column & 63);
  if (!(p[w] & bit)) return core::Variant::Null();
  uint16_t before, n;
  std::memcpy(&before, reinterpret_cast<const char*>(p + words_) + w * sizeof(uint16_t), sizeof before);
  std::memcpy(&n, reinterpret_cast<const char*>(p + words_) + words_ * sizeof(uint16_t), sizeof n);
  const size_t k = before + Ones(p[w] & (bit - 1));
  const uint64_t* tags = p + words_ + countWords_;
  const uint8_t tag = reinterpret_cast<const uint8_t*>(tags)[k];
  const uint64_t slot = tags[(n + 7) / 8 + k];
  switch (tag) {
    case kInt64: return core::Variant(static_cast<int64_t>(slot));
    case kDouble: return core::Variant(std::bit_cast<double>(slot));
    case kDateTime: return core::Variant::FromDateTime(std::bit_cast<double>(slot));
    default: {
      const uint64_t* q = reinterpret_cast<const uint64_t*>(static_cast<uintptr_t>(slot));
      std::string bytes(reinterpret_cast<const char*>(q + 1), static_cast<size_t>(q[0]));
      if (tag == kBlob) return core::Variant::FromBlob(std::move(bytes));
      return core::Variant(std::move(bytes));
    }
  }
}

}  // namespace oradb
