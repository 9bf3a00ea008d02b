/*
 * Checks where the program keeps its exam folder, where it finds its blank templates, and how it
 * seeds that folder. ChooseProgramDirectory is given the executable, the optional --dir, the home
 * folder and a writability check. A portable copy in a writable folder keeps its exams beside
 * itself; other copies use home/답안, and --dir wins in every case. FindTemplateDir prefers a
 * templates folder beside the program, then the installed share path, then a folder named in
 * kTemplatePathFile. PrepareProgramDirectory copies only the templates that are missing.
 */
#include "app/program_location.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace dapan::app {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::WriteFile;

TEST(ProgramLocation, ProgramDirectoryFollowsTheExecutablesFolder) {
  TempDir tree;
  fs::create_directories(tree / "usr/bin");
  fs::create_directories(tree / "usr/share/dapan/templates");
  fs::create_directories(tree / "portable");
  const fs::path home = tree / "home";
  struct Case {
    const char* name;
    fs::path executable;
    std::optional<fs::path> dir_option;
    bool writable;
    fs::path expected;
  };
  // Read-only and /usr/bin copies both fall back to home/답안, so only a writable folder that is not
  // an installed path is used in place.
  const Case cases[] = {
      {"portable copy, writable", tree / "portable/dapan", std::nullopt, true, tree / "portable"},
      {"portable copy, read-only", tree / "portable/dapan", std::nullopt, false, home / "답안"},
      {"installed, read-only", tree / "usr/bin/dapan", std::nullopt, false, home / "답안"},
      // An administrator may write into /usr/bin: the exams still never go there.
      {"installed, writable", tree / "usr/bin/dapan", std::nullopt, true, home / "답안"},
      {"installed with --dir", tree / "usr/bin/dapan", tree / "exams", false, tree / "exams"},
      {"portable with --dir", tree / "portable/dapan", tree / "exams", true, tree / "exams"},
  };
  for (const Case& c : cases) {
    const fs::path chosen = ChooseProgramDirectory(
        {.executable = c.executable, .dir_option = c.dir_option, .home = home,
         .writable = [&](const fs::path&) { return c.writable; }});
    EXPECT_EQ(chosen, c.expected) << c.name;
  }
}

TEST(ProgramLocation, TemplatesBesideInstalledOrNamedByTheBuild) {
  TempDir tree;
  const auto make_templates = [](const fs::path& folder) {
    fs::create_directories(folder);
    for (const char* name : kBlankTemplateNames) WriteFile(folder / name, name);
  };
  make_templates(tree / "usr/share/dapan/templates");
  fs::create_directories(tree / "usr/bin");
  // From usr/bin the installed templates are found at ../share/dapan/templates.
  EXPECT_EQ(FindTemplateDir(tree / "usr/bin/dapan-cli"), tree / "usr/share/dapan/templates");

  // The build tree: a file beside the program names the source tree's folder.
  make_templates(tree / "source/templates");
  fs::create_directories(tree / "build");
  // With no templates and no path file, the result is an empty path rather than a guess.
  EXPECT_EQ(FindTemplateDir(tree / "build/dapan-cli"), fs::path());
  // The trailing newline must be tolerated when the named folder is read.
  WriteFile(tree / "build" / kTemplatePathFile, (tree / "source/templates").string() + "\n");
  EXPECT_EQ(FindTemplateDir(tree / "build/dapan-cli"), tree / "source/templates");

  // A portable copy's own templates come first.
  make_templates(tree / "build/templates");
  // Once build/templates exists it beats the folder named in the path file.
  EXPECT_EQ(FindTemplateDir(tree / "build/dapan-cli"), tree / "build/templates");
}

TEST(ProgramLocation, PreparingCopiesMissingTemplatesOnceAndNeverOverwrites) {
  TempDir tree;
  fs::create_directories(tree / "templates");
  for (const char* name : kBlankTemplateNames) WriteFile(tree / "templates" / name, std::string("blank ") + name);
  const fs::path program_dir = tree / "home/답안";
  // nullopt means success; the folder is created along with its missing parents.
  ASSERT_EQ(PrepareProgramDirectory(program_dir, tree / "templates"), std::nullopt);
  for (const char* name : kBlankTemplateNames) {
    EXPECT_EQ(testing::ReadFile(program_dir / name), std::string("blank ") + name);
  }
  WriteFile(program_dir / "성적표_blank.xlsx", "the office's own card");
  fs::remove(program_dir / "채점결과_blank.xlsx");
  // Running it again restores the deleted template but leaves the edited card untouched.
  ASSERT_EQ(PrepareProgramDirectory(program_dir, tree / "templates"), std::nullopt);
  EXPECT_EQ(testing::ReadFile(program_dir / "성적표_blank.xlsx"), "the office's own card");
  EXPECT_EQ(testing::ReadFile(program_dir / "채점결과_blank.xlsx"), "blank 채점결과_blank.xlsx");

  // A folder that cannot be made is told, not ignored.
  WriteFile(tree / "file", "x");
  // The parent path is a regular file, so the folder cannot be created and a message is returned.
  const auto problem = PrepareProgramDirectory(tree / "file/답안", tree / "templates");
  ASSERT_TRUE(problem.has_value());
  EXPECT_NE(problem->find("폴더를 만들 수 없습니다"), std::string::npos);
}

}  // namespace
}  // namespace dapan::app
