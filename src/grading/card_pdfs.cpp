/*
 * Converts card files to PDF, each card once, and remembers the outcome. Ready makes a temporary
 * work folder on first use and a converter working in its "convert" subfolder. Convert hands over
 * only cards neither converted nor failed before and files each result under pdfs_ or failed_.
 * PdfOf looks up a converted PDF, and ScratchFile gives other paths in the same folder.
 */
#include "grading/card_pdfs.h"

namespace dapan::grading {

std::string CardNotConvertedMessage(const std::filesystem::path& card) {
  return card.string() + " 파일을 PDF로 바꾸지 못했습니다";
}

bool CardPdfs::Ready() {
  // Tried only once: if the folder gets no path, the converter is never made and Ready stays false
  // on every later call.
  if (!work_) {
    work_ = std::make_unique<TempFolder>("dapan-cards-");
    if (!work_->path().empty()) converter_.emplace(work_->path() / "convert");
  }
  return converter_.has_value();
}

CardPdfs::Converted CardPdfs::Convert(const std::vector<std::filesystem::path>& cards) {
  Converted converted;
  if (!Ready()) {
    converted.started = false;
    return converted;
  }
  std::vector<std::filesystem::path> todo;
  for (const auto& card : cards) {
    if (!PdfOf(card) && !Failed(card)) todo.push_back(card);
  }
  if (todo.empty()) return converted;
  const PdfConverter::Batch batch = converter_->Convert(todo);
  if (!batch.started) {
    converted.started = false;
    return converted;
  }
  for (std::size_t i = 0; i < todo.size(); ++i) {
    if (batch.pdfs[i].empty()) {
      // Failed cards are remembered and skipped by later Convert calls, so they are not tried
      // again.
      failed_.insert(todo[i]);
      converted.failed.push_back(todo[i]);
    } else {
      pdfs_[todo[i]] = batch.pdfs[i];
    }
  }
  return converted;
}

const std::filesystem::path* CardPdfs::PdfOf(const std::filesystem::path& card) const {
  const auto found = pdfs_.find(card);
  return found == pdfs_.end() ? nullptr : &found->second;
}

std::filesystem::path CardPdfs::ScratchFile(const std::string& name) {
  if (!Ready()) return {};
  return work_->path() / name;
}

}  // namespace dapan::grading
