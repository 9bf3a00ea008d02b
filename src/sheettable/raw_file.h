#pragma once
// A file opened for positioned reads and writes (POSIX descriptor), closed on destruction.
// The table writes every change straight through to the file, in a fixed order, so that a
// process killed between two writes leaves a state the next open can recognise.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace dapan::sheettable {

class RawFile {
 public:
  RawFile() = default;
  ~RawFile();
  RawFile(RawFile&& other) noexcept;
  RawFile& operator=(RawFile&& other) noexcept;
  RawFile(const RawFile&) = delete;
  RawFile& operator=(const RawFile&) = delete;

  // Opens an existing file for reading and writing (read only when writing is refused).
  bool Open(const std::filesystem::path& file);
  bool is_open() const { return fd_ >= 0; }
  bool writable() const { return writable_; }
  void Close();

  std::uint64_t Size() const;
  // Reads up to bytes.size() bytes at offset; returns how many were read.
  std::size_t ReadAt(std::uint64_t offset, char* bytes, std::size_t count) const;
  bool ReadAll(std::string& bytes) const;
  bool WriteAt(std::uint64_t offset, std::string_view bytes);
  bool Truncate(std::uint64_t size);
  // Data to the disk (fdatasync).
  bool Sync();
  // Starts writing the data to the disk without waiting for it.
  void StartWriteback();

 private:
  int fd_ = -1;
  bool writable_ = false;
};

}  // namespace dapan::sheettable
