#pragma once
// Where scanning runs take their pages from: the scanners SANE finds and the image-file source
// "이미지 파일" (files or a folder of scans, read by FilePageSource). The reading window lists
// them, remembers the chosen one and its options in the settings file, opens it for a run and
// takes the pages one at a time on a worker thread (ui/page_pump.h).
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "reading/page_source.h"

namespace dapan {
class SettingsFile;
}

namespace dapan::reading {

// The product name of the image-file source, as listed and as remembered.
inline constexpr std::string_view kImageFilesSourceName = "이미지 파일";

struct PageSourceInfo {
  enum class Kind { kScanner, kImageFiles };
  Kind kind = Kind::kScanner;
  std::string product_name;    // what cur_twain_source remembers; "이미지 파일" for the file source
  std::string manufacturer;    // SANE vendor
  std::string product_family;  // SANE type ("flatbed scanner", …)
  std::string version_info;    // SANE backend version
  std::string device_name;     // SANE device name; empty for the file source

  static PageSourceInfo ImageFiles();
  bool operator==(const PageSourceInfo&) const = default;
};

// The scanners SANE finds (possibly none), then the image-file source. The error says why SANE
// itself cannot start; the file source is listed all the same.
Result<std::vector<PageSourceInfo>> ListPageSources();

// The first source whose product name equals name, if any.
std::optional<PageSourceInfo> FindPageSource(const std::vector<PageSourceInfo>& sources, std::string_view name);

// Options the settings dialog edits and the settings file remembers.
struct SourceOptions {
  int resolution_dpi = 200;
  std::string mode;   // SANE scan mode ("Color", "Gray", "Lineart", …); empty = the device's own
  bool feeder = true;  // document feeder rather than flatbed, where the device has both
  std::vector<std::filesystem::path> files;  // the file source: files, or one folder

  bool operator==(const SourceOptions&) const = default;
};

// What a scanner offers, for the settings dialog. Empty lists when the device does not have
// the option (or could not be asked: error says why).
struct ScannerCapabilities {
  std::vector<int> resolutions;  // the values offered (a range is sampled at common steps)
  std::vector<std::string> modes;
  bool has_feeder = false;
  bool has_flatbed = false;
  Error error;
};
ScannerCapabilities QueryScannerCapabilities(const PageSourceInfo& scanner);

// One scanning run. Next is called on a worker thread, one call at a time; Cancel from any thread.
class PageSource {
 public:
  virtual ~PageSource() = default;
  // Blocks until the next page is read; nullopt at the end of the stack, after Cancel or after
  // a failure (then error() says why).
  virtual std::optional<SourcePage> Next() = 0;
  // Thread-safe; Next returns nullopt soon after.
  virtual void Cancel() = 0;
  // Why the run ended early; no error at the normal end and after Cancel.
  virtual Error error() const { return {}; }
  // True when reading a page moves paper (a scanner's feeder): such a source is never read
  // ahead, so that stopping leaves the unread sheets in the feeder.
  virtual bool MovesPaper() const { return false; }
};

// Opens the source for one run. Null with the error when it cannot be opened.
Result<std::unique_ptr<PageSource>> OpenPageSource(const PageSourceInfo& info, const SourceOptions& options);

// The remembered source (cur_twain_source, with Manufacturer, ProductFamily, VersionInfo written
// beside it) and the remembered options.
std::string RememberedSourceName(const SettingsFile& settings);
void RememberSource(const SettingsFile& settings, const PageSourceInfo& info);
SourceOptions ReadSourceOptions(const SettingsFile& settings);
void WriteSourceOptions(const SettingsFile& settings, const SourceOptions& options);

// The file list as one settings value: each path in double quotes, with \ and " escaped.
std::string JoinPathList(const std::vector<std::filesystem::path>& paths);
std::vector<std::filesystem::path> SplitPathList(std::string_view text);

}  // namespace dapan::reading
