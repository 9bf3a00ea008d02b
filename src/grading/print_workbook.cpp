#include "grading/print_workbook.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/prompter.h"
#include "base/text.h"

extern char** environ;

namespace dapan::grading {
namespace {

// Runs a program found on PATH with its output discarded; its exit code, or -1 when it could not
// be started.
int Run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A private, throw-away LibreOffice profile, so a running LibreOffice of the user does not take
// the conversion over and nothing of the user's settings changes.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dapan-print-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace

int PrintWorkbook(const std::filesystem::path& workbook, Prompter& prompter) {
  // Is there a default printer? lpstat names it as "system default destination: NAME", and
  // says otherwise without a printer or fails without a print service.
  TempFolder work;
  bool sent = false;
  if (!work.path().empty() && Run({"sh", "-c", "lpstat -d 2>/dev/null | grep -qi 'system default destination:'"}) == 0) {
    const std::filesystem::path pdf = work.path() / (workbook.stem().string() + ".pdf");
    const int converted = Run({"soffice", "-env:UserInstallation=file://" + (work.path() / "profile").string(),
                               "--headless", "--norestore", "--convert-to", "pdf", "--outdir",
                               work.path().string(), workbook.string()});
    // lp returns once the print service has accepted (spooled) the job.
    sent = converted == 0 && std::filesystem::exists(pdf) &&
           Run({"lp", "-t", workbook.filename().string(), pdf.string()}) == 0;
  }
  if (!sent) {
    prompter.ShowNotice(kNoPrintingMessage);
    return 0;
  }
  return 1;
}

}  // namespace dapan::grading
