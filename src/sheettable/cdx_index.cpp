/*
 * Reads, checks, edits and writes a compound B-tree index file that is held whole in memory as one
 * byte image. Build lays out a fresh file: a compound header whose tag directory is itself a tree
 * mapping tag names to tag header offsets, then one header per tag, then each tag's tree packed
 * level by level from sorted entries. Load checks the directory and the wanted tags and records
 * for each tree its root, its leaves in key order and entry statistics, decoding pages lazily
 * through NodeAt, which caches every node it touches. Insert and Remove edit cached nodes, and
 * Store splits nodes and keeps parent keys equal to their children's last keys. New pages are
 * taken past file_end_, and TakeChangedPages turns every touched page, plus the root and version
 * fields, into writes for the caller.
 */
#include "sheettable/cdx_index.h"

#include <algorithm>
#include <cstring>
#include <tuple>

namespace dapan::sheettable {

using cdx::Entry;
using cdx::Node;

namespace {

// The compound header sits at offset 0 and Build puts tag header i at 1024 × (1 + i), so no tree
// page may start below 1024.
constexpr std::size_t kHeaderSize = 1024;
constexpr std::size_t kTagNameLength = 10;
constexpr std::uint8_t kOptionCompact = 0x20;
constexpr std::uint8_t kOptionCompound = 0x40;
constexpr std::uint8_t kOptionStructural = 0x80;
constexpr std::uint8_t kOptionUnique = 0x01;
constexpr std::uint8_t kOptionFilter = 0x08;
// Caps how deep LoadTree accepts and PathTo descends, so a corrupt tree cannot keep a descent
// going without end.
constexpr std::size_t kMaxDepth = 32;
// Marks pages in leaf_ordinal that are not leaves of the tree.
constexpr std::uint32_t kNoLeaf = 0xFFFFFFFFu;

// Stores the message only when the caller asked for one; returning false lets each check fail in a
// single return statement.
bool Fail(std::string* problem, std::string what) {
  if (problem) *problem = std::move(what);
  return false;
}

// Strict order by key bytes, then by record number, so equal keys are kept in record order; every
// search and every order check uses it.
bool Below(const Entry& e, std::string_view key, std::uint32_t record) {
  const int c = std::string_view(e.key).compare(key);
  return c < 0 || (c == 0 && e.record < record);
}

// Cuts or blank-pads a key to the tag's key length so it compares like the keys Build and Insert
// store at that length.
std::string Padded(std::string_view key, std::size_t length) {
  std::string padded(key.substr(0, length));
  padded.resize(length, ' ');
  return padded;
}

bool SameEntry(const Entry& a, const Entry& b) { return a.key == b.key && a.record == b.record; }

// True when a does not come after b, so identical neighbouring entries still pass the order
// checks.
bool InOrder(const Entry& a, const Entry& b) { return !Below(b, a.key, a.record); }

// A tag header: root, free list, change counter, key length, options, signature, and the
// expression pool at byte 512 (key expression, then an empty filter expression).
std::string EncodeHeader(std::uint32_t root, std::uint32_t version, std::size_t key_length,
                         std::uint8_t options, std::string_view expression) {
  // Zero-filled, so the unused fields, the NUL ending the key expression and the empty filter
  // expression after it are all zero bytes. Example: expression NAME gives key_pool 5, the key
  // expression at bytes 512..516 with its NUL, and a filter position of 5 that points at a zero
  // byte.
  std::string h(kHeaderSize, '\0');
  char* p = h.data();
  cdx::PutLe32(p, root);
  cdx::PutLe32(p + 4, 0);  // no free pages
  cdx::PutBe32(p + 8, version);
  cdx::PutLe16(p + 12, static_cast<std::uint16_t>(key_length));
  p[14] = static_cast<char>(options);
  p[15] = 1;
  const auto key_pool = static_cast<std::uint16_t>(expression.size() + 1);
  cdx::PutLe16(p + 502, 0);         // ascending
  cdx::PutLe16(p + 504, key_pool);  // filter expression position
  cdx::PutLe16(p + 506, 1);         // filter expression length (empty)
  cdx::PutLe16(p + 508, 0);         // key expression position
  cdx::PutLe16(p + 510, key_pool);  // key expression length with its NUL
  // The copy is capped at 510 bytes so it ends inside the 1024-byte header.
  std::memcpy(p + 512, expression.data(), std::min<std::size_t>(expression.size(), 510));
  return h;
}

// Blanks are dropped and ASCII lower case is raised, so a + b and A+B compare equal.
std::string Upper(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == ' ') continue;
    out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return out;
}

// Packs sorted entries into as few full nodes as fit; appends them at offset next.
struct LevelNode {
  // Page offset of the packed node.
  std::uint32_t offset;
  // The node's last entry, which its parent entry must carry.
  Entry last;
};

// Greedy packing: each entry goes into the current node until NodeFits refuses it, then that node
// is closed and a new one starts with the entry. Empty input still yields one empty node, which
// gives an empty tag its empty root leaf. Pages are laid end to end from the current size of out
// and chained through left and right.
std::vector<LevelNode> WriteLevel(std::string& out, const std::vector<Entry>& entries, std::size_t key_length,
                                  bool leaf, bool single_root) {
  std::vector<Node> nodes;
  Node current;
  current.attributes = leaf ? cdx::kAttrLeaf : 0;
  for (const Entry& e : entries) {
    current.entries.push_back(e);
    if (!cdx::NodeFits(current, key_length)) {
      current.entries.pop_back();
      nodes.push_back(std::move(current));
      current = Node{};
      current.attributes = leaf ? cdx::kAttrLeaf : 0;
      current.entries.push_back(e);
    }
  }
  if (!current.entries.empty() || nodes.empty()) nodes.push_back(std::move(current));
  // WriteTree passes true at every level, so only the level that comes out as one node, the
  // topmost, gets the root flag.
  if (single_root && nodes.size() == 1) nodes[0].attributes |= cdx::kAttrRoot;

  const auto first = static_cast<std::uint32_t>(out.size());
  std::vector<LevelNode> level;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    Node& n = nodes[i];
    // Each node takes one page, so node i lands i pages after the level's first.
    const auto offset = static_cast<std::uint32_t>(first + i * cdx::kPageSize);
    n.left = i == 0 ? cdx::kNoPage : offset - static_cast<std::uint32_t>(cdx::kPageSize);
    n.right = i + 1 == nodes.size() ? cdx::kNoPage : offset + static_cast<std::uint32_t>(cdx::kPageSize);
    out += cdx::EncodeNode(n, key_length);
    // An empty node reports a blank key with record 0 as its last entry.
    level.push_back({offset, n.entries.empty() ? Entry{std::string(key_length, ' '), 0, 0} : n.entries.back()});
  }
  return level;
}

