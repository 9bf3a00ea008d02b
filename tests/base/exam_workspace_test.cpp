/*
 * Tests the exam workspace logic under the menu. FormExamWorkspace derives every file and folder
 * path from a directory and an exam name, and ExamNameProblem decides which names may be used.
 * ReadExamChoice reads the name and round from the settings file; ApplyExamSettings then creates
 * the folders and writes both settings back, but only when the name passes. GuardMessage gives the
 * notice that refuses a menu action whose answer key or table file is absent. Each test that
 * touches files uses its own temporary directory.
 */
#include "base/exam_workspace.h"

#include <gtest/gtest.h>

#include "app/menu_guards.h"
#include "base/exam_settings.h"
#include "support/temp_dir.h"

namespace dapan {
namespace {

using testing::TempDir;
using testing::WriteFile;

TEST(ExamWorkspace, FilesAndFoldersLieBesideTheProgram) {
  // Every path is the directory plus the name, with an extension or a folder suffix added; the
  // round (here 1) plays no part in any of them.
  const ExamWorkspace w = FormExamWorkspace("/exams", "중간", 1);
  EXPECT_EQ(w.answer_key_file, "/exams/중간.dap");
  EXPECT_EQ(w.table_file, "/exams/중간.dbf");
  EXPECT_EQ(w.index_file, "/exams/중간.cdx");
  EXPECT_EQ(w.sheet_image_folder, "/exams/중간_답안지");
  EXPECT_EQ(w.report_card_folder, "/exams/중간_성적표");
  // An empty name is allowed: the files are the extensions alone.
  EXPECT_EQ(FormExamWorkspace("/exams", "", 0).answer_key_file, "/exams/.dap");
  EXPECT_EQ(WindowTitle("중간"), "중간 - dedaravi[학번10자리] - 2019.03.08a");
}

TEST(ExamWorkspace, RefusesNamesThatLeaveTheProgramDirectory) {
  // The last entry needs its explicit length 3, or the string_view would end at "a" and never
  // reach the embedded NUL.
  for (std::string_view bad : {std::string_view("/etc/passwd"), std::string_view("../x"), std::string_view("a/b"),
                               std::string_view("."), std::string_view(".."), std::string_view("a\0b", 3)}) {
    EXPECT_TRUE(ExamNameProblem(bad).has_value()) << bad;
  }
  // 61 single-byte letters are one byte over the limit.
  EXPECT_TRUE(ExamNameProblem(std::string(61, 'a')).has_value());
  std::string syllables;
  // Each "가" is 3 bytes in UTF-8 but 2 in code page 949: the 31 syllables are 93 bytes here yet
  // count as 62, so the length is measured in code page 949. Dropping 3 bytes removes one
  // syllable, leaving 30, which is 60 bytes and accepted.
  for (int i = 0; i < 31; ++i) syllables += "가";
  EXPECT_TRUE(ExamNameProblem(syllables).has_value());  // 62 bytes in code page 949
  syllables.resize(syllables.size() - 3);
  EXPECT_FALSE(ExamNameProblem(syllables).has_value());  // 60 bytes
  EXPECT_TRUE(ExamNameProblem("😀").has_value());
  // Only a whole "." or ".." is refused, not dots inside a name, and a backslash is accepted.
  for (std::string_view good : {"", "1", "중간고사 2차", "...a", "a..b", "a\\b"}) {
    EXPECT_FALSE(ExamNameProblem(good).has_value()) << good;
  }
}

TEST(ApplyExamSettings, FirstRunUsesExamOneAndCreatesItsFolders) {
  TempDir dir;
  const SettingsFile settings(dir / "dapan.ini");
  const ExamChoice choice = ReadExamChoice(settings);
  EXPECT_EQ(choice.name, "1");
  EXPECT_EQ(choice.round, 0);
  const ApplyOutcome outcome = ApplyExamSettings(settings, dir.path(), choice);
  ASSERT_TRUE(outcome.workspace);
  EXPECT_EQ(outcome.workspace->answer_key_file, dir / "1.dap");
  EXPECT_TRUE(std::filesystem::is_directory(dir / "1_답안지"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "1_성적표"));
  EXPECT_EQ(settings.ReadSetting(settings::kExamName, "?"), "1");
  EXPECT_EQ(settings.ReadSetting(settings::kExamRound, "?"), "0");
}

TEST(ApplyExamSettings, RoundFromTheSettingsFile) {
  struct Case {
    const char* stored;
    int read;
    const char* written;
  } cases[] = {{"1", 1, "1"}, {"x1", 0, "0"}, {" 1", 1, "1"}, {"5", 5, "-1"}, {"-1", -1, "-1"}};
  for (const auto& c : cases) {
    TempDir dir;
    const SettingsFile settings(dir / "dapan.ini");
    settings.WriteSetting(settings::kExamRound, c.stored);
    const ExamChoice choice = ReadExamChoice(settings);
    EXPECT_EQ(choice.round, c.read) << c.stored;
    ASSERT_TRUE(ApplyExamSettings(settings, dir.path(), choice).workspace);
    EXPECT_EQ(settings.ReadSetting(settings::kExamRound, "?"), c.written) << c.stored;
  }
}

TEST(ApplyExamSettings, ARefusedNameChangesNothing) {
  TempDir dir;
  const SettingsFile settings(dir / "dapan.ini");
  settings.WriteSetting(settings::kExamName, "기말");
  // A name reaching out of the directory gives no workspace and a non-empty refusal. It also
  // leaves the stored name as it was and creates no folder beside the directory.
  const ApplyOutcome outcome = ApplyExamSettings(settings, dir.path(), {"../outside", 0});
  EXPECT_FALSE(outcome.workspace);
  EXPECT_FALSE(outcome.refusal.empty());
  EXPECT_EQ(settings.ReadSetting(settings::kExamName, "?"), "기말");
  EXPECT_FALSE(std::filesystem::exists(dir.path().parent_path() / "outside_답안지"));
}

TEST(MenuGuards, RefuseActionsWhoseFilesAreMissing) {
  struct Case {
    bool key;
    bool table;
    app::MenuAction action;
    std::optional<std::string_view> message;
  } cases[] = {
      {false, false, app::MenuAction::kAnswerKey, std::nullopt},
      {false, true, app::MenuAction::kReading, app::kNeedAnswerKeyMessage},
      {false, true, app::MenuAction::kBrowse, app::kNeedAnswerKeyMessage},
      {true, false, app::MenuAction::kReading, std::nullopt},
      {true, false, app::MenuAction::kBrowse, app::kNoSheetsMessage},
      {true, false, app::MenuAction::kGrade, app::kNoSheetsMessage},
      {true, false, app::MenuAction::kReportCards, app::kNoSheetsMessage},
      {true, true, app::MenuAction::kBrowse, std::nullopt},
      {true, true, app::MenuAction::kReportCards, std::nullopt},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const ExamWorkspace w = FormExamWorkspace(dir.path(), "1", 0);
    if (c.key) WriteFile(w.answer_key_file, "k");
    if (c.table) WriteFile(w.table_file, "t");
    EXPECT_EQ(app::GuardMessage(c.action, w), c.message) << c.key << c.table << static_cast<int>(c.action);
  }
}

TEST(MenuGuards, AFolderIsNotAPresentFile) {
  TempDir dir;
  const ExamWorkspace w = FormExamWorkspace(dir.path(), "1", 0);
  // A directory standing at the answer key's path still counts as no key, so the reading action is
  // refused.
  std::filesystem::create_directory(w.answer_key_file);
  EXPECT_EQ(app::GuardMessage(app::MenuAction::kReading, w), app::kNeedAnswerKeyMessage);
}

}  // namespace
}  // namespace dapan
