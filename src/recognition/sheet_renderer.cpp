/*
 * Draws a synthetic scanner image of an answer sheet, together with the result recognition should
 * read from it. RenderSheet paints onto a Canvas at scanner size in a fixed order: the drop-out
 * form, the timing strip, smudges, the content's marks, then the faint marks. Place, BoxBlur and
 * AddNoise then turn, shift, scale and degrade the whole page. One Random seeded from options.seed
 * feeds the smudges, the "*" choices, the mark shapes and textures, and the noise, in that order,
 * so a seed fixes every pixel. Changing any earlier step (a smudge count, a "*" field) moves every
 * later draw. MarkLeft, CellX and CellY turn the (mark, row) addresses used by PrintedCells,
 * MarkedCells and FaintMark into pixel positions.
 */
#include "recognition/sheet_renderer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "base/sheet_record.h"

namespace dapan::recognition {
namespace {

// ---- Where things are printed, in scanner pixels (twice the analysis image) ----------------
// Timing mark k (1 = rightmost) covers columns [MarkLeft(k), MarkLeft(k) + 20) and rows
// [34, 62): halved, a 10-column mark with its bottom on analysis row 30. Cell row r hangs
// from that bottom exactly as the default pitch (18.01) and start offset (26) expect.
constexpr int kMarkWidth = 20;
// Marks are 52 px apart, so a 32 px gap separates neighbours. All 29 span 52 × 28 + 20 = 1476 px.
constexpr int kMarkPitch = 52;
constexpr int kMarkTop = 34;
constexpr int kMarkBottom = 62;  // exclusive
constexpr double kBubbleRx = 12;
constexpr double kBubbleRy = 9;

// Mark 1 sits 100 px from the right edge, and each higher mark is one pitch further left. With
// width 1600, mark 1 starts at 1500 and mark 29 at 44. k = 0 gives 1552, the slot right of mark 1
// that the extra mark and the form's right frame use.
int MarkLeft(int width, int k) { return width - 100 - kMarkPitch * (k - 1); }
double CellX(int width, int k) { return MarkLeft(width, k) + 11.0; }
// Row 1 centres at y = 90 and rows advance by 36.02 px, so row 45 lies at 1674.88.
double CellY(int r) { return 90.0 + 36.02 * (r - 1); }

// Addresses one bubble by timing mark column and grid row. MarkedCells leaves label at −1 because
// only the printed outline gets a digit.
struct CellRef {
  int mark = 0;
  int row = 0;
  int label = -1;  // digit printed inside the bubble, -1 for none
};

// ---- Colours (blue, green, red) -------------------------------------------------------------
using Bgr = std::array<double, 3>;
constexpr Bgr kDropOut{160, 150, 245};  // pink: light at every sensitivity, even in the strip
constexpr Bgr kTimingBlack{20, 20, 20};
constexpr Bgr kGraphite{40, 38, 36};
constexpr Bgr kBlackInk{25, 25, 30};
constexpr Bgr kBlueInk{200, 110, 50};  // blue channel 200: light below level 12, dark at 12 and 13

// A small 5 × 7 font for the labels in the bubbles.
constexpr std::array<std::array<std::uint8_t, 7>, 10> kDigitFont{{
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E},  // 0
    {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},  // 1
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F},  // 2
    {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},  // 3
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02},  // 4
    {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},  // 5
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E},  // 6
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},  // 7
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E},  // 8
    {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},  // 9
}};

// Deterministic per seed, so the same options always render the same image.
class Random {
 public:
  explicit Random(std::uint32_t seed) : engine_(seed) {}
  // Uniform in [0, 1); built from the engine's raw output, so every platform draws alike.
  double Next() { return engine_() / 4294967296.0; }
  // Truncates Next() × n, giving 0..n−1. Below(1) is always 0, and n must be positive to mean
  // anything.
  int Below(int n) { return static_cast<int>(Next() * n); }

 private:
  std::mt19937 engine_;
};

// Owns a 3-byte-per-pixel image, with channel order as the colour constants give it: blue, green,
// red.
class Canvas {
 public:
  Canvas(int width, int height) : image_(width, height) {}
  Image& image() { return image_; }

