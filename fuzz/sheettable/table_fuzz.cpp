// Fuzz target: a table file and its index, opened, walked in every order and sought.
// Input: one flag byte, the table's length (2 bytes, little-endian), the table bytes, then the
// index bytes. Flag bit 0: let the open rebuild a bad index; bit 1: append and delete as well.
//
// Build with clang (-fsanitize=fuzzer) for fuzzing; the normal build replays the corpus through
// table_fuzz_replay.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "sheettable/cdx_index.h"
#include "sheettable/sheet_table.h"
#include "sheettable/sheet_text.h"

namespace {

using namespace dapan::sheettable;

// A folder of this process for the two files, removed at exit.
struct WorkFolder {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("dapan-table-fuzz-" + std::to_string(::getpid()));
  WorkFolder() { std::filesystem::create_directories(path); }
  ~WorkFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

const std::filesystem::path& WorkDir() {
  static const WorkFolder folder;
  return folder.path;
}

void Write(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void Exercise(SheetTable& table, bool change) {
  std::size_t seen = 0;
  for (bool more = table.First(); more && seen < 100000; more = table.Next()) {
    seen += RecordLine(table).size();
  }
  for (SheetTag tag : {SheetTag::kHakbun, SheetTag::kImage1}) {
    table.SelectTag(tag);
    std::vector<std::string> keys;
    for (bool more = table.First(); more && keys.size() < 2000; more = table.Next()) {
      keys.push_back(TagKey(tag, table.RecordBytes()));
    }
    for (const auto& key : keys) table.Seek(key);
  }
  if (!change) return;
  table.BeginAppend();
  table.Assign(kHakgwa, "05");
  table.Assign(kSuhom, "2019001234");
  table.Assign(kImage1, "fuzz");
  table.CommitAppend();
  table.SelectTag(SheetTag::kHakbun);
  if (table.Seek("052019001234")) {
    table.Assign(kSuhom, "2019");
    table.Flush();
    table.Delete();
    table.Pack();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::uint8_t flags = data[0];
  const std::size_t table_size = std::min<std::size_t>(data[1] | (data[2] << 8), size - 3);
  const auto table_file = WorkDir() / "t.dbf";
  Write(table_file, data + 3, table_size);
  Write(IndexFileFor(table_file), data + 3 + table_size, size - 3 - table_size);

  // The index on its own, fully checked, in memory.
  const std::string image(reinterpret_cast<const char*>(data + 3 + table_size), size - 3 - table_size);
  std::vector<TagDefinition> tags = {{"TAG_HAKBUN", "HAKGWA+SUHOM", 12}, {"TAG_IMAGE1", "IMAGE1", 50}};
  std::string problem;
  if (auto index = CdxIndex::Load(image, tags, &problem, (flags & 4) != 0)) {
    for (int t = 0; t < 2; ++t) {
      auto entries = index->Entries(t);
      for (std::size_t i = 0; i < entries.size() && i < 50; ++i) index->LowerBound(t, entries[i].key, 0);
    }
  }

  OpenOptions options;
  options.sync_on_close = false;
  options.repair_index = (flags & 1) != 0;
  options.verify_keys = (flags & 4) != 0;
  OpenResult opened = SheetTable::Open(table_file, options);
  if (opened.value) Exercise(*opened.value, (flags & 2) != 0);
  return 0;
}
