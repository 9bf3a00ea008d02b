#include "answerkey/record_file.h"

#include <sys/types.h>

#include <cerrno>
#include <cstring>

#include "base/files.h"

namespace dapan::answerkey {

namespace {

// Positions at record n; false for numbers before the first record or when seeking fails.
bool SeekRecord(RecordFile& file, int n) {
  if (!file.handle || n < 1) return false;
  const auto offset = static_cast<off_t>(n - 1) * static_cast<off_t>(file.record_size);
  return ::fseeko(file.handle.get(), offset, SEEK_SET) == 0;
}

Error WriteFailure(const RecordFile& file, int error_number) {
  return MakeError(ErrorCode::kCannotWrite, file.name.string(), file.name.string() + " 파일 저장 실패",
                   error_number != 0 ? std::strerror(error_number) : "");
}

Error WriteBuffer(RecordFile& file) {
  std::FILE* f = file.handle.get();
  errno = 0;
  if (std::fwrite(file.buffer.data(), 1, file.buffer.size(), f) != file.buffer.size()) return WriteFailure(file, errno);
  // Flushed here so that a full disk shows up as a failed write, not as a silent close.
  if (std::fflush(f) != 0) return WriteFailure(file, errno);
  return {};
}

}  // namespace

Error OpenRecordFile(RecordFile& file, const std::filesystem::path& name) {
  CloseRecordFile(file);
  file.name = name;
  const char* mode = FileExistsReadable(name) ? "r+b" : "w+b";
  errno = 0;
  file.handle.reset(std::fopen(name.c_str(), mode));
  if (file.handle) return {};
  return MakeError(ErrorCode::kCannotOpen, name.string(), name.string() + " 파일을 열 수 없습니다",
                   errno != 0 ? std::strerror(errno) : "unknown error");
}

bool ReadRecord(RecordFile& file, int n) {
  if (!SeekRecord(file, n)) return false;
  // Read aside first: a short record must not leave half of the buffer overwritten.
  std::vector<std::uint8_t> record(file.record_size);
  if (std::fread(record.data(), 1, record.size(), file.handle.get()) != record.size()) return false;
  file.buffer = std::move(record);
  return true;
}

Error WriteRecord(RecordFile& file, int n) {
  if (!SeekRecord(file, n)) return WriteFailure(file, file.handle ? errno : EBADF);
  return WriteBuffer(file);
}

Error AppendRecord(RecordFile& file) {
  if (!file.handle) return WriteFailure(file, EBADF);
  // A write after a read on an update stream needs a positioning call in between.
  if (::fseeko(file.handle.get(), 0, SEEK_CUR) != 0) return WriteFailure(file, errno);
  return WriteBuffer(file);
}

void CloseRecordFile(RecordFile& file) { file.handle.reset(); }

std::string OpenFailureNotice(const Error& failure) {
  return failure.where +
         " 파일 열기 실패\n\n1. 해당 파일이 있는지 확인\n\n"
         "2. 해당 파일의 등록정보(속성)에 '읽기전용' 항목이 체크되어 있다면 해제\n\n";
}

std::string OpenFailureStop(const Error& failure) {
  return failure.where + " 파일을 열 수 없습니다. 프로그램을 종료하시고 연락바랍니다";
}

}  // namespace dapan::answerkey