  // Mixes colour into pixel (x, y) with weight a.
  void Blend(int x, int y, const Bgr& colour, double a) {
    // Pixels outside the image are dropped here, so every shape may reach past the page edges
    // without its own clipping.
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height() || a <= 0) return;
    a = std::min(a, 1.0);
    std::uint8_t* p = image_.Row(y) + 3 * x;
    // A linear mix rounded per channel. For example, paper 255 under timing black 20 at weight 0.5
    // gives lround(137.5) = 138.
    for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(std::lround(p[c] * (1 - a) + colour[c] * a));
  }

  // Half-open on both axes, opaque. Clipping comes from Blend.
  void FillRect(int x0, int y0, int x1, int y1, const Bgr& colour) {
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) Blend(x, y, colour, 1);
    }
  }

  // Calls paint(x, y, coverage, u, v) for the pixels of an ellipse, where (u, v) is the pixel
  // centre relative to the ellipse in units of its radii.
  template <typename Paint>
  void Ellipse(double cx, double cy, double rx, double ry, double pad, Paint paint) {
    // The box is padded by pad pixels on each side, and paint is called for every pixel in it,
    // including those outside the ellipse. Callers decide coverage from d, which is 1 on the
    // outline.
    const int x0 = static_cast<int>(std::floor(cx - rx - pad)), x1 = static_cast<int>(std::ceil(cx + rx + pad));
    const int y0 = static_cast<int>(std::floor(cy - ry - pad)), y1 = static_cast<int>(std::ceil(cy + ry + pad));
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        const double u = (x + 0.5 - cx) / rx, v = (y + 0.5 - cy) / ry;
        const double d = std::sqrt(u * u + v * v);
        paint(x, y, d, u, v);
      }
    }
  }

  void Ring(double cx, double cy, double rx, double ry, double thickness, const Bgr& colour) {
    // Uses the smaller radius to turn the normalised distance into pixels, which is only
    // approximate where rx ≠ ry.
    const double r = std::min(rx, ry);
    Ellipse(cx, cy, rx, ry, thickness, [&](int x, int y, double d, double, double) {
      const double distance = std::abs(d - 1) * r;  // approximately in pixels
      // Full coverage within thickness/2 − 0.5 px of the outline, fading to none at thickness/2 +
      // 0.5. With thickness 1.6 that means solid up to 0.3 px away and clear beyond 1.3 px.
      Blend(x, y, colour, std::clamp(thickness / 2 + 0.5 - distance, 0.0, 1.0));
    });
  }

  // Centres a 5 × 7 glyph on (cx, cy), drawing each set bit as a scale × scale square. The 0x10
  // bit is the leftmost column.
  void Digit(int digit, double cx, double cy, int scale, const Bgr& colour) {
    const int left = static_cast<int>(std::lround(cx - 2.5 * scale));
    const int top = static_cast<int>(std::lround(cy - 3.5 * scale));
    for (int row = 0; row < 7; ++row) {
      for (int col = 0; col < 5; ++col) {
        if (!(kDigitFont[static_cast<std::size_t>(digit)][static_cast<std::size_t>(row)] & (0x10 >> col))) continue;
        FillRect(left + col * scale, top + row * scale, left + (col + 1) * scale, top + (row + 1) * scale, colour);
      }
    }
  }

 private:
  Image image_;
};

// ---- Which cells a sheet's content marks ---------------------------------------------------
constexpr int kDigitRow = 26;

// Digits 0..9 occupy every other row, 26, 28, …, 44, with the digit as label.
void AddDigitCells(std::vector<CellRef>& cells, int mark) {
  for (int i = 0; i < 10; ++i) cells.push_back({mark, kDigitRow + 2 * i, i});
}

// Every bubble printed on the sheet.
std::vector<CellRef> PrintedCells() {
  std::vector<CellRef> cells;
  // Marks 29 down to 17 give 13 digit columns: two for HAKGWA, one for HAK and ten for SUHOM,
  // matching MarkedCells.
  for (int mark = 29; mark >= 17; --mark) AddDigitCells(cells, mark);  // HAKGWA, HAK, SUHOM
  // Labels 1, 2 and 4 are the bit weights MarkedCells uses for the UNGSI digit.
  for (int i = 0; i < 3; ++i) cells.push_back({28, 12 + i, 1 << i});  // UNGSI 1, 2, 4
  for (int i = 0; i < 3; ++i) cells.push_back({22, 12 + i, i + 1});   // CHUL
  for (int i = 0; i < 2; ++i) cells.push_back({28, 18 + i, i + 1});   // SEX
  for (int i = 0; i < 2; ++i) cells.push_back({16, 25 + i, i + 1});   // DONG1
  for (int i = 0; i < 2; ++i) cells.push_back({16, 42 + i, i + 1});   // DONG2
  for (int s = 1; s <= kSubjectCount; ++s) {
    for (int q = 1; q <= kQuestionCount; ++q) {
      for (int option = 1; option <= kOptionCount; ++option) cells.push_back({AnswerMark(s, option), AnswerRow(q), option});
    }
  }
  return cells;
}

