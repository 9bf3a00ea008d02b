/*
 * Tests the JSON text writers: string escaping with invalid UTF-8 replaced, the page object for
 * rejected and decoded sheets, and the object for a file that could not be read.
 */
#include "recognition/sheet_json.h"

#include <gtest/gtest.h>

namespace dapan::recognition {
namespace {

TEST(JsonString, EscapesAndKeepsUtf8Valid) {
  struct Case {
    std::string text, json;
  };
  const Case cases[] = {
      {"plain", "\"plain\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"tab\there\n", "\"tab\\u0009here\\u000a\""},
      {"학번", "\"학번\""},
      {"bad\xFF" "byte", "\"bad\xEF\xBF\xBD" "byte\""},
      {"cut \xED\x95", "\"cut \xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"overlong \xC0\xAF", "\"overlong \xEF\xBF\xBD\xEF\xBF\xBD\""},
  };
  for (const Case& c : cases) EXPECT_EQ(JsonString(c.text), c.json) << c.text;
}

TEST(PageJson, RejectedAndDecodedPages) {
  // With no sheet, only file, page, marks and problems are written.
  EXPECT_EQ(PageJson("a.jpg", 2, 0, {"x"}, nullptr), R"({"file": "a.jpg", "page": 2, "marks": 0, "problems": ["x"]})");
  DecodedSheet sheet;
  sheet.hakgwa = "05";
  sheet.suhom = "12";
  sheet.answers[0][0] = "13";
  // A decoded sheet adds its fields after problems; the unset HAK field is written as one blank.
  const std::string json = PageJson("b.png", 1, 29, {}, &sheet);
  EXPECT_TRUE(json.starts_with(
      R"({"file": "b.png", "page": 1, "marks": 29, "problems": [], "HAKGWA": "05", "HAK": " ", "SUHOM": "12", )"))
      << json;
  EXPECT_NE(json.find(R"("answers": [["13", "", )"), std::string::npos);
  EXPECT_NE(json.find(R"("OX1": "05)" + std::string(38, '0') + "\""), std::string::npos);
  EXPECT_EQ(json.back(), '}');
  // A quote in the file name is escaped, and the message text is copied as it is.
  EXPECT_EQ(FileErrorJson("c\".bmp", "빈 파일입니다"), R"({"file": "c\".bmp", "error": "빈 파일입니다"})");
}

}  // namespace
}  // namespace dapan::recognition
