#pragma once
// SANE's own "test" backend as the only scanner: a private configuration folder with a dll.conf
// naming it and a test.conf with the given lines, put in SANE_CONFIG_DIR for the object's life.
// The backend offers "Gray" and "Color", depth 1/8/16, three-pass and hand-scanner simulation,
// flatbed and a feeder that is empty after 10 pages, and test pictures.
#include <dlfcn.h>
#include <sane/sane.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "../support/temp_dir.h"

namespace dapan::testing {

// SANE reads SANE_CONFIG_DIR once per process, so every test of a process shares one folder and
// each SaneTestScanner rewrites the files in it.
class SaneTestScanner {
 public:
  enum class Backends { kTest, kNone };  // kNone: SANE starts and finds no scanner

  explicit SaneTestScanner(std::string_view test_conf = "", Backends backends = Backends::kTest) {
    Configure(test_conf, backends);
  }
  // Rewrites the configuration; the next use of SANE reads it.
  void Configure(std::string_view test_conf, Backends backends = Backends::kTest) {
    const std::filesystem::path& dir = ConfigDir();
    WriteFile(dir / "dll.conf", backends == Backends::kTest ? "test\n" : "");
    // Every setting the tests change, at its default (the backend stays loaded and keeps the
    // values of the last file for keys a file leaves out), then the test's own lines, which win.
    // Small pages: 80 × 100 mm at the resolution asked for.
    WriteFile(dir / "test.conf",
              "number_of_devices 2\nmode Gray\ndepth 8\nhand-scanner false\nthree-pass false\n"
              "three-pass-order RGB\nresolution 50\ntest-picture \"Solid black\"\nread-limit false\n"
              "read-delay false\nread-delay-duration 1000\nread-status-code \"Default\"\nppl-loss 0\n"
              "tl_x 0.0\ntl_y 0.0\nbr_x 80.0\nbr_y 100.0\n" +
                  std::string(test_conf));
  }
  ~SaneTestScanner() { WriteFile(ConfigDir() / "dll.conf", ""); }
  SaneTestScanner(const SaneTestScanner&) = delete;
  SaneTestScanner& operator=(const SaneTestScanner&) = delete;

  static const std::filesystem::path& ConfigDir() {
    static const TempDir dir;
    static const bool set = ::setenv("SANE_CONFIG_DIR", dir.path().c_str(), 1) == 0;
    (void)set;
    KeepTestBackendLoaded();
    return dir.path();
  }

 private:
  // SANE unloads its backends when it stops. Holding the test backend loaded keeps its code
  // known to the leak checker, which can then be told about the backend's own leak (a reader
  // buffer lost when a finished scan is cancelled, as every frontend does).
  static void KeepTestBackendLoaded() {
    static void* backend = [] {
      Dl_info info{};
      if (!::dladdr(reinterpret_cast<void*>(&sane_init), &info) || !info.dli_fname) return static_cast<void*>(nullptr);
      const auto file = std::filesystem::path(info.dli_fname).parent_path() / "sane" / "libsane-test.so.1";
      return ::dlopen(file.c_str(), RTLD_NOW | RTLD_NODELETE);
    }();
    (void)backend;
  }
};

}  // namespace dapan::testing