// Cells of one single-choice field: value is a character of first..first + rows − 1, " " or "*".
void AddChoice(std::vector<CellRef>& marked, Random& random, char value, int mark, int first_row, int step,
               int rows, char first) {
  // A blank adds nothing and takes no random draw. Only "*" consumes the stream, two draws each.
  if (value == ' ') return;
  if (value == '*') {
    const int a = random.Below(rows);
    // The offset 1 + Below(rows − 1) lies in 1..rows − 1, so b never equals a. For example, with
    // rows 10, a = 9 and an offset of 1 give b = 0.
    const int b = (a + 1 + random.Below(rows - 1)) % rows;
    marked.push_back({mark, first_row + a * step});
    marked.push_back({mark, first_row + b * step});
    return;
  }
  // The choice's offset from first picks the row. For example, '7' with first '0' and step 2 gives
  // 26 + 14 = 40. Characters outside the range must already be rejected by SheetContentProblem.
  marked.push_back({mark, first_row + (value - first) * step});
}

// Returns the cells the content fills. Fields are visited in a fixed order so "*" draws come from
// the stream in the same sequence every time.
std::vector<CellRef> MarkedCells(const DecodedSheet& c, Random& random) {
  std::vector<CellRef> marked;
  AddChoice(marked, random, c.hakgwa[0], 29, kDigitRow, 2, 10, '0');
  AddChoice(marked, random, c.hakgwa[1], 28, kDigitRow, 2, 10, '0');
  AddChoice(marked, random, c.hak[0], 27, kDigitRow, 2, 10, '0');
  // SUHOM position d goes on mark 26 − d, so ten digits use marks 26 down to 17.
  for (std::size_t d = 0; d < c.suhom.size(); ++d) {
    AddChoice(marked, random, c.suhom[d], 26 - static_cast<int>(d), kDigitRow, 2, 10, '0');
  }
  // The UNGSI digit is a 3-bit mask over rows 12 to 14. For example, '5' = 0b101 marks rows 12 and
  // 14, and '0' marks none.
  const int ungsi = c.ungsi[0] - '0';
  for (int i = 0; i < 3; ++i) {
    if (ungsi & (1 << i)) marked.push_back({28, 12 + i});
  }
  AddChoice(marked, random, c.chul[0], 22, 12, 1, 3, '1');
  AddChoice(marked, random, c.sex[0], 28, 18, 1, 2, '1');
  AddChoice(marked, random, c.dong1[0], 16, 25, 1, 2, '1');
  AddChoice(marked, random, c.dong2[0], 16, 42, 1, 2, '1');
  for (int s = 1; s <= kSubjectCount; ++s) {
    for (int q = 1; q <= kQuestionCount; ++q) {
      // Bit option − 1 of the mask selects an option. A multi-option answer marks several bubbles
      // in one row.
      const int mask = MaskFromAnswer(c.answers[static_cast<std::size_t>(s - 1)][static_cast<std::size_t>(q - 1)]);
      for (int option = 1; option <= kOptionCount; ++option) {
        if (mask & (1 << (option - 1))) marked.push_back({AnswerMark(s, option), AnswerRow(q)});
      }
    }
  }
  return marked;
}

