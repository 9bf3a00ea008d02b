// dapan-cli cards [--print]: the report cards of the exam, without windows.
#include <ostream>

#include "app/cli/command.h"
#include "base/prompter.h"
#include "grading/grading_job.h"
#include "grading/print_workbook.h"
#include "grading/report_cards.h"

namespace dapan::cli {
namespace {

int Cards(Context& ctx, const std::vector<std::string>& args) {
  const bool print = args.size() == 1 && args[0] == "--print";
  if (!args.empty() && !print) {
    ctx.err << "usage: dapan-cli cards [--print]\n";
    return kExitUsage;
  }
  ScriptedPrompter prompter;
  if (print) prompter.QueueAnswer(true);  // the print question
  CreateExamFolders(ctx.workspace);
  const BaseData base = LoadBaseData(ctx.program_dir);
  const auto result = grading::ScoreExam(ctx.workspace, base, prompter);
  grading::ReportCardsOutcome outcome;
  if (result) {
    grading::ReportCardsJob job;
    job.exam_round = ctx.workspace.exam_round;
    job.ask_to_print = print;
    job.print = [&](const std::filesystem::path& file) { return grading::PrintWorkbook(file, prompter); };
    outcome = grading::WriteReportCards(*result, base, ctx.workspace, job, prompter);
  }
  for (const auto& shown : prompter.shown()) {
    if (shown.kind != "question") ctx.err << shown.caption << ": " << shown.text << "\n";
  }
  if (!result || outcome.template_missing || outcome.failed) return kExitFailure;
  ctx.out << "report cards: " << outcome.written << " written";
  if (print) ctx.out << ", " << outcome.printed << " printed";
  ctx.out << "\nfolder: " << ctx.workspace.report_card_folder.string() << "\n";
  return kExitOk;
}

const RegisterCommand kCards({"cards", "cards [--print]",
                              "write one report card per examinee from 성적표_blank.xlsx (and print each)", Cards});

}  // namespace
}  // namespace dapan::cli
