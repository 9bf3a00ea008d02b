#pragma once
// The settings file beside the executable: one section CONFIG of key=value lines.
// Every read and write opens the file, does its one access and closes it: nothing is cached,
// so a value written by one window is seen at once by the next reader.
#include <filesystem>
#include <string>
#include <string_view>

#include "base/error.h"

namespace dapan {

// Keys and their defaults.
namespace settings {
inline constexpr std::string_view kSection = "CONFIG";
inline constexpr std::string_view kExamName = "menu_Edit1";          // default "1"
inline constexpr std::string_view kExamRound = "menu_combo2";        // default "0"
inline constexpr std::string_view kSensitivity = "imcard_SendsorCombo";  // default "6"
inline constexpr std::string_view kMinDarkCount = "imcard_sEdit1";   // default "6"
inline constexpr std::string_view kAddWidth = "imcard_sEdit2";       // default "3"
inline constexpr std::string_view kAddHeight = "imcard_sEdit3";      // default "1"
inline constexpr std::string_view kRowPitch = "imcard_Edit1";        // default "18.01"
inline constexpr std::string_view kRowStart = "im_Edit2";            // default "26"
inline constexpr std::string_view kDoubtCheck = "imcard_CheckBox7";  // default "1" (ticked)
inline constexpr std::string_view kScanner = "cur_twain_source";     // default ""
inline constexpr std::string_view kManufacturer = "Manufacturer";
inline constexpr std::string_view kProductFamily = "ProductFamily";
inline constexpr std::string_view kVersionInfo = "VersionInfo";
// The page source's options: the file source's files or folder (quoted paths), and the scanner's
// resolution in DPI, colour mode and feeder ("1") or flatbed ("0").
inline constexpr std::string_view kSourceFiles = "source_Files";            // default ""
inline constexpr std::string_view kSourceResolution = "source_Resolution";  // default "200"
inline constexpr std::string_view kSourceMode = "source_Mode";              // default ""
inline constexpr std::string_view kSourceFeeder = "source_Feeder";          // default "1"

inline constexpr std::string_view kExamNameDefault = "1";
inline constexpr std::string_view kExamRoundDefault = "0";
inline constexpr std::string_view kSensitivityDefault = "6";
inline constexpr std::string_view kMinDarkCountDefault = "6";
inline constexpr std::string_view kAddWidthDefault = "3";
inline constexpr std::string_view kAddHeightDefault = "1";
inline constexpr std::string_view kRowPitchDefault = "18.01";
inline constexpr std::string_view kRowStartDefault = "26";
inline constexpr std::string_view kDoubtCheckDefault = "1";
}  // namespace settings

class SettingsFile {
 public:
  explicit SettingsFile(std::filesystem::path file) : file_(std::move(file)) {}

  // program directory + the executable's file name cut at its first "." + ".ini":
  // dapan → dapan.ini, exam.v2 → exam.ini.
  static SettingsFile ForExecutable(const std::filesystem::path& program_dir,
                                    const std::filesystem::path& executable);

  // The value of key in section CONFIG, or fallback when the file, section or key is missing.
  // The file is written in UTF-8; one that is not valid UTF-8 is read as code page 949.
  std::string ReadSetting(std::string_view key, std::string_view fallback) const;

  // Stores value under key in CONFIG, creating file, section and key as needed; every other
  // byte of the file stays (a legacy code-page-949 file is rewritten as UTF-8). The file is
  // replaced safely (WriteFileSafely). Line breaks in value become blanks. A file that cannot be
  // written keeps its old values; the program goes on with them, so most callers let the error go.
  Error WriteSetting(std::string_view key, std::string_view value) const;

  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
};

}  // namespace dapan
