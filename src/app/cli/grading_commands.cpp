// dapan-cli grade: the grading-results workbook of the exam, without windows.
#include <cstdio>
#include <ostream>

#include "app/cli/command.h"
#include "base/prompter.h"
#include "grading/grading_job.h"

namespace dapan::cli {
namespace {

// Shows the notices a job raises on the error stream.
void ReportShown(const ScriptedPrompter& prompter, std::ostream& err) {
  // Offers are left out and every other notice is written; Grade calls this both when scoring
  // fails and after the workbook is written.
  for (const auto& shown : prompter.shown()) {
    if (shown.kind != "offer") err << shown.caption << ": " << shown.printed << "\n";
  }
}

// Rounds to one decimal through snprintf, e.g. 3.14159 gives "3.1".
std::string OneDecimal(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

int Grade(Context& ctx, const std::vector<std::string>& args) {
  if (!args.empty()) {
    ctx.err << "usage: dapan-cli grade\n";
    return kExitUsage;
  }
  ScriptedPrompter prompter;
  const basedata::BaseData base = LoadBaseDataTelling(ctx);
  const auto result = grading::ScoreExam(ctx.workspace, base, prompter);
  if (!result) {
    ReportShown(prompter, ctx.err);
    return kExitFailure;
  }
  const grading::ResultsFiles files = grading::ResultsFilesFor(ctx.workspace);
  const grading::ResultsOutcome outcome =
      grading::WriteResultsWorkbook(*result, grading::ResultsContextFrom(base), files, prompter, false);
  ReportShown(prompter, ctx.err);
  // Any outcome other than written fails the command; the notices explaining it were already
  // printed.
  if (outcome != grading::ResultsOutcome::kWritten) return kExitFailure;

  // Row 0 of the department statistics is the one printed, per subject, as the exam's figures.
  const auto& all = result->statistics.department[0];
  ctx.out << "examinees: " << result->examinees.size() << " (ranked " << result->ranked_count << ")\n";
  for (int s = 0; s < kSubjectCount; ++s) {
    // The average is scaled by 0.01 before printing, e.g. a stored 7250 prints as 72.5; the
    // deviation is printed as stored.
    ctx.out << answerkey::kSubjectNames[static_cast<std::size_t>(s)] << ": " << all[s].count << " took, average "
            << OneDecimal(all[s].average * 0.01) << ", deviation " << OneDecimal(all[s].deviation) << "\n";
  }
  ctx.out << "workbook: " << files.workbook_file.string() << "\n";
  return kExitOk;
}

const RegisterCommand kGrade({"grade", "grade",
                              "score every stored sheet and write <exam>_채점결과.xlsx from 채점결과_blank.xlsx",
                              Grade});

}  // namespace
}  // namespace dapan::cli