// Builds a whole tree after out's end; returns the root offset.
std::uint32_t WriteTree(std::string& out, const std::vector<Entry>& sorted, std::size_t key_length) {
  // Leaves come first; each pass then builds a parent level whose entries carry each child's last
  // key and record with the child's offset. Example: entries that pack into 3 leaves give one
  // interior level of 3 entries, which is the root and is written after the pages below it.
  std::vector<LevelNode> level = WriteLevel(out, sorted, key_length, true, true);
  while (level.size() > 1) {
    std::vector<Entry> up;
    up.reserve(level.size());
    for (const LevelNode& n : level) up.push_back({n.last.key, n.last.record, n.offset});
    level = WriteLevel(out, up, key_length, false, true);
  }
  return level.front().offset;
}

}  // namespace

// Returns the whole file image; version goes only into the compound header, and entries must hold
// one list per tag, indexed like tags.
std::string CdxIndex::Build(const std::vector<TagDefinition>& tags, std::vector<std::vector<Entry>> entries,
                            std::uint32_t version) {
  // Compound header, one header per tag, the directory leaf, then each tag's nodes.
  std::string out(kHeaderSize * (1 + tags.size()), '\0');
  const auto directory = static_cast<std::uint32_t>(out.size());
  std::vector<Entry> names;
  for (std::size_t i = 0; i < tags.size(); ++i) {
    std::string name(tags[i].name.substr(0, kTagNameLength));
    name.resize(kTagNameLength, ' ');
    // The directory entry's record field holds the tag header's offset, which Load reads back as
    // header.
    names.push_back({name, static_cast<std::uint32_t>(kHeaderSize * (1 + i)), 0});
  }
  std::sort(names.begin(), names.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
  const std::uint32_t directory_root = WriteTree(out, names, kTagNameLength);
  out.replace(0, kHeaderSize,
              EncodeHeader(directory_root, version, kTagNameLength,
                           kOptionStructural | kOptionCompound | kOptionCompact, ""));
  (void)directory;

  for (std::size_t i = 0; i < tags.size(); ++i) {
    std::vector<Entry>& list = entries[i];
    // Keys are fitted to the tag's length before sorting, so the stored order matches the Below
    // order used by later searches.
    for (Entry& e : list) e.key.resize(tags[i].key_length, ' ');
    std::sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) {
      return std::tie(a.key, a.record) < std::tie(b.key, b.record);
    });
    const std::uint32_t root = WriteTree(out, list, tags[i].key_length);
    // Tag headers carry version 0; only the compound header holds the change counter.
    out.replace(kHeaderSize * (1 + i), kHeaderSize,
                EncodeHeader(root, 0, tags[i].key_length, kOptionCompound | kOptionCompact, tags[i].expression));
  }
  return out;
}

