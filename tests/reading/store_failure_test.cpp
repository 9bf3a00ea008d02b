// Nothing half-stored: a sheet whose image or record cannot be written leaves neither behind,
// the operator is told, and the run stops. As root, permissions do not stop writes, so full
// disks are made with a file-size limit, and read-only places with the immutable attribute
// (which stops root too) or, for other users, with permissions.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <gtest/gtest.h>

#include "reading_fixture.h"

namespace dapan::reading {
namespace {

using testing::CleanContent;
using testing::ReadingTest;

// Limits the size of files this process writes; writing past it fails with EFBIG (the full
// disk) instead of raising SIGXFSZ. Undone when it goes out of scope.
class FileSizeLimit {
 public:
  FileSizeLimit() {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
  }
  void Set(rlim_t bytes) {
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_handler_);
  }

 private:
  rlimit saved_{};
  void (*previous_handler_)(int) = nullptr;
};

// Makes a file or folder read-only for this process until it goes out of scope. False when the
// file system cannot do it (the test is then skipped).
class ReadOnlyPlace {
 public:
  explicit ReadOnlyPlace(std::filesystem::path place) : place_(std::move(place)) {}
  bool Set() {
    if (::geteuid() != 0) {
      struct stat st {};
      if (::stat(place_.c_str(), &st) != 0) return false;
      mode_ = st.st_mode & 07777;
      set_ = ::chmod(place_.c_str(), S_ISDIR(st.st_mode) ? 0555 : 0444) == 0;
      return set_;
    }
    set_ = ChangeImmutable(true);
    return set_;
  }
  ~ReadOnlyPlace() {
    if (!set_) return;
    if (::geteuid() != 0) ::chmod(place_.c_str(), mode_);
    else ChangeImmutable(false);
  }

 private:
  bool ChangeImmutable(bool on) {
    const int fd = ::open(place_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
      flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
      ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
  }

  std::filesystem::path place_;
  mode_t mode_ = 0;
  bool set_ = false;
};

class FullDiskWriter : public SheetImageWriter {
 public:
  Error WriteNew(const std::filesystem::path& file, std::span<const std::uint8_t>) override {
    return MakeError(ErrorCode::kCannotWrite, file.string(), "No space left on device");
  }
};

// Writes the image, then fills the disk so the record that follows cannot be appended.
class DiskFillsAfterImage : public SheetImageWriter {
 public:
  DiskFillsAfterImage(FileSizeLimit& limit, std::filesystem::path table) : limit_(limit), table_(std::move(table)) {}
  Error WriteNew(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) override {
    Error result = FileImageWriter().WriteNew(file, bytes);
    written = file;
    limit_.Set(std::filesystem::file_size(table_) - 1);  // not one more byte
    return result;
  }
  std::filesystem::path written;

