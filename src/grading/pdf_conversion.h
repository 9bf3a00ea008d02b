#pragma once
// Workbooks to PDF with LibreOffice headless, many workbooks per LibreOffice process, every
// process of a run on one private profile; PDFs joined with poppler's pdfunite.
#include <filesystem>
#include <vector>

namespace dapan::grading {

class PdfConverter {
 public:
  // work: a folder of the run (the profile and the PDFs go there); the caller removes it.
  explicit PdfConverter(std::filesystem::path work);

  struct Batch {
    bool started = true;  // false: LibreOffice could not be started at all
    // One entry per workbook, in order: its PDF, or an empty path when it was not converted.
    std::vector<std::filesystem::path> pdfs;
  };
  // Converts the workbooks with one LibreOffice process (another one for the rest of the batch
  // when a workbook makes LibreOffice end abnormally). A workbook that LibreOffice cannot load
  // gets no PDF; the others are converted all the same.
  Batch Convert(const std::vector<std::filesystem::path>& workbooks);

 private:
  // One process over workbooks[first, end); the index of the first one it left unconverted
  // after ending abnormally, or end.
  std::size_t ConvertRange(const std::vector<std::filesystem::path>& workbooks, std::size_t first, Batch& batch);

  std::filesystem::path work_;
  int runs_ = 0;
};

// Joins the PDFs into one file, their pages in the given order. False when pdfunite is missing
// or fails (no file is left then).
bool JoinPdfs(const std::vector<std::filesystem::path>& pdfs, const std::filesystem::path& joined);

}  // namespace dapan::grading