std::optional<CdxIndex> CdxIndex::Load(std::string image_in, const std::vector<TagDefinition>& tags,
                                       std::string* problem, bool full_check) {
  CdxIndex index;
  index.image_ = std::move(image_in);
  const std::string& image = index.image_;
  if (image.size() < kHeaderSize + cdx::kPageSize || image.size() % cdx::kPageSize != 0) {
    Fail(problem, "index file size " + std::to_string(image.size()) + " is not a whole number of pages");
    return std::nullopt;
  }
  // AllocatePage hands out pages from here, past the loaded bytes.
  index.file_end_ = image.size();
  index.version_ = cdx::GetBe32(image.data() + 8);

  // The tag directory is itself a tree whose record numbers are tag header offsets.
  Tree directory;
  directory.header_offset = 0;
  directory.key_length = cdx::GetLe16(image.data() + 12);
  // Directory keys are tag names of fixed length 10, as Build writes them.
  if (directory.key_length != kTagNameLength) {
    Fail(problem, "tag directory key length is not 10");
    return std::nullopt;
  }
  directory.root = cdx::GetLe32(image.data());
  // The directory is always loaded with the full check, so each of its nodes is decoded and cached
  // and its leaves can be read through nodes.at below.
  if (!index.LoadTree(directory, true, problem)) {
    if (problem) *problem = "tag directory: " + *problem;
    return std::nullopt;
  }

  for (const TagDefinition& wanted : tags) {
    std::optional<std::uint32_t> header;
    // Every directory entry is scanned, and when several names match the last one found wins.
    // Stored names lose trailing blanks and NULs and are upper-cased, but wanted.name is compared
    // as given, so it matches only when written in upper case without blanks.
    for (std::uint32_t leaf : directory.leaves) {
      for (const Entry& e : directory.nodes.at(leaf).entries) {
        std::string name = e.key;
        while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.pop_back();
        if (Upper(name) == wanted.name) header = e.record;
      }
    }
    const std::string tag_name(wanted.name);
    if (!header) {
      Fail(problem, "tag " + tag_name + " missing");
      return std::nullopt;
    }
    // Offset 0 is the compound header itself, so no tag header may lie there.
    if (*header % cdx::kPageSize != 0 || *header + kHeaderSize > image.size() || *header == 0) {
      Fail(problem, "tag " + tag_name + " header outside the file");
      return std::nullopt;
    }
    const char* h = image.data() + *header;
    const auto options = static_cast<std::uint8_t>(h[14]);
    const std::size_t key_pos = cdx::GetLe16(h + 508);
    const std::size_t key_len = cdx::GetLe16(h + 510);
    const std::size_t filter_len = cdx::GetLe16(h + 506);
    std::string expression;
    // The expression is read only when it lies within the 512-byte pool, up to its first NUL;
    // otherwise it stays empty and fails the comparison below unless the wanted expression is
    // empty too.
    if (key_pos + key_len <= 512) expression.assign(h + 512 + key_pos, strnlen(h + 512 + key_pos, key_len));
    if (cdx::GetLe16(h + 12) != wanted.key_length) {
      Fail(problem, "tag " + tag_name + " key length differs");
      return std::nullopt;
    }
    // Only plain ascending tags without uniqueness or filter are accepted, as Build writes them; a
    // filter length of 1 is the lone NUL of an empty filter.
    if ((options & (kOptionUnique | kOptionFilter)) != 0 || filter_len > 1 || cdx::GetLe16(h + 502) != 0) {
      Fail(problem, "tag " + tag_name + " is unique, filtered or descending");
      return std::nullopt;
    }
    if (Upper(expression) != Upper(wanted.expression)) {
      Fail(problem, "tag " + tag_name + " key expression differs");
      return std::nullopt;
    }
    Tree tree;
    tree.header_offset = *header;
    tree.root = cdx::GetLe32(h);
    tree.key_length = wanted.key_length;
    if (!index.LoadTree(tree, full_check, problem)) {
      if (problem) *problem = "tag " + tag_name + ": " + *problem;
      return std::nullopt;
    }
    // tags_ follows the order of the tags argument, so tag number i in First, Insert and the other
    // calls means tags[i].
    index.tags_.push_back(std::move(tree));
  }
  return index;
}