// ---- Drawing ----------------------------------------------------------------------------------
void DrawForm(Canvas& canvas, int width) {
  // Frames around the field groups and rules between answer blocks, in drop-out ink.
  const int top = 70, bottom = static_cast<int>(CellY(45) + 30);
  // Four vertical rules sit midway in the 32 px gaps: right of mark 1, then between marks 6 and 5,
  // 11 and 10, and 16 and 15. Together they split marks 1..15 into three five-option blocks.
  for (int s = 0; s <= 3; ++s) {
    const int x = MarkLeft(width, 5 * s) - 16;  // between mark 5s + 1 and 5s
    canvas.FillRect(x, top, x + 2, bottom, kDropOut);
  }
  // Horizontal rules join the outer verticals at the top (y 70) and at the bottom (CellY(45) + 30,
  // truncated to 1704).
  canvas.FillRect(MarkLeft(width, 15) - 16, top, MarkLeft(width, 0) - 16, top + 2, kDropOut);
  canvas.FillRect(MarkLeft(width, 15) - 16, bottom, MarkLeft(width, 0) - 16, bottom + 2, kDropOut);
  // Question numbers beside each answer block.
  for (int s = 1; s <= kSubjectCount; ++s) {
    for (int q = 1; q <= kQuestionCount; ++q) {
      // At scale 1 a glyph is 5 px wide, so a two-digit number puts its tens digit 6 px further
      // left.
      const double x = MarkLeft(width, AnswerMark(s, 1)) - 4.5;  // in the gap left of option 1
      if (q >= 10) canvas.Digit(q / 10, x - 6, CellY(AnswerRow(q)), 1, kDropOut);
      canvas.Digit(q % 10, x, CellY(AnswerRow(q)), 1, kDropOut);
    }
  }
  for (const CellRef& cell : PrintedCells()) {
    const double cx = CellX(width, cell.mark), cy = CellY(cell.row);
    canvas.Ring(cx, cy, kBubbleRx, kBubbleRy, 1.6, kDropOut);
    // Printed cells with label −1 get an outline only.
    if (cell.label >= 0 && cell.label <= 9) canvas.Digit(cell.label, cx, cy, 2, kDropOut);
  }
}

void DrawTimingMarks(Canvas& canvas, int width, const RenderOptions& options) {
  // k = 0 is the extra mark right of mark 1, drawn only when requested.
  for (int k = options.extra_mark ? 0 : 1; k <= 29; ++k) {
    // The k ≥ 1 test keeps missing_mark 0 from removing the extra mark. Values outside 1..29
    // remove nothing.
    if (k >= 1 && k == options.missing_mark) continue;
    canvas.FillRect(MarkLeft(width, k), kMarkTop, MarkLeft(width, k) + kMarkWidth, kMarkBottom, kTimingBlack);
  }
}

void DrawMark(Canvas& canvas, Random& random, double cx, double cy, const RenderOptions& options) {
  Bgr colour = kGraphite;
  double opacity = std::clamp(options.darkness, 0.0, 1.0);
  // Pen inks ignore darkness: black is drawn at a fixed 0.97 and blue fully opaque.
  if (options.ink == Ink::kBlack) colour = kBlackInk, opacity = 0.97;
  if (options.ink == Ink::kBlue) colour = kBlueInk, opacity = 1.0;
  // A partial fill covers one side of the bubble, cut by a line at a random angle.
  const bool partial = random.Next() < options.partial;
  // The keep draw happens only for partial marks, so the partial share changes how far every later
  // draw in the stream lands.
  const double keep = partial ? 0.45 + 0.3 * random.Next() : 1.0;
  const double angle = random.Next() * 2 * std::numbers::pi;
  // Maps keep from 0..1 onto a cut along the line from −1 to 1. This is a share of the diameter
  // rather than of the area: keep 0.45..0.75 gives limits −0.1..0.5.
  const double limit = 2 * keep - 1;
  // Hand-drawn: slightly off centre and a little larger than the bubble.
  cx += (random.Next() - 0.5) * 3;
  cy += (random.Next() - 0.5) * 2;
  const double rx = kBubbleRx + 1 + random.Next(), ry = kBubbleRy + 1 + random.Next();
  const bool textured = options.ink == Ink::kPencil;
  canvas.Ellipse(cx, cy, rx, ry, 1, [&](int x, int y, double d, double u, double v) {
    if (partial && u * std::cos(angle) + v * std::sin(angle) > limit) return;
    // Anti-aliased edge: 0.5 on the outline, full half a pixel inside, gone half a pixel outside.
    // The smaller radius sets the pixel scale.
    const double edge = std::clamp((1 - d) * std::min(rx, ry) + 0.5, 0.0, 1.0);
    // Pencil grain takes one draw per pixel in the padded box, so the mark's size decides how much
    // of the stream it uses.
    const double grain = textured ? 0.8 + 0.2 * random.Next() : 1.0;
    canvas.Blend(x, y, colour, edge * opacity * grain);
  });
}

