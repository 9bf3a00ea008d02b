/*
 * Wraps POSIX calls for reading, deleting, exclusively creating and safely replacing files,
 * turning failures into Error values that carry the path and the strerror text of errno. SafeFile
 * keeps the target, the temporary path and a descriptor: Open makes the temporary, Write appends,
 * CloseDescriptor hands it to another writer, and Commit syncs, closes and renames. The destructor
 * removes any temporary that Commit did not consume. errno is saved around close calls that could
 * overwrite it.
 */
#include "base/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>

namespace dapan {

bool FileExistsReadable(const std::filesystem::path& file) {
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) return false;
  std::ifstream in(file, std::ios::binary);
  return in.is_open();
}

void DeleteFileIfPresent(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return;
  // Owner write permission is added before removal; every error goes to ec and is ignored.
  std::filesystem::permissions(file, std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove(file, ec);
}

namespace {

std::string SystemReason() { return std::strerror(errno); }

bool WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    // A write interrupted by a signal is retried; a partial write advances p and loops for the
    // rest.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A zero-byte write would leave errno stale, so it is reported as a full disk.
      if (n == 0) errno = ENOSPC;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// Makes a rename or a new name in the folder durable.
void SyncFolderOf(const std::filesystem::path& file) {
  const std::string dir = file.parent_path().empty() ? "." : file.parent_path().string();
  const int dir_fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd >= 0) {
    ::fsync(dir_fd);
    ::close(dir_fd);
  }
}

Error CannotWrite(const std::filesystem::path& file, std::string detail) {
  return MakeError(ErrorCode::kCannotWrite, file.string(), file.string() + " 파일을 저장할 수 없습니다",
                   std::move(detail));
}

}  // namespace

SafeFile::~SafeFile() { Discard(); }

void SafeFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  // Only the temporary file is unlinked; once Commit has renamed it, temp_ is empty and the target
  // is kept.
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

Error SafeFile::WriteError(std::string detail) const { return CannotWrite(target_, std::move(detail)); }

Error SafeFile::Open(const std::filesystem::path& target) {
  Discard();
  target_ = target;
  // The temporary sits in the target's folder so the rename stays within one file system; for
  // a/b.ini the pattern is a/b.ini.tmp-XXXXXX, filled in place by mkstemp.
  std::string pattern =
      ((target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path()) /
       (target.filename().string() + ".tmp-XXXXXX"))
          .string();
  fd_ = ::mkstemp(pattern.data());
  if (fd_ < 0) return WriteError("임시 파일을 만들 수 없음: " + SystemReason());
  // temp_ is set only after mkstemp succeeds, so a failed Open leaves nothing for Discard to
  // unlink.
  temp_ = pattern;
  // mkstemp makes the file private; keep the permissions of the file being replaced, else the
  // usual ones of a new document.
  struct stat st {};
  ::fchmod(fd_, ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644);
  return {};
}

Error SafeFile::Write(std::string_view bytes) {
  if (fd_ < 0) return WriteError("열려 있지 않음");
  if (!WriteAll(fd_, bytes)) return WriteError(SystemReason());
  return {};
}

Error SafeFile::CloseDescriptor() {
  if (fd_ < 0) return {};
  // fd_ is cleared before close so that Discard never closes the same descriptor again.
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) return WriteError(SystemReason());
  return {};
}

Error SafeFile::Commit() {
  if (temp_.empty()) return WriteError("열려 있지 않음");
  int fd = fd_;
  fd_ = -1;
  if (fd < 0) fd = ::open(temp_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return WriteError(SystemReason());
  const bool synced = ::fsync(fd) == 0;
  // errno is saved because close may overwrite it; when fsync failed, its reason is the one
  // reported.
  const int sync_errno = errno;
  const bool closed = ::close(fd) == 0;
  if (!synced || !closed) {
    errno = synced ? errno : sync_errno;
    return WriteError(SystemReason());
  }
  // A failed rename leaves temp_ set, so the destructor removes the temporary and the target stays
  // as it was.
  if (::rename(temp_.c_str(), target_.c_str()) != 0) return WriteError(SystemReason());
  temp_.clear();
  SyncFolderOf(target_);
  return {};
}

Error WriteFileSafely(const std::filesystem::path& file, std::string_view bytes) {
  SafeFile out;
  if (Error error = out.Open(file)) return error;
  if (Error error = out.Write(bytes)) return error;
  return out.Commit();
}

Error CreateFileExclusively(const std::filesystem::path& file, std::string_view bytes, Sync sync) {
  // O_EXCL makes the existence check and the creation one step, so an existing file is never
  // opened.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (errno == EEXIST) {
      return MakeError(ErrorCode::kExists, file.string(), file.string() + " 파일이 이미 있습니다", {});
    }
    return CannotWrite(file, SystemReason());
  }
  // With Sync::kNo fsync is skipped; the short-circuit also skips fsync after a failed write,
  // keeping the write's errno.
  const bool written = WriteAll(fd, bytes) && (sync == Sync::kNo || ::fsync(fd) == 0);
  const int write_errno = errno;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    errno = written ? errno : write_errno;
    Error error = CannotWrite(file, SystemReason());
    ::unlink(file.c_str());
    return error;
  }
  if (sync == Sync::kYes) SyncFolderOf(file);
  return {};
}

Result<std::string> ReadWholeFile(const std::filesystem::path& file, std::uint64_t max_bytes) {
  Result<std::string> result;
  auto cannot_open = [&](std::string detail) {
    result.error = MakeError(ErrorCode::kCannotOpen, file.string(), file.string() + " 파일을 열 수 없습니다",
                             std::move(detail));
    return result;
  };
  auto too_large = [&] {
    result.error = MakeError(ErrorCode::kTooLarge, file.string(), "읽을 수 있는 크기를 넘음");
    return result;
  };
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return cannot_open(SystemReason());
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const std::string reason = S_ISDIR(st.st_mode) ? "파일이 아니라 폴더입니다" : SystemReason();
    ::close(fd);
    return cannot_open(reason);
  }
  if (static_cast<std::uint64_t>(st.st_size) > max_bytes) {
    ::close(fd);
    return too_large();
  }
  std::string& bytes = result.value;
  // The buffer is sized from fstat and filled in place; a file that shrank stops at the first
  // zero-byte read.
  bytes.resize(static_cast<std::size_t>(st.st_size));
  std::size_t done = 0;
  char more[4096];
  for (;;) {
    // Past the size fstat gave, the file may have grown meanwhile: read on until its end.
    const bool in_place = done < bytes.size();
    char* into = in_place ? bytes.data() + done : more;
    const std::size_t room = in_place ? bytes.size() - done : sizeof more;
    const ssize_t n = ::read(fd, into, room);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const std::string reason = SystemReason();
      ::close(fd);
      bytes.clear();
      return cannot_open(reason);
    }
    if (n == 0) break;
    if (!in_place) {
      // Growth past the fstat size is appended in 4096-byte pieces and still checked: max 10, size
      // 8 and 5 extra bytes give 13, so kTooLarge.
      if (bytes.size() + static_cast<std::size_t>(n) > max_bytes) {
        ::close(fd);
        bytes.clear();
        return too_large();
      }
      bytes.append(more, static_cast<std::size_t>(n));
    }
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes.resize(done);
  return result;
}

}  // namespace dapan
