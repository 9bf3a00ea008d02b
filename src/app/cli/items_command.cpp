// dapan-cli items [--subject 1|2|3]: the item analysis of the exam as JSON lines, one per
// question and one per subject after its questions, for other tools to take.
#include <ostream>

#include "answerkey/key_text.h"
#include "app/cli/command.h"
#include "grading/grading_job.h"
#include "grading/item_analysis.h"
#include "grading/marking.h"
#include "base/prompter.h"
#include "spreadsheet/number_text.h"

namespace dapan::cli {
namespace {

constexpr const char* kUsage = "usage: dapan-cli items [--subject 1|2|3]\n";

// One JSON object on one line; numbers in their shortest exact form, empty figures as null.
class JsonLine {
 public:
  // Returns the line itself so calls chain, as QuestionJson does.
  JsonLine& Text(std::string_view key, std::string_view value) {
    // Our texts are answer strings, subject names and verdicts: nothing to escape.
    Key(key) += '"';
    out_.append(value);
    out_ += '"';
    return *this;
  }
  JsonLine& Number(std::string_view key, double value) {
    Key(key) += spreadsheet::FormatNumber(value);
    return *this;
  }
  JsonLine& Number(std::string_view key, const std::optional<double>& value) {
    // An empty figure is written as null rather than left out, so every line of a kind has the
    // same keys.
    Key(key) += value ? spreadsheet::FormatNumber(*value) : "null";
    return *this;
  }
  template <typename Values, typename Each>
  JsonLine& List(std::string_view key, const Values& values, Each each) {
    Key(key) += '[';
    bool first = true;
    for (const auto& value : values) {
      if (!first) out_ += ',';
      first = false;
      const std::optional<double> number = each(value);
      out_ += number ? spreadsheet::FormatNumber(*number) : "null";
    }
    out_ += ']';
    return *this;
  }
  // Adds the closing brace to a copy, so the line itself is left open and unchanged.
  std::string Done() const { return out_ + "}"; }

 private:
  // A size of 1 means only "{" is written, so the first key gets no comma; e.g. after Text("kind",
  // "question") the next key starts with ,".
  std::string& Key(std::string_view key) {
    out_ += out_.size() == 1 ? "\"" : ",\"";
    out_.append(key);
    out_ += "\":";
    return out_;
  }
  std::string out_ = "{";
};

std::string QuestionJson(int s, const grading::QuestionAnalysis& a) {
  JsonLine line;
  // Subjects are numbered from 1 here although s counts from 0.
  line.Text("kind", "question").Number("subject", s + 1).Number("question", a.question);
  line.Text("key", AnswerFromMask(a.key.mask)).Number("rule", a.key.rule).Number("points", grading::Points(a.key.points));
  line.Number("takers", a.takers);
  // Counts are always present, so they never turn into null.
  line.List("chose", a.chose, [](int count) { return std::optional<double>(count); });
  line.Number("blank", a.blank).Number("several", a.several).Number("right", a.right);
  // The same counts again as percentages of the takers, through the analysis's own Percent.
  line.List("chose_percent", a.chose, [&](int count) { return a.Percent(count); });
  line.Number("blank_percent", a.Percent(a.blank)).Number("several_percent", a.Percent(a.several));
  line.Number("right_rate", a.right_rate);
  line.Number("upper_right", a.upper_right).Number("lower_right", a.lower_right);
  line.Number("upper_rate", a.upper_rate).Number("lower_rate", a.lower_rate);
  line.Number("discrimination", a.discrimination).Number("point_biserial", a.point_biserial);
  line.Text("verdict", grading::ItemVerdictText(a.verdict));
  return line.Done();
}

std::string SubjectJson(int s, const grading::SubjectAnalysis& subject) {
  JsonLine line;
  line.Text("kind", "subject").Number("subject", s + 1).Text("name", kSubjectWords[s]);
  // The question count is cast to double so the plain Number overload takes it.
  line.Number("takers", subject.takers).Number("questions", static_cast<double>(subject.questions.size()));
  line.Number("group_size", subject.group_size);
  line.Number("mean", subject.mean).Number("deviation", subject.deviation);
  line.Number("reliability", subject.reliability).Number("standard_error", subject.standard_error);
  line.Number("mean_right_rate", subject.mean_right_rate).Number("mean_discrimination", subject.mean_discrimination);
  line.Number("key_checks", subject.key_checks).Number("reviews", subject.reviews);
  return line.Done();
}

int Items(Context& ctx, const std::vector<std::string>& args) {
  int only = 0;
  // The only form accepted is exactly "--subject" and one digit 1 to 3; "--subject 10" or any
  // other words give the usage. only stays 0 for all subjects.
  if (args.size() == 2 && args[0] == "--subject" && args[1].size() == 1 && args[1][0] >= '1' && args[1][0] <= '3') {
    only = args[1][0] - '0';
  } else if (!args.empty()) {
    ctx.err << kUsage;
    return kExitUsage;
  }
  ScriptedPrompter prompter;
  const auto result = grading::ScoreExam(ctx.workspace, LoadBaseDataTelling(ctx), prompter);
  // Every notice, questions included, goes to the error stream before the result is checked.
  for (const auto& shown : prompter.shown()) ctx.err << shown.caption << ": " << shown.printed << "\n";
  if (!result) return kExitFailure;

  const grading::ItemAnalysis analysis = grading::AnalyseItems(*result);
  for (int s = 0; s < kSubjectCount; ++s) {
    // With a subject chosen, the other subjects print nothing at all.
    if (only != 0 && only != s + 1) continue;
    for (const auto& a : analysis[s].questions) ctx.out << QuestionJson(s, a) << "\n";
    // The subject's line follows its question lines, so a reader can close each subject on it.
    ctx.out << SubjectJson(s, analysis[s]) << "\n";
  }
  return kExitOk;
}

const RegisterCommand kItems({"items", "items [--subject 1|2|3]",
                              "item analysis as JSON lines: per question option rates, right rate, "
                              "discrimination, point-biserial and verdict; per subject mean, deviation and α",
                              Items});

}  // namespace
}  // namespace dapan::cli
