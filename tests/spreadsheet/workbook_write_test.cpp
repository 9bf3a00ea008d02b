// Writing into a copy of a template: read back by our reader, then checked by openpyxl,
// zipfile and LibreOffice (check_written.py).
#include <gtest/gtest.h>

#include <cstdlib>

#include "spreadsheet/workbook.h"
#include "support/temp_dir.h"

namespace dapan::spreadsheet {
namespace {

const std::filesystem::path kData = DAPAN_SPREADSHEET_DATA_DIR;
// This is literal concatenation, so the macro must expand to a string literal.
const std::filesystem::path kChecker = DAPAN_SPREADSHEET_TEST_DIR "/check_written.py";

// The report-card way: copy the template, load the copy, write, save onto the copy.
void FillTemplateCopy(const std::filesystem::path& out) {
  // Overwriting lets the helper be run again on the same path.
  std::filesystem::copy_file(kData / "template.xlsx", out, std::filesystem::copy_options::overwrite_existing);
  Workbook book;
  // An ASSERT inside this void helper returns only from the helper; the calling test keeps
  // running.
  ASSERT_FALSE(book.Load(out));
  Sheet* card = book.GetSheet(0);
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card->WriteText(0, 10, "홍길동"));      // K1: bold, filled
  EXPECT_TRUE(card->WriteNumber(4, 10, 87.5));        // K5: format 0.00
  EXPECT_TRUE(card->WriteNumber(5, 10, 2019001234));  // K6
  EXPECT_TRUE(card->WriteNumber(6, 10, 0.1));         // K7: a new cell between existing rows
  EXPECT_TRUE(card->WriteText(1, 10, " 앞뒤 공백 "));
  EXPECT_TRUE(card->WriteText(2, 10, "tab\tand\nline"));
  EXPECT_TRUE(card->WriteText(2, 12, "column style"));  // M3: the column has a default style
  EXPECT_TRUE(card->WriteNumber(19, 2, 20));            // C20: the row has a default style
  EXPECT_TRUE(card->WriteText(2, 1, "replaced formula"));
  // Writes return false for a position outside the sheet, a negative row as well as a column past
  // the last one.
  EXPECT_FALSE(card->WriteNumber(-1, 0, 1));
  EXPECT_FALSE(card->WriteText(0, 16384, "beyond the last column"));
  // The save goes onto the same file that was loaded.
  ASSERT_FALSE(book.Save(out));
}

TEST(WorkbookWrite, ReadsBackWhatWasWrittenAndKeepsTheRest) {
  testing::TempDir dir;
  FillTemplateCopy(dir / "card.xlsx");
  Workbook book;
  ASSERT_FALSE(book.Load(dir / "card.xlsx"));
  const Sheet& card = *book.GetSheet(0);
  EXPECT_EQ(card.ReadText(0, 10), "홍길동");
  EXPECT_EQ(card.ReadNumber(4, 10), 87.5);
  EXPECT_EQ(card.ReadNumber(5, 10), 2019001234);
  EXPECT_EQ(card.ReadNumber(6, 10), 0.1);
  EXPECT_EQ(card.ReadText(1, 10), " 앞뒤 공백 ");
  EXPECT_EQ(card.ReadText(2, 10), "tab\tand\nline");
  EXPECT_EQ(card.ReadText(0, 0), "Name:");
  EXPECT_EQ(card.ReadText(2, 1), "replaced formula");
  // All five sheets of the template survive the save.
  EXPECT_EQ(book.SheetCount(), 5);
  EXPECT_EQ(book.GetSheet(1)->ReadText(0, 0), "untouched");
}

TEST(WorkbookWrite, TextsRoundTripExactly) {
  testing::TempDir dir;
  const std::filesystem::path out = dir / "texts.xlsx";
  std::filesystem::copy_file(kData / "template.xlsx", out);
  // The entries test the empty string, a lone space, a carriage return, a control character, text
  // that looks like an escape, XML special characters, Korean in UTF-8 and two bytes that are not
  // UTF-8.
  const std::string texts[] = {"", " ", "a\rb", "bell\x07", "_x0041_ stays literal", "<&>\"'", "한글", "\xB0\xA1"};
  {
    // The inner scope destroys this Workbook before the file is loaded again.
    Workbook book;
    ASSERT_FALSE(book.Load(out));
    // Text i goes to row i of column 0 on the third sheet; the results of these writes are not
    // checked.
    for (int i = 0; i < 8; ++i) book.GetSheet(2)->WriteText(i, 0, texts[i]);
    ASSERT_FALSE(book.Save(out));
  }
  Workbook book;
  ASSERT_FALSE(book.Load(out));
  // Only the first seven must come back unchanged; the eighth is checked on its own below.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(book.GetSheet(2)->ReadText(i, 0), texts[i]) << i;
  EXPECT_EQ(book.GetSheet(2)->ReadText(7, 0), "가");  // code page 949 bytes are taken as such
}

TEST(WorkbookWrite, CheckedByOpenpyxlAndLibreOffice) {
  // std::system returns nonzero when the import fails or soffice is not on the path, and then the
  // test is skipped.
  if (std::system("/usr/bin/python3 -c 'import openpyxl' 2>/dev/null") != 0 ||
      std::system("command -v soffice >/dev/null") != 0) {
    GTEST_SKIP() << "openpyxl or LibreOffice not installed";
  }
  testing::TempDir dir;
  FillTemplateCopy(dir / "card.xlsx");
  // Each argument is put in single quotes so a path with spaces reaches the checker as one
  // argument: the template, the written file and the working directory.
  const std::string command = "/usr/bin/python3 '" + kChecker.string() + "' '" + (kData / "template.xlsx").string() +
                              "' '" + (dir / "card.xlsx").string() + "' '" + dir.path().string() + "'";
  // An exit status of 0 means every check in the script passed.
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

TEST(WorkbookWrite, FailedSaveLeavesTheFileAlone) {
  testing::TempDir dir;
  const std::filesystem::path out = dir / "card.xlsx";
  std::filesystem::copy_file(kData / "template.xlsx", out);
  Workbook book;
  ASSERT_FALSE(book.Load(out));
  // The change gives the save something new to write.
  book.GetSheet(0)->WriteNumber(0, 0, 1);
  // The target folder does not exist, so the save cannot create its file.
  const Error error = book.Save(dir / "no-such-folder" / "card.xlsx");
  EXPECT_EQ(error.code, ErrorCode::kCannotWrite);
  // The loaded file stays byte for byte the same as the template.
  EXPECT_EQ(testing::ReadFile(out), testing::ReadFile(kData / "template.xlsx"));
}

}  // namespace
}  // namespace dapan::spreadsheet
