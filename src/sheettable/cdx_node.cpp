/*
 * Decodes and encodes single 512-byte index pages. Interior pages are fixed-width arrays of full
 * keys, each followed by a big-endian record number and child offset. Leaf pages pack the record
 * number, the shared-prefix count and the trailing-blank count into one little-endian entry of
 * fixed width, and stack the remaining key bytes downward from the page end. ScanLeaf serves both
 * DecodeNode, which rebuilds the keys, and CheckLeaf, which only validates. EncodeNode and
 * LeafBytes use the same LayoutFor, TrailingBlanks and SharedBytes, so a leaf that NodeFits
 * accepts encodes into exactly the bytes LeafBytes counted.
 */
#include "sheettable/cdx_node.h"

#include <algorithm>
#include <cstring>

namespace dapan::sheettable::cdx {
namespace {

// Pads rebuilt keys, so removed trailing bytes come back as blanks.
constexpr char kBlank = ' ';

// Bits needed to hold the values 0..n.
int BitsFor(std::uint64_t n) {
  int bits = 0;
  while (n > 0) {
    ++bits;
    n >>= 1;
  }
  return bits;
}

// Widths of one packed leaf entry; record_bits takes whatever the two counts leave of entry_bytes.
struct LeafLayout {
  int record_bits = 0;
  int count_bits = 0;  // each of the duplicate and trail counts
  int entry_bytes = 0;
};

// Each count must hold 0..key_length, and the entry grows a byte at a time until the record number
// fits. Example: key length 10 gives count_bits 4, using 8 bits; max_record 100000 needs 17 bits;
// 3 bytes leave only 16, so 4 bytes are used and record_bits is 24.
LeafLayout LayoutFor(std::uint32_t max_record, std::size_t key_length) {
  LeafLayout layout;
  layout.count_bits = BitsFor(key_length);
  // A maximum record of 0 would need 0 bits; at least one is reserved.
  const int needed = std::max(BitsFor(max_record), 1);
  layout.entry_bytes = 3;  // the established engines never use fewer
  while (layout.entry_bytes * 8 - 2 * layout.count_bits < needed) ++layout.entry_bytes;
  layout.record_bits = layout.entry_bytes * 8 - 2 * layout.count_bits;
  return layout;
}

// An all-blank key returns its full length, so none of its bytes are stored.
std::size_t TrailingBlanks(std::string_view key) {
  std::size_t n = 0;
  while (n < key.size() && key[key.size() - 1 - n] == kBlank) ++n;
  return n;
}

// Leading bytes counted as shared with the previous key: only within both keys' stored parts.
std::size_t SharedBytes(std::string_view previous, std::size_t previous_kept, std::string_view key,
                        std::size_t kept) {
  // Bytes inside either key's trailing blanks never count as shared. Example: previous "AB  "
  // keeps 2 bytes and "AB C" keeps 4, so the limit is 2 even though byte 2 matches too.
  const std::size_t limit = std::min(previous_kept, kept);
  std::size_t n = 0;
  while (n < limit && previous[n] == key[n]) ++n;
  return n;
}

// Returns false so callers can write return Fail(...); problem may be null.
bool Fail(std::string* problem, const char* what) {
  if (problem) *problem = what;
  return false;
}

// Checks a leaf's packing and, when node is given, rebuilds its keys.
bool ScanLeaf(std::string_view page, std::size_t key_length, Node* node, LeafSummary& summary,
              std::string* problem) {
  const char* p = page.data();
  // Every entry takes at least one byte, so more keys than kLeafSpace cannot fit.
  const std::size_t count = GetLe16(p + 2);
  summary.count = count;
  if (count > kLeafSpace) return Fail(problem, "leaf key count too large");
  const std::uint16_t free_bytes = GetLe16(p + 12);
  // The widths are taken from the page itself, not from LayoutFor, so leaves packed by other
  // writers still decode.
  const int record_bits = static_cast<unsigned char>(p[20]);
  const int dup_bits = static_cast<unsigned char>(p[21]);
  const int trail_bits = static_cast<unsigned char>(p[22]);
  const int entry_bytes = static_cast<unsigned char>(p[23]);
  // These bounds keep every shift below 64 bits and the record number within 32 bits.
  if (entry_bytes < 1 || entry_bytes > 8 || dup_bits > 16 || trail_bits > 16 ||
      record_bits + dup_bits + trail_bits > entry_bytes * 8 || record_bits > 32) {
    return Fail(problem, "leaf bit layout out of range");
  }
  // Rechecks the count now that the real entry width is known.
  if (count * static_cast<std::size_t>(entry_bytes) > kLeafSpace) return Fail(problem, "leaf key count too large");
  const std::uint64_t record_mask = record_bits == 64 ? ~0ull : (1ull << record_bits) - 1;
  const std::uint64_t dup_mask = (1ull << dup_bits) - 1;
  const std::uint64_t trail_mask = (1ull << trail_bits) - 1;

  // Rebuilt keys copy shared bytes from the previous full key, trailing blanks included; the
  // string is only needed when rebuilding.
  std::string previous(node ? key_length : 0, kBlank);
  // Key bytes are stacked downward, entry i's directly below entry i-1's, so data_end walks down
  // from the page end.
  std::size_t data_end = kPageSize;
  const std::size_t entries_end = kLeafHeaderSize + count * static_cast<std::size_t>(entry_bytes);
  for (std::size_t i = 0; i < count; ++i) {
    std::uint64_t packed = 0;
    const char* e = p + kLeafHeaderSize + i * static_cast<std::size_t>(entry_bytes);
    // Assembles the entry little-endian: byte 0 is the lowest.
    for (int b = entry_bytes - 1; b >= 0; --b) packed = (packed << 8) | static_cast<unsigned char>(e[b]);
    const auto record = static_cast<std::uint32_t>(packed & record_mask);
    const std::size_t dup = (packed >> record_bits) & dup_mask;
    const std::size_t trail = (packed >> (record_bits + dup_bits)) & trail_mask;
    // Without this, stored would underflow below.
    if (dup + trail > key_length) return Fail(problem, "leaf entry counts exceed the key length");
    if (i == 0 && dup != 0) return Fail(problem, "first leaf entry shares bytes with nothing");
    const std::size_t stored = key_length - dup - trail;
    // The downward key bytes must not run into the upward entry array.
    if (data_end < entries_end + stored) return Fail(problem, "leaf key bytes overlap the entries");
    data_end -= stored;
    // min_record is seeded from the first entry; max_record starts at 0.
    summary.min_record = i == 0 ? record : std::min(summary.min_record, record);
    summary.max_record = std::max(summary.max_record, record);
    if (!node) continue;
    // Example: key length 6, previous "ABCD  ", dup 2 and trail 1 with stored bytes "XYZ" give
    // "ABXYZ ".
    std::string key(key_length, kBlank);
    std::memcpy(key.data(), previous.data(), dup);
    std::memcpy(key.data() + dup, p + data_end, stored);
    previous = key;
    node->entries.push_back({std::move(key), record, 0});
  }
  // The recorded free space must equal the gap between entries and key bytes exactly.
  if (free_bytes != data_end - entries_end) return Fail(problem, "leaf free byte count is wrong");
  return true;
}

}  // namespace

// The top byte is widened to 32 bits before the shift by 24, so the shift never lands in an int's
// sign bit.
std::uint32_t GetLe32(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return u[0] | (u[1] << 8) | (u[2] << 16) | (static_cast<std::uint32_t>(u[3]) << 24);
}
std::uint16_t GetLe16(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return static_cast<std::uint16_t>(u[0] | (u[1] << 8));
}
// Big-endian, used for the record and child fields of interior entries.
std::uint32_t GetBe32(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return (static_cast<std::uint32_t>(u[0]) << 24) | (u[1] << 16) | (u[2] << 8) | u[3];
}
void PutLe32(char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
void PutLe16(char* p, std::uint16_t v) {
  p[0] = static_cast<char>(v & 0xFF);
  p[1] = static_cast<char>(v >> 8);
}
void PutBe32(char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * (3 - i))) & 0xFF);
}

