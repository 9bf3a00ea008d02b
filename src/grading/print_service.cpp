#include "grading/print_service.h"

#include "grading/run_program.h"

namespace dapan::grading {

bool HasDefaultPrinter() {
  // "system default destination: NAME" with a default printer; otherwise another line, or a
  // failure without a print service.
  const ProgramResult lpstat = RunProgram({"lpstat", "-d"}, true);
  return lpstat.Succeeded() && lpstat.output.find("system default destination:") != std::string::npos;
}

bool SubmitPrintJob(const std::filesystem::path& pdf, const std::string& title) {
  // A job holds the pages of several report cards, one page each: printed on both sides of the
  // paper, two examinees would share a sheet.
  return RunProgram({"lp", "-t", title, "-o", "sides=one-sided", pdf.string()}).Succeeded();
}

}  // namespace dapan::grading