bool CdxIndex::LoadTree(Tree& tree, bool full_check, std::string* problem) {
  const std::string& image = image_;
  const std::size_t key_length = tree.key_length;
  // Depth-first, children in order; every page visited once.
  struct Visit {
    std::uint32_t offset;
    std::size_t depth;
    const Entry* parent_entry;  // the entry that points here (its key must be our last key)
  };
  // Indexed by page number; a page met twice means two parents share it or the tree loops.
  std::vector<bool> seen(image.size() / cdx::kPageSize, false);
  std::optional<std::size_t> leaf_depth;
  const Entry* previous = nullptr;
  // Children are pushed last to first so they pop first to last; leaves are met in key order, and
  // previous walks all leaf entries in sequence.
  std::vector<Visit> stack{{tree.root, 0, nullptr}};
  std::string why;
  bool any_record = false;
  while (!stack.empty()) {
    const Visit v = stack.back();
    stack.pop_back();
    auto where = [&] { return "node " + std::to_string(v.offset); };
    if (v.offset % cdx::kPageSize != 0 || v.offset < kHeaderSize || v.offset + cdx::kPageSize > image.size()) {
      return Fail(problem, where() + " outside the file");
    }
    if (seen[v.offset / cdx::kPageSize]) return Fail(problem, where() + " reached twice");
    seen[v.offset / cdx::kPageSize] = true;
    if (v.depth > kMaxDepth) return Fail(problem, "tree too deep");
    const std::string_view page = std::string_view(image).substr(v.offset, cdx::kPageSize);
    const std::uint16_t attributes = cdx::NodeAttributes(page);
    if (attributes > 3) return Fail(problem, where() + ": unknown node attributes");
    // The root flag must be set on the root and on no other node.
    if (((attributes & cdx::kAttrRoot) != 0) != (v.depth == 0)) return Fail(problem, where() + " root flag wrong");
    const bool leaf = (attributes & cdx::kAttrLeaf) != 0;
    if (leaf) {
      // The first leaf found fixes the depth every other leaf must have.
      if (leaf_depth && *leaf_depth != v.depth) return Fail(problem, "leaves at different depths");
      leaf_depth = v.depth;
    }
    // Without the full check a leaf is only summarised by CheckLeaf (count and record range): it
    // is neither decoded nor cached, and its key order and parent key are not compared; NodeAt
    // decodes it on first use.
    if (leaf && !full_check) {
      const auto summary = cdx::CheckLeaf(page, key_length, &why);
      if (!summary) return Fail(problem, where() + ": " + why);
      // Only the root may be empty, which is how an empty tag looks; Remove keeps it so.
      if (summary->count == 0 && v.depth != 0) return Fail(problem, "empty node below the root");
      if (summary->count > 0) {
        // any_record lets the first record found set min_record instead of being compared with its
        // default.
        tree.min_record = any_record ? std::min(tree.min_record, summary->min_record) : summary->min_record;
        tree.max_record = std::max(tree.max_record, summary->max_record);
        any_record = true;
      }
      tree.entry_count += summary->count;
      continue;
    }
    auto node = cdx::DecodeNode(page, key_length, &why);
    if (!node) return Fail(problem, where() + ": " + why);
    if (node->entries.empty() && v.depth != 0) return Fail(problem, "empty node below the root");
    // With the full check, each child's last key and record must equal the parent entry that
    // points at it, the rule PathTo and Store rely on.
    if (v.parent_entry && full_check && !SameEntry(*v.parent_entry, node->entries.back())) {
      return Fail(problem, "parent key differs from the last key of " + where());
    }
    auto& stored = tree.nodes[v.offset] = std::move(*node);
    if (stored.leaf()) {
      for (const Entry& e : stored.entries) {
        if (previous && !InOrder(*previous, e)) return Fail(problem, "keys out of order");
        previous = &e;
        tree.min_record = any_record ? std::min(tree.min_record, e.record) : e.record;
        tree.max_record = std::max(tree.max_record, e.record);
        any_record = true;
      }
      tree.entry_count += stored.entries.size();
      continue;
    }
    for (std::size_t i = 1; i < stored.entries.size(); ++i) {
      if (!InOrder(stored.entries[i - 1], stored.entries[i])) return Fail(problem, "interior keys out of order");
    }
    for (std::size_t i = stored.entries.size(); i-- > 0;) {
      stack.push_back({stored.entries[i].child, v.depth + 1, &stored.entries[i]});
    }
  }
  // A second walk numbers the leaves left to right for the cursors.
  IndexLeaves(tree);
  return true;
}

