// dapan-cli read: reads sheet images or PDF files, or a scanner's stack, into the exam's
// answer-sheet table, as the reading window does, but without an operator: a sheet that would
// need the operator (rejected, with problems, or already stored) is not stored.
// dapan-cli scanners: the page sources the reading window offers.
#include <charconv>
#include <ostream>

#include "answerkey/answer_key.h"
#include "app/cli/command.h"
#include "app/menu_guards.h"
#include "base/prompter.h"
#include "basedata/base_data.h"
#include "reading/analyse_sheet.h"
#include "reading/page_sources.h"
#include "reading/reading_run.h"
#include "reading/scripted_dialogs.h"
#include "recognition/sheet_json.h"

namespace dapan::cli {
namespace {

using namespace dapan::reading;
using recognition::JsonString;

constexpr const char* kReadUsage =
    "read [--department CODE] [--subjects MASK] [--no-roster-check] [--no-multi-check] [--no-blank-check]\n"
    "         [--no-doubt-check] [--sensitivity I] [--min-dark N] FILE|FOLDER... | --scanner NAME";
constexpr const char* kReadSummary =
    "read sheet images (JPEG, PNG, BMP, TIFF) and PDF files (200 DPI) into the exam's table; folders in\n"
    "      name order. Sheets with any problem, rejected or already stored are not stored. One JSON line\n"
    "      per page, then a summary. Without --department / --subjects each sheet's own department /\n"
    "      subjects are taken, so those two checks pass. The roster comes from 기초자료.xlsx.\n"
    "      An answer with a faint, small or half-erased mark is a problem \"S_Q번(?)\" unless\n"
    "      --no-doubt-check.\n"
    "      --scanner reads a SANE scanner's stack (name as `scanners` lists it) with the options the\n"
    "      reading window remembered.";
constexpr const char* kScannersUsage = "scanners";
constexpr const char* kScannersSummary =
    "list the page sources: the SANE scanners, then the image files; one JSON line each.";

// The whole text must be an integer: "12" gives 12, while "12a", "" or a value out of range of
// long long give nullopt.
std::optional<long long> WholeInt(const std::string& text) {
  long long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

int Usage(Context& ctx, const std::string& problem) {
  ctx.err << "dapan-cli: " << problem << "\nusage: dapan-cli " << kReadUsage << "\n";
  return kExitUsage;
}

// Quotes each item through JsonString, e.g. ["a", "b"]; an empty vector gives "[]".
std::string JsonList(const std::vector<std::string>& items) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + JsonString(items[i]);
  return out + "]";
}

// One JSON line per page.
class JsonLines : public RunReport {
 public:
  explicit JsonLines(std::ostream& out) : out_(out) {}

  // An unreadable page has its error message as its only problem.
  void Unreadable(const SourcePage& page) override {
    out_ << Start(page) << ", \"outcome\": \"unreadable\", \"problems\": [" << JsonString(page.error.message) << "]}\n";
  }

  void Analysed(const SourcePage& page, const AnalyseResult& result, const SheetState&) override {
    std::string line = Start(page) + ", \"outcome\": \"" + OutcomeName(result.outcome) +
                       "\", \"problems\": " + JsonList(result.problems);
    // The record key and image name are written only for a stored sheet.
    if (result.outcome == SheetOutcome::kStored) {
      line += ", \"key\": " + JsonString(result.record_key) + ", \"image\": " + JsonString(result.image_name);
    }
    out_ << line << "}\n";
    // Flushed after each page so a reader sees the lines while the stack is still being read.
    out_.flush();
  }

 private:
  // Opens every page line with the file and page; the caller appends the rest and closes the
  // brace.
  static std::string Start(const SourcePage& page) {
    return "{\"file\": " + JsonString(page.file.string()) + ", \"page\": " + std::to_string(page.page);
  }

