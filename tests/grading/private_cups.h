#pragma once
// The private CUPS daemon of private_cups.py for the C++ tests: started in a temporary folder,
// CUPS_SERVER pointing at it while the object lives, stopped (and cups-pdf's output removed)
// when it goes. The spooled documents are read back with pdftotext.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "grading/run_program.h"
#include "support/temp_dir.h"

extern char** environ;

namespace dapan::testing {

class PrivateCups {
 public:
  PrivateCups() {
    int to_helper[2];
    int from_helper[2];
    if (::pipe2(to_helper, O_CLOEXEC) != 0 || ::pipe2(from_helper, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_helper[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, from_helper[1], STDOUT_FILENO);
    std::string python = DAPAN_PYTHON;
    std::string helper = DAPAN_PRIVATE_CUPS;
    std::string root = root_.path().string();
    char* argv[] = {python.data(), helper.data(), root.data(), nullptr};
    const bool spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(to_helper[0]);
    ::close(from_helper[1]);
    to_helper_ = to_helper[1];
    if (spawned) {
      std::string line;
      char c;
      while (::read(from_helper[0], &c, 1) == 1 && c != '\n') line += c;
      unavailable_ = line == "unavailable";
      if (!unavailable_ && !line.empty()) {
        socket_ = line;
        const char* before = std::getenv("CUPS_SERVER");
        if (before) before_ = before;
        ::setenv("CUPS_SERVER", socket_.c_str(), 1);
      }
    } else {
      pid_ = -1;
    }
    ::close(from_helper[0]);
  }

  ~PrivateCups() {
    if (!socket_.empty()) {
      if (before_.empty()) {
        ::unsetenv("CUPS_SERVER");
      } else {
        ::setenv("CUPS_SERVER", before_.c_str(), 1);
      }
    }
    ::close(to_helper_);  // the helper stops the daemon
    if (pid_ > 0) {
      int status;
      ::waitpid(pid_, &status, 0);
    }
  }

  PrivateCups(const PrivateCups&) = delete;
  PrivateCups& operator=(const PrivateCups&) = delete;

  bool unavailable() const { return unavailable_; }
  bool started() const { return !socket_.empty(); }

  // Waits until no job is pending or printing; false when that takes longer than `limit`.
  bool WaitIdle(std::chrono::seconds limit) const {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      const auto jobs = grading::RunProgram({"lpstat", "-o"}, true);
      if (jobs.Succeeded() && jobs.output.empty()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    return false;
  }

  // The text of every document the service received, in the order of the jobs.
  std::vector<std::string> SpooledTexts() const {
    std::vector<std::filesystem::path> documents;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(root_ / "spool", ec)) {
      if (entry.path().filename().string().starts_with("d")) documents.push_back(entry.path());
    }
    std::sort(documents.begin(), documents.end());
    std::vector<std::string> texts;
    for (const auto& document : documents) {
      texts.push_back(grading::RunProgram({"pdftotext", "-enc", "UTF-8", document.string(), "-"}, true).output);
    }
    return texts;
  }

 private:
  TempDir root_;
  pid_t pid_ = -1;
  int to_helper_ = -1;
  bool unavailable_ = false;
  std::string socket_;
  std::string before_;
};

}  // namespace dapan::testing