// Nodes are decoded on demand and cached in tree.nodes, which is how a const lookup fills the
// cache. A page past the image or one that fails to decode is cached as an empty leaf instead of
// raising an error.
const Node& CdxIndex::NodeAt(const Tree& tree, std::uint32_t offset) const {
  auto it = tree.nodes.find(offset);
  if (it != tree.nodes.end()) return it->second;
  std::optional<Node> node;
  if (offset + cdx::kPageSize <= image_.size()) {
    node = cdx::DecodeNode(std::string_view(image_).substr(offset, cdx::kPageSize), tree.key_length, nullptr);
  }
  if (!node) {
    node.emplace();
    node->attributes = cdx::kAttrLeaf;
  }
  return tree.nodes.emplace(offset, std::move(*node)).first->second;
}

// Edits land in the cached node and reach the file only through TakeChangedPages.
Node& CdxIndex::MutableNode(Tree& tree, std::uint32_t offset) { return const_cast<Node&>(NodeAt(tree, offset)); }

void CdxIndex::IndexLeaves(Tree& tree) {
  tree.leaves.clear();
  // Sized to file_end_, so pages taken by AllocatePage also have a slot.
  tree.leaf_ordinal.assign(file_end_ / cdx::kPageSize, kNoLeaf);
  std::vector<std::uint32_t> stack{tree.root};
  while (!stack.empty()) {
    const std::uint32_t offset = stack.back();
    stack.pop_back();
    auto cached = tree.nodes.find(offset);
    const bool leaf = cached != tree.nodes.end()
                          ? cached->second.leaf()
                          : (cdx::NodeAttributes(std::string_view(image_).substr(offset, 2)) & cdx::kAttrLeaf) != 0;
    if (leaf) {
      tree.leaf_ordinal[offset / cdx::kPageSize] = static_cast<std::uint32_t>(tree.leaves.size());
      tree.leaves.push_back(offset);
      continue;
    }
    const Node& node = NodeAt(tree, offset);
    for (std::size_t i = node.entries.size(); i-- > 0;) stack.push_back(node.entries[i].child);
  }
}

