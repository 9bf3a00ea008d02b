#pragma once
// One 512-byte node of a FoxPro compact compound index (.cdx), decoded and encoded.
//
// Node header (little-endian): attributes (bit 0 root, bit 1 leaf), key count, left and right
// sibling page offsets (0xFFFFFFFF for none).
// Interior node: from byte 12, per entry the full key, then the record number and the child page
// offset, both big-endian. Each entry holds the last key of its child.
// Leaf node: from byte 12 the free byte count, the record-number mask, the duplicate and trail
// masks, the bit widths of the three parts and the byte width of one packed entry; from byte 24
// the packed entries (record number in the low bits, then the count of leading bytes shared with
// the previous key, then the count of trailing blanks removed), and the remaining key bytes of
// each entry stacked downward from the end of the page.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dapan::sheettable::cdx {

inline constexpr std::size_t kPageSize = 512;
inline constexpr std::uint32_t kNoPage = 0xFFFFFFFFu;
inline constexpr std::uint16_t kAttrRoot = 1;
inline constexpr std::uint16_t kAttrLeaf = 2;
inline constexpr std::size_t kLeafHeaderSize = 24;
inline constexpr std::size_t kLeafSpace = kPageSize - kLeafHeaderSize;  // 488
inline constexpr std::size_t kInteriorHeaderSize = 12;

struct Entry {
  std::string key;  // exactly the tag's key length
  std::uint32_t record = 0;
  std::uint32_t child = 0;  // interior nodes only
};

struct Node {
  std::uint16_t attributes = 0;
  std::uint32_t left = kNoPage;
  std::uint32_t right = kNoPage;
  std::vector<Entry> entries;

  bool leaf() const { return (attributes & kAttrLeaf) != 0; }
  bool root() const { return (attributes & kAttrRoot) != 0; }
};

// Decodes a page (kPageSize bytes). On malformed content returns nullopt and says why.
// Leaves are read whatever way the writer counted shared leading bytes: the previous key is
// taken with its trailing blanks restored.
std::optional<Node> DecodeNode(std::string_view page, std::size_t key_length, std::string* problem);

// A leaf checked without rebuilding its keys: packing, counts and the space they use.
struct LeafSummary {
  std::size_t count = 0;
  std::uint32_t min_record = 0;
  std::uint32_t max_record = 0;
};
std::optional<LeafSummary> CheckLeaf(std::string_view page, std::size_t key_length, std::string* problem);

// Reads only the header fields: attributes and key count (no validation).
std::uint16_t NodeAttributes(std::string_view page);
std::uint16_t NodeKeyCount(std::string_view page);

// Whether the node's entries fit into one page.
bool NodeFits(const Node& node, std::size_t key_length);

// Bytes a leaf with these entries uses of its kLeafSpace.
std::size_t LeafBytes(const std::vector<Entry>& entries, std::size_t key_length);

// Most entries an interior node holds.
constexpr std::size_t InteriorCapacity(std::size_t key_length) {
  return (kPageSize - kInteriorHeaderSize) / (key_length + 8);
}

// Encodes the node into kPageSize bytes (empty when it does not fit). Leaves count shared
// leading bytes only within the previous key's stored part, as the established engines'
// readers expect.
std::string EncodeNode(const Node& node, std::size_t key_length);

// Page offsets stored in a page's sibling fields, patched without decoding the page.
void SetSiblings(std::string& page, std::uint32_t left, std::uint32_t right);
void SetLeft(char* page, std::uint32_t left);
void SetRight(char* page, std::uint32_t right);

// Little- and big-endian integers in byte buffers.
std::uint32_t GetLe32(const char* p);
std::uint16_t GetLe16(const char* p);
std::uint32_t GetBe32(const char* p);
void PutLe32(char* p, std::uint32_t v);
void PutLe16(char* p, std::uint16_t v);
void PutBe32(char* p, std::uint32_t v);

}  // namespace dapan::sheettable::cdx