// Same size and key-length checks as DecodeNode, but no keys are built; only count and record
// range come back.
std::optional<LeafSummary> CheckLeaf(std::string_view page, std::size_t key_length, std::string* problem) {
  LeafSummary summary;
  if (page.size() < kPageSize || key_length == 0 || key_length > 240) {
    Fail(problem, "index page cut short");
    return std::nullopt;
  }
  if (!ScanLeaf(page, key_length, nullptr, summary, problem)) return std::nullopt;
  return summary;
}

std::uint16_t NodeAttributes(std::string_view page) { return GetLe16(page.data()); }
std::uint16_t NodeKeyCount(std::string_view page) { return GetLe16(page.data() + 2); }

std::optional<Node> DecodeNode(std::string_view page, std::size_t key_length, std::string* problem) {
  if (page.size() < kPageSize) {
    Fail(problem, "index page cut short");
    return std::nullopt;
  }
  if (key_length == 0 || key_length > 240) {
    Fail(problem, "key length out of range");
    return std::nullopt;
  }
  Node node;
  const char* p = page.data();
  node.attributes = GetLe16(p);
  const std::uint16_t count = GetLe16(p + 2);
  node.left = GetLe32(p + 4);
  node.right = GetLe32(p + 8);
  // Only bit 0 (root) and bit 1 (leaf) are defined, so values above 3 are rejected.
  if (node.attributes > 3) {
    Fail(problem, "unknown node attributes");
    return std::nullopt;
  }
  if (node.leaf()) {
    if (count > kLeafSpace) {
      Fail(problem, "leaf key count too large");
      return std::nullopt;
    }
    node.entries.reserve(count);
    LeafSummary summary;
    if (!ScanLeaf(page, key_length, &node, summary, problem)) return std::nullopt;
    return node;
  }
  // An interior node without entries cannot route a search. Example: key length 10 allows
  // (512-12)/18 = 27 entries.
  if (count == 0 || count > InteriorCapacity(key_length)) {
    Fail(problem, "interior key count out of range");
    return std::nullopt;
  }
  node.entries.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Each interior entry is key_length + 8 bytes.
    const char* e = p + kInteriorHeaderSize + i * (key_length + 8);
    node.entries.push_back({std::string(e, key_length), GetBe32(e + key_length), GetBe32(e + key_length + 4)});
  }
  return node;
}