// The line u·cos + v·sin = t that leaves `share` of the unit disc on its lower side (the
// disc's area beyond t is (acos t − t √(1 − t²)) / π).
double CutForShare(double share) {
  // Bisection on t in [−1, 1]: the area below the line grows with t, so a shortfall raises lo.
  // Forty halvings narrow the bracket to about 2 × 10⁻¹². For example, share 0.5 converges to t =
  // 0, and share 0 or 1 to −1 or 1.
  double lo = -1, hi = 1;
  for (int i = 0; i < 40; ++i) {
    const double t = (lo + hi) / 2;
    const double beyond = (std::acos(t) - t * std::sqrt(1 - t * t)) / std::numbers::pi;
    (1 - beyond < share ? lo : hi) = t;
  }
  return (lo + hi) / 2;
}

void DrawFaint(Canvas& canvas, Random& random, double cx, double cy, const FaintMark& faint,
               const RenderOptions& options) {
  const double amount = std::clamp(faint.amount, 0.0, 1.0);
  const double pencil = std::clamp(options.darkness, 0.0, 1.0);
  // Light marks take their opacity from amount. Partial and erased marks keep the pencil's
  // darkness and lose graphite by area or by streaks instead.
  const double opacity = faint.style == Faint::kLight ? amount : pencil;
  const double cut = faint.style == Faint::kPartial ? CutForShare(amount) : 1.0;
  // Every random value below is drawn whatever the style, so each faint mark takes the same number
  // of leading draws.
  const double angle = random.Next() * 2 * std::numbers::pi;
  // Eraser strokes: the graphite left varies in bands across the bubble, `amount` on average.
  const double stroke = random.Next() * std::numbers::pi;
  const double phase = random.Next() * 2 * std::numbers::pi;
  cx += (random.Next() - 0.5) * 3;
  cy += (random.Next() - 0.5) * 2;
  const double rx = kBubbleRx + 1 + random.Next(), ry = kBubbleRy + 1 + random.Next();
  canvas.Ellipse(cx, cy, rx, ry, 1, [&](int x, int y, double d, double u, double v) {
    if (u * std::cos(angle) + v * std::sin(angle) > cut) return;
    const double edge = std::clamp((1 - d) * std::min(rx, ry) + 0.5, 0.0, 1.0);
    double a = edge * opacity * (0.8 + 0.2 * random.Next());
    if (faint.style == Faint::kErased) {
      const double band = 0.5 + 0.5 * std::sin(3 * (u * std::cos(stroke) + v * std::sin(stroke)) + phase);
      // band averages 0.5 over the bubble, making the factor 0.4..1.6 times amount with a mean of
      // amount. For example, amount 0.3 leaves 0.12..0.48 of full coverage.
      a *= amount * (0.4 + 1.2 * band);
    }
    canvas.Blend(x, y, kGraphite, a);
  });
}

// Draws come from the main stream before any mark is drawn, so the smudge count changes the
// texture of every mark after it.
void DrawSmudges(Canvas& canvas, Random& random, int width, int height, int count) {
  const std::vector<CellRef> cells = PrintedCells();
  for (int i = 0; i < count; ++i) {
    if (i % 2 == 0) {  // a grey smear of the hand across the sheet
      // Smear centres stay at least 60 px from the sides and between 140 and height − 60 px
      // vertically.
      const double cx = 60 + random.Next() * (width - 120), cy = 140 + random.Next() * (height - 200);
      const double rx = 20 + random.Next() * 40, ry = 8 + random.Next() * 20;
      const double shade = 225 + random.Next() * 10;
      canvas.Ellipse(cx, cy, rx, ry, 0, [&](int x, int y, double d, double, double) {
        // Weight falls from 0.5 at the centre to 0 at the rim.
        if (d < 1) canvas.Blend(x, y, {shade, shade, shade}, 0.5 * (1 - d * d));
      });
    } else {  // what an eraser leaves of a mark that was changed
      // Residue lands exactly on a printed bubble's centre, whether or not the content fills it.
      const CellRef& cell = cells[static_cast<std::size_t>(random.Below(static_cast<int>(cells.size())))];
      canvas.Ellipse(CellX(width, cell.mark), CellY(cell.row), kBubbleRx, kBubbleRy, 0,
                     [&](int x, int y, double d, double, double) {
                       if (d < 1) canvas.Blend(x, y, {215, 215, 215}, 0.4);
                     });
    }
  }
}

