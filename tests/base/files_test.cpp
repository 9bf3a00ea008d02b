// The shared file operations: safe replacement, exclusive creation, whole-file reading, and the
// error values they give back.
#include "base/files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace dapan {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Names in the folder, to see that no temporary file stays behind.
std::vector<std::string> Names(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.push_back(entry.path().filename());
  // Sorting makes the comparison with an expected list independent of the order the directory
  // iterator yields entries.
  std::sort(names.begin(), names.end());
  return names;
}

mode_t Mode(const std::filesystem::path& file) {
  struct stat st {};
  ::stat(file.c_str(), &st);
  // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the file
  // type bits, so a regular file with mode 0644 compares equal to 0644u.
  return st.st_mode & 07777;
}

// Files may grow no further than this while it is set (writes beyond fail with EFBIG).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    // Going past RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process; with it
    // ignored, the failing write returns EFBIG instead.
    std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &old_);
    // Only the soft limit changes and the hard limit is kept from old_, so the destructor can
    // raise the soft limit back without privileges.
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Restores the earlier limits when the block ends; SIGXFSZ stays ignored afterwards.
  ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &old_); }

 private:
  rlimit old_{};
};

TEST(WriteFileSafely, ReplacesTheFileAndKeepsItsPermissions) {
  TempDir dir;
  const auto file = dir / "a.ini";
  // An Error converts to false when it holds no error, so ASSERT_FALSE means the write succeeded.
  ASSERT_FALSE(WriteFileSafely(file, "first")) << "a new file";
  EXPECT_EQ(ReadFile(file), "first");
  EXPECT_EQ(Mode(file), 0644u) << "an ordinary document, not mkstemp's private mode";
  ::chmod(file.c_str(), 0600);
  ASSERT_FALSE(WriteFileSafely(file, "second"));
  EXPECT_EQ(ReadFile(file), "second");
  EXPECT_EQ(Mode(file), 0600u);
  // Only the target remains, so the temporary file was renamed over it.
  EXPECT_EQ(Names(dir), std::vector<std::string>{"a.ini"});
}

TEST(WriteFileSafely, AFailureLeavesTheOldFileAndNoTemporaryFile) {
  TempDir dir;
  const auto file = dir / "a.ini";
  WriteFile(file, "old");
  {
    FileSizeLimit limit(10);  // a full disk
    // 100 bytes against a 10-byte limit stop the write with EFBIG partway through.
    const Error error = WriteFileSafely(file, std::string(100, 'x'));
    EXPECT_EQ(error.code, ErrorCode::kCannotWrite);
    EXPECT_EQ(error.where, file.string());
    // The message is the full path followed by a fixed text, and the system's reason goes in
    // detail.
    EXPECT_EQ(error.message, file.string() + " 파일을 저장할 수 없습니다");
    EXPECT_FALSE(error.detail.empty()) << "the system's reason";
  }
  // Once the limit is lifted, the old contents are intact and the partly written temporary file is
  // gone.
  EXPECT_EQ(ReadFile(file), "old");
  EXPECT_EQ(Names(dir), std::vector<std::string>{"a.ini"});

  // With the parent folder missing, no temporary file can be made, and the call creates no folder
  // on its way.
  const Error missing_folder = WriteFileSafely(dir / "gone" / "a.ini", "x");
  EXPECT_EQ(missing_folder.code, ErrorCode::kCannotWrite);
  EXPECT_FALSE(std::filesystem::exists(dir / "gone"));
}

// A program that writes a named file itself (pdfunite, libzip) writes the temporary path.
TEST(SafeFile, CommitsWhatAnotherWriterPutAtTheTemporaryPath) {
  TempDir dir;
  const auto file = dir / "all.pdf";
  WriteFile(file, "earlier");
  {
    SafeFile out;
    ASSERT_FALSE(out.Open(file));
    // Closing the descriptor without committing leaves the temporary path for another program to
    // write.
    ASSERT_FALSE(out.CloseDescriptor());
    EXPECT_EQ(out.temp_path().parent_path(), dir.path()) << "same folder, so the rename cannot cross disks";
    // The temporary file is deleted and written again at the same path, so Commit has to move
    // whatever sits at temp_path at that moment.
    std::filesystem::remove(out.temp_path());
    WriteFile(out.temp_path(), "joined");
    EXPECT_EQ(ReadFile(file), "earlier") << "nothing replaced before the commit";
    ASSERT_FALSE(out.Commit());
  }
  EXPECT_EQ(ReadFile(file), "joined");
  EXPECT_EQ(Names(dir), std::vector<std::string>{"all.pdf"});
}

