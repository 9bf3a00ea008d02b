/*
 * Checks the INI text helpers. Lookup returns the trimmed value of a key, but only inside the
 * named section. Assign sets one key and leaves every other byte of the text as it was: line
 * endings, comments and lines without '='.
 */
#include "base/ini_text.h"

#include <gtest/gtest.h>

namespace dapan::ini {
namespace {

TEST(IniLookup, FindsKeysOfTheSectionOnly) {
  const std::string text =
      "; comment\r\n[OTHER]\r\nmenu_Edit1=wrong\r\n[config]\r\n  Menu_Edit1 = 중간 \r\nempty=\r\n[LAST]\r\nx=1\r\n";
  // Section and key names match regardless of case ("CONFIG" finds "[config]"), and blanks around
  // the key and the value are dropped.
  EXPECT_EQ(Lookup(text, "CONFIG", "menu_Edit1"), "중간");
  EXPECT_EQ(Lookup(text, "CONFIG", "empty"), "");
  // An empty value gives "", while a key found only in another section gives nullopt.
  EXPECT_EQ(Lookup(text, "CONFIG", "x"), std::nullopt);
  EXPECT_EQ(Lookup(text, "LAST", "x"), "1");
  EXPECT_EQ(Lookup("", "CONFIG", "x"), std::nullopt);
  EXPECT_EQ(Lookup("\xEF\xBB\xBF[CONFIG]\nk=v", "CONFIG", "k"), "v");  // byte order mark, no final newline
}

TEST(IniAssign, KeepsEveryOtherByte) {
  struct Case {
    const char* name;
    std::string before;
    std::string after;
  } cases[] = {
      {"new file", "", "[CONFIG]\nk=v\n"},
      {"replace in place", "[A]\r\nk=1\r\n[CONFIG]\r\nk = old ; x\r\nz=2\r\n",
       "[A]\r\nk=1\r\n[CONFIG]\r\nk=v\r\nz=2\r\n"},
      {"append to section before the next one", "[CONFIG]\r\na=1\r\n\r\n[B]\r\nb=2\r\n",
       "[CONFIG]\r\na=1\r\nk=v\r\n\r\n[B]\r\nb=2\r\n"},
      {"add section at the end", "[B]\nb=2", "[B]\nb=2\n[CONFIG]\nk=v\n"},
      {"empty section without final newline", "[CONFIG]", "[CONFIG]\nk=v\n"},
      {"comments and odd lines survive", "[CONFIG]\n;k=commented\nnoequals\nk=1\n",
       "[CONFIG]\n;k=commented\nnoequals\nk=v\n"},
  };
  // New lines follow the text's own line endings (CRLF beside CRLF, "\n" for an empty text), and a
  // new key goes after the section's last line that is not blank.
  for (const auto& c : cases) EXPECT_EQ(Assign(c.before, "CONFIG", "k", "v"), c.after) << c.name;
}

}  // namespace
}  // namespace dapan::ini
