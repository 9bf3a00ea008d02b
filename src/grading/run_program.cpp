/*
 * Starts external programs with posix_spawnp and reports how they ended, optionally capturing
 * their standard output through a pipe; it also makes and removes a uniquely named temporary
 * folder and turns paths into percent-escaped file URLs. RunProgram makes owned copies of the
 * arguments and environment and points argv and envp into them. It then sets the child's standard
 * streams with file actions, reads the pipe to its end and reaps the child.
 */
#include "grading/run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace dapan::grading {
namespace {

// The environment of the caller, with the locale set to "C" when asked.
std::vector<std::string> Environment(bool c_locale) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    // The lengths include the '=', so "LC_ALL=C" matches and "LC_ALLX=1" does not; dropping these
    // entries leaves the LC_ALL=C added below as the only locale override.
    const bool locale = std::strncmp(*e, "LC_ALL=", 7) == 0 || std::strncmp(*e, "LANGUAGE=", 9) == 0;
    if (!c_locale || !locale) env.emplace_back(*e);
  }
  if (c_locale) env.emplace_back("LC_ALL=C");
  return env;
}

// The pointers address the strings' own buffers, so texts must stay alive and unresized while they
// are used; the trailing nullptr ends the list as the spawn call requires.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (auto& t : texts) pointers.push_back(t.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

ProgramResult RunProgram(const std::vector<std::string>& args, bool keep_output) {
  ProgramResult result;
  if (args.empty()) return result;
  std::vector<std::string> arg_texts = args;
  std::vector<std::string> env_texts = Environment(keep_output);
  std::vector<char*> argv = Pointers(arg_texts);
  std::vector<char*> envp = Pointers(env_texts);

  int out_pipe[2] = {-1, -1};
  if (keep_output && ::pipe2(out_pipe, O_CLOEXEC) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (keep_output) {
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent drops its write end, or read would never see end of file once the child exits.
  if (keep_output) ::close(out_pipe[1]);
  if (rc == 0) {
    result.started = true;
    if (keep_output) {
      char buffer[4096];
      // The pipe is drained before waitpid so that a child which fills the pipe buffer is not left
      // blocked while the parent waits for it; reads interrupted by a signal are retried.
      for (;;) {
        const ssize_t n = ::read(out_pipe[0], buffer, sizeof buffer);
        if (n > 0) {
          result.output.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
          break;
        }
      }
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.exited = WIFEXITED(status);
    // A child ended by a signal keeps exit_code at -1, so Succeeded() is false.
    result.exit_code = result.exited ? WEXITSTATUS(status) : -1;
  }
  if (keep_output) ::close(out_pipe[0]);
  return result;
}

TempFolder::TempFolder(const char* prefix) {
  std::error_code ec;
  std::string pattern = (std::filesystem::temp_directory_path(ec) / (std::string(prefix) + "XXXXXX")).string();
  // mkdtemp replaces the six X's in place; on any failure path_ stays empty and the destructor
  // removes nothing.
  if (!ec && ::mkdtemp(pattern.data())) path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

std::string FileUrl(const std::filesystem::path& path) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string url = "file://";
  for (const unsigned char c : path.string()) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
  return url;
}

}  // namespace dapan::grading
