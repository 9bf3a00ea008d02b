#pragma once
// The report-card job: one workbook per examinee (department order, department 0 left out) in the
// exam's report-card folder, each a filled copy of "성적표_blank.xlsx", optionally printed.
#include <filesystem>
#include <functional>
#include <stop_token>
#include <vector>

#include "grading/card_pdfs.h"
#include "grading/scoring_pass.h"
#include "basedata/base_data.h"
#include "base/exam_workspace.h"

namespace dapan {
class Prompter;
}

namespace dapan::grading {

inline constexpr const char* kReportCardTemplate = "성적표_blank.xlsx";
inline constexpr const char* kReportCardsDoneMessage = "성적표 작성완료";

// "성적표 N장을 인쇄하고 취소했습니다": printing stopped by the operator.
std::string CardsPrintCancelledMessage(int printed);

struct CardsProgress {
  int total = 0;    // cards to write
  int written = 0;  // cards saved
  bool printing = false;
  int printed = 0;  // cards handed to the printer
};

struct ReportCardsOutcome {
  int written = 0;  // workbooks filled and saved
  int printed = 0;  // cards handed to the printer
  bool template_missing = false;
  bool cancelled = false;
  bool failed = false;  // a card could not be written: shown, the run stopped, no closing notice
  std::vector<std::filesystem::path> cards;  // the saved cards, in order
};

struct ReportCardsJob {
  int exam_round = 0;  // the main menu's round choice
  // Asks the print question; when false the answer is No without asking (the command line).
  bool ask_to_print = true;
  // Converts each card as it is saved even without printing, for a one-PDF file to follow.
  bool convert_for_pdf = false;
  // Where the cards' PDFs are kept for a one-PDF file afterwards; the job's own when null.
  CardPdfs* pdfs = nullptr;
  int batch_size = kCardBatchSize;
  // A stop request ends the run after the card being written and the print batch under way; the
  // cards written stay and the closing notice is not shown (when printing, the cards printed are).
  std::stop_token stop;
  // Told after each card saved and each batch printed, from the job's threads, one call at a time.
  std::function<void(const CardsProgress&)> progress;
};

// Writes (and prints) the cards. Saving a card and printing run side by side on two threads; the
// prompter is called from both, one dialog at a time.
ReportCardsOutcome WriteReportCards(const ScoringResult& result, const basedata::BaseData& base,
                                    const ExamWorkspace& workspace, const ReportCardsJob& job, Prompter& prompter);

}  // namespace dapan::grading
