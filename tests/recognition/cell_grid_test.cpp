/*
 * Checks that BuildCellGrid places each cell row from a mark's baseline and the grid geometry,
 * keeps its values in range on absurd settings and starts every cell unsampled. It also checks
 * that ProblemList keeps a leading space and joins its items with commas, and that CheckMarkCount
 * adds a problem for any count but 29.
 */
#include "recognition/cell_grid.h"

#include <gtest/gtest.h>

#include "recognition/problem_list.h"

namespace dapan::recognition {
namespace {

// A table with a single mark, its baseline given in both of the last two fields.
MarkTable OneMark(int baseline) {
  MarkTable marks;
  marks.marks.push_back({100, 110, baseline, baseline});
  return marks;
}

TEST(CellGrid, DefaultGeometryFromBaseline30) {
  const CellGrid grid = BuildCellGrid(OneMark(30), GridGeometry{});
  struct Case {
    int row, top, bottom;
  };
  // The expected tops rise by 18 per row from row 1 (row 10: 39 + 9 × 18 = 201), and each of those
  // cells spans 11 rows, while row 0 ends at the baseline itself.
  for (const Case c : {Case{0, 22, 30}, Case{1, 39, 50}, Case{2, 57, 68}, Case{10, 201, 212}, Case{45, 831, 842}}) {
    EXPECT_EQ(grid.cell(1, c.row).top, c.top) << "row " << c.row;
    EXPECT_EQ(grid.cell(1, c.row).bottom, c.bottom) << "row " << c.row;
  }
}

TEST(CellGrid, OffsetIsRoundedHalfUpByTruncation) {
  struct Case {
    double pitch;
    int row;
    int top;  // with baseline 26 and start 26: top = trunc(pitch × (r − 1) + 0.5) + 35
  };
  const Case cases[] = {
      {0.5, 2, 36},   // 0.5 + 0.5 = 1.0
      {0.49, 2, 35},  // 0.99 → 0
      {1.5, 2, 37},   // 2.0
      {-0.7, 2, 35},  // −0.2 truncates towards zero (floor would give 34)
      {-1.7, 2, 34},  // −1.2 → −1
  };
  for (const Case& c : cases) {
    const CellGrid grid = BuildCellGrid(OneMark(26), {c.pitch, 26});
    EXPECT_EQ(grid.cell(1, c.row).top, c.top) << c.pitch;
  }
}

TEST(CellGrid, AbsurdSettingsStayInRange) {
  // A pitch of 1e300 and a start near the int minimum must still give row 45 a positive top that
  // lies above its bottom.
  const CellGrid grid = BuildCellGrid(OneMark(30), {1e300, -2'000'000'000});
  EXPECT_GT(grid.cell(1, 45).top, 0);
  EXPECT_LT(grid.cell(1, 45).top, grid.cell(1, 45).bottom);
}

TEST(CellGrid, StartsWithEveryCellUnsampled) {
  const CellGrid grid = BuildCellGrid(OneMark(30), GridGeometry{});
  for (int r = 0; r < kGridRows; ++r) {
    EXPECT_EQ(grid.cell(1, r).state, CellState::kNotSampled);
    EXPECT_EQ(grid.cell(1, r).rect, CellRect{});
  }
}

TEST(ProblemList, ResetsToOneSpaceAndJoinsWithCommas) {
  ProblemList list;
  list.Add("a");
  list.Reset();
  EXPECT_EQ(list.count(), 0);
  EXPECT_EQ(list.text(), " ");
  list.Add("학과");
  list.Add("학번");
  EXPECT_EQ(list.count(), 2);
  EXPECT_EQ(list.text(), " 학과, 학번");
  EXPECT_EQ(list.items(), (std::vector<std::string>{"학과", "학번"}));
}

// 29 is the count that adds nothing, and 0 has a message of its own. 28 and 30 both get the
// message that names the count found.
TEST(ProblemList, MarkCountCheck) {
  ProblemList list;
  list.Reset();
  CheckMarkCount(29, list);
  EXPECT_EQ(list.count(), 0);
  CheckMarkCount(0, list);
  EXPECT_EQ(list.text(), " 타이밍 마크를 찾을 수 없음 (용지 방향 확인)");
  list.Reset();
  CheckMarkCount(28, list);
  EXPECT_EQ(list.text(),
            " 타이밍 마크 29개가 정상인데 28개로 인식함, 검정색 타이밍 마크 사이에 낙서가 있거나 타이밍 박스 중간이 "
            "흰색으로 잘못 스캔되었는지 확인");
  EXPECT_EQ(list.count(), 1);
  EXPECT_NE(MarkCountProblem(30).find("정상인데 30개로"), std::string::npos);
}

}  // namespace
}  // namespace dapan::recognition