  std::ostream& out_;
};

int Read(Context& ctx, const std::vector<std::string>& args) {
  AnalyseContext analyse;
  analyse.settings = recognition::ReadRecognitionSettings(ctx.settings);
  analyse.choices.department.reset();  // each sheet's own, unless given
  analyse.choices.subject_mask.reset();
  std::vector<std::filesystem::path> inputs;
  std::optional<std::string> scanner;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // "--" ends the options: every word after it is an input, even one starting with "--".
    if (arg == "--") {
      inputs.insert(inputs.end(), args.begin() + static_cast<long>(i) + 1, args.end());
      break;
    }
    // Words not starting with "--" are inputs, so inputs and options may be mixed.
    if (!arg.starts_with("--")) {
      inputs.emplace_back(arg);
      continue;
    }
    // These four flags take no value; every other option below consumes the next word.
    if (arg == "--no-roster-check") { analyse.choices.roster_check = false; continue; }
    if (arg == "--no-multi-check") { analyse.choices.multi_check = false; continue; }
    if (arg == "--no-blank-check") { analyse.choices.blank_check = false; continue; }
    if (arg == "--no-doubt-check") { analyse.choices.doubt_check = false; continue; }
    // The value is parsed as an integer up front, even for --scanner, whose value is used only as
    // text.
    if (i + 1 >= args.size()) return Usage(ctx, arg + " needs a value");
    const std::string& value = args[++i];
    const auto number = WholeInt(value);
    if (arg == "--department") {
      // A department outside 0..99 or not a whole number is refused before anything is read.
      if (!number || *number < 0 || *number > 99) return Usage(ctx, "--department takes a code 0..99");
      analyse.choices.department = static_cast<int>(*number);
    } else if (arg == "--subjects") {
      if (!number || *number < 0 || *number > 7) {
        return Usage(ctx, "--subjects takes a mask 0..7 (1 국어 + 2 영어 + 4 수학)");
      }
      analyse.choices.subject_mask = static_cast<int>(*number);
    } else if (arg == "--sensitivity") {
      // The index must stay below kSensitivityLevels.
      if (!number || *number < 0 || *number >= recognition::kSensitivityLevels) {
        return Usage(ctx, "--sensitivity takes an item index 0..9");
      }
      analyse.settings.sensitivity_index = static_cast<int>(*number);
    } else if (arg == "--scanner") {
      scanner = value;
    } else if (arg == "--min-dark") {
      if (!number) return Usage(ctx, "--min-dark takes an integer");
      // The value must parse as an integer but is stored as the text given.
      analyse.settings.min_dark = value;
    } else {
      return Usage(ctx, "unknown option " + arg);
    }
  }
  // Exactly one kind of input: files or folders, or a scanner, never both and never neither.
  if (inputs.empty() && !scanner) return Usage(ctx, "no file or folder given");
  if (!inputs.empty() && scanner) return Usage(ctx, "--scanner reads no files");

  // The reading window opens only with an answer key; it counts the correct options once.
  if (const auto refusal = app::GuardMessage(app::MenuAction::kReading, ctx.workspace)) {
    ctx.err << "dapan-cli: " << *refusal << " (" << ctx.workspace.answer_key_file.string() << ")\n";
    return kExitFailure;
  }
  const Result<answerkey::AnswerKey> key = answerkey::ReadAnswerKey(ctx.workspace.answer_key_file);
  if (key.error) {
    ctx.err << "dapan-cli: " << key.error.Text() << "\n";
    return kExitFailure;
  }
  // The correct options are counted once from the key and shared by every sheet of the run.
  analyse.choices.correct_options = CountCorrectOptions(key.value);
  const Result<std::vector<basedata::RosterEntry>> roster_entries = basedata::LoadNameRoster(ctx.program_dir);
  // A roster that cannot be loaded is told, and the run goes on with whatever entries were
  // returned.
  if (roster_entries.error) ctx.err << "dapan-cli: " << roster_entries.error.Text() << "\n";
  const NameRoster roster(roster_entries.value);
  if (analyse.choices.roster_check && roster.size() == 0) {
    // Every sheet would fail the roster check; say why before the lines come.
    ctx.err << "dapan-cli: " << basedata::kBaseDataFileName
            << "에 명단이 없어 모든 답안지가 명단 검사에서 걸립니다 (--no-roster-check로 끌 수 있습니다)\n";
  }
  // Folders are created only after all the checks above have passed.
  CreateExamFolders(ctx.workspace);