 private:
  FileSizeLimit& limit_;
  std::filesystem::path table_;
};

class StoreFailureTest : public ReadingTest {
 protected:
  void ExpectStoppedWithError(const AnalyseResult& result, const std::string& error_part) {
    EXPECT_EQ(result.outcome, SheetOutcome::kFailed);
    EXPECT_TRUE(result.stop) << "the run stops";
    ASSERT_FALSE(prompter.shown().empty());
    EXPECT_EQ(prompter.shown().back().kind, "error");
    EXPECT_NE(prompter.shown().back().text.find(error_part), std::string::npos) << prompter.shown().back().text;
  }
};

TEST_F(StoreFailureTest, FullDiskForTheImageAppendsNoRecord) {
  FullDiskWriter writer;
  context.writer = &writer;
  const AnalyseResult result = Read(CleanContent());
  ExpectStoppedWithError(result, "No space left on device");
  EXPECT_NE(prompter.shown().back().text.find("저장되지 않았습니다"), std::string::npos);
  EXPECT_TRUE(Records().empty());
  EXPECT_TRUE(ImageFiles().empty());
}

TEST_F(StoreFailureTest, MissingImageFolderAppendsNoRecord) {
  std::filesystem::remove(image_folder);
  const AnalyseResult result = Read(CleanContent());
  ExpectStoppedWithError(result, "답안지 이미지를 저장할 수 없습니다");
  EXPECT_TRUE(Records().empty());
  EXPECT_FALSE(std::filesystem::exists(image_folder));
}

TEST_F(StoreFailureTest, ReadOnlyImageFolderAppendsNoRecord) {
  ReadOnlyPlace read_only(image_folder);
  if (!read_only.Set()) GTEST_SKIP() << "this file system cannot make a folder read-only";
  const AnalyseResult result = Read(CleanContent());
  ExpectStoppedWithError(result, "답안지 이미지를 저장할 수 없습니다");
  EXPECT_TRUE(Records().empty());
  EXPECT_TRUE(ImageFiles().empty());
}

TEST_F(StoreFailureTest, ReadOnlyTableStoresNoImage) {
  ASSERT_EQ(Read(CleanContent("7654321")).outcome, SheetOutcome::kStored);
  ReadOnlyPlace read_only(table_file);
  if (!read_only.Set()) GTEST_SKIP() << "this file system cannot make a file read-only";
  now.minute = 31;
  const AnalyseResult result = Read(CleanContent());
  // The table opens for reading; the append fails and takes the image just written with it.
  ExpectStoppedWithError(result, "답안지 기록을 저장할 수 없습니다");
  EXPECT_EQ(ImageFiles().size(), 1u) << "only the first sheet's image";
  EXPECT_EQ(Records().size(), 1u);
}

TEST_F(StoreFailureTest, FailedAppendRemovesTheImage) {
  ASSERT_EQ(Read(CleanContent("7654321")).outcome, SheetOutcome::kStored);
  FileSizeLimit limit;
  DiskFillsAfterImage writer(limit, table_file);
  context.writer = &writer;
  now.minute = 30;
  const AnalyseResult result = Read(CleanContent());
  ExpectStoppedWithError(result, "답안지 기록을 저장할 수 없습니다");
  EXPECT_FALSE(writer.written.empty());
  EXPECT_FALSE(std::filesystem::exists(writer.written)) << "the image of the unstored record is removed";
  EXPECT_EQ(ImageFiles().size(), 1u);
  EXPECT_EQ(Records().size(), 1u);
}

TEST_F(StoreFailureTest, TableThatCannotBeCreatedOrOpenedStopsTheRun) {
  dapan::testing::WriteFile(dir / "plain", "a file, not a folder");
  context.table_file = dir / "plain" / "exam.dbf";
  ExpectStoppedWithError(Read(CleanContent()), "exam.dbf 파일을 만들 수 없습니다");

  dapan::testing::WriteFile(table_file, std::string(600, 'x'));
  context.table_file = table_file;
  ExpectStoppedWithError(Read(CleanContent()), "파일을 열 수 없습니다");
  EXPECT_TRUE(ImageFiles().empty());
}

TEST(FileImageWriter, NeverReplacesAndLeavesNoPartialFile) {
  dapan::testing::TempDir dir;
  FileImageWriter writer;
  const std::vector<std::uint8_t> bytes(50000, 0xAB);
  const auto file = dir / "a.jpg";
  EXPECT_FALSE(writer.WriteNew(file, bytes)) << "written";
  const Error again = writer.WriteNew(file, std::vector<std::uint8_t>{1, 2, 3});
  EXPECT_EQ(again.code, ErrorCode::kExists);
  EXPECT_EQ(std::filesystem::file_size(file), bytes.size()) << "the first image is kept";

  FileSizeLimit limit;
  limit.Set(1000);
  const Error full = writer.WriteNew(dir / "b.jpg", bytes);
  limit.Set(RLIM_INFINITY);
  EXPECT_EQ(full.code, ErrorCode::kCannotWrite);
  EXPECT_FALSE(full.detail.empty()) << "the system's reason";
  EXPECT_FALSE(std::filesystem::exists(dir / "b.jpg")) << "no truncated image stays behind";
}

}  // namespace
}  // namespace dapan::reading
