#pragma once
// Starting the helper programs of printing (LibreOffice, pdfunite, the CUPS clients) and waiting
// for them, and the throw-away folder they work in.
#include <filesystem>
#include <string>
#include <vector>

namespace dapan::grading {

struct ProgramResult {
  bool started = false;  // false: not found on PATH or could not be started
  bool exited = false;   // ended by exit(), not by a signal
  int exit_code = -1;
  std::string output;  // standard output, when asked for

  bool Succeeded() const { return started && exited && exit_code == 0; }
};

// Runs args[0] (found on PATH) with the given arguments and waits for it. Standard error is
// discarded; standard output too unless keep_output, in which case the program runs in the "C"
// locale so that what it prints can be read.
ProgramResult RunProgram(const std::vector<std::string>& args, bool keep_output = false);

// A folder of its own under the system's temporary folder, removed with everything in it.
class TempFolder {
 public:
  explicit TempFolder(const char* prefix);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  // Empty when the folder could not be made.
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// "file://" URL of an absolute path, bytes outside the unreserved set escaped.
std::string FileUrl(const std::filesystem::path& path);

}  // namespace dapan::grading
