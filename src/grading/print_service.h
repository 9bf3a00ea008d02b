#pragma once
// The print service (CUPS), through its command-line clients.
#include <filesystem>
#include <string>

namespace dapan::grading {

// Shown when there is nothing to print with: no LibreOffice, no print service or no default
// printer.
inline constexpr const char* kNoPrintingMessage = "Excel OLE server not found";

// True when the print service answers and names a default printer.
bool HasDefaultPrinter();

// Hands the PDF to the default printer as one job titled `title`, every page on a sheet of its
// own; true once the service has accepted (spooled) the job.
bool SubmitPrintJob(const std::filesystem::path& pdf, const std::string& title);

}  // namespace dapan::grading