// Mirrors EncodeNode's sizing. Example: key length 4 with "AB  " (record 1) and "ABC " (record 2)
// gives 3-byte entries, 6 bytes in all, then 2 key bytes plus 1 (3 kept, 2 shared), so 9.
std::size_t LeafBytes(const std::vector<Entry>& entries, std::size_t key_length) {
  std::uint32_t max_record = 0;
  for (const Entry& e : entries) max_record = std::max(max_record, e.record);
  const LeafLayout layout = LayoutFor(max_record, key_length);
  std::size_t bytes = entries.size() * static_cast<std::size_t>(layout.entry_bytes);
  std::size_t previous_kept = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string_view key = entries[i].key;
    const std::size_t kept = key_length - TrailingBlanks(key);
    const std::size_t dup = i == 0 ? 0 : SharedBytes(entries[i - 1].key, previous_kept, key, kept);
    bytes += kept - dup;
    previous_kept = kept;
  }
  return bytes;
}

bool NodeFits(const Node& node, std::size_t key_length) {
  if (node.leaf()) return LeafBytes(node.entries, key_length) <= kLeafSpace;
  return node.entries.size() <= InteriorCapacity(key_length);
}

// Returns an empty string instead of a page when the entries do not fit, so callers must test for
// that.
std::string EncodeNode(const Node& node, std::size_t key_length) {
  if (!NodeFits(node, key_length)) return {};
  std::string page(kPageSize, '\0');
  char* p = page.data();
  PutLe16(p, node.attributes);
  PutLe16(p + 2, static_cast<std::uint16_t>(node.entries.size()));
  PutLe32(p + 4, node.left);
  PutLe32(p + 8, node.right);
  if (!node.leaf()) {
    for (std::size_t i = 0; i < node.entries.size(); ++i) {
      char* e = p + kInteriorHeaderSize + i * (key_length + 8);
      const Entry& entry = node.entries[i];
      // A key shorter than key_length leaves zero bytes after it.
      std::memcpy(e, entry.key.data(), std::min(key_length, entry.key.size()));
      PutBe32(e + key_length, entry.record);
      PutBe32(e + key_length + 4, entry.child);
    }
    return page;
  }

  // The layout follows this node's largest record, so leaves in one tree can have different entry
  // widths.
  std::uint32_t max_record = 0;
  for (const Entry& e : node.entries) max_record = std::max(max_record, e.record);
  const LeafLayout layout = LayoutFor(max_record, key_length);
  const std::uint64_t count_mask = (1ull << layout.count_bits) - 1;
  // Masks for record, duplicate and trail counts at bytes 14 to 19; for key lengths up to 255
  // count_bits is at most 8, so each count mask fits one byte.
  PutLe32(p + 14, static_cast<std::uint32_t>((1ull << layout.record_bits) - 1));
  p[18] = static_cast<char>(count_mask);
  p[19] = static_cast<char>(count_mask);
  p[20] = static_cast<char>(layout.record_bits);
  p[21] = static_cast<char>(layout.count_bits);
  p[22] = static_cast<char>(layout.count_bits);
  p[23] = static_cast<char>(layout.entry_bytes);

  std::size_t data_end = kPageSize;
  std::size_t previous_kept = 0;
  for (std::size_t i = 0; i < node.entries.size(); ++i) {
    const std::string_view key = node.entries[i].key;
    const std::size_t trail = TrailingBlanks(key);
    const std::size_t kept = key_length - trail;
    const std::size_t dup = i == 0 ? 0 : SharedBytes(node.entries[i - 1].key, previous_kept, key, kept);
    previous_kept = kept;
    // Same bit order ScanLeaf reads: record low, then dup, then trail, both counts count_bits
    // wide.
    const std::uint64_t packed = node.entries[i].record |
                                 (static_cast<std::uint64_t>(dup) << layout.record_bits) |
                                 (static_cast<std::uint64_t>(trail) << (layout.record_bits + layout.count_bits));
    char* e = p + kLeafHeaderSize + i * static_cast<std::size_t>(layout.entry_bytes);
    for (int b = 0; b < layout.entry_bytes; ++b) e[b] = static_cast<char>((packed >> (8 * b)) & 0xFF);
    // Stores only the bytes after the shared prefix and before the trailing blanks, directly below
    // the previous entry's.
    data_end -= kept - dup;
    std::memcpy(p + data_end, key.data() + dup, kept - dup);
  }
  const std::size_t entries_end =
      kLeafHeaderSize + node.entries.size() * static_cast<std::size_t>(layout.entry_bytes);
  PutLe16(p + 12, static_cast<std::uint16_t>(data_end - entries_end));
  return page;
}

// Sibling offsets sit at bytes 4 and 8 of every page header, leaf or interior.
void SetLeft(char* page, std::uint32_t left) { PutLe32(page + 4, left); }
void SetRight(char* page, std::uint32_t right) { PutLe32(page + 8, right); }
void SetSiblings(std::string& page, std::uint32_t left, std::uint32_t right) {
  SetLeft(page.data(), left);
  SetRight(page.data(), right);
}

}  // namespace dapan::sheettable::cdx
