#pragma once
// Printing a saved workbook as one job on the default printer, with the page settings stored in
// the workbook: LibreOffice turns it into a PDF and the print service (CUPS) takes the PDF.
#include <filesystem>

namespace dapan {
class Prompter;
}

namespace dapan::grading {

inline constexpr const char* kNoPrintingMessage = "Excel OLE server not found";

// 1 when the job was accepted by the print service; 0 after showing kNoPrintingMessage when
// there is nothing to print with (no LibreOffice, no print service, no default printer) or the
// workbook could not be converted.
int PrintWorkbook(const std::filesystem::path& workbook, Prompter& prompter);

}  // namespace dapan::grading