  ScriptedDialogs dialogs;  // no answers queued: every dialog gives the sheet up and goes on
  ScriptedPrompter prompter;
  // The roster, dialogs and prompter live in this function and outlast the run that points at
  // them.
  analyse.roster = &roster;
  analyse.table_file = ctx.workspace.table_file;
  analyse.image_folder = ctx.workspace.sheet_image_folder;
  analyse.dialogs = &dialogs;
  analyse.prompter = &prompter;

  Result<std::unique_ptr<PageSource>> opened;
  if (scanner) {
    const Result<std::vector<PageSourceInfo>> listed = ListPageSources();
    // The named source must exist and be a scanner; a listing error is added to the message to
    // explain why none was found.
    const std::optional<PageSourceInfo> found = FindPageSource(listed.value, *scanner);
    if (!found || found->kind != PageSourceInfo::Kind::kScanner) {
      ctx.err << "dapan-cli: no scanner named " << *scanner
              << (listed.error ? " (" + listed.error.Text() + ")" : "") << "\n";
      return kExitFailure;
    }
    // A scanner is opened with the options read from the settings file.
    opened = OpenPageSource(*found, ReadSourceOptions(ctx.settings));
  } else {
    SourceOptions options;
    options.files = inputs;
    // Files and folders go through the image-files source with the inputs as given.
    opened = OpenPageSource(PageSourceInfo::ImageFiles(), options);
  }
  // A missing source fails the command; the error says why.
  if (!opened.value) {
    ctx.err << "dapan-cli: " << opened.error.Text() << "\n";
    return kExitFailure;
  }
  PageSource& source = *opened.value;
  JsonLines lines(ctx.out);
  // analyse is moved into the run and must not be used after this line.
  ReadingRun run(std::move(analyse), lines);
  run.ReadAll(source);
  const RunTally& tally = run.tally();
  // The prompter's notices are printed only after all pages have been read.
  for (const ScriptedPrompter::Shown& shown : prompter.shown()) ctx.err << "dapan-cli: " << shown.printed << "\n";
  // A scanner that failed ends the run early: say why (the pages read are in).
  const Error source_error = source.error();
  if (source_error) ctx.err << "dapan-cli: " << source_error.Text() << "\n";
  // The summary line is written even when the source failed part way.
  ctx.out << "{\"summary\": true, \"pages\": " << tally.pages() << ", \"stored\": " << tally.stored
          << ", \"rejected\": " << tally.rejected << ", \"problems\": " << tally.problems
          << ", \"duplicate\": " << tally.duplicate << ", \"unreadable\": " << tally.unreadable
          << ", \"failed\": " << tally.failed << ", \"stopped\": " << (tally.stopped ? "true" : "false") << "}\n";
  // Only a stopped run or a source error fails the command; rejected, problem or duplicate sheets
  // still exit with kExitOk.
  return tally.stopped || source_error ? kExitFailure : kExitOk;
}

int Scanners(Context& ctx, const std::vector<std::string>& args) {
  if (!args.empty()) {
    ctx.err << "dapan-cli: scanners takes no arguments\nusage: dapan-cli " << kScannersUsage << "\n";
    return kExitUsage;
  }
  const Result<std::vector<PageSourceInfo>> listed = ListPageSources();
  // Whatever sources were listed are printed even when listing reported an error, and the exit
  // code stays kExitOk.
  for (const PageSourceInfo& info : listed.value) {
    ctx.out << "{\"name\": " << JsonString(info.product_name) << ", \"kind\": \""
            << (info.kind == PageSourceInfo::Kind::kScanner ? "scanner" : "files") << "\", \"manufacturer\": "
            << JsonString(info.manufacturer) << ", \"family\": " << JsonString(info.product_family)
            << ", \"version\": " << JsonString(info.version_info) << ", \"device\": " << JsonString(info.device_name)
            << "}\n";
  }
  if (listed.error) ctx.err << "dapan-cli: " << listed.error.Text() << "\n";
  return kExitOk;
}

const RegisterCommand kRead({"read", kReadUsage, kReadSummary, Read});
const RegisterCommand kScanners({"scanners", kScannersUsage, kScannersSummary, Scanners});

}  // namespace
}  // namespace dapan::cli
