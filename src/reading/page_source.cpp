/*
 * Turns input paths into a stream of pages, one file open at a time. ListPageFiles expands each
 * folder into its sorted regular files and turns a missing input into an entry that carries its
 * error. FilePageSource walks that list: Next first uses up the current PDF by index, then the
 * current image file page by page, and only then opens the next entry. A file that cannot be
 * opened comes back as a page holding the error, and the stream goes on.
 */
#include "reading/page_source.h"

#include <algorithm>
#include <array>
#include <fstream>

#include "recognition/image_files.h"

namespace dapan::reading {

namespace fs = std::filesystem;

namespace {

// A picture's error as the file source reports it: the operator is shown the file's name and
// then the message, which keeps the decoder's whole text (its reason included).
Error PictureError(const fs::path& file, const Error& error) {
  return MakeError(error.code, file.string(), error.Text(), {});
}

}  // namespace

bool LooksLikePdf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::array<char, 5> head{};
  in.read(head.data(), head.size());
  // A file shorter than five bytes, or one that cannot be read, is not taken as a PDF, so it goes
  // to the image decoder, which reports its own error.
  return in.gcount() == 5 && std::string_view(head.data(), 5) == "%PDF-";
}

std::vector<PageFile> ListPageFiles(const std::vector<fs::path>& inputs) {
  std::vector<PageFile> files;
  for (const fs::path& input : inputs) {
    std::error_code ec;
    if (fs::is_directory(input, ec)) {
      std::vector<fs::path> entries;
      fs::directory_iterator it(input, ec);
      if (ec) {
        files.push_back({input, MakeError(ErrorCode::kCannotOpen, input.string(),
                                          "폴더를 읽을 수 없습니다: " + ec.message(), {})});
        continue;
      }
      for (const fs::directory_entry& entry : it) {
        const std::string name = entry.path().filename().string();
        // Names starting with '.' are skipped, so hidden files never become pages.
        if (name.starts_with('.')) continue;
        std::error_code type_ec;
        // An entry whose type cannot be read is skipped silently; subfolders are not descended
        // into.
        if (entry.is_regular_file(type_ec)) entries.push_back(entry.path());
      }
      // The filename strings are compared byte by byte, so "b10.jpg" sorts before "b2.jpg".
      std::sort(entries.begin(), entries.end(),
                [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });
      for (fs::path& entry : entries) files.push_back({std::move(entry), {}});
    } else if (fs::exists(input, ec)) {
      files.push_back({input, {}});
    } else {
      files.push_back({input, MakeError(ErrorCode::kCannotOpen, input.string(), "파일을 찾을 수 없습니다", {})});
    }
  }
  return files;
}

FilePageSource::FilePageSource(const std::vector<fs::path>& inputs) : files_(ListPageFiles(inputs)) {}
FilePageSource::~FilePageSource() = default;

bool FilePageSource::OpenNextFile(SourcePage& failure) {
  // The caller must ensure that next_file_ is below files_.size(). Both decoders are reset so that
  // the previous file's state never carries over, and failure starts at page 0.
  const PageFile& entry = files_[next_file_++];
  current_ = entry.file;
  image_.reset();
  next_page_ = 0;
  pdf_.reset();
  failure = SourcePage{entry.file, 0, {}, entry.error};
  if (entry.error) return false;
  // PDFs are recognised by their first bytes, not by their extension.
  if (LooksLikePdf(entry.file)) {
    Result<std::unique_ptr<PdfPages>> opened = PdfPages::Open(entry.file);
    failure.error = std::move(opened.error);
    pdf_ = std::move(opened.value);
    // On failure pdf_ stays null and failure carries Open's error.
    return pdf_ != nullptr;
  }
  image_ = std::make_unique<recognition::ImageFilePages>(entry.file);
  if (image_->error()) {
    failure.error = PictureError(entry.file, image_->error());
    image_.reset();
    return false;
  }
  return true;
}

std::optional<SourcePage> FilePageSource::Next() {
  for (;;) {
    if (pdf_ && static_cast<int>(next_page_) < pdf_->count()) {
      return pdf_->Render(static_cast<int>(next_page_++));
    }
    if (image_) {
      // The page number is fixed before decoding, so a failure reports the damaged page. For
      // example, two good pages followed by a bad third page give page 3.
      SourcePage page{current_, image_->pages_read() + 1, {}, {}};
      const bool got = image_->Next(page.image);
      if (got) return page;
      const bool damaged = static_cast<bool>(image_->error());
      if (damaged) page.error = PictureError(current_, image_->error());
      image_.reset();
      // A file that ends cleanly falls through to the next file. A damaged one is returned once,
      // and image_ is already reset, so the next call moves on.
      if (damaged) return page;
    }
    if (next_file_ >= files_.size()) {
      pdf_.reset();
      image_.reset();
      return std::nullopt;
    }
    SourcePage failure;
    // Returning a failure does not end the stream: next_file_ has already advanced, so the next
    // call opens the following entry.
    if (!OpenNextFile(failure)) return failure;
  }
}

}  // namespace dapan::reading