// The page as fed: turned, rotated about its centre and shifted; paper outside the sheet. A
// scale other than 1 scans it all at another resolution: from the top left corner, and the
// image grows or shrinks with it.
Image Place(const Image& sheet, const RenderOptions& options) {
  const double angle = options.rotation * std::numbers::pi / 180;
  // A scale of zero or below is treated as 1.
  const double scale = options.scale > 0 ? options.scale : 1;
  // With nothing to do, the sheet is returned unchanged, skipping the resampling blur.
  if (angle == 0 && options.shift_x == 0 && options.shift_y == 0 && !options.upside_down && scale == 1) return sheet;
  const int w = sheet.width(), h = sheet.height();
  // The output grows with the scale: 1600 px at 1.02 gives 1632 px, and it never shrinks below 1
  // px.
  const int out_w = std::max(1, static_cast<int>(std::lround(w * scale)));
  const int out_h = std::max(1, static_cast<int>(std::lround(h * scale)));
  Image out(out_w, out_h);
  const double c = std::cos(angle), s = std::sin(angle);
  const double cx = w / 2.0, cy = h / 2.0;
  for (int y = 0; y < out_h; ++y) {
    std::uint8_t* o = out.Row(y);
    for (int x = 0; x < out_w; ++x, o += 3) {
      // Works backwards from each output pixel centre. Undoing scale, then shift, then centring
      // means a positive shift moves the content right or down by that many pixels.
      double px = (x + 0.5) / scale - options.shift_x - cx, py = (y + 0.5) / scale - options.shift_y - cy;
      // Negating both offsets about the centre is a 180° turn.
      if (options.upside_down) px = -px, py = -py;
      // Inverse rotation (counter-clockwise on screen, where y points down).
      const double sx = c * px - s * py + cx - 0.5, sy = s * px + c * py + cy - 0.5;
      const int x0 = static_cast<int>(std::floor(sx)), y0 = static_cast<int>(std::floor(sy));
      const double fx = sx - x0, fy = sy - y0;
      for (int ch = 0; ch < 3; ++ch) {
        auto at = [&](int xx, int yy) -> double {
          // Samples off the sheet read as white paper.
          if (xx < 0 || yy < 0 || xx >= w || yy >= h) return 255;
          return sheet.Row(yy)[3 * xx + ch];
        };
        const double top = at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx;
        const double bottom = at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx;
        o[ch] = static_cast<std::uint8_t>(std::lround(top * (1 - fy) + bottom * fy));
      }
    }
  }
  return out;
}

// Separable box blur: each channel is blurred along rows, then along columns, with edge pixels
// repeated. Radius 0 or less leaves the image as it is.
void BoxBlur(Image& image, int radius) {
  if (radius <= 0) return;
  const int w = image.width(), h = image.height();
  std::vector<int> line;
  auto blur_line = [&](auto get, auto set, int n) {
    // The line is copied first because set overwrites pixels that later window positions still
    // read.
    line.assign(static_cast<std::size_t>(n), 0);
    for (int i = 0; i < n; ++i) line[static_cast<std::size_t>(i)] = get(i);
    int sum = 0;
    // Seeds the window sum for position 0, counting the first pixel radius + 1 times.
    for (int i = -radius; i <= radius; ++i) sum += line[static_cast<std::size_t>(std::clamp(i, 0, n - 1))];
    for (int i = 0; i < n; ++i) {
      set(i, (sum + radius) / (2 * radius + 1));
      // Slides the window one step: it adds the pixel entering on the right and drops the one
      // leaving on the left, both clamped to the line's ends.
      sum += line[static_cast<std::size_t>(std::min(i + radius + 1, n - 1))] -
             line[static_cast<std::size_t>(std::max(i - radius, 0))];
    }
  };
  for (int ch = 0; ch < 3; ++ch) {
    for (int y = 0; y < h; ++y) {
      std::uint8_t* row = image.Row(y);
      blur_line([&](int x) { return row[3 * x + ch]; },
                [&](int x, int v) { row[3 * x + ch] = static_cast<std::uint8_t>(v); }, w);
    }
    for (int x = 0; x < w; ++x) {
      blur_line([&](int y) { return image.Row(y)[3 * x + ch]; },
                [&](int y, int v) { image.Row(y)[3 * x + ch] = static_cast<std::uint8_t>(v); }, h);
    }
  }
}

