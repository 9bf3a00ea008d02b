#pragma once
// The file operations every room shares: the presence test, deletion, one safe write that
// survives a crash, one exclusive create and one whole-file read. Failures come back as Error
// values whose message says in Korean what went wrong; `where` is the file.
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>

#include "base/error.h"

namespace dapan {

// True when the file can be opened for binary reading (it is closed again at once).
// The test for a present file everywhere.
bool FileExistsReadable(const std::filesystem::path& file);

// When the file exists, make it writable and delete it; nothing is reported.
void DeleteFileIfPresent(const std::filesystem::path& file);

// Writes bytes to file through a temporary file in the same folder, pushed to the disk, then
// renamed over the file (and the folder pushed too), so that a crash or a full disk leaves
// either the old or the new content, never a truncated file. On failure the old file is
// untouched and no temporary file is left.
[[nodiscard]] Error WriteFileSafely(const std::filesystem::path& file, std::string_view bytes);

// The same for content written piece by piece or by another program: a temporary file beside
// the target, kept with the target's permissions (or the usual ones for a new file), which
// Commit pushes to the disk and renames over the target. Destroyed without a successful
// Commit, it removes the temporary file and the target stays as it was.
//
//   SafeFile out;
//   if (Error e = out.Open(file)) return e;
//   ... out.Write(bytes) / write to out.temp_path() ...
//   return out.Commit();
class SafeFile {
 public:
  SafeFile() = default;
  ~SafeFile();
  SafeFile(const SafeFile&) = delete;
  SafeFile& operator=(const SafeFile&) = delete;

  [[nodiscard]] Error Open(const std::filesystem::path& target);
  // Appends bytes to the temporary file (through the descriptor Open made).
  [[nodiscard]] Error Write(std::string_view bytes);
  // Closes the descriptor so that another writer may rewrite temp_path(); Commit reopens it.
  [[nodiscard]] Error CloseDescriptor();
  [[nodiscard]] Error Commit();

  int descriptor() const { return fd_; }
  const std::filesystem::path& temp_path() const { return temp_; }
  const std::filesystem::path& target() const { return target_; }
  // The error every failure here reports: "cannot write <target>", with the reason.
  Error WriteError(std::string detail) const;

 private:
  void Discard();
  std::filesystem::path target_;
  std::filesystem::path temp_;
  int fd_ = -1;
};

// Creates file with the bytes only when no file of that name exists (O_EXCL) and, with sync,
// pushes it to the disk. ErrorCode::kExists when the name is taken (the existing file is not
// touched); on any other failure the half-written file is removed.
enum class Sync { kYes, kNo };
[[nodiscard]] Error CreateFileExclusively(const std::filesystem::path& file, std::string_view bytes,
                                          Sync sync = Sync::kYes);

// The whole file. kCannotOpen when it is missing, a folder or unreadable; kTooLarge beyond
// max_bytes (nothing is read then).
Result<std::string> ReadWholeFile(const std::filesystem::path& file,
                                  std::uint64_t max_bytes = std::numeric_limits<std::uint64_t>::max());

}  // namespace dapan
