#include "answerkey/record_file.h"

#include <sys/types.h>

#include <cerrno>
#include <cstring>

#include "base/files.h"

namespace dapan {

namespace {

// Positions at record n; false for numbers before the first record or when seeking fails.
bool SeekRecord(RecordFile& file, int n) {
  if (!file.handle || n < 1) return false;
  const auto offset = static_cast<off_t>(n - 1) * static_cast<off_t>(file.record_size);
  return ::fseeko(file.handle.get(), offset, SEEK_SET) == 0;
}

int WriteBuffer(RecordFile& file) {
  std::FILE* f = file.handle.get();
  if (std::fwrite(file.buffer.data(), 1, file.buffer.size(), f) != file.buffer.size()) return 0;
  // Flushed here so that a full disk shows up as a failed write, not as a silent close.
  return std::fflush(f) == 0 ? 1 : 0;
}

}  // namespace

std::optional<OpenFailure> OpenRecordFile(RecordFile& file, const std::filesystem::path& name) {
  CloseRecordFile(file);
  file.name = name;
  const char* mode = FileExistsReadable(name) ? "r+b" : "w+b";
  errno = 0;
  file.handle.reset(std::fopen(name.c_str(), mode));
  if (file.handle) return std::nullopt;
  return OpenFailure{name, errno != 0 ? std::strerror(errno) : "unknown error"};
}

int ReadRecord(RecordFile& file, int n) {
  if (!SeekRecord(file, n)) return 0;
  // Read aside first: a short record must not leave half of the buffer overwritten.
  std::vector<std::uint8_t> record(file.record_size);
  if (std::fread(record.data(), 1, record.size(), file.handle.get()) != record.size()) return 0;
  file.buffer = std::move(record);
  return 1;
}

int WriteRecord(RecordFile& file, int n) {
  if (!SeekRecord(file, n)) return 0;
  return WriteBuffer(file);
}

int AppendRecord(RecordFile& file) {
  if (!file.handle) return 0;
  // A write after a read on an update stream needs a positioning call in between.
  if (::fseeko(file.handle.get(), 0, SEEK_CUR) != 0) return 0;
  return WriteBuffer(file);
}

void CloseRecordFile(RecordFile& file) { file.handle.reset(); }

std::string OpenFailureNotice(const OpenFailure& failure) {
  return failure.file.string() +
         " 파일 열기 실패\n\n1. 해당 파일이 있는지 확인\n\n"
         "2. 해당 파일의 등록정보(속성)에 '읽기전용' 항목이 체크되어 있다면 해제\n\n";
}

std::string OpenFailureStop(const OpenFailure& failure) {
  return failure.file.string() + " 파일을 열 수 없습니다. 프로그램을 종료하시고 연락바랍니다";
}

}  // namespace dapan
