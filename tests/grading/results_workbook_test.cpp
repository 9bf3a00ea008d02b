/*
 * Runs WriteResultsWorkbook with an empty scoring result and context through a ScriptedPrompter,
 * then checks three things: the outcome it returns, the one message the prompter was shown, and
 * what ends up at the workbook path. The four cases are a missing template, a template that will
 * not load, a copy that cannot be made, and the shipped template filled to its last sheet.
 */
#include "grading/results_workbook.h"

#include <gtest/gtest.h>

#include "base/prompter.h"
#include "support/temp_dir.h"

namespace dapan::grading {
namespace {

using dapan::testing::ReadFile;
using dapan::testing::TempDir;
using dapan::testing::WriteFile;

// Shorthand for the cases that need no progress callback; every call passes the same empty inputs
// and true.
ResultsOutcome Write(const ResultsFiles& files, ScriptedPrompter& prompter) {
  return WriteResultsWorkbook(ScoringResult{}, ResultsContext{}, files, prompter, true);
}

TEST(ResultsWorkbook, MissingTemplateIsNoticedAndNothingIsMade) {
  TempDir dir;
  ScriptedPrompter prompter;
  const ResultsFiles files{dir / "채점결과_blank.xlsx", dir / "1_채점결과.xlsx"};
  EXPECT_EQ(Write(files, prompter), ResultsOutcome::kTemplateMissing);
  ASSERT_EQ(prompter.shown().size(), 1u);
  EXPECT_EQ(prompter.shown()[0].text, files.template_file.string() + " 파일이 없습니다");
  EXPECT_FALSE(std::filesystem::exists(files.workbook_file));
}

TEST(ResultsWorkbook, ATemplateThatCannotBeLoadedStaysAnUnchangedCopyAndIsOffered) {
  TempDir dir;
  ScriptedPrompter prompter;
  const ResultsFiles files{dir / "채점결과_blank.xlsx", dir / "1_채점결과.xlsx"};
  WriteFile(files.template_file, "not a workbook");
  // A stale workbook from an earlier run: the check below shows the template copy replaces it even
  // when filling then fails.
  WriteFile(files.workbook_file, "last run's results");
  EXPECT_EQ(Write(files, prompter), ResultsOutcome::kNotFilled);
  EXPECT_EQ(ReadFile(files.workbook_file), "not a workbook");
  ASSERT_EQ(prompter.shown().size(), 1u);
  EXPECT_EQ(prompter.shown()[0].kind, "offer");
}

TEST(ResultsWorkbook, ACopyThatCannotBeMadeIsReportedNotOffered) {
  TempDir dir;
  ScriptedPrompter prompter;
  // The "gone" folder is never created inside the temp dir, so copying the shipped template to it
  // fails.
  const ResultsFiles files{DAPAN_TEMPLATES_DIR "/채점결과_blank.xlsx", dir / "gone" / "1_채점결과.xlsx"};
  EXPECT_EQ(Write(files, prompter), ResultsOutcome::kCopyFailed);
  ASSERT_EQ(prompter.shown().size(), 1u);
  EXPECT_EQ(prompter.shown()[0].kind, "notice");
}

TEST(ResultsWorkbook, TheShippedTemplateIsFilledAndOffered) {
  TempDir dir;
  ScriptedPrompter prompter;
  const ResultsFiles files{DAPAN_TEMPLATES_DIR "/채점결과_blank.xlsx", dir / "1_채점결과.xlsx"};
  std::vector<int> sheets;
  EXPECT_EQ(WriteResultsWorkbook(ScoringResult{}, ResultsContext{}, files, prompter, true,
                                 [&](int sheet) { sheets.push_back(sheet); }),
            ResultsOutcome::kWritten);
  // The progress callback is handed sheet numbers, and the last one equals kResultsSheetCount, so
  // filling reached the final sheet.
  EXPECT_EQ(sheets.back(), kResultsSheetCount);
  ASSERT_EQ(prompter.shown().size(), 1u);
  // The one message is the open offer, built with an empty second argument.
  EXPECT_EQ(prompter.shown()[0].text, OfferToOpenQuestion(files.workbook_file, ""));
}

}  // namespace
}  // namespace dapan::grading
