/*
 * Passes report-card paths from the writer's thread to a worker thread: Add appends under the
 * mutex, and the worker takes batches through NextBatch and converts them with CardPdfs. When
 * printing, the worker joins each batch and sends it as one job. Finish closes the queue, lets the
 * worker drain it, joins the thread and returns the count.
 */
#include "grading/card_print_queue.h"

#include <system_error>

#include "grading/print_service.h"
#include "base/prompter.h"

namespace dapan::grading {

CardPrintQueue::CardPrintQueue(CardPdfs& pdfs, Options options, Prompter& prompter, std::stop_token stop,
                               std::function<void(int done)> on_batch)
    : pdfs_(pdfs),
      options_(options),
      prompter_(prompter),
      on_batch_(std::move(on_batch)),
      stop_(std::move(stop)),
      thread_([this](std::stop_token) { Work(stop_); }) {}

CardPrintQueue::~CardPrintQueue() { Finish(); }

void CardPrintQueue::Add(const std::filesystem::path& card) {
  {
    std::lock_guard lock(mutex_);
    // Once Finish has closed the queue, a card added later is dropped.
    if (closed_) return;
    waiting_.push_back(card);
  }
  added_.notify_one();
}

int CardPrintQueue::Finish() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  added_.notify_one();
  // Joining first makes done_ safe to read here; a second call, as from the destructor, only
  // returns the count.
  if (thread_.joinable()) thread_.join();
  return done_;
}

std::vector<std::filesystem::path> CardPrintQueue::NextBatch(const std::stop_token& stop) {
  const auto batch_size = static_cast<std::size_t>(options_.batch_size < 1 ? 1 : options_.batch_size);
  std::unique_lock lock(mutex_);
  // A full batch, or what is left once the writer is done.
  added_.wait(lock, stop, [&] { return closed_ || waiting_.size() >= batch_size; });
  std::vector<std::filesystem::path> batch;
  // An empty batch ends Work: after a stop, or once closed with nothing waiting; closed with 15 of
  // 40 waiting, those 15 come first.
  if (stop.stop_requested()) return batch;
  while (!waiting_.empty() && batch.size() < batch_size) {
    batch.push_back(std::move(waiting_.front()));
    waiting_.pop_front();
  }
  return batch;
}

void CardPrintQueue::Work(std::stop_token stop) {
  if (options_.print && !HasDefaultPrinter()) {
    prompter_.ShowNotice(kNoPrintingMessage);
    // Without a default printer the worker ends at once, and cards added later stay waiting and
    // unconverted.
    return;
  }
  for (;;) {
    const std::vector<std::filesystem::path> batch = NextBatch(stop);
    if (batch.empty()) return;
    const CardPdfs::Converted converted = pdfs_.Convert(batch);
    if (!converted.started) {
      // No LibreOffice: nothing to print with, nor to convert for the one-PDF file (which says
      // so itself).
      if (options_.print) prompter_.ShowNotice(kNoPrintingMessage);
      return;
    }
    for (const auto& card : converted.failed) prompter_.ShowError(CardNotConvertedMessage(card));
    if (options_.print && !PrintBatch(batch)) {
      prompter_.ShowNotice(kNoPrintingMessage);
      return;
    }
    // Counts each card of the batch that has a PDF, including one converted by an earlier call.
    for (const auto& card : batch) done_ += pdfs_.PdfOf(card) ? 1 : 0;
    if (on_batch_) on_batch_(done_);
  }
}

bool CardPrintQueue::PrintBatch(const std::vector<std::filesystem::path>& batch) {
  std::vector<std::filesystem::path> pages;
  for (const auto& card : batch) {
    if (const auto* pdf = pdfs_.PdfOf(card)) pages.push_back(*pdf);
  }
  if (pages.empty()) return true;
  // One job a batch: the print service spends about as much on starting a job as on twenty pages.
  const std::filesystem::path joined = pdfs_.ScratchFile("print-" + std::to_string(++jobs_) + ".pdf");
  const bool sent = JoinPdfs(pages, joined) && SubmitPrintJob(joined, batch.front().filename().string());
  std::error_code ec;
  // Removed whether or not the job was sent; a removal error is ignored.
  std::filesystem::remove(joined, ec);
  return sent;
}

}  // namespace dapan::grading
