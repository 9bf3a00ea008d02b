// A process killed at any instant of a store leaves a table that opens with every completed
// record intact and an index that agrees with it (rebuilt on open when it has to be).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "sheet_test_support.h"
#include "sheettable/table_check.h"

namespace dapan::sheettable::testing {
namespace {

std::string LineFor(std::uint32_t n) {
  const std::string student = std::to_string(2019000000 + (n * 7919) % 1000000);
  return SheetLine(n % 3 ? "05" : "12", student, "img_" + std::to_string(n) + "_" + student);
}

// The child stores records as the reading window does (open, seek, append, close) until killed.
[[noreturn]] void StoreForever(const std::filesystem::path& file) {
  for (;;) {
    auto table = SheetTable::Open(file, Fast()).value;
    if (!table) _exit(3);
    const std::uint32_t n = table->record_count() + 1;
    table->SelectTag(SheetTag::kHakbun);
    table->Seek("999");
    AppendLine(*table, LineFor(n));
    table->Close();
  }
}

TEST(CrashLoop, KilledDuringStoresLosesNoCompletedRecord) {
  dapan::testing::TempDir dir;
  const auto file = dir / "exam.dbf";
  ASSERT_FALSE(CreateSheetTable(file, IndexFileFor(file)));
  std::mt19937 random(11);
  std::uint32_t previous = 0;
  int repaired = 0;
  for (int round = 0; round < 25; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) StoreForever(file);
    std::this_thread::sleep_for(std::chrono::microseconds(2000 + random() % 15000));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: " << status;

    auto table = OpenOrFail(file);
    ASSERT_TRUE(table) << "round " << round;
    if (!table->index_repair().empty()) ++repaired;
    const std::uint32_t count = table->record_count();
    EXPECT_GE(count, previous);
    std::uint32_t n = 0;
    table->SelectTag(std::nullopt);
    for (bool more = table->First(); more; more = table->Next()) {
      ++n;
      ASSERT_EQ(RecordLine(*table), StoredLine(LineFor(n))) << "round " << round << " record " << n;
    }
    EXPECT_EQ(n, count);
    previous = count;
    table->Close();
    const CheckReport report = CheckSheetTable(file);
    ASSERT_TRUE(report.problems.empty()) << "round " << round << ": " << report.problems.front();
  }
  EXPECT_GT(previous, 25u);
  RecordProperty("index_rebuilt_after_kill", repaired);
}

}  // namespace
}  // namespace dapan::sheettable::testing
