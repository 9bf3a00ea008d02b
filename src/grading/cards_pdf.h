#pragma once
// One PDF of the report cards: every card a page (or its pages), in the order given.
#include <filesystem>
#include <functional>
#include <stop_token>
#include <vector>

#include "grading/card_pdfs.h"

namespace dapan {
class Prompter;
}

namespace dapan::grading {

enum class CardsPdfResult { kWritten, kStopped, kFailed };

// The cards without a PDF yet are converted in batches (progress(done, total) after each); a card
// that cannot be converted is named and left out. The file is replaced only once it is complete.
// kFailed after saying so when no file could be made; kStopped when a stop request ended the work
// after the batch under way (no file then).
CardsPdfResult WriteCardsPdf(CardPdfs& pdfs, const std::vector<std::filesystem::path>& cards,
                             const std::filesystem::path& file, Prompter& prompter, std::stop_token stop,
                             const std::function<void(int done, int total)>& progress,
                             int batch_size = kCardBatchSize);

}  // namespace dapan::grading
