/*
 * Opens the table with index repair off and key verification off, so a stale or malformed index
 * fails the open and is reported instead of rebuilt. It then reads each record's keys for both
 * tags in stored order. Every index entry of each tag is compared with those keys: count, order,
 * record range, duplicates and content. Finally each record's trimmed key is sought under its tag,
 * and the record the seek lands on must carry the same key.
 */
#include "sheettable/table_check.h"

#include "base/text.h"
#include "sheettable/sheet_table.h"

namespace dapan::sheettable {

CheckReport CheckSheetTable(const std::filesystem::path& table_file) {
  CheckReport report;
  OpenOptions options;
  options.verify_keys = false;
  // With repair off, an index that open would rebuild makes the open fail, and that error becomes
  // the report's only problem.
  options.repair_index = false;
  OpenResult opened = SheetTable::Open(table_file, options);
  if (opened.error) {
    report.problems.push_back(opened.error.Text());
    return report;
  }
  report.opened = true;
  SheetTable& table = *opened.value;
  report.records = table.record_count();

  // Every record's keys, in stored order.
  std::vector<std::string> keys[2];
  table.SelectTag(std::nullopt);
  for (bool more = table.First(); more; more = table.Next()) {
    for (int t = 0; t < 2; ++t) keys[t].push_back(TagKey(static_cast<SheetTag>(t), table.RecordBytes()));
  }

  for (int t = 0; t < 2; ++t) {
    const auto tag = static_cast<SheetTag>(t);
    const std::string tag_name(kSheetTags[t].name);
    // index() is not null here, because these options keep use_index on.
    const std::vector<cdx::Entry> entries = table.index()->Entries(t);
    if (entries.size() != keys[t].size()) {
      report.problems.push_back(tag_name + ": " + std::to_string(entries.size()) + " keys for " +
                                std::to_string(keys[t].size()) + " records");
    }
    // Indexed by the 1-based record number, so slot 0 stays unused; each further entry for a
    // record already seen adds a "twice" problem.
    std::vector<bool> seen(keys[t].size() + 1, false);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const cdx::Entry& e = entries[i];
      // Entries must ascend by key, and among equal keys by record number.
      if (i > 0 && (entries[i - 1].key > e.key || (entries[i - 1].key == e.key && entries[i - 1].record > e.record))) {
        report.problems.push_back(tag_name + ": keys out of order at record " + std::to_string(e.record));
      }
      if (e.record == 0 || e.record > keys[t].size()) {
        report.problems.push_back(tag_name + ": key for record " + std::to_string(e.record) + ", which does not exist");
        // Skipping the rest avoids indexing seen and keys out of range.
        continue;
      }
      if (seen[e.record]) report.problems.push_back(tag_name + ": record " + std::to_string(e.record) + " twice");
      seen[e.record] = true;
      if (keys[t][e.record - 1] != e.key) {
        report.problems.push_back(tag_name + ": key of record " + std::to_string(e.record) + " is '" + e.key +
                                  "', the record has '" + keys[t][e.record - 1] + "'");
      }
    }
    // Seek each record's key as the program forms it (trailing blanks removed).
    table.SelectTag(tag);
    for (std::size_t n = 0; n < keys[t].size(); ++n) {
      // Seek pads the trimmed key with blanks again, so this checks the lookup a caller gets when
      // passing a key without its trailing blanks.
      const std::string sought = CopyTrimmed(keys[t][n], keys[t][n].size());
      if (!table.Seek(sought) || TagKey(tag, table.RecordBytes()) != keys[t][n]) {
        report.problems.push_back(tag_name + ": seek of record " + std::to_string(n + 1) + "'s key '" + sought +
                                  "' failed");
      }
    }
  }
  return report;
}

}  // namespace dapan::sheettable
