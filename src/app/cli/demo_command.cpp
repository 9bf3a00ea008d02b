// dapan-cli demo: builds the demo workspace (base data, templates, settings, answer key and the
// scanned sheets of a made-up exam) into a program directory.
#include <chrono>
#include <cstdio>
#include <ostream>

#include "app/cli/command.h"
#include "app/demo_workspace.h"
#include "app/program_location.h"
#include "base/exam_workspace.h"
#include "recognition/sheet_json.h"
#include "recognition/timing_marks.h"

namespace dapan::cli {
namespace {

using namespace dapan::demo;

constexpr const char* kDemoUsage = "demo [--force] [--list] [--templates DIR] DIR";
constexpr const char* kDemoSummary =
    "build the demo workspace into DIR: base data, templates, settings, answer key and about 120\n"
    "      scanned sheets in department folders under DIR/스캔, plus a PDF of one stack. A complete\n"
    "      demo is kept (--force writes its files again); the exam's table and images are never touched.\n"
    "      --list prints one JSON line per sheet: its file, its fault and what it should read as.";

// Gives the word used for each fault in the --list JSON lines; a value outside the listed cases
// falls back to "none".
const char* FaultName(SheetFault fault) {
  switch (fault) {
    case SheetFault::kNone: return "none";
    case SheetFault::kDoubleMark: return "double-mark";
    case SheetFault::kDepartmentMismatch: return "department-mismatch";
    case SheetFault::kNotOnRoster: return "not-on-roster";
    case SheetFault::kDuplicate: return "duplicate";
    case SheetFault::kMissingTimingMark: return "missing-timing-mark";
    case SheetFault::kBlueInk: return "blue-ink";
  }
  return "none";
}

// Prints the problem and the usage line, and returns kExitUsage so callers can return it directly.
int Usage(Context& ctx, const std::string& problem) {
  ctx.err << "dapan-cli: " << problem << "\nusage: dapan-cli " << kDemoUsage << "\n";
  return kExitUsage;
}

int Demo(Context& ctx, const std::vector<std::string>& args) {
  DemoBuildRequest request;
  // The template folder defaults to the one found from the running executable; --templates
  // replaces it, and an empty result stops the command below.
  request.templates = app::FindTemplateDir(RunningExecutable());
  bool list = false;
  std::optional<std::filesystem::path> dir;
  // Options and the folder may come in any order; the first word not starting with "--" is the
  // folder and a second such word fails.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--force") {
      request.force = true;
    } else if (arg == "--list") {
      list = true;
    } else if (arg == "--templates") {
      // A --templates that is the last word fails here instead of reading past the end of the
      // arguments.
      if (i + 1 >= args.size()) return Usage(ctx, "--templates needs a folder");
      request.templates = args[++i];
    } else if (arg.starts_with("--")) {
      return Usage(ctx, "unknown option " + arg);
    } else if (dir) {
      return Usage(ctx, "one folder only");
    } else {
      dir = arg;
    }
  }
  if (!dir) return Usage(ctx, "no folder given");
  if (request.templates.empty()) {
    ctx.err << "dapan-cli: 서식 파일 폴더를 찾을 수 없습니다 (--templates DIR)\n";
    return kExitFailure;
  }
  request.dir = *dir;
  if (list) {
    // Called for each sheet the build writes, printing one JSON line for it as it is made.
    request.on_sheet = [&](const DemoSheet& sheet, const recognition::DecodedSheet& truth, int marks,
                           const std::filesystem::path& file) {
      // The expected reading is put in only when the sheet has the expected number of timing
      // marks, so a sheet built with a missing mark carries none.
      std::string line = recognition::PageJson(file.string(), 1, marks, {}, marks == recognition::kExpectedMarks ? &truth : nullptr);
      // Inserting at position 1, just after the opening brace PageJson's object starts with, puts
      // fault and department first; the trailing ", " joins them to PageJson's own first key.
      line.insert(1, std::string("\"fault\": \"") + FaultName(sheet.fault) + "\", \"department\": " +
                         std::to_string(sheet.department) + ", ");
      ctx.out << line << "\n";
    };
  }

  const auto start = std::chrono::steady_clock::now();
  const DemoBuildResult result = BuildDemoWorkspace(request);
  if (!result.ok()) {
    ctx.err << "dapan-cli: " << result.error << "\n";
    return kExitFailure;
  }
  std::ostream& out = list ? ctx.err : ctx.out;  // keep the JSON lines alone on the output
  // A workspace that was already complete is only named; no time or counts are printed for it.
  if (result.reused) {
    out << "demo workspace: " << request.dir.string() << " (complete, kept as it is)\n";
    return kExitOk;
  }
  // Elapsed wall time printed with one decimal, e.g. 12.345 seconds becomes "12.3".
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  char took[32];
  std::snprintf(took, sizeof took, "%.1f", seconds);
  // The demo exam is made again here only for its department count and the PDF's name.
  const DemoExam exam = MakeDemoExam();
  out << "demo workspace: " << request.dir.string() << " (built in " << took << " s)\n"
      << "exam: " << kExamName << ", " << kExamRoundNames[kExamRound] << "\n"
      << "scanned sheets: " << result.sheets << " in " << exam.departments.size() << " department folders under "
      << (request.dir / kScanFolder).string() << "\n"
      << "PDF: " << (request.dir / kScanFolder / exam.PdfName()).string() << " (" << result.pdf_pages
      << " pages)\n";
  return kExitOk;
}

const RegisterCommand kDemo({"demo", kDemoUsage, kDemoSummary, Demo});

}  // namespace
}  // namespace dapan::cli
