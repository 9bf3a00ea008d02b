#pragma once
// Pages from files, for reading sheets without a scanner: image files (JPEG, PNG, BMP, TIFF with
// any number of pages) and PDF files (every page rendered at 200 DPI). Folders are read in name
// order. Pages are decoded one at a time, so a long run holds one page (and one file's bytes).
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "recognition/image.h"

namespace dapan::recognition {
class ImageFilePages;
}

namespace dapan::reading {

inline constexpr double kPdfDpi = 200;

struct SourcePage {
  std::filesystem::path file;
  int page = 0;             // 1-based; 0 when the file could not be read at all
  recognition::Page image;  // the page as the file holds it (any depth)
  // Why the file or page could not be read; where is the file. The operator is shown the file
  // and page, then error.message.
  Error error;
  bool ok() const { return !error; }
};

// The files to read, in reading order: each input file as given, each folder's regular files
// by name (byte order of the UTF-8 names; subfolders and hidden files are skipped). An input
// that does not exist or a folder that cannot be listed gives an entry with its error.
struct PageFile {
  std::filesystem::path file;
  Error error;
};
std::vector<PageFile> ListPageFiles(const std::vector<std::filesystem::path>& inputs);

// True when the bytes start like a PDF file.
bool LooksLikePdf(const std::filesystem::path& file);

class PdfPages;

class FilePageSource {
 public:
  explicit FilePageSource(const std::vector<std::filesystem::path>& inputs);
  ~FilePageSource();
  FilePageSource(const FilePageSource&) = delete;
  FilePageSource& operator=(const FilePageSource&) = delete;

  // The next page (or the next unreadable file), nullopt at the end. A multi-page file damaged
  // after some good pages gives those pages, then one entry with the error (its page number is
  // the damaged page's).
  std::optional<SourcePage> Next();

 private:
  bool OpenNextFile(SourcePage& failure);

  std::vector<PageFile> files_;
  std::size_t next_file_ = 0;
  std::filesystem::path current_;
  // The current image file, decoded a page at a time (a multi-page TIFF may hold a whole batch).
  std::unique_ptr<recognition::ImageFilePages> image_;
  std::size_t next_page_ = 0;      // of the current PDF file
  std::unique_ptr<PdfPages> pdf_;  // the current PDF file
};

// A PDF document, rendered page by page.
class PdfPages {
 public:
  // Null with the error when the file is not a readable, unlocked PDF with at least one page.
  static Result<std::unique_ptr<PdfPages>> Open(const std::filesystem::path& file);
  ~PdfPages();

  int count() const;
  // Page index 0..count − 1 at the given resolution, 24-bit on white paper.
  SourcePage Render(int index, double dpi = kPdfDpi) const;

 private:
  struct Impl;
  explicit PdfPages(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace dapan::reading
