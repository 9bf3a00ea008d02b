// dapan-cli cards [--print] [--pdf FILE]: the report cards of the exam, without windows.
#include <optional>
#include <ostream>

#include "app/cli/command.h"
#include "grading/cards_pdf.h"
#include "grading/grading_job.h"
#include "grading/report_cards.h"
#include "base/prompter.h"

namespace dapan::cli {
namespace {

constexpr const char* kUsage = "cards [--print] [--pdf FILE]";

struct CardsArgs {
  bool print = false;
  std::filesystem::path pdf;
};

// Each option may appear once: a repeated --print, a second --pdf, a --pdf that is the last word
// or is followed by an empty word, or any other word makes the whole parse fail, e.g. "--print
// --print" gives nullopt.
std::optional<CardsArgs> ParseCardsArgs(const std::vector<std::string>& args) {
  CardsArgs parsed;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--print" && !parsed.print) {
      parsed.print = true;
    } else if (args[i] == "--pdf" && parsed.pdf.empty() && i + 1 < args.size() && !args[i + 1].empty()) {
      parsed.pdf = args[++i];
    } else {
      return std::nullopt;
    }
  }
  return parsed;
}

int Cards(Context& ctx, const std::vector<std::string>& words) {
  const auto args = ParseCardsArgs(words);
  if (!args) {
    ctx.err << "usage: dapan-cli " << kUsage << "\n";
    return kExitUsage;
  }
  ScriptedPrompter prompter;
  // Without --print nothing is queued, so the prompter has no yes to give the print question.
  if (args->print) prompter.QueueAnswer(true);  // the print question
  CreateExamFolders(ctx.workspace);
  const basedata::BaseData base = LoadBaseDataTelling(ctx);
  // Scoring comes first; with no result no cards are written and the command fails once the
  // notices are shown.
  const auto result = grading::ScoreExam(ctx.workspace, base, prompter);
  grading::ReportCardsOutcome outcome;
  grading::CardPdfs pdfs;
  bool pdf_written = false;
  if (result) {
    grading::ReportCardsJob job;
    job.exam_round = ctx.workspace.exam_round;
    job.ask_to_print = args->print;
    // Conversion is asked for only when a PDF file was named; pdfs collects what WriteCardsPdf
    // later joins into that file.
    job.convert_for_pdf = !args->pdf.empty();
    job.pdfs = &pdfs;
    outcome = grading::WriteReportCards(*result, base, ctx.workspace, job, prompter);
    // A missing template or a failed card run skips the PDF, and the exit code below then reports
    // failure.
    if (!args->pdf.empty() && !outcome.template_missing && !outcome.failed) {
      pdf_written = grading::WriteCardsPdf(pdfs, outcome.cards, args->pdf, prompter, {}, nullptr) ==
                    grading::CardsPdfResult::kWritten;
    }
  }
  // Every notice except questions goes to the error stream, on success as well as on failure.
  for (const auto& shown : prompter.shown()) {
    if (shown.kind != "question") ctx.err << shown.caption << ": " << shown.printed << "\n";
  }
  // A PDF that was asked for but not written fails the command even when every card was written.
  if (!result || outcome.template_missing || outcome.failed || (!args->pdf.empty() && !pdf_written)) {
    return kExitFailure;
  }
  ctx.out << "report cards: " << outcome.written << " written";
  if (args->print) ctx.out << ", " << outcome.printed << " printed";
  ctx.out << "\nfolder: " << ctx.workspace.report_card_folder.string() << "\n";
  if (pdf_written) ctx.out << "pdf: " << args->pdf.string() << "\n";
  return kExitOk;
}

const RegisterCommand kCards({"cards", kUsage,
                              "write one report card per examinee from 성적표_blank.xlsx (print them, join them into one PDF)",
                              Cards});

}  // namespace
}  // namespace dapan::cli
