/*
 * Fills a program directory with the demo exam. It works behind a marker file whose whole text is
 * building, partial or complete. The marker is read first. A complete demo is reused. A folder
 * with no marker but with exam files is refused. The marker is set to building before anything
 * else is written. After that, the templates, base data, answer key, settings and scans are
 * written in that order, and the first failure stops the rest. Only when everything succeeds is
 * the marker set to partial or complete.
 */
#include "app/demo_workspace.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <system_error>
#include <thread>

#include "answerkey/answer_key.h"
#include "app/demo_pdf.h"
#include "base/exam_workspace.h"
#include "base/files.h"
#include "base/settings_file.h"
#include "reading/page_sources.h"
#include "recognition/image_files.h"
#include "recognition/sheet_renderer.h"
#include "spreadsheet/workbook.h"

namespace dapan::demo {
namespace {

namespace fs = std::filesystem;

// Marker texts are compared with the file's whole contents, trailing newline included.
constexpr std::string_view kBuilding = "building\n";
constexpr std::string_view kComplete = "complete\n";
constexpr std::string_view kPartial = "partial\n";

// Something to say when it failed, empty when it worked.
using Failure = std::string;

std::string PathText(const fs::path& path) { return path.string(); }

Failure CopyTemplate(const fs::path& templates, std::string_view name, const fs::path& target) {
  std::error_code ec;
  // overwrite_existing lets a rebuild over an earlier or interrupted demo replace the copy it made
  // before.
  fs::copy_file(templates / name, target, fs::copy_options::overwrite_existing, ec);
  if (ec) return "cannot copy " + PathText(templates / name) + " to " + PathText(target) + ": " + ec.message();
  return {};
}

Failure WriteBaseData(const DemoExam& exam, const fs::path& templates, const fs::path& dir) {
  const fs::path file = dir / basedata::kBaseDataFileName;
  // The template is copied first and then filled in place, so its formatting and headings stay. It
  // must have the five sheets used below: departments, threshold, roster, comments and previous
  // scores.
  if (Failure f = CopyTemplate(templates, kBaseDataTemplate, file); !f.empty()) return f;
  spreadsheet::Workbook book;
  if (const spreadsheet::Error e = book.Load(file)) return PathText(file) + ": " + e.Text();
  if (book.SheetCount() < 5) return PathText(templates / kBaseDataTemplate) + " has fewer than five sheets";

  // Row 0 of every sheet holds the template's headings.
  spreadsheet::Sheet& departments = *book.GetSheet(0);
  int row = 1;
  for (const DemoDepartment& d : exam.departments) {
    departments.WriteNumber(row, 0, d.code);
    departments.WriteText(row, 1, d.name);
    departments.WriteNumber(row, 2, d.group);
    ++row;
  }
  book.GetSheet(1)->WriteNumber(7, 1, exam.threshold);  // B8

  spreadsheet::Sheet& roster = *book.GetSheet(2);
  std::map<std::string, std::string> names;
  row = 1;
  for (const basedata::RosterEntry& entry : exam.roster) {
    roster.WriteNumber(row, 0, entry.department);
    roster.WriteText(row, 1, entry.student_number);
    roster.WriteText(row, 2, entry.name);
    // This map gives the previous-scores sheet its name column. A student number missing from the
    // roster gets an empty name there.
    names[entry.student_number] = entry.name;
    ++row;
  }

  spreadsheet::Sheet& comments = *book.GetSheet(3);
  for (int s = 0; s < kSubjectCount; ++s) {
    for (int block = 0; block < 6; ++block) {
      for (int level = 0; level < 6; ++level) {
        // Each subject has six columns and each block has 18 rows, three per level. For example,
        // subject 1, block 5 (the whole subject), level C (2) goes to row 18*5 + 3*2 + 1 = 97,
        // column 8.
        comments.WriteText(18 * block + 3 * level + 1, 2 + 6 * s,
                           exam.comments[static_cast<std::size_t>(s)][static_cast<std::size_t>(block)]
                                        [static_cast<std::size_t>(level)]);
      }
    }
  }

  spreadsheet::Sheet& previous = *book.GetSheet(4);
  row = 1;
  for (const basedata::PreviousScores& p : exam.previous) {
    previous.WriteText(row, 0, p.student_number);
    previous.WriteText(row, 1, names[p.student_number]);
    for (int s = 0; s < kSubjectCount; ++s) previous.WriteNumber(row, 2 + s, std::stod(p.scores[static_cast<std::size_t>(s)]));
    ++row;
  }
  if (const spreadsheet::Error e = book.Save(file)) return PathText(file) + ": " + e.Text();
  return {};
}

Failure WriteKey(const DemoExam& exam, const fs::path& key_file) {
  answerkey::RecordFile file(answerkey::kKeyRecordSize);
  if (Error failure = EnsureAnswerKeyFile(file, key_file)) return failure.Text();
  for (int s = 1; s <= kSubjectCount; ++s) {
    // Record numbers are subject numbers starting at 1, while the key array starts at 0. The file
    // is closed on the failing path as well.
    if (Error failure = WriteKeyRecord(file, s, exam.key[static_cast<std::size_t>(s - 1)])) {
      answerkey::CloseRecordFile(file);
      return failure.Text();
    }
  }
  answerkey::CloseRecordFile(file);
  return {};
}

// The demo exam and round, and the image-file source with the first stack as the remembered
// page source, so that "답안지 리딩" reads it at once.
Failure WriteSettings(const DemoExam& exam, const fs::path& dir) {
  const SettingsFile settings(dir / "dapan.ini");
  if (Error error = settings.WriteSetting(settings::kExamName, kExamName)) return error.Text();
  if (Error error = settings.WriteSetting(settings::kExamRound, std::to_string(kExamRound))) return error.Text();
  reading::RememberSource(settings, reading::PageSourceInfo::ImageFiles());
  // Reading back the stored options keeps the fields this does not set; only the file list is
  // replaced, with the absolute path of the first department's folder.
  reading::SourceOptions options = reading::ReadSourceOptions(settings);
  std::error_code ec;
  options.files = {fs::absolute(dir / kScanFolder / exam.FolderName(exam.departments.front().code), ec)};
  reading::WriteSourceOptions(settings, options);
  // Reading the source name back confirms the settings file was actually written.
  if (reading::RememberedSourceName(settings) != reading::kImageFilesSourceName) {
    return "cannot write " + PathText(settings.file());
  }
  return {};
}

struct Scan {
  recognition::EncodedImage jpeg;
  recognition::DecodedSheet truth;
  int marks = 0;
};

// Renders and encodes every sheet, on a few threads: each sheet has its own seed, so the
// result does not depend on which thread drew it.
std::vector<Scan> RenderScans(const std::vector<DemoSheet>& sheets) {
  std::vector<Scan> scans(sheets.size());
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    // The shared counter hands out each index exactly once. Each thread writes only to its own
    // scans[i], so the vector needs no lock.
    for (std::size_t i = next++; i < sheets.size(); i = next++) {
      const recognition::RenderedSheet rendered = recognition::RenderSheet(sheets[i].content, sheets[i].options);
      scans[i].jpeg = recognition::EncodeJpeg(rendered.page, kScanJpegQuality);
      scans[i].truth = rendered.truth;
      scans[i].marks = rendered.marks;
    }
  };
  // hardware_concurrency may report 0; the clamp then leaves just the calling thread. Because the
  // calling thread also runs work, only count - 1 extra threads are started.
  const unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  std::vector<std::jthread> workers;
  for (unsigned t = 1; t < count; ++t) workers.emplace_back(work);
  work();
  return scans;
}

Failure WriteScans(const DemoExam& exam, const DemoBuildRequest& request, DemoBuildResult& result) {
  const fs::path scans = request.dir / kScanFolder;
  const std::vector<Scan> rendered = RenderScans(exam.sheets);
  std::vector<std::string_view> pdf_pages;
  // Every sheet is rendered before any file is written. Files are then written in sheet order, so
  // on_sheet sees sheets in that order, and the first encoding or writing failure stops the loop.
  for (std::size_t i = 0; i < exam.sheets.size(); ++i) {
    const DemoSheet& sheet = exam.sheets[i];
    const Scan& scan = rendered[i];
    if (!scan.jpeg.ok()) return scan.jpeg.error.Text();
    const fs::path folder = scans / exam.FolderName(sheet.department);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return "cannot create " + PathText(folder) + ": " + ec.message();
    const fs::path file = folder / sheet.file;
    if (Error error = recognition::WriteImageFile(file, scan.jpeg)) return error.Text();
    ++result.sheets;
    if (sheet.department == exam.pdf_department) {
      // These views point into rendered, which stays alive until the PDF below is built.
      pdf_pages.emplace_back(reinterpret_cast<const char*>(scan.jpeg.bytes.data()), scan.jpeg.bytes.size());
    }
    if (request.on_sheet) request.on_sheet(sheet, scan.truth, scan.marks, file);
  }
  // A partial build may leave out the PDF department. In that case no PDF is written and pdf_pages
  // stays 0.
  if (pdf_pages.empty()) return {};  // a partial demo without that stack
  const PdfResult pdf = PdfOfJpegPages(pdf_pages, kScanDpi);
  if (!pdf.error.empty()) return "PDF: " + pdf.error;
  const fs::path pdf_file = scans / exam.PdfName();
  if (Error error = WriteFileSafely(pdf_file, pdf.bytes)) return error.Text();
  result.pdf_pages = static_cast<int>(pdf_pages.size());
  return {};
}

std::string Marker(const fs::path& dir) {
  // No marker (or none readable) means no demo build was here.
  return ReadWholeFile(dir / kMarkerFile).value;
}

// Files of somebody's own work that a demo build must not overwrite.
std::vector<fs::path> OwnWork(const fs::path& dir) {
  // Uses the demo exam's name and round, so only files at the demo's own paths count.
  const ExamWorkspace exam = FormExamWorkspace(dir, kExamName, kExamRound);
  std::vector<fs::path> found;
  for (const fs::path& file : {dir / basedata::kBaseDataFileName, exam.answer_key_file, exam.table_file, dir / kScanFolder}) {
    std::error_code ec;
    // An error while checking counts as the file not being there.
    if (fs::exists(file, ec)) found.push_back(file);
  }
  return found;
}

}  // namespace

