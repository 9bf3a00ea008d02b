// dapan-cli key show | key import FILE: the answer key without the editor window.
#include <iomanip>
#include <map>
#include <ostream>

#include "answerkey/answer_key.h"
#include "answerkey/key_import.h"
#include "answerkey/key_text.h"
#include "app/cli/command.h"
#include "base/files.h"
#include "spreadsheet/text_grid.h"

namespace dapan::cli {
namespace {

// A rule inside kRuleNames prints its name; any other, e.g. -1 or one past the end, prints as its
// number.
std::string RuleName(int rule) {
  return rule >= 0 && rule < static_cast<int>(answerkey::kRuleNames.size()) ? std::string(answerkey::kRuleNames[static_cast<std::size_t>(rule)])
                                                                 : std::to_string(rule);
}

void PrintSubject(std::ostream& out, std::string_view name, const answerkey::KeyRecord& record) {
  out << name << "\n"
      << "문항  정답   배점  영역  채점방법\n";
  // A std::map keeps areas in ascending order, so the area totals print sorted.
  std::map<int, std::int64_t> by_area;
  for (int q = 0; q < kQuestionCount; ++q) {
    const answerkey::KeyQuestion& question = record[static_cast<std::size_t>(q)];
    out << std::setw(4) << q + 1 << "  ";
    // Such a question is printed as a dash and its points are not counted in any area.
    if (question.mask <= 0) {
      out << "-\n";  // no answer: not part of the exam
      continue;
    }
    // Points add up per area only for questions that have an answer.
    by_area[question.area] += question.points;
    // The answer is left-aligned in 5 columns; std::right then restores right alignment for points
    // and area, 6 columns each, and the area is printed as an int.
    out << std::left << std::setw(5) << AnswerFromMask(question.mask) << std::right << std::setw(6)
        << answerkey::FormatPoints(question.points) << std::setw(6) << int{question.area} << "  " << RuleName(question.rule)
        << "\n";
  }
  out << "총점 " << answerkey::FormatPoints(answerkey::SubjectTotal(record));
  for (const auto& [area, points] : by_area) {
    // Area 0 gets no total of its own, although its points are collected in by_area.
    if (area != 0) out << "  영역" << area << " " << answerkey::FormatPoints(points);
  }
  out << "\n\n";
}

int KeyCommand(Context& ctx, const std::vector<std::string>& args) {
  // Both subcommands work on the exam's answer key file from the workspace.
  const std::filesystem::path& key_file = ctx.workspace.answer_key_file;
  if (args.size() == 1 && args[0] == "show") {
    const Result<answerkey::AnswerKey> read = answerkey::ReadAnswerKey(key_file);
    if (read.error) {
      ctx.err << "dapan-cli: no answer key: " << read.error.Text() << "\n";
      return kExitFailure;
    }
    for (int s = 0; s < kSubjectCount; ++s) {
      PrintSubject(ctx.out, answerkey::kSubjectNames[static_cast<std::size_t>(s)], read.value[static_cast<std::size_t>(s)]);
    }
    return kExitOk;
  }
  // Import checks that the file is readable, reads at most kImportRows by kImportColumns cells,
  // then hands the cells to ImportAnswerKey to write the key file.
  if (args.size() == 2 && args[0] == "import") {
    const std::filesystem::path workbook = args[1];
    if (!FileExistsReadable(workbook)) {
      ctx.err << "dapan-cli: cannot read " << workbook.string() << "\n";
      return kExitFailure;
    }
    spreadsheet::TextGrid sheet;
    spreadsheet::TextGridOptions options;
    options.max_rows = answerkey::kImportRows;
    options.max_columns = answerkey::kImportColumns;
    if (const spreadsheet::Error error = spreadsheet::ReadTextGrid(workbook, sheet, options)) {
      ctx.err << "dapan-cli: " << workbook.string() << ": " << error.Text() << "\n";
      return kExitFailure;
    }
    answerkey::RecordFile file(answerkey::kKeyRecordSize);
    // The lambda lets ImportAnswerKey read grid cells by row and column without taking the
    // TextGrid itself.
    const auto cell = [&sheet](int row, int column) { return sheet.At(row, column); };
    if (const Error failure = answerkey::ImportAnswerKey(file, key_file, cell)) {
      ctx.err << "dapan-cli: " << failure.Text() << "\n";
      return kExitFailure;
    }
    ctx.out << "answer key imported from " << workbook.string() << " into " << key_file.string() << "\n";
    return kExitOk;
  }
  // Every other form of arguments, including none, gives the usage.
  ctx.err << "usage: dapan-cli key show | key import FILE\n";
  return kExitUsage;
}

const RegisterCommand kKey({"key", "key show | key import FILE",
                            "print the answer key of the three subjects, or load it from a workbook (.xls/.xlsx)",
                            KeyCommand});

}  // namespace
}  // namespace dapan::cli
