// The files we write have the established engine's layout, byte for byte where it is fixed.
#include <gtest/gtest.h>

#include "sheet_test_support.h"
#include "sheettable/cdx_node.h"

namespace dapan::sheettable::testing {
namespace {

using cdx::Entry;
using cdx::Node;

// The same records appended in the same order give engine-a's table and index, apart from the
// last-update date (table bytes 1-3) and the change counter (index bytes 8-11).
TEST(CdxFormat, SmallTablesMatchEngineAByteForByte) {
  for (const std::string name : {"blankdup", "edge"}) {
    dapan::testing::TempDir dir;
    const auto file = MakeTable(dir.path(), ReadLines(FixtureDir() / (name + ".txt")), name);
    std::string ours = dapan::testing::ReadFile(file);
    std::string theirs = dapan::testing::ReadFile(FixtureDir() / "engine-a" / (name + ".dbf"));
    ASSERT_EQ(ours.size(), theirs.size()) << name;
    ours.replace(1, 3, theirs.substr(1, 3));
    EXPECT_EQ(ours, theirs) << name << ".dbf";

    ours = dapan::testing::ReadFile(IndexFileFor(file));
    theirs = dapan::testing::ReadFile(FixtureDir() / "engine-a" / (name + ".cdx"));
    ASSERT_EQ(ours.size(), theirs.size()) << name;
    ours.replace(8, 4, theirs.substr(8, 4));
    for (std::size_t page = 0; page < ours.size(); page += cdx::kPageSize) {
      EXPECT_EQ(ours.substr(page, cdx::kPageSize), theirs.substr(page, cdx::kPageSize))
          << name << ".cdx page at " << page;
    }
  }
}

// Headers of a multi-level index: the compound header and both tag headers are engine-a's,
// apart from the root pointers and the change counter.
TEST(CdxFormat, HeadersOfALargerIndexMatchEngineA) {
  dapan::testing::TempDir dir;
  const auto file = MakeTable(dir.path(), ReadLines(FixtureDir() / "sheets250.txt"), "sheets250");
  std::string ours = dapan::testing::ReadFile(IndexFileFor(file));
  const std::string theirs = dapan::testing::ReadFile(FixtureDir() / "engine-a" / "sheets250.cdx");
  for (std::size_t header : {0x400u, 0x800u}) ours.replace(header, 4, theirs.substr(header, 4));
  ours.replace(8, 4, theirs.substr(8, 4));
  EXPECT_EQ(ours.substr(0, 0xE00), theirs.substr(0, 0xE00));
}

Node Leaf(std::vector<std::pair<std::string, std::uint32_t>> keys, std::size_t key_length) {
  Node node;
  node.attributes = cdx::kAttrLeaf | cdx::kAttrRoot;
  for (auto& [key, record] : keys) {
    key.resize(key_length, ' ');
    node.entries.push_back({key, record, 0});
  }
  return node;
}

// Leaves survive encoding and decoding, whatever the keys share or end with.
TEST(CdxFormat, LeavesRoundTrip) {
  const struct {
    const char* what;
    std::size_t key_length;
    std::vector<std::pair<std::string, std::uint32_t>> keys;
  } cases[] = {
      {"empty", 12, {}},
      {"blank keys", 12, {{"", 1}, {"", 2}, {"  2019001234", 3}}},
      {"keys extending each other", 12, {{"X", 1}, {"X Y", 2}, {"X Y Z", 3}, {"XY", 4}}},
      {"equal keys", 50, {{"05_a", 1}, {"05_a", 2}, {"05_a", 3}}},
      {"high bytes", 12, {{"\x7f", 1}, {"\x80\xb0\xa1", 2}, {"\xff\xff", 3}}},
      {"record numbers needing four bytes", 50, {{"a", 1}, {"b", 4096}, {"c", 1000000}}},
  };
  for (const auto& c : cases) {
    const Node leaf = Leaf(c.keys, c.key_length);
    const std::string page = cdx::EncodeNode(leaf, c.key_length);
    ASSERT_EQ(page.size(), cdx::kPageSize) << c.what;
    std::string problem;
    const auto back = cdx::DecodeNode(page, c.key_length, &problem);
    ASSERT_TRUE(back) << c.what << ": " << problem;
    ASSERT_EQ(back->entries.size(), leaf.entries.size()) << c.what;
    for (std::size_t i = 0; i < leaf.entries.size(); ++i) {
      EXPECT_EQ(back->entries[i].key, leaf.entries[i].key) << c.what << " entry " << i;
      EXPECT_EQ(back->entries[i].record, leaf.entries[i].record) << c.what << " entry " << i;
    }
  }
}

// engine-b counts shared bytes into the previous key's removed blanks; both ways read alike.
TEST(CdxFormat, SharedBytesCountedIntoTrailingBlanksReadTheSame) {
  const std::string a = dapan::testing::ReadFile(FixtureDir() / "engine-a" / "blankdup.cdx");
  const std::string b = dapan::testing::ReadFile(FixtureDir() / "engine-b" / "blankdup.cdx");
  // TAG_IMAGE1 root leaves: engine-a at 0x1000, engine-b at 0x1000 as well.
  const auto leaf_a = cdx::DecodeNode(std::string_view(a).substr(0x1000, 512), 50, nullptr);
  const auto leaf_b = cdx::DecodeNode(std::string_view(b).substr(0x1000, 512), 50, nullptr);
  ASSERT_TRUE(leaf_a && leaf_b);
  ASSERT_NE(a.substr(0x1000, 512), b.substr(0x1000, 512)) << "the engines differ here";
  ASSERT_EQ(leaf_a->entries.size(), leaf_b->entries.size());
  for (std::size_t i = 0; i < leaf_a->entries.size(); ++i) {
    EXPECT_EQ(leaf_a->entries[i].key, leaf_b->entries[i].key);
    EXPECT_EQ(leaf_a->entries[i].record, leaf_b->entries[i].record);
  }
  // And we write engine-a's form.
  EXPECT_EQ(cdx::EncodeNode(*leaf_b, 50), a.substr(0x1000, 512));
}

}  // namespace
}  // namespace dapan::sheettable::testing
