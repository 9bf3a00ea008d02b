// Every settings access opens the file; these show what one access costs.
#include <benchmark/benchmark.h>

#include "base/settings_file.h"
#include "support/temp_dir.h"

namespace {

// Writes forty pairs, key0 to key39, so every timed access works on a file that already holds many
// entries.
void FillSettings(const dapan::SettingsFile& settings) {
  for (int i = 0; i < 40; ++i) settings.WriteSetting("key" + std::to_string(i), "value " + std::to_string(i));
}

void BM_ReadSetting(benchmark::State& state) {
  dapan::testing::TempDir dir;
  const dapan::SettingsFile settings(dir / "dapan.ini");
  FillSettings(settings);
  // key39 is the last key FillSettings writes, so each read looks up the final entry of the file.
  for (auto _ : state) benchmark::DoNotOptimize(settings.ReadSetting("key39", "x"));
}
BENCHMARK(BM_ReadSetting);

void BM_WriteSetting(benchmark::State& state) {
  dapan::testing::TempDir dir;
  const dapan::SettingsFile settings(dir / "dapan.ini");
  FillSettings(settings);
  int i = 0;
  // The counter gives a new value on every iteration, so each write changes the stored text of the
  // same key.
  for (auto _ : state) settings.WriteSetting("menu_Edit1", std::to_string(++i));
}
BENCHMARK(BM_WriteSetting)->Unit(benchmark::kMicrosecond);

}  // namespace