void AddNoise(Image& image, Random& random, double amplitude) {
  if (amplitude <= 0) return;
  for (int y = 0; y < image.height(); ++y) {
    std::uint8_t* p = image.Row(y);
    for (int x = 0; x < image.width(); ++x, p += 3) {
      // The sum of two uniforms is triangular on [−amplitude, amplitude]. It is shared by all
      // three channels, so the grain is mostly grey.
      const double shared = (random.Next() + random.Next() - 1) * amplitude;
      for (int ch = 0; ch < 3; ++ch) {
        // A smaller per-channel part, ±0.15 × amplitude, adds slight colour noise. Each pixel
        // consumes four draws.
        const double v = p[ch] + shared + (random.Next() - 0.5) * amplitude * 0.3;
        p[ch] = static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
      }
    }
  }
}

// Empty text passes, so a blank answer or an empty SUHOM is accepted.
bool AllOf(const std::string& text, std::string_view allowed) {
  return std::all_of(text.begin(), text.end(), [&](char c) { return allowed.find(c) != std::string_view::npos; });
}

}  // namespace

// Stops at the first failing field and returns its message.
std::string SheetContentProblem(const DecodedSheet& c) {
  constexpr std::string_view kDigitChoice = "0123456789 *";
  if (c.hakgwa.size() != 2 || !AllOf(c.hakgwa, kDigitChoice)) return "HAKGWA: two of 0-9, blank or *";
  if (c.hak.size() != 1 || !AllOf(c.hak, kDigitChoice)) return "HAK: one of 0-9, blank or *";
  if (c.suhom.size() > 10 || !AllOf(c.suhom, kDigitChoice)) return "SUHOM: up to 10 of 0-9, blank or *";
  if (c.ungsi.size() != 1 || !AllOf(c.ungsi, "01234567")) return "UNGSI: one digit 0-7";
  if (c.chul.size() != 1 || !AllOf(c.chul, "123 *")) return "CHUL: 1-3, blank or *";
  for (const auto* field : {&c.sex, &c.dong1, &c.dong2}) {
    if (field->size() != 1 || !AllOf(*field, "12 *")) return "SEX, DONG1, DONG2: 1, 2, blank or *";
  }
  for (const SubjectAnswers& subject : c.answers) {
    for (const std::string& answer : subject) {
      if (!AllOf(answer, "12345")) return "answers: digits 1-5";
    }
  }
  return {};
}

std::optional<FaintMark> ParseFaintMark(std::string_view text) {
  // Splits at the colons: style, mark, row, amount.
  std::string_view parts[4];
  for (int i = 0; i < 4; ++i) {
    // The first three parts end at a colon. The fourth takes the rest, so any extra colon lands in
    // the amount and fails the whole-number check.
    const std::size_t colon = i < 3 ? text.find(':') : text.size();
    if (colon == std::string_view::npos) return std::nullopt;
    parts[i] = text.substr(0, colon);
    // After the last part, colon equals the size, and the min keeps remove_prefix within the view.
    text.remove_prefix(std::min(colon + 1, text.size()));
  }
  auto whole = [](std::string_view t, auto& value) {
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    // The whole text must parse, so "3x" or an empty part is refused. For example,
    // "erased:3:40:0.25" yields mark 3, row 40 and amount 0.25.
    return ec == std::errc() && end == t.data() + t.size();
  };
  FaintMark faint;
  if (parts[0] == "light") faint.style = Faint::kLight;
  else if (parts[0] == "partial") faint.style = Faint::kPartial;
  else if (parts[0] == "erased") faint.style = Faint::kErased;
  else return std::nullopt;
  if (!whole(parts[1], faint.mark) || !whole(parts[2], faint.row) || !whole(parts[3], faint.amount)) return std::nullopt;
  // The negated range test also refuses a NaN amount, which from_chars can produce from "nan".
  if (faint.mark < 1 || faint.mark > 29 || faint.row < 1 || faint.row > 45 || !(faint.amount >= 0 && faint.amount <= 1)) {
    return std::nullopt;
  }
  return faint;
}

