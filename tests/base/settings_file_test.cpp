/*
 * Exercises SettingsFile against real files in a temporary folder. Its keys live in the [CONFIG]
 * section. It falls back to caller-given defaults when the file is missing, and writes are seen by
 * the next read while other sections survive. A legacy code page 949 file is read and rewritten as
 * UTF-8, and a failed write leaves the file untouched.
 */
#include "base/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "base/cp949.h"
#include "support/temp_dir.h"

namespace dapan {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

TEST(SettingsFile, NameIsTheExecutableStemCutAtTheFirstDot) {
  // Everything from the first dot of the executable's file name on is cut, so "exam.v2.exe" and
  // "exam.v2" both give "exam.ini" in the given folder.
  EXPECT_EQ(SettingsFile::ForExecutable("/p", "/p/exam.v2").file(), "/p/exam.ini");
  EXPECT_EQ(SettingsFile::ForExecutable("/p", "/p/exam.v2.exe").file(), "/p/exam.ini");
  EXPECT_EQ(SettingsFile::ForExecutable("/p", "/p/dapan").file(), "/p/dapan.ini");
}

TEST(SettingsFile, MissingFileGivesDefaults) {
  TempDir dir;
  const SettingsFile settings(dir / "dapan.ini");
  // With no file, each read returns the default passed in by the caller.
  EXPECT_EQ(settings.ReadSetting(settings::kExamName, settings::kExamNameDefault), "1");
  EXPECT_EQ(settings.ReadSetting(settings::kRowPitch, settings::kRowPitchDefault), "18.01");
  EXPECT_EQ(settings.ReadSetting(settings::kScanner, ""), "");
}

TEST(SettingsFile, WritesAreSeenAtOnceAndKeepOtherSections) {
  TempDir dir;
  const SettingsFile settings(dir / "dapan.ini");
  WriteFile(settings.file(), "[PRINTER]\r\nname=HP\r\n[CONFIG]\r\nimcard_sEdit1=07\r\n");
  ASSERT_FALSE(settings.WriteSetting(settings::kExamName, "중간고사"));  // no error
  ASSERT_FALSE(settings.WriteSetting(settings::kExamRound, "1"));  // no error
  EXPECT_EQ(settings.ReadSetting(settings::kExamName, "1"), "중간고사");
  // The stored "07" comes back as written, not parsed into a number.
  EXPECT_EQ(settings.ReadSetting(settings::kMinDarkCount, "6"), "07");
  // New keys go after the section's existing lines with the file's CRLF endings, and the [PRINTER]
  // section is untouched.
  EXPECT_EQ(ReadFile(settings.file()),
            "[PRINTER]\r\nname=HP\r\n[CONFIG]\r\nimcard_sEdit1=07\r\nmenu_Edit1=중간고사\r\nmenu_combo2=1\r\n");
  // A value is one line.
  ASSERT_FALSE(settings.WriteSetting(settings::kExamName, "a\nb"));  // no error
  // The line break in the value is stored as a blank, so the value stays on one line.
  EXPECT_EQ(settings.ReadSetting(settings::kExamName, "1"), "a b");
}

TEST(SettingsFile, ReadsALegacyCodePage949FileAndRewritesItAsUtf8) {
  TempDir dir;
  const SettingsFile settings(dir / "dapan.ini");
  // The file is built in code page 949 bytes, as an older file would hold them.
  WriteFile(settings.file(), "[CONFIG]\r\nmenu_Edit1=" + cp949::FromUtf8("기말") + "\r\n[X]\r\nn=" +
                                 cp949::FromUtf8("한글") + "\r\n");
  EXPECT_EQ(settings.ReadSetting(settings::kExamName, "1"), "기말");
  ASSERT_FALSE(settings.WriteSetting(settings::kExamRound, "0"));  // no error
  // Writing one key rewrites the whole file as UTF-8, including the unrelated [X] section.
  EXPECT_EQ(ReadFile(settings.file()), "[CONFIG]\r\nmenu_Edit1=기말\r\nmenu_combo2=0\r\n[X]\r\nn=한글\r\n");
}

TEST(SettingsFile, WriteIntoAMissingFolderFails) {
  TempDir dir;
  EXPECT_EQ(SettingsFile(dir / "gone" / "dapan.ini").WriteSetting("k", "v").code, ErrorCode::kCannotWrite);
}

TEST(SettingsFile, AFailedWriteLeavesTheFileAsItWas) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  TempDir dir;
  const SettingsFile settings(dir / "dapan.ini");
  WriteFile(settings.file(), "[CONFIG]\nmenu_Edit1=a\n");
  ::chmod(dir.path().c_str(), 0500);
  EXPECT_EQ(settings.WriteSetting(settings::kExamName, "b").code, ErrorCode::kCannotWrite);
  ::chmod(dir.path().c_str(), 0700);
  EXPECT_EQ(ReadFile(settings.file()), "[CONFIG]\nmenu_Edit1=a\n");
}

TEST(SettingsFile, WriteLeavesNoTemporaryFiles) {
  TempDir dir;
  const SettingsFile settings(dir / "dapan.ini");
  for (int i = 0; i < 5; ++i) ASSERT_FALSE(settings.WriteSetting("k" + std::to_string(i), "v"));  // no error
  int files = 0;
  // Exactly one entry after five writes means every write's temporary file was renamed or removed.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 1);
}

}  // namespace
}  // namespace dapan
