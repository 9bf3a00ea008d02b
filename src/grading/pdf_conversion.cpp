#include "grading/pdf_conversion.h"

#include <cstdio>
#include <string>
#include <system_error>

#include "grading/run_program.h"

namespace dapan::grading {
namespace {

// The name a workbook gets inside a conversion: its place in the batch, so that LibreOffice
// never sees names it could take for options, names it cannot spell or two workbooks of the
// same name.
std::string PlaceName(std::size_t index) {
  char name[32];
  std::snprintf(name, sizeof name, "%05zu", index);
  return name;
}

}  // namespace

PdfConverter::PdfConverter(std::filesystem::path work) : work_(std::move(work)) {}

PdfConverter::Batch PdfConverter::Convert(const std::vector<std::filesystem::path>& workbooks) {
  Batch batch;
  batch.pdfs.resize(workbooks.size());
  std::size_t next = 0;
  int fruitless = 0;  // abnormal ends in a row that converted nothing
  while (next < workbooks.size() && batch.started) {
    const std::size_t stopped = ConvertRange(workbooks, next, batch);
    if (stopped == workbooks.size()) break;
    // LibreOffice ended on workbooks[stopped]: that one stays unconverted and the rest get a new
    // process, unless LibreOffice does not get anywhere at all.
    fruitless = stopped == next ? fruitless + 1 : 0;
    if (fruitless == 2) break;
    next = stopped + 1;
  }
  return batch;
}

std::size_t PdfConverter::ConvertRange(const std::vector<std::filesystem::path>& workbooks, std::size_t first,
                                       Batch& batch) {
  const std::filesystem::path run = work_ / std::to_string(++runs_);
  const std::filesystem::path in = run / "in";
  const std::filesystem::path out = run / "out";
  std::error_code ec;
  std::filesystem::create_directories(in, ec);
  std::filesystem::create_directories(out, ec);
  std::vector<std::string> args = {"soffice", "-env:UserInstallation=" + FileUrl(work_ / "profile"), "--headless",
                                   "--norestore", "--convert-to", "pdf", "--outdir", out.string()};
  for (std::size_t i = first; i < workbooks.size(); ++i) {
    const std::filesystem::path link = in / (PlaceName(i) + ".xlsx");
    std::filesystem::create_symlink(std::filesystem::absolute(workbooks[i], ec), link, ec);
    args.push_back(link.string());
  }
  const ProgramResult done = RunProgram(args);
  if (!done.started) {
    batch.started = false;
    return workbooks.size();
  }
  std::size_t first_missing = workbooks.size();
  for (std::size_t i = first; i < workbooks.size(); ++i) {
    const std::filesystem::path pdf = out / (PlaceName(i) + ".pdf");
    if (std::filesystem::file_size(pdf, ec) > 0 && !ec) {
      batch.pdfs[i] = pdf;
    } else if (first_missing == workbooks.size()) {
      first_missing = i;
    }
  }
  std::filesystem::remove_all(in, ec);
  // After a normal end every workbook has been tried; after a crash the rest has not.
  return done.Succeeded() ? workbooks.size() : first_missing;
}

bool JoinPdfs(const std::vector<std::filesystem::path>& pdfs, const std::filesystem::path& joined) {
  std::vector<std::string> args = {"pdfunite"};
  for (const auto& pdf : pdfs) args.push_back(pdf.string());
  args.push_back(joined.string());
  if (!pdfs.empty() && RunProgram(args).Succeeded()) return true;
  std::error_code ec;
  std::filesystem::remove(joined, ec);
  return false;
}

}  // namespace dapan::grading
