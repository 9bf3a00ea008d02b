#include "base/settings_file.h"

#include "base/cp949.h"
#include "base/files.h"
#include "base/ini_text.h"

namespace dapan {
namespace {

// The file's text as UTF-8 (a legacy code-page-949 file converted), or empty when absent.
std::string LoadUtf8(const std::filesystem::path& file) {
  // A settings file that cannot be read gives the defaults, as a missing one does.
  Result<std::string> bytes = ReadWholeFile(file);
  if (bytes.error) return {};
  if (cp949::IsValidUtf8(bytes.value)) return std::move(bytes.value);
  return cp949::ToUtf8(bytes.value);
}

}  // namespace

SettingsFile SettingsFile::ForExecutable(const std::filesystem::path& program_dir,
                                         const std::filesystem::path& executable) {
  std::string stem = executable.filename().string();
  if (const auto dot = stem.find('.'); dot != std::string::npos) stem.resize(dot);
  return SettingsFile(program_dir / (stem + ".ini"));
}

std::string SettingsFile::ReadSetting(std::string_view key, std::string_view fallback) const {
  const auto value = ini::Lookup(LoadUtf8(file_), settings::kSection, key);
  return value ? *value : std::string(fallback);
}

Error SettingsFile::WriteSetting(std::string_view key, std::string_view value) const {
  std::string one_line(value);
  for (char& c : one_line) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return WriteFileSafely(file_, ini::Assign(LoadUtf8(file_), settings::kSection, key, one_line));
}

}  // namespace dapan
