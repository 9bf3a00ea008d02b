#include "base/settings_file.h"

#include "base/cp949.h"
#include "base/files.h"
#include "base/ini_text.h"

namespace dapan {
namespace {

// The file's text as UTF-8 (a legacy code-page-949 file converted), or empty when absent.
std::string LoadUtf8(const std::filesystem::path& file) {
  std::string bytes;
  if (!ReadWholeFile(file, bytes)) return {};
  if (cp949::IsValidUtf8(bytes)) return bytes;
  return cp949::ToUtf8(bytes);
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

bool SettingsFile::WriteSetting(std::string_view key, std::string_view value) const {
  std::string one_line(value);
  for (char& c : one_line) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return WriteFileAtomically(file_, ini::Assign(LoadUtf8(file_), settings::kSection, key, one_line));
}

}  // namespace dapan
