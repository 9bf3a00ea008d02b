#pragma once
// The report cards of one run as PDFs: converted in batches and kept until the run ends, so that
// printing and the one-PDF file convert a card once. Used by one thread at a time.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "grading/pdf_conversion.h"
#include "grading/run_program.h"

namespace dapan::grading {

// Cards per LibreOffice process: the start of a process costs about as much as twenty cards, and
// a cancel waits for the batch under way.
inline constexpr int kCardBatchSize = 40;

// "<card> 파일을 PDF로 바꾸지 못했습니다": a card LibreOffice could not convert.
std::string CardNotConvertedMessage(const std::filesystem::path& card);

class CardPdfs {
 public:
  CardPdfs() = default;

  struct Converted {
    bool started = true;                       // false: no LibreOffice (or no temporary folder)
    std::vector<std::filesystem::path> failed;  // cards of this call that got no PDF
  };
  // Converts the cards that have no PDF yet and have not failed before, in one batch.
  Converted Convert(const std::vector<std::filesystem::path>& cards);

  // The card's PDF, or nullptr when it has none.
  const std::filesystem::path* PdfOf(const std::filesystem::path& card) const;
  bool Failed(const std::filesystem::path& card) const { return failed_.count(card) > 0; }

  // A fresh file name in the run's folder (empty without one).
  std::filesystem::path ScratchFile(const std::string& name);

 private:
  bool Ready();

  std::unique_ptr<TempFolder> work_;
  std::optional<PdfConverter> converter_;
  std::map<std::filesystem::path, std::filesystem::path> pdfs_;
  std::set<std::filesystem::path> failed_;
};

}  // namespace dapan::grading