CdxIndex::Cursor CdxIndex::First(int tag) const {
  Cursor c{tag, 0, 0, false};
  const Tree& tree = tags_[tag];
  while (c.leaf < tree.leaves.size() && NodeAt(tree, tree.leaves[c.leaf]).entries.empty()) ++c.leaf;
  c.valid = c.leaf < tree.leaves.size();
  return c;
}

CdxIndex::Cursor CdxIndex::LowerBound(int tag, std::string_view key, std::uint32_t record) const {
  const Tree& tree = tags_[tag];
  const auto path = PathTo(tree, key, record);
  Cursor c{tag, 0, 0, false};
  const std::size_t page = path.back().first / cdx::kPageSize;
  // A descent that ends on a page IndexLeaves did not number gives an invalid cursor.
  if (page >= tree.leaf_ordinal.size() || tree.leaf_ordinal[page] == kNoLeaf) return c;
  c.leaf = tree.leaf_ordinal[page];
  const auto& entries = NodeAt(tree, path.back().first).entries;
  c.entry = static_cast<std::size_t>(
      std::partition_point(entries.begin(), entries.end(), [&](const Entry& e) { return Below(e, key, record); }) -
      entries.begin());
  // Past the end of this leaf: the answer is the first entry of the next non-empty leaf.
  c.valid = true;
  // Example: for leaf keys A and C and a search for D, entry becomes 2, is set back to 1, and Next
  // moves to entry 0 of the next non-empty leaf or marks the cursor invalid at the end.
  if (c.entry >= entries.size()) {
    c.entry = entries.empty() ? 0 : entries.size() - 1;
    if (entries.empty()) {
      c.valid = false;
      return c;
    }
    Next(c);
  }
  return c;
}

void CdxIndex::Next(Cursor& c) const {
  if (!c.valid) return;
  const Tree& tree = tags_[c.tag];
  ++c.entry;
  while (c.leaf < tree.leaves.size() && c.entry >= NodeAt(tree, tree.leaves[c.leaf]).entries.size()) {
    ++c.leaf;
    c.entry = 0;
  }
  c.valid = c.leaf < tree.leaves.size();
}

// The cursor must be valid; nothing here checks it.
const Entry& CdxIndex::At(const Cursor& c) const {
  const Tree& tree = tags_[c.tag];
  return NodeAt(tree, tree.leaves[c.leaf]).entries[c.entry];
}

std::vector<Entry> CdxIndex::Entries(int tag) const {
  std::vector<Entry> out;
  for (Cursor c = First(tag); c.valid; Next(c)) out.push_back(At(c));
  return out;
}

// Each interior entry holds its child's last key, so the first entry not below the target leads to
// the only child that can hold it, and a target above every key takes the last child, so appends
// land in the rightmost leaf. The result holds one (node offset, entry index) pair per interior
// level and ends with the leaf paired with 0.
std::vector<std::pair<std::uint32_t, std::size_t>> CdxIndex::PathTo(const Tree& tree, std::string_view key,
                                                                     std::uint32_t record) const {
  std::vector<std::pair<std::uint32_t, std::size_t>> path;
  std::uint32_t offset = tree.root;
  for (std::size_t depth = 0; !NodeAt(tree, offset).leaf() && depth <= kMaxDepth; ++depth) {
    const auto& entries = NodeAt(tree, offset).entries;
    auto it =
        std::partition_point(entries.begin(), entries.end(), [&](const Entry& e) { return Below(e, key, record); });
    if (it == entries.end()) --it;
    const auto i = static_cast<std::size_t>(it - entries.begin());
    path.emplace_back(offset, i);
    offset = entries[i].child;
  }
  path.emplace_back(offset, 0);
  return path;
}

