/*
 * Builds the one-PDF file: converts the cards that CardPdfs has not handled yet, in batches. It
 * then joins every available PDF, in the given order, into a temporary file that replaces the
 * target only when complete.
 */
#include "grading/cards_pdf.h"

#include <algorithm>

#include "base/files.h"
#include "base/prompter.h"

namespace dapan::grading {
namespace {

int CountConverted(const CardPdfs& pdfs, const std::vector<std::filesystem::path>& cards) {
  // Also counts cards converted by an earlier call, such as one from the printing queue.
  return static_cast<int>(std::count_if(cards.begin(), cards.end(), [&](const auto& c) { return pdfs.PdfOf(c); }));
}

}  // namespace

CardsPdfResult WriteCardsPdf(CardPdfs& pdfs, const std::vector<std::filesystem::path>& cards,
                             const std::filesystem::path& file, Prompter& prompter, std::stop_token stop,
                             const std::function<void(int done, int total)>& progress, int batch_size) {
  const int total = static_cast<int>(cards.size());
  std::vector<std::filesystem::path> todo;
  for (const auto& card : cards) {
    // Cards already converted or already failed are skipped, so none is converted twice.
    if (!pdfs.PdfOf(card) && !pdfs.Failed(card)) todo.push_back(card);
  }
  // Progress starts from the cards done earlier: with 4 of 10 already converted, it reports 4/10
  // before any batch.
  if (progress) progress(CountConverted(pdfs, cards), total);
  const auto step = static_cast<std::size_t>(std::max(batch_size, 1));
  for (std::size_t first = 0; first < todo.size(); first += step) {
    // Checked before each batch, so a stop waits only for the batch under way and leaves no file.
    if (stop.stop_requested()) return CardsPdfResult::kStopped;
    const std::vector<std::filesystem::path> batch(todo.begin() + static_cast<std::ptrdiff_t>(first),
                                                   todo.begin() + static_cast<std::ptrdiff_t>(std::min(first + step, todo.size())));
    const CardPdfs::Converted converted = pdfs.Convert(batch);
    if (!converted.started) {
      prompter.ShowError(file.string() + " 파일을 만들지 못했습니다.\nLibreOffice를 찾을 수 없습니다.");
      return CardsPdfResult::kFailed;
    }
    for (const auto& card : converted.failed) prompter.ShowError(CardNotConvertedMessage(card));
    if (progress) progress(CountConverted(pdfs, cards), total);
  }

  std::vector<std::filesystem::path> pages;
  for (const auto& card : cards) {
    // A card that failed has no PDF and is left out of the pages.
    if (const auto* pdf = pdfs.PdfOf(card)) pages.push_back(*pdf);
  }
  if (pages.empty()) {
    prompter.ShowError(file.string() + " 파일을 만들지 못했습니다.\nPDF로 바뀐 성적표가 없습니다.");
    return CardsPdfResult::kFailed;
  }
  // Joined into a temporary file beside it, which replaces the file only once complete, so that
  // a failure leaves an earlier file as it was.
  SafeFile out;
  Error error = out.Open(file);
  // JoinPdfs writes the temporary file by its path, so the descriptor is closed first.
  if (!error) error = out.CloseDescriptor();
  if (!error && !JoinPdfs(pages, out.temp_path())) error = out.WriteError("pdfunite");
  if (!error) error = out.Commit();
  if (error) {
    error.message = file.string() + " 파일을 만들지 못했습니다.\n디스크 공간과 쓰기 권한을 확인하세요.";
    prompter.ShowError(error);
    return CardsPdfResult::kFailed;
  }
  return CardsPdfResult::kWritten;
}

}  // namespace dapan::grading
