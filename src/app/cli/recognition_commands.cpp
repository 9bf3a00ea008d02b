// dapan-cli decode: what recognition reads from sheet images, one JSON line per page.
// dapan-cli render: draws answer sheets and prints what decode should read from them (with the
// cells drawn faint as the doubtful ones).
#include <charconv>
#include <fstream>
#include <optional>
#include <ostream>

#include <nlohmann/json.hpp>

#include "app/cli/command.h"
#include "recognition/doubtful_cells.h"
#include "recognition/halve.h"
#include "recognition/image_files.h"
#include "recognition/problem_list.h"
#include "recognition/sheet_json.h"
#include "recognition/sheet_recognition.h"
#include "recognition/sheet_renderer.h"

namespace dapan::cli {
namespace {

using namespace dapan::recognition;

constexpr const char* kDecodeUsage =
    "decode [--sensitivity I] [--min-dark N] [--add-width N] [--add-height N] [--pitch X] [--start N] FILE...";
constexpr const char* kRenderUsage =
    "render [--seed N] [--sheet FILE.json] [--quality Q] [--rotation DEG] [--shift DX,DY] [--shift-x MM]\n"
    "         [--shift-y MM] [--scale S] [--noise A] [--blur R]\n"
    "         [--darkness D] [--partial P] [--ink pencil|black|blue] [--smudges N] [--missing-mark K]\n"
    "         [--extra-mark] [--upside-down] [--size W,H] [--faint light|partial|erased:MARK:ROW:AMOUNT]...\n"
    "         OUTPUT.png|OUTPUT.jpg...";

// Parses the whole of text as a base-10 integer. from_chars takes no sign other than '-' and no
// spaces, so "12" gives 12 while "+12", " 12", "12x", "" and values beyond long long all give
// nullopt.
std::optional<long long> WholeInt(const std::string& text) {
  long long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Same whole-string rule for a decimal number such as "0.5" or "1e3". Anything left unread, an
// out-of-range value, or a parsed infinity or NaN gives nullopt, so callers never range-check a
// non-finite value.
std::optional<double> WholeNumber(const std::string& text) {
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Reports a command-line problem on the error stream together with the command's usage text and
// yields kExitUsage, so callers can return its result directly.
int Usage(Context& ctx, const char* usage, const std::string& problem) {
  ctx.err << "dapan-cli: " << problem << "\nusage: dapan-cli " << usage << "\n";
  return kExitUsage;
}

// ---- decode -------------------------------------------------------------------------------------

// Pages are decoded one at a time: a multi-page TIFF never has to fit in memory at once. A file
// damaged after some good pages prints those pages, then its error.
void DecodeFile(Context& ctx, const std::string& name, const RecognitionSettings& settings) {
  // Next fills page one page at a time; pages_read() after a successful Next is passed on as that
  // page's number, and error() tells afterwards whether reading stopped on damage rather than at
  // the end.
  ImageFilePages pages(name);
  Page page;
  while (pages.Next(page)) {
    // Recognition works only on the analysis image; page is reset to an empty Page once that image
    // exists, so the loaded page need not stay alive through RecognizeSheet.
    const Image analysis = MakeAnalysisImage(page.view());
    page = Page();
    const SheetRecognition r = RecognizeSheet(analysis, settings);
    // Doubtful cells are looked for only when the sheet was decoded, measured against the min_dark
    // that recognition settled on; an undecoded page gets an empty list and no sheet content in
    // its line.
    const std::vector<DoubtfulCell> doubtful = r.decoded ? DoubtfulCells(r.grid, r.params.min_dark) : std::vector<DoubtfulCell>{};
    // Each page gives exactly one line, decoded or not, with its mark count, problems and
    // geometry.
    ctx.out << PageJson(name, pages.pages_read(), r.marks.count(), r.problems.items(), r.decoded ? &r.sheet : nullptr,
                        doubtful, &r.geometry)
            << "\n";
  }
  // Reached after the last good page: a read error adds one more line for the file, so a damaged
  // file shows its good pages followed by the error line. The exit code is not changed by it.
  if (pages.error()) ctx.out << FileErrorJson(name, pages.error().Text()) << "\n";
  // Flushing per file lets the lines for earlier files appear before a later file is read.
  ctx.out.flush();
}

// Options and file names may be mixed in any order; every option applies to every file, because
// decoding starts only after the whole argument list is read.
int Decode(Context& ctx, const std::vector<std::string>& args) {
  // Starts from the stored settings, so options given here override only the fields they name.
  RecognitionSettings settings = ReadRecognitionSettings(ctx.settings);
  std::vector<std::string> files;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Everything after "--" is a file name, even a name that begins with "--".
    if (arg == "--") {
      files.insert(files.end(), args.begin() + static_cast<long>(i) + 1, args.end());
      break;
    }
    if (!arg.starts_with("--")) {
      files.push_back(arg);
      continue;
    }
    // Every option takes the next argument as its value, even if that argument looks like an
    // option; an option with nothing after it is a usage error.
    if (i + 1 >= args.size()) return Usage(ctx, kDecodeUsage, arg + " needs a value");
    const std::string& value = args[++i];
    if (arg == "--sensitivity") {
      const auto index = WholeInt(value);
      // Accepts 0 up to kSensitivityLevels - 1.
      if (!index || *index < 0 || *index >= kSensitivityLevels) {
        return Usage(ctx, kDecodeUsage, "--sensitivity takes an item index 0..9");
      }
      settings.sensitivity_index = static_cast<int>(*index);
    } else if (arg == "--min-dark" || arg == "--add-width" || arg == "--add-height" || arg == "--start") {
      if (!WholeInt(value)) return Usage(ctx, kDecodeUsage, arg + " takes an integer");
      // These four are only checked to be integers; the field keeps the text as typed, so
      // "--min-dark 40" stores "40".
      std::string& field = arg == "--min-dark"    ? settings.min_dark
                           : arg == "--add-width" ? settings.add_width
                           : arg == "--add-height" ? settings.add_height
                                                   : settings.row_start;
      field = value;
    } else if (arg == "--pitch") {
      if (!WholeNumber(value)) return Usage(ctx, kDecodeUsage, "--pitch takes a decimal number");
      // Stored as the text given, after checking that it reads as a finite decimal.
      settings.row_pitch = value;
    } else {
      return Usage(ctx, kDecodeUsage, "unknown option " + arg);
    }
  }
  // At least one file is required; files whose reading fails are reported by DecodeFile as JSON
  // lines and still leave the exit code at kExitOk.
  if (files.empty()) return Usage(ctx, kDecodeUsage, "no image file given");
  // Files are decoded in the order given, all with the same settings.
  for (const std::string& file : files) DecodeFile(ctx, file, settings);
  return kExitOk;
}

const RegisterCommand kDecode({"decode", kDecodeUsage,
                               "read answer sheet images (JPEG, PNG, TIFF, BMP); one JSON line per page, ending in\n"
                               "      \"doubtful\" when some cells' dark counts lie near --min-dark (faint, small or\n"
                               "      half-erased marks)",
                               Decode});

// ---- render -------------------------------------------------------------------------------------

struct RenderRequest {
  std::optional<DecodedSheet> content;  // from --sheet; random per output otherwise
  RenderOptions options;
  // JPEG quality for .jpg and .jpeg outputs, 1..100; PNG outputs ignore it.
  int quality = 75;
  // Output names in command-line order; the i-th output is rendered with seed + i.
  std::vector<std::string> outputs;
};

// Applies one option from the command line or the description's "options" object.
std::string ApplyOption(RenderRequest& request, const std::string& name, const std::string& value) {
  // Returns an empty string on success or the problem text; on failure the target is left
  // unchanged. The value is parsed both ways up front, so each option picks the reading it needs.
  RenderOptions& o = request.options;
  const auto number = WholeNumber(value);
  const auto integer = WholeInt(value);
  // Range checks are inclusive at both ends; to_string prints the bounds with six decimals, e.g.
  // "-45.000000".
  auto need_number = [&](double& target, double lo, double hi) -> std::string {
    if (!number || *number < lo || *number > hi) {
      return name + " takes a number from " + std::to_string(lo) + " to " + std::to_string(hi);
    }
    target = *number;
    return {};
  };
  auto need_int = [&](int& target, long long lo, long long hi) -> std::string {
    if (!integer || *integer < lo || *integer > hi) {
      return name + " takes an integer from " + std::to_string(lo) + " to " + std::to_string(hi);
    }
    target = static_cast<int>(*integer);
    return {};
  };
  // Splits at the first comma: "3,-2" gives 3 and -2. A value without a comma is refused, and so
  // is one with a second comma, because the rest after the first comma then fails WholeNumber.
  auto need_pair = [&](double& a, double& b, double lo, double hi) -> std::string {
    const std::size_t comma = value.find(',');
    const auto first = comma == std::string::npos ? std::nullopt : WholeNumber(value.substr(0, comma));
    const auto second = comma == std::string::npos ? std::nullopt : WholeNumber(value.substr(comma + 1));
    if (!first || !second || *first < lo || *first > hi || *second < lo || *second > hi) {
      return name + " takes two numbers A,B";
    }
    a = *first;
    b = *second;
    return {};
  };
  if (name == "seed") {
    // Covers the full uint32_t range, so the cast cannot wrap.
    if (!integer || *integer < 0 || *integer > 0xFFFFFFFFLL) return "seed takes an integer from 0 to 4294967295";
    o.seed = static_cast<std::uint32_t>(*integer);
    return {};
  }
  if (name == "quality") return need_int(request.quality, 1, 100);
  if (name == "rotation") return need_number(o.rotation, -45, 45);
  // The pair goes straight into shift_x and shift_y, in the same units that shift-x and shift-y
  // convert millimetres into.
  if (name == "shift") return need_pair(o.shift_x, o.shift_y, -500, 500);
  if (name == "shift-x" || name == "shift-y") {  // millimetres on the paper: right and down
    double mm = 0;
    if (std::string e = need_number(mm, -60, 60); !e.empty()) return e;
    (name == "shift-x" ? o.shift_x : o.shift_y) = mm / 25.4 * kRenderDpi;
    return {};
  }
  if (name == "scale") return need_number(o.scale, 0.5, 2);
  if (name == "size") {
    double w = 0, h = 0;
    if (std::string e = need_pair(w, h, 64, 10000); !e.empty()) return e;
    // Fractions are cut off, so "100.9,200" gives a width of 100.
    o.width = static_cast<int>(w);
    o.height = static_cast<int>(h);
    return {};
  }
  if (name == "noise") return need_number(o.noise, 0, 255);
  if (name == "blur") return need_int(o.blur, 0, 20);
  if (name == "darkness") return need_number(o.darkness, 0, 1);
  if (name == "partial") return need_number(o.partial, 0, 1);
  if (name == "smudges") return need_int(o.smudges, 0, 1000);
  if (name == "missing-mark") return need_int(o.missing_mark, 0, 29);
  if (name == "faint") {
    // One cell per flag, or several separated by commas (the description's "options").
    for (std::size_t start = 0; start <= value.size();) {
      const std::size_t comma = std::min(value.find(',', start), value.size());
      const auto faint = ParseFaintMark(std::string_view(value).substr(start, comma - start));
      if (!faint) {
        return "faint takes light, partial or erased, a mark 1..29, a row 1..45 and an amount 0..1: light:14:10:0.4";
      }
      o.faint.push_back(*faint);
      start = comma + 1;
    }
    return {};
  }
  if (name == "ink") {
    if (value == "pencil") o.ink = Ink::kPencil;
    else if (value == "black") o.ink = Ink::kBlack;
    else if (value == "blue") o.ink = Ink::kBlue;
    else return "ink is pencil, black or blue";
    return {};
  }
  // Both take only the literal text true or false; a JSON boolean arrives here already turned into
  // that text.
  if (name == "extra-mark" || name == "upside-down") {
    if (value != "true" && value != "false") return name + " is true or false";
    (name == "extra-mark" ? o.extra_mark : o.upside_down) = value == "true";
    return {};
  }
  // Names arrive without leading dashes, either from Render or as keys of the description's
  // "options".
  return "unknown option " + name;
}

// Reads a sheet description: the fields as decode prints them, and optional "options".
std::string ReadDescription(const std::string& file, RenderRequest& request) {
  // Returns an empty string on success or the problem text; request.content is set only once the
  // sheet fields pass SheetContentProblem.
  std::ifstream in(file, std::ios::binary);
  if (!in) return "cannot read " + file;
  // With exceptions off, malformed JSON yields a discarded value, which the next check catches.
  nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return file + " is not a JSON object";
  DecodedSheet content;
  // UNGSI is the only field given a default, "0", when the description leaves it out; other absent
  // keys keep DecodedSheet's defaults.
  content.ungsi = "0";
  auto text = [&](const char* key, std::string& target) -> std::string {
    if (!json.contains(key)) return {};
    if (!json[key].is_string()) return std::string(key) + " must be a string";
    target = json[key].get<std::string>();
    return {};
  };
  // Each key maps to the field it fills; the first key present with a non-string value stops
  // reading with that error.
  for (auto [key, target] : {std::pair{"HAKGWA", &content.hakgwa}, {"HAK", &content.hak}, {"SUHOM", &content.suhom},
                             {"UNGSI", &content.ungsi}, {"CHUL", &content.chul}, {"SEX", &content.sex},
                             {"DONG1", &content.dong1}, {"DONG2", &content.dong2}}) {
    if (std::string e = text(key, *target); !e.empty()) return e;
  }
  if (json.contains("answers")) {
    const auto& answers = json["answers"];
    // When present, answers must be exactly kSubjectCount arrays of kQuestionCount strings; every
    // shape error gives the same message.
    if (!answers.is_array() || answers.size() != kSubjectCount) return "answers must hold 3 lists of 20 strings";
    for (std::size_t s = 0; s < kSubjectCount; ++s) {
      if (!answers[s].is_array() || answers[s].size() != kQuestionCount) return "answers must hold 3 lists of 20 strings";
      for (std::size_t q = 0; q < kQuestionCount; ++q) {
        if (!answers[s][q].is_string()) return "answers must hold 3 lists of 20 strings";
        content.answers[s][q] = answers[s][q].get<std::string>();
      }
    }
  }
  if (std::string problem = SheetContentProblem(content); !problem.empty()) return problem;
  request.content = content;
  if (json.contains("options")) {
    if (!json["options"].is_object()) return "options must be an object";
    for (const auto& [name, value] : json["options"].items()) {
      // Non-string values are turned into their JSON text, so 2 becomes "2" and true becomes
      // "true", and ApplyOption treats them like command-line text. A "sheet" key here is an
      // unknown option.
      std::string text_value = value.is_string() ? value.get<std::string>() : value.dump();
      if (std::string e = ApplyOption(request, name, text_value); !e.empty()) return e;
    }
  }
  return {};
}

// Compares case-insensitively by lowering a copy of name, so "Out.PNG" ends in ".png"; suffix must
// already be lower case.
bool EndsWith(std::string name, std::string_view suffix) {
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

int Render(Context& ctx, const std::vector<std::string>& args) {
  RenderRequest request;
  std::vector<std::pair<std::string, std::string>> flags;  // applied after the description
  // Only the last --sheet counts.
  std::optional<std::string> sheet_file;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!arg.starts_with("--")) {
      request.outputs.push_back(arg);
      continue;
    }
    const std::string name = arg.substr(2);
    // These two are switches with no value on the command line and are queued as "true".
    if (name == "extra-mark" || name == "upside-down") {
      flags.emplace_back(name, "true");
      continue;
    }
    if (i + 1 >= args.size()) return Usage(ctx, kRenderUsage, arg + " needs a value");
    if (name == "sheet") sheet_file = args[++i];
    else flags.emplace_back(name, args[++i]);
  }
  // The description is read first, so any flag on the command line overrides its "options",
  // whatever order they were typed in.
  if (sheet_file) {
    if (std::string e = ReadDescription(*sheet_file, request); !e.empty()) return Usage(ctx, kRenderUsage, e);
  }
  // Flags apply in command-line order, so a repeated flag keeps its last value; --faint is the
  // exception and adds a cell each time.
  for (const auto& [name, value] : flags) {
    if (std::string e = ApplyOption(request, name, value); !e.empty()) return Usage(ctx, kRenderUsage, e);
  }
  if (request.outputs.empty()) return Usage(ctx, kRenderUsage, "no output file given");
  for (const std::string& output : request.outputs) {
    // Every name is checked before anything is drawn, so one bad name means no file is written.
    if (!EndsWith(output, ".png") && !EndsWith(output, ".jpg") && !EndsWith(output, ".jpeg")) {
      return Usage(ctx, kRenderUsage, output + ": the name must end in .png, .jpg or .jpeg");
    }
  }

  int exit_code = kExitOk;
  for (std::size_t i = 0; i < request.outputs.size(); ++i) {
    const std::string& output = request.outputs[i];
    // Each output gets a copy of the options with seed + i. The addition wraps modulo 2^32, so
    // seed 4294967295 with two outputs uses 4294967295 and then 0.
    RenderOptions options = request.options;
    options.seed = request.options.seed + static_cast<std::uint32_t>(i);
    // With a description every output shows the same content; without one, the content itself
    // comes from that output's seed.
    const DecodedSheet content = request.content ? *request.content : RandomSheetContent(options.seed);
    const RenderedSheet sheet = RenderSheet(content, options);
    // A name that does not end in .png has already passed as .jpg or .jpeg, and is written as JPEG
    // at the requested quality.
    const EncodedImage encoded = EndsWith(output, ".png") ? EncodePng(sheet.page) : EncodeJpeg(sheet.page, request.quality);
    // A failed write is reported and skipped with no JSON line; the remaining outputs are still
    // rendered, and the exit code becomes kExitFailure.
    if (Error error = WriteImageFile(output, encoded)) {
      ctx.err << "dapan-cli: " << error.Text() << "\n";
      exit_code = kExitFailure;
      continue;
    }
    std::vector<std::string> problems;
    // The sheet content is printed only when the renderer drew exactly kExpectedMarks marks;
    // otherwise the line carries MarkCountProblem's text and no content.
    if (sheet.marks != kExpectedMarks) problems.push_back(MarkCountProblem(sheet.marks));
    const bool decoded = sheet.marks == kExpectedMarks;
    // A rendered file is a single page, so the page number is 1; the faint cells that were drawn
    // are listed as the doubtful cells.
    ctx.out << PageJson(output, 1, sheet.marks, problems, decoded ? &sheet.truth : nullptr,
                        decoded ? sheet.faint_cells : std::vector<DoubtfulCell>{})
            << "\n";
  }
  return exit_code;
}

const RegisterCommand kRender({"render", kRenderUsage,
                               "draw answer sheets (random with a seed, or from a JSON description) and print "
                               "what decode should read from each",
                               Render});

}  // namespace
}  // namespace dapan::cli
