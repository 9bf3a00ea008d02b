/*
 * Creates a uniquely named directory under the system temporary folder when a TempDir is
 * constructed and deletes it with its contents when the object is destroyed; operator/ joins a
 * name onto it. WriteFile and ReadFile move raw bytes to and from a file in binary mode, so text
 * is not altered.
 */
#pragma once
// A fresh directory under the system temporary folder, removed with everything in it.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace dapan::testing {

class TempDir {
 public:
  TempDir() {
    // mkdtemp fills in the XXXXXX in place, so the pattern has to be a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "dapan-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(path_, ec);
  }
  // Copying is deleted so that only one object removes the directory.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

inline void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // Reads the whole file; a file that cannot be opened gives an empty string.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace dapan::testing