std::uint32_t CdxIndex::LeafFor(const Tree& tree, std::string_view key, std::uint32_t record,
                               std::vector<std::pair<std::uint32_t, std::size_t>>& parents) const {
  parents = PathTo(tree, key, record);
  const std::uint32_t leaf = parents.back().first;
  parents.pop_back();
  return leaf;
}

// Pages come only from the end of the file; freed pages are never reused, and headers are written
// with an empty free list.
std::uint32_t CdxIndex::AllocatePage() {
  const auto offset = static_cast<std::uint32_t>(file_end_);
  file_end_ += cdx::kPageSize;
  return offset;
}

void CdxIndex::Insert(int tag, const std::string& key_in, std::uint32_t record) {
  Tree& tree = tags_[tag];
  const std::string key = Padded(key_in, tree.key_length);
  std::vector<std::pair<std::uint32_t, std::size_t>> path;
  const std::uint32_t leaf_offset = LeafFor(tree, key, record, path);
  auto& entries = MutableNode(tree, leaf_offset).entries;
  // The new entry goes before any equal one; an identical key and record is not refused, so
  // duplicates are kept.
  auto it = std::partition_point(entries.begin(), entries.end(), [&](const Entry& e) { return Below(e, key, record); });
  entries.insert(it, Entry{key, record, 0});
  ++tree.entry_count;
  // The first entry of an empty tag resets min_record; otherwise the range only widens.
  tree.min_record = tree.entry_count == 1 ? record : std::min(tree.min_record, record);
  tree.max_record = std::max(tree.max_record, record);
  // Counted after LeafFor and MutableNode have cached the path, so a later change in size comes
  // from pages Store adds.
  const std::size_t pages = tree.nodes.size();
  Store(tree, leaf_offset, std::move(path));
  if (tree.nodes.size() != pages) IndexLeaves(tree);  // a split added pages
}

bool CdxIndex::Remove(int tag, const std::string& key_in, std::uint32_t record) {
  Tree& tree = tags_[tag];
  const std::string key = Padded(key_in, tree.key_length);
  std::vector<std::pair<std::uint32_t, std::size_t>> path;
  const std::uint32_t leaf_offset = LeafFor(tree, key, record, path);
  auto& entries = MutableNode(tree, leaf_offset).entries;
  auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.key == key && e.record == record; });
  if (it == entries.end()) return false;
  // Removing the last entry of a non-root leaf is refused with false and nothing changed, so no
  // leaf below the root becomes empty; path is empty only when the leaf is the root.
  if (entries.size() == 1 && !path.empty()) return false;
  entries.erase(it);
  // min_record and max_record are not narrowed on removal.
  --tree.entry_count;
  Store(tree, leaf_offset, std::move(path));
  return true;
}

