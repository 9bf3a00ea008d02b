#pragma once
// The report-card job: one workbook per examinee (department order, department 0 left out) in the
// exam's report-card folder, each a filled copy of "성적표_blank.xlsx", optionally printed.
#include <filesystem>
#include <functional>

#include "base/exam_workspace.h"
#include "basedata/base_data.h"
#include "grading/scoring_pass.h"

namespace dapan {
class Prompter;
}

namespace dapan::grading {

inline constexpr const char* kReportCardTemplate = "성적표_blank.xlsx";
inline constexpr const char* kReportCardsDoneMessage = "성적표 작성완료";

struct ReportCardsOutcome {
  int written = 0;     // workbooks filled and saved
  int printed = 0;     // print jobs sent
  bool template_missing = false;
  bool cancelled = false;
  bool failed = false;  // a card could not be written: shown, the run stopped, no closing notice
};

struct ReportCardsJob {
  int exam_round = 0;  // the main menu's round choice
  // Prints a saved workbook; 1 when sent. Called only when the operator chose printing.
  std::function<int(const std::filesystem::path&)> print;
  // Told after each card (done, total); returning false stops the run: the cards written stay
  // and the closing notice is not shown.
  std::function<bool(int done, int total)> progress;
  // Asks the print question; when false the answer is No without asking (the command line).
  bool ask_to_print = true;
};

ReportCardsOutcome WriteReportCards(const ScoringResult& result, const BaseData& base,
                                    const ExamWorkspace& workspace, const ReportCardsJob& job, Prompter& prompter);

}  // namespace dapan::grading
