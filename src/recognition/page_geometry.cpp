#include "recognition/page_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "recognition/problem_list.h"

namespace dapan::recognition {
namespace {

constexpr int kMinRun = 9;             // as in the timing strip
constexpr int kMaxRun = 30;            // a mark is 14 rows tall; taller dark runs are something else
constexpr int kMinMarkColumns = 3;
constexpr double kMaxSpacingError = 0.2;  // of the pitch: a mark further off its place is no mark
constexpr double kMaxLineError = 3.0;     // rows a mark's bottom may lie off the fitted line
constexpr int kBottomValues = kRowBandBottom + 1;

// Least squares line v = a + b × u.
struct Line {
  double a = 0;
  double b = 0;
};

Line FitLine(const std::vector<double>& u, const std::vector<double>& v) {
  const double n = static_cast<double>(u.size());
  double su = 0, sv = 0;
  for (std::size_t i = 0; i < u.size(); ++i) su += u[i], sv += v[i];
  const double mu = su / n, mv = sv / n;
  double suu = 0, suv = 0;
  for (std::size_t i = 0; i < u.size(); ++i) {
    suu += (u[i] - mu) * (u[i] - mu);
    suv += (u[i] - mu) * (v[i] - mv);
  }
  const double b = suu > 0 ? suv / suu : 0;
  return {mv - b * mu, b};
}

std::string Format(const char* format, double value) {
  char text[96];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

MarkTable FindMarkRow(ImageView image) {
  MarkTable table;
  const int w = image.width();
  const int rows = std::min(kRowBandBottom + 1, image.height());
  if (w <= 0 || rows <= 0) return table;
  // Row by row with a running run per column, so the band is read once in memory order. A light
  // row between two dark ones counts as dark, the row above seen as already bridged; the longest
  // run wins, the upper one on a tie.
  const auto n = static_cast<std::size_t>(w);
  std::vector<std::uint8_t> raw(n), next(n), bridged(n, 0);
  std::vector<std::int16_t> len(n, 0), best_len(n, 0), best_end(n, 0);
  auto dark_row = [&](int y, std::vector<std::uint8_t>& out) {
    if (y >= rows) return std::fill(out.begin(), out.end(), 0);
    const std::uint8_t* p = image.Row(y);
    for (std::size_t x = 0; x < n; ++x, p += 3) {
      out[x] = p[0] < kStripDarkBelow && p[1] < kStripDarkBelow && p[2] < kStripDarkBelow;
    }
  };
  dark_row(0, raw);
  for (int y = 0; y < rows; ++y) {
    dark_row(y + 1, next);
    const bool inner = y > 0 && y + 1 < rows;  // the band's first and last rows are never bridged
    for (std::size_t x = 0; x < n; ++x) {
      const std::uint8_t d = raw[x] | (inner & bridged[x] & next[x]);
      bridged[x] = d;
      len[x] = d ? static_cast<std::int16_t>(len[x] + 1) : std::int16_t{0};
      if (len[x] > best_len[x]) {
        best_len[x] = len[x];
        best_end[x] = static_cast<std::int16_t>(y);
      }
    }
    raw.swap(next);
  }
  table.column_bottom.assign(n, 0);
  auto& bottom = table.column_bottom;
  for (std::size_t x = 0; x < n; ++x) {
    if (best_len[x] >= kMinRun && best_len[x] <= kMaxRun) bottom[x] = best_end[x];
  }
  for (int x = 1; x + 1 < w; ++x) {
    const auto i = static_cast<std::size_t>(x);
    if (bottom[i] == 0 && bottom[i - 1] > 0 && bottom[i + 1] > 0) bottom[i] = bottom[i + 1];
  }

  // From the right, like the timing strip; a run that reaches either image edge may be a mark
  // cut by the edge and is not taken.
  int run = 0;
  int run_first = 0;
  for (int x = w - 1; x >= 0; --x) {
    if (bottom[static_cast<std::size_t>(x)] != 0) {
      if (run == 0) run_first = x;
      ++run;
      continue;
    }
    if (run >= kMinMarkColumns && run_first < w - 1 && table.count() < kMaxMarks) {
      table.marks.push_back({x + 1, run_first + 1, 0, 0});
    }
    run = 0;
  }

  for (TimingMark& mark : table.marks) {
    // The most frequent bottom over left..right, the column right of the mark included (as in
    // the timing strip, so that a straight mark gets the same bottom from both).
    std::array<int, kBottomValues> counts{};
    for (int x = mark.left; x <= std::min(mark.right, w - 1); ++x) {
      ++counts[static_cast<std::size_t>(bottom[static_cast<std::size_t>(x)])];
    }
    mark.bottom = static_cast<int>(std::max_element(counts.begin(), counts.end()) - counts.begin());
    mark.baseline = mark.bottom;
  }
  return table;
}

PageGeometry MeasurePageGeometry(const MarkTable& marks, int width) {
  PageGeometry g;
  if (marks.count() != kExpectedMarks) {
    g.problem = MarkCountProblem(marks.count());
    return g;
  }
  // Mark k's centre column and its mean bottom (a turned mark's bottom slopes across it).
  std::vector<double> index, x, y;
  for (int k = 1; k <= kExpectedMarks; ++k) {
    const TimingMark& mark = marks.mark(k);
    double sum = 0;
    int n = 0;
    for (int c = mark.left; c < mark.right; ++c) {
      const auto i = static_cast<std::size_t>(c);
      if (i < marks.column_bottom.size() && marks.column_bottom[i] > 0) sum += marks.column_bottom[i], ++n;
    }
    index.push_back(k - 1);
    x.push_back((mark.left + mark.right - 1) / 2.0);
    y.push_back(n > 0 ? sum / n : mark.bottom);
  }
  const Line along = FitLine(index, x);  // x of mark k: decreasing, marks are numbered from the right
  const Line row = FitLine(x, y);         // the bottoms against x: the row's slope
  const double pitch = -along.b * std::sqrt(1 + row.b * row.b);
  g.measured = true;
  g.skew = -std::atan(row.b) * 180 / std::numbers::pi;
  g.scale_x = g.scale_y = pitch / kMarkPitch;
  g.row_cos = 1 / std::sqrt(1 + row.b * row.b);
  g.row_sin = row.b * g.row_cos;
  g.centre_x0 = along.a;
  g.centre_dx = along.b;
  g.bottom_y0 = row.a + row.b * along.a;
  g.bottom_dy = row.b * along.b;
  g.offset_x = along.a + 0.5 - (width - kMark1FromRight);
  g.offset_y = g.bottom_y0 - kMarkBaseline;

  double spacing_error = 0, line_error = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    spacing_error = std::max(spacing_error, std::abs(x[i] - (along.a + along.b * index[i])));
    line_error = std::max(line_error, std::abs(y[i] - (row.a + row.b * x[i])));
  }
  // Judged on the texts shown, so that a page is never refused for a turn it is told it has
  // within the limit.
  const double shown_skew = std::round(std::abs(g.skew) * 10) / 10;
  const double shown_scale = std::round(g.scale_x * 1000) / 10;
  if (!(pitch > 0) || spacing_error > kMaxSpacingError * pitch) {
    g.problem = "타이밍 마크 간격이 고르지 않음 (마크 사이의 낙서나 찢김 확인)";
  } else if (line_error > kMaxLineError) {
    g.problem = "타이밍 마크가 한 줄로 놓여 있지 않음 (용지 구겨짐 확인)";
  } else {
    g.regular = true;
  }
  if (!g.regular) return g;
  if (shown_skew > kMaxSkew) {
    g.problem = Format("기울어짐 %.1f°", shown_skew) + Format(" (%.1f°까지 읽음, 용지를 바로 놓고 다시 스캔)", kMaxSkew);
  } else if (shown_scale < kMinScale * 100 || shown_scale > kMaxScale * 100) {
    g.problem = Format("크기 %.1f%%", shown_scale) +
                Format(" (%.0f", kMinScale * 100) + Format("~%.0f%%만 읽음, 스캔 해상도 확인)", kMaxScale * 100);
  }
  return g;
}

bool IsStraight(const PageGeometry& g) {
  return g.measured && g.problem.empty() && std::abs(g.skew) < kStraightSkew &&
         std::abs(g.scale_x - 1) < kStraightScale && std::abs(g.scale_y - 1) < kStraightScale;
}

CellGrid BuildMeasuredGrid(MarkTable& marks, const PageGeometry& page, const GridGeometry& geometry) {
  CellGrid grid;
  grid.columns.resize(marks.marks.size());
  constexpr double kHalfCell = (kCellHeight - 1) / 2.0;
  for (std::size_t i = 0; i < marks.marks.size(); ++i) {
    TimingMark& mark = marks.marks[i];
    const double k = static_cast<double>(i);
    // The middle of the mark's columns as a straight page's cells have it: (left + right) / 2.
    const double cx = page.centre_x0 + page.centre_dx * k + 0.5;
    const double by = page.bottom_y0 + page.bottom_dy * k;
    mark.baseline = static_cast<int>(std::floor(by + 0.5));
    const int width = mark.right - mark.left;
    auto& column = grid.columns[i];
    column.fill(Cell());
    for (Cell& cell : column) {
      cell.left = mark.left;
      cell.right = mark.right;
    }
    column[0].top = mark.baseline - 8;
    column[0].bottom = mark.baseline;
    for (int r = 1; r <= kCellRows; ++r) {
      // The cell's middle, this far below the baseline along the page's own vertical.
      const double down = (CellRowOffset(geometry, r) + kHalfCell) * page.scale_y;
      const double x = cx - page.row_sin * down;
      const double y = by + page.row_cos * down;
      Cell& cell = column[static_cast<std::size_t>(r)];
      cell.top = static_cast<int>(std::floor(y - kHalfCell + 0.5));
      cell.bottom = cell.top + kCellHeight - 1;
      cell.left = static_cast<int>(std::floor(x - width / 2.0 + 0.5));
      cell.right = cell.left + width;
    }
  }
  return grid;
}

bool CellsInside(const CellGrid& grid, int width, int height) {
  for (const auto& column : grid.columns) {
    for (int r = 1; r <= kCellRows; ++r) {
      const Cell& c = column[static_cast<std::size_t>(r)];
      if (c.left < 0 || c.right >= width || c.top < 0 || c.bottom >= height) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace dapan::recognition
