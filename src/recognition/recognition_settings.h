#pragma once
// The recognition settings of the reading window, as the texts its fields hold, and the numbers
// sampling and the cell grid take from them.
#include <string>

#include "base/settings_file.h"
#include "recognition/cell_grid.h"

namespace dapan::recognition {

inline constexpr int kSensitivityLevels = 10;
inline constexpr int kDefaultSensitivity = 6;  // level 10, threshold 175

struct RecognitionSettings {
  int sensitivity_index = kDefaultSensitivity;  // 0..9 stand for levels 4..13
  std::string min_dark = "6";                   // dark pixels that make a cell marked
  std::string add_width = "3";                  // margin added left and right of every cell
  std::string add_height = "1";                 // margin added above and below
  std::string row_pitch = "18.01";
  std::string row_start = "26";
};

// The saved values (an index outside 0..9 gives 6); missing keys give the defaults above.
RecognitionSettings ReadRecognitionSettings(const SettingsFile& settings);

struct SamplingParams {
  int add_width = 3;    // a margin above 10 is ignored (0); negative margins narrow the cell
  int add_height = 1;
  int threshold = 175;  // a pixel is dark when blue, green and red are all below this
  int min_dark = 6;     // a cell with at least this many dark pixels is marked
};

// Threshold of a sensitivity item: 16 × (index + 4) + 15.
int ThresholdForSensitivity(int index);

SamplingParams MakeSamplingParams(const RecognitionSettings& settings);

// Pitch as a decimal ("18.01"; a text that is not a number gives 0), start as an integer.
GridGeometry MakeGridGeometry(const RecognitionSettings& settings);

// A decimal text: optional blanks and sign, digits with an optional '.' fraction; anything
// else after it is ignored, and a text without digits gives 0.
double ParseDecimal(const std::string& text);

}  // namespace dapan::recognition
