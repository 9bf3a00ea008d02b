#pragma once
// A file of fixed-size records addressed by number (from 1), read and written whole through one
// buffer. Opened for one action and closed at its end; the answer-key file is one of these.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/error.h"

namespace dapan::answerkey {

struct RecordFile {
  explicit RecordFile(std::size_t record_size_bytes)
      : record_size(record_size_bytes), buffer(record_size_bytes, 0) {}

  std::filesystem::path name;
  std::size_t record_size;
  // The record last read, or to be written; keeps its bytes until the next read or change.
  std::vector<std::uint8_t> buffer;

  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  // None when closed or when opening failed; reads and writes then do nothing.
  std::unique_ptr<std::FILE, Closer> handle;

  bool is_open() const { return handle != nullptr; }
};

// Opens name for reading and writing without truncating it when it exists (FileExistsReadable),
// otherwise creates it empty. A file that was open is closed first. On failure the file stays
// closed and the error (ErrorCode::kCannotOpen, where = the file, detail = the system's reason,
// e.g. "Permission denied") says why; windows show it with OpenFailureNotice and OpenFailureStop.
[[nodiscard]] Error OpenRecordFile(RecordFile& file, const std::filesystem::path& name);

// Reads record n (from 1) into the buffer; true when a whole record was read. When the file
// ends before the record does, or the file is not open, the buffer is left as it was.
bool ReadRecord(RecordFile& file, int n);

// Writes the buffer as record n (from 1), flushed; ErrorCode::kCannotWrite with the message
// "<file> 파일 저장 실패" when it could not be.
[[nodiscard]] Error WriteRecord(RecordFile& file, int n);

// Writes the buffer as one record at the current position; the error as for WriteRecord.
[[nodiscard]] Error AppendRecord(RecordFile& file);

// Closes the file when it is open.
void CloseRecordFile(RecordFile& file);

// The two messages shown, in this order, when a record file cannot be opened.
std::string OpenFailureNotice(const Error& failure);  // caption "알림", exclamation icon
std::string OpenFailureStop(const Error& failure);    // plain message

}  // namespace dapan::answerkey
