#pragma once
// A full consistency check of an answer-sheet table and its index, for `dapan-cli table check`
// and the tests: both tags are walked and every record's keys are sought.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace dapan::sheettable {

struct CheckReport {
  bool opened = false;
  std::uint32_t records = 0;
  std::vector<std::string> problems;  // empty when the table and index agree
};

// Opens without repairing anything and reports every disagreement between the index and the
// records: missing or extra entries, keys that differ from their record, keys out of order,
// seeks that miss a record's key or land on another one.
CheckReport CheckSheetTable(const std::filesystem::path& table_file);

}  // namespace dapan::sheettable
