#pragma once
// A FoxPro compact compound index (.cdx) held in memory: its tag directory and, per tag, every
// node of the tag's B-tree decoded. Reads files of any engine that writes the format; writes
// the layout of the established engines (1024-byte compound header at 0 whose B-tree holds the
// tag names, a 1024-byte header per tag with its key expression at byte 512, 512-byte nodes).
//
// Keys are raw bytes of the tag's key length, ordered byte by byte, equal keys by record number.
// Changes are made in memory; TakeChangedPages() gives the pages to write back.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "sheettable/cdx_node.h"

namespace dapan::sheettable {

struct TagDefinition {
  std::string_view name;        // e.g. "TAG_HAKBUN"
  std::string_view expression;  // e.g. "HAKGWA+SUHOM"
  std::size_t key_length = 0;
};

// One page (or header) to write back: its offset and bytes.
struct PageWrite {
  std::uint64_t offset = 0;
  std::string bytes;
};

class CdxIndex {
 public:
  // A complete index file holding the tags; entries[i] are tag i's keys (any order; sorted here).
  // version goes into the compound header's change counter.
  static std::string Build(const std::vector<TagDefinition>& tags, std::vector<std::vector<cdx::Entry>> entries,
                           std::uint32_t version = 0);

  // Reads a file image and finds the tags by name. Fails, saying why, when a tag is missing,
  // its key length, expression or options differ (a filter, unique or descending tag), or any
  // tree is malformed: pages out of the file, cycles, leaves at different depths, interior keys
  // out of order, leaf packing that does not add up. With full_check also every leaf's keys are
  // rebuilt and checked for order and against their parent's key; without it leaves are decoded
  // when first used.
  static std::optional<CdxIndex> Load(std::string image, const std::vector<TagDefinition>& tags, std::string* problem,
                                      bool full_check = false);

  std::size_t tag_count() const { return tags_.size(); }
  std::size_t key_length(int tag) const { return tags_[tag].key_length; }
  std::uint64_t entry_count(int tag) const { return tags_[tag].entry_count; }
  // Smallest and largest record number in a tag (0 when empty).
  std::uint32_t min_record(int tag) const { return tags_[tag].min_record; }
  std::uint32_t max_record(int tag) const { return tags_[tag].max_record; }
  std::uint32_t version() const { return version_; }

  // A place in a tag's key order.
  struct Cursor {
    int tag = 0;
    std::size_t leaf = 0;   // ordinal of the leaf
    std::size_t entry = 0;  // index in that leaf
    bool valid = false;
  };
  // The first entry in key order; invalid when the tag is empty.
  Cursor First(int tag) const;
  // The first entry whose (key, record) is not below the given ones.
  Cursor LowerBound(int tag, std::string_view key, std::uint32_t record) const;
  void Next(Cursor& cursor) const;
  const cdx::Entry& At(const Cursor& cursor) const;

  // Adds an entry. Always succeeds (splitting nodes, growing the tree).
  void Insert(int tag, const std::string& key, std::uint32_t record);
  // Removes an entry; false when it is not there or when its leaf would be left empty (the
  // caller then rebuilds the whole index).
  bool Remove(int tag, const std::string& key, std::uint32_t record);

  // Every entry of a tag in key order (for checks and tests).
  std::vector<cdx::Entry> Entries(int tag) const;

  // Pages changed since the last call, with the compound header's change counter increased.
  std::vector<PageWrite> TakeChangedPages();

 private:
  struct Tree {
    std::uint32_t header_offset = 0;
    std::uint32_t root = 0;
    std::size_t key_length = 0;
    mutable std::map<std::uint32_t, cdx::Node> nodes;  // decoded nodes, by page offset
    std::vector<std::uint32_t> leaves;                 // leaf offsets in key order
    std::vector<std::uint32_t> leaf_ordinal;  // by page number (offset / 512); kNoLeaf elsewhere
    std::uint64_t entry_count = 0;
    std::uint32_t min_record = 0;
    std::uint32_t max_record = 0;
    bool root_changed = false;
  };

  bool LoadTree(Tree& tree, bool full_check, std::string* problem);
  void IndexLeaves(Tree& tree);
  // The node at offset, decoded from the image on first use (a damaged page reads as empty).
  const cdx::Node& NodeAt(const Tree& tree, std::uint32_t offset) const;
  cdx::Node& MutableNode(Tree& tree, std::uint32_t offset);
  std::vector<std::pair<std::uint32_t, std::size_t>> PathTo(const Tree& tree, std::string_view key,
                                                             std::uint32_t record) const;
  // The leaf where (key, record) belongs; parents gets the interior nodes above it.
  std::uint32_t LeafFor(const Tree& tree, std::string_view key, std::uint32_t record,
                        std::vector<std::pair<std::uint32_t, std::size_t>>& parents) const;
  void Store(Tree& tree, std::uint32_t offset, std::vector<std::pair<std::uint32_t, std::size_t>> path);
  std::uint32_t AllocatePage();

  std::string image_;
  std::vector<Tree> tags_;
  std::set<std::pair<int, std::uint32_t>> changed_;  // (tag, page offset)
  std::uint64_t file_end_ = 0;
  std::uint32_t version_ = 0;
};

}  // namespace dapan::sheettable
