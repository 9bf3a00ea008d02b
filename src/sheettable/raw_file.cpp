/*
 * Wraps a POSIX descriptor for positioned reads and writes, with fd_ of -1 meaning closed; every
 * method checks it, so calls on a closed file return zero, false or do nothing. Open tries
 * read-write first and falls back to read-only, recording which in writable_. Moves hand the
 * descriptor over and leave the source closed, so only one object ever closes it.
 */
#include "sheettable/raw_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "base/files.h"

namespace dapan::sheettable {

RawFile::~RawFile() { Close(); }

RawFile::RawFile(RawFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), writable_(std::exchange(other.writable_, false)) {}

RawFile& RawFile::operator=(RawFile&& other) noexcept {
  // Without this guard a self-move would close the descriptor it keeps.
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    writable_ = std::exchange(other.writable_, false);
  }
  return *this;
}

bool RawFile::Open(const std::filesystem::path& file) {
  Close();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return false;
  fd_ = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
  writable_ = fd_ >= 0;
  // writable_ is already false here, so a read-only fallback stays marked unwritable.
  if (fd_ < 0) fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  return fd_ >= 0;
}

void RawFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  writable_ = false;
}

std::uint64_t RawFile::Size() const {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return 0;
  return static_cast<std::uint64_t>(st.st_size);
}

std::size_t RawFile::ReadAt(std::uint64_t offset, char* bytes, std::size_t count) const {
  std::size_t done = 0;
  while (fd_ >= 0 && done < count) {
    const ssize_t n = ::pread(fd_, bytes + done, count - done, static_cast<off_t>(offset + done));
    // Interrupted calls are retried; any other error or end of file stops with a short count.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

bool RawFile::ReadAll(std::string& bytes) const {
  bytes.resize(Size());
  const std::size_t n = ReadAt(0, bytes.data(), bytes.size());
  // Shrinks to what was actually read; true means only that the file is open, not that every byte
  // came back.
  bytes.resize(n);
  return fd_ >= 0;
}

bool RawFile::WriteAt(std::uint64_t offset, std::string_view bytes) {
  std::size_t done = 0;
  while (fd_ >= 0 && done < bytes.size()) {
    const ssize_t n =
        ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  // An empty write reports success only on an open, writable file.
  return fd_ >= 0 && writable_;
}

bool RawFile::Truncate(std::uint64_t size) {
  return fd_ >= 0 && ::ftruncate(fd_, static_cast<off_t>(size)) == 0;
}

bool RawFile::Sync() { return fd_ >= 0 && ::fdatasync(fd_) == 0; }

void RawFile::StartWriteback() {
  // Offset 0 with length 0 covers the whole file; the flag starts writeback without waiting for
  // it.
  if (fd_ >= 0) ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
}

}  // namespace dapan::sheettable
