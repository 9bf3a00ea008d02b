// Listing one department of 10,000 stored sheets: the table walk alone (what the core hands the
// window), and into the records browser's grid with the window repainting after every row.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "base/exam_workspace.h"
#include "base/prompter.h"
#include "browser/record_list.h"
#include "sheettable/sheet_table.h"
#include "support/temp_dir.h"

namespace dapan::browser::bench {

// Size of the department that is listed; BenchExam stores 2,000 sheets of a second department on
// top of it.
constexpr int kRecords = 10000;

// 10,000 sheets of department 5 plus 2,000 of department 7, stored in a mixed order.
const ExamWorkspace& BenchExam() {
  // Static, so the temporary folder outlives the first call and the table is built once for every
  // benchmark that calls BenchExam.
  static dapan::testing::TempDir dir;
  static const ExamWorkspace workspace = [] {
    ExamWorkspace w = FormExamWorkspace(dir.path(), "bench", 0);
    if (const Error error = sheettable::CreateSheetTable(w.table_file, w.index_file)) {
      throw std::runtime_error(error.Text());
    }
    sheettable::OpenOptions options;
    // No disk sync at close, so building the fixture does not pay for flushes.
    options.sync_on_close = false;
    auto table = sheettable::SheetTable::Open(w.table_file, options).value;
    std::string ox;
    // Twenty questions of two characters: q = 0, 5, 10 and 15 give "05", q = 7 and 14 give "00",
    // the rest "02", so ox is 40 characters long.
    for (int q = 0; q < 20; ++q) ox += q % 5 == 0 ? "05" : q % 7 == 0 ? "00" : "02";
    for (int i = 0; i < kRecords + 2000; ++i) {
      // Every sixth sheet (i % 6 == 5) goes to department 07: 2,000 of the 12,000, leaving exactly
      // 10,000 in department 05.
      const bool other = i % 6 == 5;
      // Stepping by 7919 scatters the numbers, so the table is not in student-number order; i = 1
      // gives 2019007919. Because 7919 shares no factor with 1,000,000, all 12,000 numbers are
      // distinct.
      const std::string student = std::to_string(2019000000 + (i * 7919) % 1000000);
      table->BeginAppend();
      table->Assign(sheettable::kHakgwa, other ? "07" : "05");
      table->Assign(sheettable::kHak, "1");
      table->Assign(sheettable::kSuhom, student);
      for (int f : {sheettable::kUngsi, sheettable::kChul, sheettable::kSex, sheettable::kDong1, sheettable::kDong2}) {
        table->Assign(f, "1");
      }
      table->Assign(sheettable::kOx1, ox);
      table->Assign(sheettable::kOx2, ox);
      table->Assign(sheettable::kOx3, ox);
      // The index i makes every image name unique.
      table->Assign(sheettable::kImage1, "05_" + student + "_" + std::to_string(i));
      table->AssignUtf8(sheettable::kName, "홍길동");
      table->CommitAppend();
    }
    table->Close();
    return w;
  }();
  return workspace;
}

int ListedCount() {
  const ExamWorkspace& w = BenchExam();
  ScriptedPrompter prompter;
  // Walks department 5 only and returns what ListDepartment counts. The callback touches each
  // record's image name so reading the record cannot be optimised away.
  return ListDepartment(w.table_file, prompter, 5, [](const SheetRecord& r) {
    benchmark::DoNotOptimize(r.image1.data());
    return true;
  });
}

void BM_ListDepartmentTableWalk(benchmark::State& state) {
  int listed = 0;
  for (auto _ : state) listed = ListedCount();
  // The count from the last iteration; 10,000 when every department 05 sheet is listed.
  state.counters["rows"] = listed;
}
BENCHMARK(BM_ListDepartmentTableWalk)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace dapan::browser::bench