// Writes a changed node back; splits it when it no longer fits, and keeps the parents' keys
// equal to their children's last keys up to the root.
void CdxIndex::Store(Tree& tree, std::uint32_t offset, std::vector<std::pair<std::uint32_t, std::size_t>> path) {
  // tree must be an element of tags_; its tag number comes from its position there.
  const int tag = static_cast<int>(&tree - tags_.data());
  const std::size_t key_length = tree.key_length;
  for (;;) {
    Node& node = MutableNode(tree, offset);
    changed_.insert({tag, offset});
    if (cdx::NodeFits(node, key_length)) {
      // The climb stops at the root, or at an empty node, which has no last key to pass up.
      if (path.empty() || node.entries.empty()) return;
      auto [parent_offset, i] = path.back();
      path.pop_back();
      Entry& pointer = MutableNode(tree, parent_offset).entries[i];
      // Once a parent already holds the child's last key, nothing above it can change, so the
      // climb ends here.
      if (pointer.key == node.entries.back().key && pointer.record == node.entries.back().record) return;
      pointer.key = node.entries.back().key;
      pointer.record = node.entries.back().record;
      offset = parent_offset;
      continue;
    }

    // Split: the first half stays, the second half moves to a new page on the right.
    std::size_t split = node.entries.size() / 2;
    // Tries entries from..to-1 as one node with the same leaf bit. Example: with 10 entries split
    // starts at 5; if entries 0..4 do not fit it drops to 4, then it rises while the right part
    // does not fit.
    auto part_fits = [&](std::size_t from, std::size_t to) {
      Node part;
      part.attributes = node.attributes & cdx::kAttrLeaf;
      part.entries.assign(node.entries.begin() + static_cast<long>(from), node.entries.begin() + static_cast<long>(to));
      return cdx::NodeFits(part, key_length);
    };
    while (split > 1 && !part_fits(0, split)) --split;
    while (split + 1 < node.entries.size() && !part_fits(split, node.entries.size())) ++split;
    Node right;
    right.attributes = node.attributes & cdx::kAttrLeaf;
    right.entries.assign(node.entries.begin() + static_cast<long>(split), node.entries.end());
    node.entries.resize(split);
    node.attributes &= cdx::kAttrLeaf;  // no longer the root
    const std::uint32_t right_offset = AllocatePage();
    right.left = offset;
    right.right = node.right;
    // The old right neighbour's back link is updated only when that page lies within the file.
    if (node.right != cdx::kNoPage && node.right + cdx::kPageSize <= file_end_) {
      MutableNode(tree, node.right).left = right_offset;
      changed_.insert({tag, node.right});
    }
    node.right = right_offset;
    // The parent's entries for the two halves: each half's last key and record, with its page as
    // child.
    const Entry left_last{node.entries.back().key, node.entries.back().record, offset};
    const Entry right_last{right.entries.back().key, right.entries.back().record, right_offset};
    tree.nodes[right_offset] = std::move(right);
    changed_.insert({tag, right_offset});
    changed_.insert({tag, offset});

    // Splitting the root adds a level: a new root page with exactly these two entries, whose
    // offset TakeChangedPages writes into the tag header because root_changed is set.
    if (path.empty()) {
      Node root;
      root.attributes = cdx::kAttrRoot;
      root.entries = {left_last, right_last};
      const std::uint32_t root_offset = AllocatePage();
      tree.nodes[root_offset] = std::move(root);
      tree.root = root_offset;
      tree.root_changed = true;
      changed_.insert({tag, root_offset});
      return;
    }
    auto [parent_offset, i] = path.back();
    path.pop_back();
    auto& parent_entries = MutableNode(tree, parent_offset).entries;
    // The old parent entry now points at the shrunk left half with its new last key and the right
    // half follows it, keeping the parent in key order; the loop then stores the parent, which may
    // split in turn.
    parent_entries[i] = left_last;
    parent_entries.insert(parent_entries.begin() + static_cast<long>(i) + 1, right_last);
    offset = parent_offset;  // the loop stores the parent: fit, split or key update
  }
}

// Each changed page is encoded whole from its cached node; a changed root becomes a 4-byte write
// at byte 0 of its tag header, and the change counter at byte 8 is raised and written big-endian
// once per call. With no changed pages nothing is produced and the counter stays. Pages past the
// old file end are among the writes, so writing them extends the file.
std::vector<PageWrite> CdxIndex::TakeChangedPages() {
  std::vector<PageWrite> writes;
  if (changed_.empty()) return writes;
  for (auto [tag, offset] : changed_) {
    const Tree& tree = tags_[tag];
    writes.push_back({offset, cdx::EncodeNode(NodeAt(tree, offset), tree.key_length)});
  }
  for (Tree& tree : tags_) {
    if (!tree.root_changed) continue;
    std::string root(4, '\0');
    cdx::PutLe32(root.data(), tree.root);
    writes.push_back({tree.header_offset, root});
    tree.root_changed = false;
  }
  ++version_;
  std::string version(4, '\0');
  cdx::PutBe32(version.data(), version_);
  writes.push_back({8, version});
  changed_.clear();
  return writes;
}

}  // namespace dapan::sheettable