TEST(SafeFile, WithoutACommitTheTargetStaysAndTheTemporaryFileGoes) {
  TempDir dir;
  const auto file = dir / "book.xlsx";
  WriteFile(file, "template copy");
  {
    SafeFile out;
    ASSERT_FALSE(out.Open(file));
    // The SafeFile leaves scope here without Commit, and the partial temporary file goes with it.
    ASSERT_FALSE(out.Write("half a pack"));
  }
  EXPECT_EQ(ReadFile(file), "template copy");
  EXPECT_EQ(Names(dir), std::vector<std::string>{"book.xlsx"});

  SafeFile never_opened;
  // A SafeFile that was never opened has nothing to commit and reports kCannotWrite.
  EXPECT_EQ(never_opened.Commit().code, ErrorCode::kCannotWrite);
}

TEST(CreateFileExclusively, NeverReplacesAndLeavesNoPartialFile) {
  TempDir dir;
  const auto file = dir / "05_1_0308_1425123.jpg";
  for (const Sync sync : {Sync::kYes, Sync::kNo}) {
    // Removed first, so each pass, with and without sync, creates the file anew.
    std::filesystem::remove(file);
    ASSERT_FALSE(CreateFileExclusively(file, "image", sync));
    EXPECT_EQ(ReadFile(file), "image");
  }
  // Called without the sync argument; the existing file gives kExists and keeps its bytes.
  const Error taken = CreateFileExclusively(file, "other");
  EXPECT_EQ(taken.code, ErrorCode::kExists);
  EXPECT_EQ(ReadFile(file), "image");
  {
    FileSizeLimit limit(3);
    // The 8 bytes of "too long" exceed the 3-byte limit, so the write fails and the half-written
    // file must be removed again.
    EXPECT_EQ(CreateFileExclusively(dir / "b.jpg", "too long").code, ErrorCode::kCannotWrite);
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "b.jpg")) << "no truncated file stays behind";
}

TEST(ReadWholeFile, ReadsEveryByteOrSaysWhyNot) {
  TempDir dir;
  std::string bytes(200000, '\0');
  // 7 is odd, so i * 7 taken modulo 256 passes through all 256 byte values, NUL included; for
  // example i = 37 gives 259, stored as byte 3.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  WriteFile(dir / "a.bin", bytes);
  const Result<std::string> read = ReadWholeFile(dir / "a.bin");
  EXPECT_FALSE(read.error);
  EXPECT_EQ(read.value, bytes);
  WriteFile(dir / "empty", "");
  // An empty file is a successful read.
  EXPECT_FALSE(ReadWholeFile(dir / "empty").error);

  // With UINT64_MAX no size can exceed the limit, so the first two cases fail only at opening,
  // while a limit one byte under the 200000-byte size gives kTooLarge.
  const struct {
    const char* what;
    std::filesystem::path file;
    std::uint64_t limit;
    ErrorCode code;
  } cases[] = {
      {"missing", dir / "none", UINT64_MAX, ErrorCode::kCannotOpen},
      {"a folder", dir.path(), UINT64_MAX, ErrorCode::kCannotOpen},
      {"beyond the limit", dir / "a.bin", bytes.size() - 1, ErrorCode::kTooLarge},
  };
  for (const auto& c : cases) {
    const Result<std::string> failed = ReadWholeFile(c.file, c.limit);
    EXPECT_EQ(failed.error.code, c.code) << c.what;
    EXPECT_EQ(failed.error.where, c.file.string()) << c.what;
    // Each failure names the path in where and hands back no partial bytes.
    EXPECT_TRUE(failed.value.empty()) << c.what;
  }
  // A limit equal to the size passes, so the limit is inclusive.
  EXPECT_FALSE(ReadWholeFile(dir / "a.bin", bytes.size()).error) << "exactly at the limit";
}

TEST(Error, TextGivesTheMessageThenWhereAndWhy) {
  EXPECT_EQ(Error{}.Text(), "");
  // With three arguments the message comes from the error code, and the parentheses hold "where:
  // detail".
  EXPECT_EQ(MakeError(ErrorCode::kBadXml, "xl/worksheets/sheet1.xml", "worksheet without sheetData").Text(),
            "파일이 손상되었습니다 (xl/worksheets/sheet1.xml: worksheet without sheetData)");
  // With an explicit message, the parentheses hold only the detail.
  EXPECT_EQ(MakeError(ErrorCode::kCannotOpen, "/x/a.dap", "/x/a.dap 파일을 열 수 없습니다", "Permission denied").Text(),
            "/x/a.dap 파일을 열 수 없습니다 (Permission denied)");
  // Empty where and detail add no parentheses at all.
  EXPECT_EQ(MakeError(ErrorCode::kExists, "", "이미 있습니다", "").Text(), "이미 있습니다");
}

}  // namespace
}  // namespace dapan
