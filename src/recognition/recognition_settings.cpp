/*
 * Turns the saved recognition settings into the numbers reading uses. ReadRecognitionSettings
 * loads the texts from the settings file; MakeSamplingParams and MakeGridGeometry later parse
 * those texts into sampling thresholds, margins and grid spacing. The integer fields are
 * normalised through ParseInt on load, while row pitch and row start are kept as read and parsed
 * only when the grid geometry is made.
 */
#include "recognition/recognition_settings.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "base/text.h"

namespace dapan::recognition {
namespace {

int Margin(const std::string& text) {
  const int value = ParseInt(text);
  // A margin above 10 falls back to 0; any value up to 10, negatives included, passes through
  // unchanged.
  return value <= 10 ? value : 0;
}

}  // namespace

RecognitionSettings ReadRecognitionSettings(const SettingsFile& file) {
  namespace k = settings;
  RecognitionSettings s;
  const int index = ParseInt(file.ReadSetting(k::kSensitivity, k::kSensitivityDefault));
  // An index out of range falls back to the default rather than being clamped, so 12 gives 6, not
  // 9.
  s.sensitivity_index = index >= 0 && index < kSensitivityLevels ? index : kDefaultSensitivity;
  // Parsed and printed again, so the field keeps only the integer ParseInt reads from the saved
  // text.
  s.min_dark = std::to_string(ParseInt(file.ReadSetting(k::kMinDarkCount, k::kMinDarkCountDefault)));
  s.add_width = std::to_string(ParseInt(file.ReadSetting(k::kAddWidth, k::kAddWidthDefault)));
  s.add_height = std::to_string(ParseInt(file.ReadSetting(k::kAddHeight, k::kAddHeightDefault)));
  s.row_pitch = file.ReadSetting(k::kRowPitch, k::kRowPitchDefault);
  s.row_start = file.ReadSetting(k::kRowStart, k::kRowStartDefault);
  return s;
}

// Levels step by 16: index 0 gives 79, the default 6 gives 175 and index 9 gives 223.
int ThresholdForSensitivity(int index) { return 16 * (index + 4) + 15; }

SamplingParams MakeSamplingParams(const RecognitionSettings& settings) {
  SamplingParams p;
  p.add_width = Margin(settings.add_width);
  p.add_height = Margin(settings.add_height);
  p.threshold = ThresholdForSensitivity(settings.sensitivity_index);
  p.min_dark = ParseInt(settings.min_dark);
  return p;
}

double ParseDecimal(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  const bool negative = i < text.size() && text[i] == '-';
  // The sign is noted and skipped, and only the magnitude is parsed, because from_chars does not
  // accept a leading '+'.
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  // The span covers digits and at most one '.' fraction; an exponent or trailing text is left out,
  // so "18.01mm" parses as 18.01.
  std::size_t end = i;
  while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
  if (end < text.size() && text[end] == '.') {
    ++end;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
  }
  double value = 0;
  const auto result = std::from_chars(text.data() + i, text.data() + end, value, std::chars_format::fixed);
  // A span with no digits, such as for "abc" or "-", and a value out of the double range both give
  // 0.
  if (result.ec != std::errc() || !std::isfinite(value)) return 0;
  return negative ? -value : value;
}

GridGeometry MakeGridGeometry(const RecognitionSettings& settings) {
  return {ParseDecimal(settings.row_pitch), ParseInt(settings.row_start)};
}

}  // namespace dapan::recognition
