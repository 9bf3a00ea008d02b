#include "recognition/timing_marks.h"

#include <gtest/gtest.h>

#include "synthetic.h"

namespace dapan::recognition {
namespace {

using testing::Fill;

// One column (x = 15 of a 30-wide image) dark on the given row ranges.
int BottomOf(std::initializer_list<std::pair<int, int>> dark_rows) {
  Image image(30, 60);
  for (const auto& [top, bottom] : dark_rows) Fill(image, 15, top, 15, bottom);
  return FindTimingMarks(image).column_bottom[15];
}

TEST(ColumnBottom, FollowsTheLongestRunInTheStrip) {
  struct Case {
    const char* what;
    std::initializer_list<std::pair<int, int>> rows;
    int bottom;
  };
  const Case cases[] = {
      {"8 rows are too short", {{20, 27}}, 0},
      {"9 rows make a mark column", {{20, 28}}, 28},
      {"one light row is bridged", {{20, 24}, {26, 30}}, 30},
      {"two light rows split the run", {{20, 24}, {27, 31}}, 0},
      {"equal runs: the upper one wins", {{10, 19}, {30, 39}}, 19},
      {"a longer lower run wins", {{10, 19}, {25, 35}}, 35},
      {"rows above the strip do not count", {{0, 16}}, 16},
      {"row 7 counts as light: row 8 is not bridged", {{0, 7}, {9, 16}}, 0},
      {"the run is cut at row 43", {{35, 59}}, 43},
      {"a run below the strip is not seen", {{44, 59}}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(BottomOf(c.rows), c.bottom) << c.what;
}

TEST(ColumnBottom, DarkMeansAllThreeChannelsBelow191) {
  struct Case {
    testing::Bgr colour;
    int bottom;
  };
  const Case cases[] = {{{190, 190, 190}, 30}, {{191, 190, 190}, 0}, {{190, 190, 191}, 0}, {{0, 0, 255}, 0}};
  for (const Case& c : cases) {
    Image image(30, 60);
    Fill(image, 15, 20, 15, 30, c.colour);
    EXPECT_EQ(FindTimingMarks(image).column_bottom[15], c.bottom) << int(c.colour.b) << "," << int(c.colour.r);
  }
}

// A 60-wide image with dark columns (each rows 20..bottom).
MarkTable Marks(std::initializer_list<std::pair<int, int>> columns_and_bottoms, int width = 60) {
  Image image(width, 60);
  for (const auto& [x, bottom] : columns_and_bottoms) Fill(image, x, 20, x, bottom);
  return FindTimingMarks(image);
}

TEST(TimingMarks, NeedThreeColumns) {
  EXPECT_EQ(Marks({{30, 30}, {31, 30}}).count(), 0);
  const MarkTable three = Marks({{30, 30}, {31, 30}, {32, 30}});
  ASSERT_EQ(three.count(), 1);
  EXPECT_EQ(three.mark(1).left, 30);
  EXPECT_EQ(three.mark(1).right, 33);
  EXPECT_EQ(three.mark(1).bottom, 30);
}

TEST(TimingMarks, OneLightColumnIsBridgedTwoSplit) {
  const MarkTable bridged = Marks({{20, 30}, {21, 30}, {23, 33}, {24, 33}});
  ASSERT_EQ(bridged.count(), 1);
  EXPECT_EQ(bridged.column_bottom[22], 33);  // the right neighbour's bottom
  EXPECT_EQ(bridged.mark(1).left, 20);
  EXPECT_EQ(bridged.mark(1).right, 25);

  const MarkTable split = Marks({{20, 30}, {21, 30}, {22, 30}, {25, 30}, {26, 30}, {27, 30}});
  ASSERT_EQ(split.count(), 2);
  EXPECT_EQ(split.mark(1).left, 25);  // numbered from the right
  EXPECT_EQ(split.mark(2).left, 20);
}

TEST(TimingMarks, ScanLimits) {
  // Width 60: grouping runs from column 50 down to 10.
  EXPECT_EQ(Marks({{10, 30}, {11, 30}, {12, 30}}).count(), 0) << "a run reaching column 10 stays open";
  EXPECT_EQ(Marks({{11, 30}, {12, 30}, {13, 30}}).count(), 1);
  const MarkTable right = Marks({{48, 30}, {49, 30}, {50, 30}, {51, 30}, {52, 30}});
  ASSERT_EQ(right.count(), 1);
  EXPECT_EQ(right.mark(1).left, 48);
  EXPECT_EQ(right.mark(1).right, 51) << "cut at W - 10: right = W - 9";
}

TEST(TimingMarks, NarrowImagesHaveNoMarks) {
  Image narrow(19, 60);
  Fill(narrow, 0, 10, 18, 40);
  EXPECT_EQ(FindTimingMarks(narrow).count(), 0);
  EXPECT_EQ(FindTimingMarks(Image()).count(), 0);
  Image shallow(100, 20);  // the strip reaches past the last row
  Fill(shallow, 40, 8, 45, 19);
  const MarkTable marks = FindTimingMarks(shallow);
  ASSERT_EQ(marks.count(), 1);
  EXPECT_EQ(marks.mark(1).bottom, 19);
}

TEST(TimingMarks, BottomIsTheMostFrequentSmallestOnATie) {
  // Mark A (right) columns 40..42 with bottoms 40, 40, 41; mark B 30..32 with 40, 41, 42;
  // mark C 20..22 with 36 everywhere.
  const MarkTable marks = Marks({{40, 40}, {41, 40}, {42, 41}, {30, 40}, {31, 41}, {32, 42}, {20, 36}, {21, 36}, {22, 36}});
  ASSERT_EQ(marks.count(), 3);
  EXPECT_EQ(marks.mark(1).bottom, 40);
  EXPECT_EQ(marks.mark(2).bottom, 0) << "the light column right of the mark ties and 0 is smallest";
  EXPECT_EQ(marks.mark(3).bottom, 36);
  // Baselines: median of the mark and its neighbours, the first and last using the inner two.
  EXPECT_EQ(marks.mark(1).baseline, 36);  // 40, 0, 36
  EXPECT_EQ(marks.mark(2).baseline, 36);
  EXPECT_EQ(marks.mark(3).baseline, 36);
}

TEST(TimingMarks, BaselineOfOneAndTwoMarks) {
  const MarkTable one = Marks({{30, 33}, {31, 33}, {32, 33}});
  ASSERT_EQ(one.count(), 1);
  EXPECT_EQ(one.mark(1).baseline, 33);
  // Two marks: the first uses 1, 2, 2 and the last 1, 1, 2.
  const MarkTable two = Marks({{40, 30}, {41, 30}, {42, 30}, {20, 36}, {21, 36}, {22, 36}});
  ASSERT_EQ(two.count(), 2);
  EXPECT_EQ(two.mark(1).baseline, 36);
  EXPECT_EQ(two.mark(2).baseline, 30);
}

TEST(TimingMarks, FollowARotatedSheetMarkByMark) {
  // Bottoms rise by one row every few marks, as on a slightly turned sheet.
  Image image(200, 60);
  const int bottoms[] = {30, 30, 31, 31, 32, 40, 32};  // mark 6 (from the right) has a blot below it
  for (int k = 0; k < 7; ++k) Fill(image, 170 - 20 * k, 20, 175 - 20 * k, bottoms[k]);
  const MarkTable marks = FindTimingMarks(image);
  ASSERT_EQ(marks.count(), 7);
  const int expected[] = {30, 30, 31, 31, 32, 32, 32};
  for (int k = 1; k <= 7; ++k) EXPECT_EQ(marks.mark(k).baseline, expected[k - 1]) << "mark " << k;
}

TEST(TimingMarks, SyntheticSheetHas29MarksFromTheRight) {
  testing::SyntheticSheet sheet;
  const MarkTable marks = FindTimingMarks(sheet.image());
  ASSERT_EQ(marks.count(), 29);
  EXPECT_EQ(marks.mark(1).left, 750);
  EXPECT_EQ(marks.mark(1).right, 760);
  EXPECT_EQ(marks.mark(29).left, 22);
  for (const TimingMark& mark : marks.marks) EXPECT_EQ(mark.baseline, 30);
}

TEST(TimingMarks, ManyMarksAndWideImagesStayInTheirTables) {
  // 2000 three-column marks on an image wider than 10 000 columns.
  Image image(10'050, 50);
  for (int k = 0; k < 2000; ++k) Fill(image, 20 + 5 * k, 20, 22 + 5 * k, 30);
  const MarkTable marks = FindTimingMarks(image);
  EXPECT_EQ(marks.count(), kMaxMarks);
  EXPECT_EQ(marks.column_bottom.size(), 10'050u);
}

}  // namespace
}  // namespace dapan::recognition
