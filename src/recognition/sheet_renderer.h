#pragma once
// Draws answer sheets as a scanner would deliver them: the demo workspace's sheets and the test
// samples. The sheet is laid out so that recognition with the default settings reads it: 29
// black timing marks along the top, bubbles below them at the default row pitch and start
// offset, bubble outlines and labels in a light drop-out colour, marks in pencil or ink.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "recognition/decoded_sheet.h"
#include "recognition/doubtful_cells.h"
#include "recognition/image.h"

namespace dapan::recognition {

enum class Ink : std::uint8_t {
  kPencil,  // grey graphite, as dark as `darkness` says
  kBlack,   // black pen
  kBlue,    // blue ballpoint: light at the default sensitivity, dark at the highest
};

// Marks a pencil leaves that are neither clearly made nor clearly absent.
enum class Faint : std::uint8_t {
  kLight,    // pressed lightly: the whole bubble at darkness `amount` (0..1)
  kPartial,  // a tick or a stroke: `amount` (0..1) of the bubble filled at the pencil's darkness
  kErased,   // rubbed out: `amount` (0..1) of a full mark's graphite left, in eraser streaks
};

struct FaintMark {
  int mark = 0;  // 1..29 from the right
  int row = 0;   // 1..45
  Faint style = Faint::kLight;
  double amount = 0;
};

struct RenderOptions {
  std::uint32_t seed = 1;    // pencil texture, noise, smudges, partial fills, "*" choices
  int width = 1600;          // scanner pixels (the analysis image is half of it)
  int height = 1800;
  double rotation = 0;       // degrees, counter-clockwise, about the page centre
  double shift_x = 0;        // scanner pixels
  double shift_y = 0;
  double scale = 1;          // scanner resolution against the nominal one (1.02: 204 instead of
                             // 200 DPI): the whole page, its size included, grows with it
  double noise = 0;          // scanner noise: amplitude in grey levels (0..255)
  int blur = 0;              // box blur radius in scanner pixels
  double darkness = 0.85;    // pencil darkness, 0 (none) .. 1 (black)
  double partial = 0;        // share of marks that fill only part of their bubble, 0..1
  Ink ink = Ink::kPencil;
  int smudges = 0;           // light grey smears and erased-mark residue
  int missing_mark = 0;      // 1..29: that timing mark is not printed (0: all are)
  bool extra_mark = false;   // a 30th timing mark right of mark 1
  bool upside_down = false;  // fed the wrong way round: the marks end up at the bottom
  // Drawn on these cells instead of whatever the content puts there (the content's answer
  // stays the truth: it is what the examinee meant).
  std::vector<FaintMark> faint;
};

// The nominal scanner resolution the sheet is drawn at, for shifts given in millimetres.
inline constexpr double kRenderDpi = 200;

struct RenderedSheet {
  Image page;          // scanner resolution, 24-bit
  int marks = 29;      // timing marks recognition should find
  DecodedSheet truth;  // what it should read when it finds 29
  // The faint cells in reading order (rows from the top, marks from the left), with no count
  // (−1): the cells decoding should call doubtful.
  std::vector<DoubtfulCell> faint_cells;
};

// "light:M:R:A", "partial:M:R:A" or "erased:M:R:A" (mark M 1..29, row R 1..45, amount A 0..1);
// nullopt for anything else.
std::optional<FaintMark> ParseFaintMark(std::string_view text);

// Checks a sheet description: digits, " " (no mark) and "*" (two marks) in the single-choice
// fields, up to 10 student-number positions, UNGSI "0".."7", answers made of digits 1..5.
// Returns what is wrong, or empty.
std::string SheetContentProblem(const DecodedSheet& content);

// A plausible examinee's sheet, mostly single answers with a few blanks and double marks.
DecodedSheet RandomSheetContent(std::uint32_t seed);

// Draws the content. The truth is the content in the form decoding gives it (student number
// without trailing blanks, answers as ascending digits). The content must pass
// SheetContentProblem.
RenderedSheet RenderSheet(const DecodedSheet& content, const RenderOptions& options);

}  // namespace dapan::recognition