DecodedSheet RandomSheetContent(std::uint32_t seed) {
  Random random(seed * 2654435761u + 12345u);
  auto digit = [&] { return static_cast<char>('0' + random.Below(10)); };
  DecodedSheet c;
  const int department = 1 + random.Below(20);
  // Two digits with a leading zero: department 7 becomes "07", and the range is 01..20.
  c.hakgwa = {static_cast<char>('0' + department / 10), static_cast<char>('0' + department % 10)};
  c.hak = std::string(1, static_cast<char>('1' + random.Below(4)));
  const int digits = 7 + random.Below(4);
  c.suhom.clear();
  for (int i = 0; i < digits; ++i) c.suhom += digit();
  // UNGSI comes out as '1'..'7' here, never '0'.
  c.ungsi = std::string(1, static_cast<char>('1' + random.Below(7)));
  c.chul = std::string(1, static_cast<char>('1' + random.Below(3)));
  c.sex = std::string(1, static_cast<char>('1' + random.Below(2)));
  c.dong1 = std::string(1, " 12"[random.Below(3)]);
  c.dong2 = std::string(1, " 12"[random.Below(3)]);
  for (SubjectAnswers& subject : c.answers) {
    for (std::string& answer : subject) {
      const double roll = random.Next();
      // The single option is drawn before the roll is tested, so every answer takes at least two
      // draws.
      int mask = 1 << random.Below(5);
      // About 7% of answers are blank and 8% get a second option. That option may repeat the
      // first, leaving a single answer.
      if (roll < 0.07) mask = 0;
      else if (roll < 0.15) mask |= 1 << random.Below(5);
      answer = AnswerFromMask(mask);
    }
  }
  return c;
}

RenderedSheet RenderSheet(const DecodedSheet& content, const RenderOptions& options) {
  RenderedSheet result;
  Random random(options.seed);
  // Sizes below 64 px are raised to 64.
  const int width = std::max(options.width, 64), height = std::max(options.height, 64);
  Canvas canvas(width, height);
  DrawForm(canvas, width);
  DrawTimingMarks(canvas, width, options);
  DrawSmudges(canvas, random, width, height, options.smudges);
  auto is_faint = [&](const CellRef& cell) {
    return std::any_of(options.faint.begin(), options.faint.end(),
                       [&](const FaintMark& f) { return f.mark == cell.mark && f.row == cell.row; });
  };
  for (const CellRef& cell : MarkedCells(content, random)) {
    // A faint entry replaces the content's mark on its cell, whether the content fills that cell
    // or not.
    if (!is_faint(cell)) DrawMark(canvas, random, CellX(width, cell.mark), CellY(cell.row), options);
  }
  // A random stream of their own: adding faint marks leaves every other mark as it was.
  Random faint_random(options.seed ^ 0x5bd1e995u);
  for (const FaintMark& faint : options.faint) {
    // Faint marks are drawn even on cells the content leaves blank.
    DrawFaint(canvas, faint_random, CellX(width, faint.mark), CellY(faint.row), faint, options);
    result.faint_cells.push_back({faint.mark, faint.row, -1});
  }
  // Reading order: top to bottom, and within a row from the left (the higher mark number).
  std::sort(result.faint_cells.begin(), result.faint_cells.end(),
            [](const DoubtfulCell& a, const DoubtfulCell& b) { return a.row != b.row ? a.row < b.row : a.mark > b.mark; });
  // Sorting puts repeated entries for one cell next to each other so unique can drop them. For
  // example, entries at (mark 3, row 40) and (mark 5, row 40) come out mark 5 first.
  result.faint_cells.erase(std::unique(result.faint_cells.begin(), result.faint_cells.end()), result.faint_cells.end());
  // Geometry is applied before blur and noise, so those act on the placed page at its final size.
  result.page = Place(canvas.image(), options);
  BoxBlur(result.page, options.blur);
  AddNoise(result.page, random, options.noise);

  // An upside-down page puts its marks at the bottom, so none are expected. Otherwise the count is
  // 29, plus one for the extra mark, minus one for a valid missing mark; both together give 29.
  result.marks = options.upside_down ? 0 : 29 + (options.extra_mark ? 1 : 0) -
                                               (options.missing_mark >= 1 && options.missing_mark <= 29 ? 1 : 0);
  result.truth = content;
  std::string& suhom = result.truth.suhom;
  suhom.erase(suhom.find_last_not_of(' ') + 1);  // npos + 1 == 0: all blank
  // City, name and image are not drawn, so the truth fixes them to what a plain rendered page
  // carries.
  result.truth.city = " ";
  result.truth.name.clear();
  result.truth.image1.clear();
  for (SubjectAnswers& subject : result.truth.answers) {
    // Round-tripping through the mask rewrites each answer in decoding's form; for example, a
    // written "31" becomes "13".
    for (std::string& answer : subject) answer = AnswerFromMask(MaskFromAnswer(answer));
  }
  return result;
}

}  // namespace dapan::recognition
