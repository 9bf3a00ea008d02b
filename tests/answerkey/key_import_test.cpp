/*
 * Tests importing an answer key from a spreadsheet given as a CellText callback. The key file is
 * first filled with known values for all three subjects, and the test then checks which rows and
 * cells the import reads and overwrites. It also checks that the file is closed again afterwards.
 */
#include "answerkey/key_import.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "answerkey/answer_key.h"
#include "support/temp_dir.h"

namespace dapan::answerkey {
namespace {

using testing::TempDir;

// A sparse sheet: (row, column) → text.
CellText Sheet(std::map<std::pair<int, int>, std::string> cells) {
  // Cells not in the map read as empty text, the same as blank spreadsheet cells.
  return [cells = std::move(cells)](int row, int column) {
    const auto it = cells.find({row, column});
    return it == cells.end() ? std::string() : it->second;
  };
}

TEST(KeyImport, SheetRowsSetOnlyWhatTheyMention) {
  TempDir dir;
  RecordFile file(kKeyRecordSize);
  ASSERT_FALSE(EnsureAnswerKeyFile(file, dir / "a.dap"));
  KeyRecord stored;
  for (auto& q : stored) q = {1, 100, kRuleOr, 2};
  for (int s = 1; s <= 3; ++s) ASSERT_FALSE(WriteKeyRecord(file, s, stored));
  CloseRecordFile(file);

  // In row 1, column 0 holds the question, and columns 1–3, 4–6 and 7–9 hold answer, points and
  // area for 국어, 영어 and 수학. "21" becomes mask 3, 2.5 becomes 250 and area 7 is kept. Rows 0 and 30
  // and the question number 21 are ignored.
  const auto failure = ImportAnswerKey(file, dir / "a.dap",
                                       Sheet({
                                           {{0, 0}, "문항"},  // heading row: skipped
                                           {{1, 0}, "1"},  {{1, 1}, "21"}, {{1, 2}, "2.5"}, {{1, 3}, "7"},
                                           {{1, 4}, "3"},  {{1, 5}, "4"},  {{1, 6}, "1"},
                                           // 수학 of question 1 is empty: mask 0, the rest stays
                                           {{2, 0}, "2"},  {{2, 1}, "5"},  {{2, 2}, "3"},
                                           {{3, 0}, "2"},  {{3, 1}, "4"},  {{3, 2}, "1"},  // later row wins
                                           {{4, 0}, "21"}, {{4, 1}, "5"},  // outside 1..20
                                           {{29, 0}, "20"}, {{29, 1}, "3"},  // last row read
                                           {{30, 0}, "19"}, {{30, 1}, "3"},  // beyond row 29
                                       }));
  ASSERT_FALSE(failure);
  // The import closes the file it opened, leaving the RecordFile closed for the caller.
  EXPECT_FALSE(file.is_open());
  const AnswerKey key = ReadAnswerKey(dir / "a.dap").value;
  EXPECT_EQ(key[0][0], (KeyQuestion{3, 250, kRuleOr, 7}));
  EXPECT_EQ(key[1][0], (KeyQuestion{4, 400, kRuleOr, 1}));
  // An empty 수학 answer sets the mask to 0 but keeps the stored points 100, area 2 and the stored
  // rule.
  EXPECT_EQ(key[2][0], (KeyQuestion{0, 100, kRuleOr, 2}));
  // Row 3 replaces row 2: answer "4" gives mask 8 and points "1" give 100, while the empty area
  // cell gives 0.
  EXPECT_EQ(key[0][1], (KeyQuestion{8, 100, kRuleOr, 0}));
  EXPECT_EQ(key[0][19], (KeyQuestion{4, 0, kRuleOr, 0}));
  EXPECT_EQ(key[0][18], stored[18]);
  EXPECT_EQ(key[1][18], stored[18]);
}

}  // namespace
}  // namespace dapan::answerkey