bool DemoWorkspaceComplete(const fs::path& dir) { return Marker(dir) == kComplete; }

DemoBuildResult BuildDemoWorkspace(const DemoBuildRequest& request) {
  DemoBuildResult result;
  const fs::path& dir = request.dir;
  const std::string marker = Marker(dir);
  // With force set, a complete demo goes on to be rebuilt. A marker of building or partial always
  // leads to a rebuild.
  if (marker == kComplete && !request.force) {
    result.reused = true;
    return result;
  }
  // The own-work check runs only without a marker. Any marker shows the folder came from an
  // earlier demo build.
  if (marker.empty()) {
    if (const auto own = OwnWork(dir); !own.empty()) {
      result.error = PathText(own.front()) + " is there already and was not made by a demo build; "
                     "build the demo into a new folder";
      return result;
    }
  }
  // All templates are checked before the directory or marker is created, so a missing template
  // leaves nothing behind.
  for (std::string_view name : {kBaseDataTemplate, kResultsTemplate, kReportCardTemplate}) {
    if (!FileExistsReadable(request.templates / name)) {
      result.error = "template missing: " + PathText(request.templates / name);
      return result;
    }
  }
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    result.error = "cannot write into " + PathText(dir) + ": " + ec.message();
    return result;
  }
  // The building marker is written before the exam files. An interrupted build then leaves a
  // marker that is neither empty nor complete, so the next build rewrites the folder instead of
  // refusing it as somebody's work.
  if (Error error = WriteFileSafely(dir / kMarkerFile, kBuilding)) {
    result.error = error.Text();
    return result;
  }

  DemoExam exam = MakeDemoExam();
  const bool partial = !request.departments.empty();
  if (partial) {
    // Only the scan stacks are filtered; base data, the answer key and settings are still written
    // in full.
    std::erase_if(exam.sheets, [&](const DemoSheet& sheet) {
      return std::find(request.departments.begin(), request.departments.end(), sheet.department) ==
             request.departments.end();
    });
  }
  const ExamWorkspace workspace = FormExamWorkspace(dir, kExamName, kExamRound);
  Failure failure = CopyTemplate(request.templates, kResultsTemplate, dir / kResultsTemplate);
  if (failure.empty()) failure = CopyTemplate(request.templates, kReportCardTemplate, dir / kReportCardTemplate);
  if (failure.empty()) failure = WriteBaseData(exam, request.templates, dir);
  if (failure.empty()) failure = WriteKey(exam, workspace.answer_key_file);
  if (failure.empty()) failure = WriteSettings(exam, dir);
  if (failure.empty()) failure = WriteScans(exam, request, result);
  // The partial marker keeps DemoWorkspaceComplete false, so a later full build writes everything
  // again.
  if (failure.empty()) failure = WriteFileSafely(dir / kMarkerFile, partial ? kPartial : kComplete).Text();
  result.error = failure;
  return result;
}

}  // namespace dapan::demo
