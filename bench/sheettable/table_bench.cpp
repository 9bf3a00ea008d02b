// What the answer-sheet table costs in the flows that use it: stores as the reading window makes
// them, seeks, open and close, pack and recovery of a 10,000-record table.
#include <benchmark/benchmark.h>

#include <random>
#include <stdexcept>

#include "base/prompter.h"
#include "recovery/recovery.h"
#include "sheettable/sheet_table.h"
#include "support/temp_dir.h"

namespace {

using namespace dapan::sheettable;

// Each table benchmark works on this many records, and one pass of the store benchmark makes this
// many stores.
constexpr int kRecords = 10000;

// Because 7919 is odd and not a multiple of 5, it shares no factor with 4,000,000, so the 10,000
// values of i give 10,000 different numbers. For example, i = 1 gives 2017007919.
std::string Student(int i) { return std::to_string(2017000000 + (i * 7919) % 4000000); }
// This is always two characters: i % 12 of 0 to 8 gives "01" to "09", and 9 to 11 gives "10" to
// "12". For example, i = 10 gives "11". Department plus Student makes the 12-character key that
// the seeks use.
std::string Department(int i) { return i % 12 < 9 ? "0" + std::to_string(i % 12 + 1) : std::to_string(i % 12 + 1); }

// Fills every field between BeginAppend and CommitAppend. The image name ends in 100000 + i, so
// each record's name differs.
void AppendSheet(SheetTable& table, int i) {
  const std::string ox(40, '1');
  table.BeginAppend();
  table.Assign(kHakgwa, Department(i));
  table.Assign(kHak, "1");
  table.Assign(kSuhom, Student(i));
  for (int f : {kUngsi, kChul, kSex, kDong1, kDong2}) table.Assign(f, "1");
  table.Assign(kOx1, ox);
  table.Assign(kOx2, ox);
  table.Assign(kOx3, ox);
  table.Assign(kImage1, Department(i) + "_" + Student(i) + "_0308_14" + std::to_string(100000 + i));
  table.CommitAppend();
}

// Throws instead of skipping, because it also runs outside any benchmark state, in the shared
// fixture. The records are appended in order and the table is closed, so the file is complete on
// disk.
std::filesystem::path MakeTable(const std::filesystem::path& dir, int records) {
  const auto file = dir / "exam.dbf";
  if (const dapan::Error error = CreateSheetTable(file, IndexFileFor(file))) throw std::runtime_error(error.Text());
  auto table = SheetTable::Open(file).value;
  for (int i = 0; i < records; ++i) AppendSheet(*table, i);
  table->Close();
  return file;
}

// One iteration = 10,000 stores into a new table, each: open, seek the key, append, close (with
// the push to disk at close).
void BM_TenThousandStores(benchmark::State& state) {
  OpenOptions options;
  // Arg 1 pushes the file to disk at each close and Arg 0 does not, so the gap shows what syncing
  // costs.
  options.sync_on_close = state.range(0) != 0;
  for (auto _ : state) {
    // The new folder and empty table are made outside the timing. Only the store loop counts.
    state.PauseTiming();
    dapan::testing::TempDir dir;
    const auto file = dir / "exam.dbf";
    if (const dapan::Error error = CreateSheetTable(file, IndexFileFor(file))) {
      state.SkipWithError(error.Text().c_str());
      break;
    }
    state.ResumeTiming();
    for (int i = 0; i < kRecords; ++i) {
      auto table = SheetTable::Open(file, options).value;
      table->SelectTag(SheetTag::kHakbun);
      // Seeks first, as a store does. Since all 10,000 keys differ, the seek never finds one and
      // every i appends.
      if (!table->Seek(Department(i) + Student(i))) AppendSheet(*table, i);
      table->Close();
    }
  }
}
// A single pass already means 10,000 open and close cycles, so one iteration is enough.
BENCHMARK(BM_TenThousandStores)->Arg(1)->Arg(0)->ArgName("sync")->Iterations(1)->Unit(benchmark::kSecond);

// dir is declared before file, so the folder exists when MakeTable runs in file's initialiser.
struct TableFixture {
  dapan::testing::TempDir dir;
  std::filesystem::path file = MakeTable(dir.path(), kRecords);
};

// Built once, on the first call. It is then shared by the seek and open/close benchmarks, which
// only read it.
TableFixture& Shared() {
  static TableFixture fixture;
  return fixture;
}

void BM_SeekInTenThousand(benchmark::State& state) {
  auto table = SheetTable::Open(Shared().file).value;
  table->SelectTag(SheetTag::kHakbun);
  // A fixed seed repeats the same key sequence on every run. random() % kRecords always names a
  // stored record, so each seek should hit.
  std::mt19937 random(1);
  for (auto _ : state) {
    const int i = static_cast<int>(random() % kRecords);
    benchmark::DoNotOptimize(table->Seek(Department(i) + Student(i)));
  }
}
BENCHMARK(BM_SeekInTenThousand)->Unit(benchmark::kMicrosecond);

void BM_OpenCloseTenThousand(benchmark::State& state) {
  OpenOptions options;
  options.verify_keys = state.range(0) != 0;
  for (auto _ : state) {
    auto table = SheetTable::Open(Shared().file, options).value;
    table->Close();
  }
}
BENCHMARK(BM_OpenCloseTenThousand)->Arg(0)->Arg(1)->ArgName("verify_keys")->Unit(benchmark::kMicrosecond);

// Pack with one record deleted: the table is rewritten and the index rebuilt whole.
void BM_PackTenThousand(benchmark::State& state) {
  dapan::testing::TempDir dir;
  // Each iteration deletes one record and packs it away, so the table shrinks by one record per
  // pass.
  const auto file = MakeTable(dir.path(), kRecords + state.iterations());
  for (auto _ : state) {
    auto table = SheetTable::Open(file).value;
    // Deletes whichever record First makes current. Pack then drops it from the file.
    table->First();
    table->Delete();
    table->Pack();
    table->Close();
  }
}
BENCHMARK(BM_PackTenThousand)->Unit(benchmark::kMillisecond);

void BM_RecoverTenThousand(benchmark::State& state) {
  dapan::testing::TempDir dir;
  MakeTable(dir.path(), kRecords);
  // The workspace points at the temporary table and the index beside it, as MakeTable wrote them.
  dapan::ExamWorkspace workspace;
  workspace.program_dir = dir.path();
  workspace.table_file = dir / "exam.dbf";
  workspace.index_file = dir / "exam.cdx";
  for (auto _ : state) {
    // A new prompter is made on each pass, so every recovery starts with its own.
    dapan::ScriptedPrompter prompter;
    dapan::recovery::RecoverTable(workspace, prompter);
  }
}
BENCHMARK(BM_RecoverTenThousand)->Unit(benchmark::kMillisecond);

}  // namespace
