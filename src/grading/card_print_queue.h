#pragma once
// Report cards on their way to the printer: the writer adds each saved card, a thread of the
// queue converts them in batches (one LibreOffice process a batch) and hands each batch to the
// default printer as one job, in the order the cards were added.
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>

#include "grading/card_pdfs.h"

namespace dapan {
class Prompter;
}

namespace dapan::grading {

class CardPrintQueue {
 public:
  struct Options {
    bool print = true;  // false: only convert (for the one-PDF file)
    int batch_size = kCardBatchSize;
  };

  // Starts the thread. The prompter is called from it (kNoPrintingMessage once when there is
  // nothing to print with; each card that cannot be converted). A stop request ends the queue
  // after the batch under way. on_batch(cards done so far) follows each batch.
  CardPrintQueue(CardPdfs& pdfs, Options options, Prompter& prompter, std::stop_token stop,
                 std::function<void(int done)> on_batch);
  ~CardPrintQueue();

  void Add(const std::filesystem::path& card);
  // No more cards: waits until the last batch is done (or the queue stopped). The number of cards
  // printed (converted, when not printing).
  int Finish();

 private:
  void Work(std::stop_token stop);
  std::vector<std::filesystem::path> NextBatch(const std::stop_token& stop);
  bool PrintBatch(const std::vector<std::filesystem::path>& batch);

  CardPdfs& pdfs_;
  const Options options_;
  Prompter& prompter_;
  const std::function<void(int)> on_batch_;

  std::mutex mutex_;
  std::condition_variable_any added_;
  std::deque<std::filesystem::path> waiting_;
  bool closed_ = false;

  int done_ = 0;  // only the queue's thread writes it before Finish returns
  int jobs_ = 0;
  std::stop_token stop_;
  std::jthread thread_;  // last: started when everything above is ready
};

}  // namespace dapan::grading
