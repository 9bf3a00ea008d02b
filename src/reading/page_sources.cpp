/*
 * Lists the page sources (the SANE scanners, then the image-file entry), opens the chosen one for
 * a run, and keeps the choice and its options in the settings file. Scanner work is passed to the
 * SANE functions. The file source wraps FilePageSource with a cancel flag. The file list is stored
 * as one quoted and escaped string, which SplitPathList reads back.
 */
#include "reading/page_sources.h"

#include <atomic>

#include "base/settings_file.h"
#include "base/text.h"
#include "reading/sane_source.h"

namespace dapan::reading {

namespace fs = std::filesystem;

PageSourceInfo PageSourceInfo::ImageFiles() {
  PageSourceInfo info;
  info.kind = Kind::kImageFiles;
  info.product_name = std::string(kImageFilesSourceName);
  return info;
}

Result<std::vector<PageSourceInfo>> ListPageSources() {
  Result<std::vector<PageSourceInfo>> sources = ListSaneScanners();
  // The image-file source is appended even when listing the SANE scanners failed, and that error
  // is kept in the result.
  sources.value.push_back(PageSourceInfo::ImageFiles());
  return sources;
}

std::optional<PageSourceInfo> FindPageSource(const std::vector<PageSourceInfo>& sources, std::string_view name) {
  for (const PageSourceInfo& source : sources) {
    // The first match wins, and only product_name is compared, so of two scanners with the same
    // product name the first is returned.
    if (source.product_name == name) return source;
  }
  return std::nullopt;
}

namespace {

// The file source: FilePageSource, stoppable between pages.
class FilesPageSource : public PageSource {
 public:
  explicit FilesPageSource(const std::vector<fs::path>& inputs) : files_(inputs) {}
  std::optional<SourcePage> Next() override {
    // The flag is atomic because Cancel may come from another thread while Next runs on the
    // worker. It is checked only between pages, so a page already being decoded is finished first.
    if (cancelled_) return std::nullopt;
    return files_.Next();
  }
  void Cancel() override { cancelled_ = true; }

 private:
  FilePageSource files_;
  std::atomic<bool> cancelled_ = false;
};

}  // namespace

Result<std::unique_ptr<PageSource>> OpenPageSource(const PageSourceInfo& info, const SourceOptions& options) {
  // Every kind other than the image-file source goes to SANE.
  if (info.kind != PageSourceInfo::Kind::kImageFiles) return OpenSaneScanner(info, options);
  Result<std::unique_ptr<PageSource>> opened;
  // An empty file list is an error, not a source that ends at once.
  if (options.files.empty()) {
    opened.error = MakeError(ErrorCode::kNothingLoaded, {}, "읽을 파일이나 폴더를 고르지 않았습니다", {});
  } else {
    opened.value = std::make_unique<FilesPageSource>(options.files);
  }
  return opened;
}

ScannerCapabilities QueryScannerCapabilities(const PageSourceInfo& scanner) {
  return QuerySaneCapabilities(scanner);
}

std::string RememberedSourceName(const SettingsFile& settings) {
  return settings.ReadSetting(settings::kScanner, "");
}

void RememberSource(const SettingsFile& settings, const PageSourceInfo& info) {
  settings.WriteSetting(settings::kScanner, info.product_name);
  settings.WriteSetting(settings::kManufacturer, info.manufacturer);
  settings.WriteSetting(settings::kProductFamily, info.product_family);
  settings.WriteSetting(settings::kVersionInfo, info.version_info);
}

SourceOptions ReadSourceOptions(const SettingsFile& settings) {
  SourceOptions options;
  // When ParseInt gives zero or less, the default of 200 from SourceOptions stays.
  const int dpi = ParseInt(settings.ReadSetting(settings::kSourceResolution, "200"));
  if (dpi > 0) options.resolution_dpi = dpi;
  options.mode = settings.ReadSetting(settings::kSourceMode, "");
  // A missing key means the feeder is on, and any nonzero value also means on.
  options.feeder = ParseInt(settings.ReadSetting(settings::kSourceFeeder, "1")) != 0;
  options.files = SplitPathList(settings.ReadSetting(settings::kSourceFiles, ""));
  return options;
}

void WriteSourceOptions(const SettingsFile& settings, const SourceOptions& options) {
  settings.WriteSetting(settings::kSourceResolution, std::to_string(options.resolution_dpi));
  settings.WriteSetting(settings::kSourceMode, options.mode);
  settings.WriteSetting(settings::kSourceFeeder, options.feeder ? "1" : "0");
  settings.WriteSetting(settings::kSourceFiles, JoinPathList(options.files));
}

std::string JoinPathList(const std::vector<fs::path>& paths) {
  std::string text;
  for (const fs::path& path : paths) {
    // Quoted paths are separated by one space.
    if (!text.empty()) text += ' ';
    text += '"';
    for (char c : path.string()) {
      // For example, a"b\c is written as "a\"b\\c".
      if (c == '"' || c == '\\') text += '\\';
      text += c;
    }
    text += '"';
  }
  return text;
}

std::vector<fs::path> SplitPathList(std::string_view text) {
  std::vector<fs::path> paths;
  std::size_t i = 0;
  while (i < text.size()) {
    // Characters outside quotes, such as the separating spaces, are skipped.
    if (text[i] != '"') {
      ++i;
      continue;
    }
    std::string path;
    for (++i; i < text.size() && text[i] != '"'; ++i) {
      // A backslash makes the next character literal; a backslash at the very end of the text is
      // kept as itself.
      if (text[i] == '\\' && i + 1 < text.size()) ++i;
      path += text[i];
    }
    // When the closing quote is missing, this steps past the end, so an unterminated last path is
    // still added.
    ++i;  // the closing quote
    // An empty quoted string ("") gives no path.
    if (!path.empty()) paths.emplace_back(path);
  }
  return paths;
}

}  // namespace dapan::reading
