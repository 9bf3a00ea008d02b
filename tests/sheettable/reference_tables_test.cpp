// The reference tables written by two established engines: we open them without repairing
// anything, walk both tags in the engines' order and find every record by its keys.
#include <gtest/gtest.h>

#include "sheet_test_support.h"
#include "sheettable/table_check.h"

namespace dapan::sheettable::testing {
namespace {

struct Reference {
  std::string engine;
  std::string name;
};

class ReferenceTables : public ::testing::TestWithParam<Reference> {};

TEST_P(ReferenceTables, OpenWalkAndSeekWithoutRepair) {
  const Reference ref = GetParam();
  dapan::testing::TempDir dir;
  const auto file = CopyFixture(ref.engine, ref.name, dir.path());
  const std::string before = dapan::testing::ReadFile(IndexFileFor(file));
  OpenOptions options = Fast();
  options.repair_index = false;
  options.verify_keys = true;
  auto table = OpenOrFail(file, options);
  ASSERT_TRUE(table);

  std::vector<std::string> expected_stored;
  for (const auto& line : ReadLines(FixtureDir() / (ref.name + ".txt"))) expected_stored.push_back(StoredLine(line));
  std::vector<std::string> expected_order;
  for (const auto& line : ReadLines(FixtureDir() / (ref.name + ".tagorder.txt"))) {
    expected_order.push_back(StoredLine(line));
  }
  EXPECT_EQ(Walk(*table, std::nullopt), expected_stored);
  EXPECT_EQ(Walk(*table, SheetTag::kHakbun), expected_order);

  // TAG_IMAGE1 walks in raw byte order of the image names, equal names by record number.
  std::vector<std::pair<std::string, std::uint32_t>> images;
  table->SelectTag(std::nullopt);
  for (bool more = table->First(); more; more = table->Next()) {
    images.push_back({table->FieldText(kImage1), table->record_number()});
  }
  std::sort(images.begin(), images.end());
  std::vector<std::pair<std::string, std::uint32_t>> walked;
  table->SelectTag(SheetTag::kImage1);
  for (bool more = table->First(); more; more = table->Next()) {
    walked.push_back({table->FieldText(kImage1), table->record_number()});
  }
  EXPECT_EQ(walked, images);
  table->Close();

  const CheckReport report = CheckSheetTable(file);
  EXPECT_TRUE(report.opened);
  EXPECT_EQ(report.records, expected_stored.size());
  EXPECT_TRUE(report.problems.empty()) << report.problems.front();
  EXPECT_EQ(dapan::testing::ReadFile(IndexFileFor(file)), before) << "reading must not change the index";
}

INSTANTIATE_TEST_SUITE_P(BothEngines, ReferenceTables,
                         ::testing::Values(Reference{"engine-a", "sheets250"}, Reference{"engine-a", "edge"},
                                           Reference{"engine-a", "blankdup"}, Reference{"engine-b", "sheets250"},
                                           Reference{"engine-b", "edge"}, Reference{"engine-b", "blankdup"}),
                         [](const auto& param_info) {
                           std::string name = param_info.param.engine + "_" + param_info.param.name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

// A student number of 7 digits must not find a stored one of 10 digits that starts with the
// same digits (that would report a false duplicate), and must find its own blank-padded key.
TEST(ReferenceTables, ShortKeysMatchOnlyTheirBlankPaddedKey) {
  dapan::testing::TempDir dir;
  for (const std::string engine : {"engine-a", "engine-b"}) {
    const auto file = CopyFixture(engine, "edge", dir.path());
    auto table = OpenOrFail(file);
    ASSERT_TRUE(table);
    table->SelectTag(SheetTag::kHakbun);
    ASSERT_TRUE(table->Seek("052019001234")) << engine;
    EXPECT_EQ(table->record_number(), 1u);
    ASSERT_TRUE(table->Seek("052019001")) << engine;
    EXPECT_EQ(table->FieldText(kSuhom), "2019001   ");
    EXPECT_FALSE(table->Seek("05201900")) << engine;
    EXPECT_FALSE(table->Seek("0520190012345")) << "longer than the key";
  }
}

}  // namespace
}  // namespace dapan::sheettable::testing
