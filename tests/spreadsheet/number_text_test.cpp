/*
 * Checks the text forms of numbers and cell references. Doubles become the shortest decimal text
 * that reads back exactly, and integer parts are truncated into the 64-bit range. A1-style
 * references are parsed and formatted with zero-based rows and columns, held to the sheet limits.
 */
#include "spreadsheet/number_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

#include "spreadsheet/cell_ref.h"

namespace dapan::spreadsheet {
namespace {

// Negative zero and NaN both print as "0". 0.3 - 0.1 needs all 17 significant digits, because no
// shorter text reads back to that double.
TEST(FormatNumber, ShortestTextWithoutSpuriousFraction) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {2019001234, "2019001234"}, {2.5, "2.5"},       {0.1, "0.1"},         {-3.75, "-3.75"},
      {-0.0, "0"},                {1e20, "1e+20"},    {99999999999999.0, "99999999999999"},
      {0.3 - 0.1, "0.19999999999999998"},             {87.5, "87.5"},       {1e-7, "1e-07"},
      {std::numeric_limits<double>::quiet_NaN(), "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatNumber(c.value), c.text) << c.value;
}

TEST(FormatNumber, ReadsBackToTheSameDouble) {
  // The smallest subnormal and the largest finite double must also survive the trip through text
  // and strtod.
  for (double value : {1.0 / 3, 2.0 / 3 * 1e10, 123456.789e-3, 5e-324, 1.7976931348623157e308}) {
    EXPECT_EQ(std::strtod(FormatNumber(value).c_str(), nullptr), value);
  }
}

TEST(IntegerDigits, TruncatesWithoutA32BitLimit) {
  EXPECT_EQ(IntegerDigits(2019001234), "2019001234");
  EXPECT_EQ(IntegerDigits(2019001234.9), "2019001234");
  EXPECT_EQ(IntegerDigits(99999999999), "99999999999");
  EXPECT_EQ(IntegerDigits(-3.7), "-3");
  EXPECT_EQ(IntegerDigits(0.2), "0");
  // Values past the 64-bit range clamp, so 1e300 gives the largest signed 64-bit integer.
  EXPECT_EQ(IntegerDigits(1e300), "9223372036854775807");
}

TEST(CellRef, ParsesAndFormatsWithinTheSheetLimits) {
  EXPECT_EQ(ParseCellRef("B8")->row, 7);
  EXPECT_EQ(ParseCellRef("B8")->column, 1);
  EXPECT_EQ(ParseCellRef("XFD1048576")->column, kMaxColumns - 1);
  for (const char* bad : {"XFE1", "A1048577", "A0", "1A", "A", "", "A1B", "AAAA1"}) {
    EXPECT_FALSE(ParseCellRef(bad)) << bad;
  }
  EXPECT_EQ(FormatCellRef(0, 0), "A1");
  EXPECT_EQ(FormatCellRef(9, 26), "AA10");
  EXPECT_EQ(FormatCellRef(kMaxRows - 1, kMaxColumns - 1), "XFD1048576");
  // One- and two-letter names cover 26 + 676 = 702 columns, so zero-based 701 is ZZ and 702 is the
  // first three-letter name.
  EXPECT_EQ(ColumnLetters(701), "ZZ");
  EXPECT_EQ(ColumnLetters(702), "AAA");
}

}  // namespace
}  // namespace dapan::spreadsheet
