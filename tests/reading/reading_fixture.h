/*
 * Test support for reading answer sheets. SheetImage renders a sheet and turns it into an analysis
 * image, caching the result by content and render options. ReadingTest gives each test a temporary
 * folder, a three-student roster, and an AnalyseContext wired to scripted dialogs, a scripted
 * prompter and an adjustable clock. Tests call Read once per sheet, which runs AnalyseSheet on the
 * shared SheetState. They then inspect the stored table through Records and the saved images
 * through ImageFiles.
 */
#pragma once
// Rendered answer sheets and a workspace to read them into, for the reading tests.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../support/temp_dir.h"
#include "base/prompter.h"
#include "clean_sheet.h"
#include "reading/analyse_sheet.h"
#include "reading/scripted_dialogs.h"
#include "recognition/halve.h"
#include "recognition/sheet_renderer.h"
#include "sheettable/sheet_table.h"

namespace dapan::reading::testing {

// The analysis image of the rendered content; renders each distinct content once per run.
inline const recognition::Image& SheetImage(const recognition::DecodedSheet& content,
                                            const recognition::RenderOptions& options = {}) {
  // Lives for the whole process; std::map keeps returned references valid while later entries are
  // added.
  static std::map<std::string, recognition::Image> cache;
  // The key must cover every content field and option the render uses, or two different sheets
  // would share one cached image.
  std::string key = content.hakgwa + "|" + content.hak + "|" + content.suhom + "|" + content.ungsi + "|" +
                    content.chul + content.sex + content.dong1 + content.dong2 + "|" +
                    std::to_string(options.missing_mark) + "|" + std::to_string(options.seed) + "|" +
                    std::to_string(options.rotation) + "|" + std::to_string(options.scale);
  for (const recognition::FaintMark& f : options.faint) {
    key += "|" + std::to_string(f.mark) + ":" + std::to_string(f.row) + ":" +
           std::to_string(static_cast<int>(f.style)) + ":" + std::to_string(f.amount);
  }
  for (const auto& subject : content.answers) {
    for (const auto& answer : subject) key += answer + ",";
  }
  auto it = cache.find(key);
  if (it == cache.end()) {
    const recognition::RenderedSheet rendered = recognition::RenderSheet(content, options);
    it = cache.emplace(key, recognition::MakeAnalysisImage(recognition::AsPage(rendered.page))).first;
  }
  return it->second;
}

// The problems one by one, joined as the list shows them after its leading blank.
inline std::string Joined(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
  return text;
}

struct StoredRecord {
  std::string hakgwa, suhom, name, ungsi, ox1, image1;
};

class ReadingTest : public ::testing::Test {
 protected:
  // Department 5 matches all three roster entries, subject mask 7 ticks the first three subjects,
  // and every question gets one correct option.
  ReadingTest() {
    image_folder = dir / "exam_답안지";
    std::filesystem::create_directory(image_folder);
    table_file = dir / "exam.dbf";
    roster_entries = {{5, "1234567", "홍길동"}, {5, "7654321", "김철수"}, {5, "1111111", "이영희"}};
    roster = NameRoster(roster_entries);
    context.settings = {};
    context.choices.department = 5;
    context.choices.subject_mask = 7;
    for (auto& subject : context.choices.correct_options) subject.fill(1);
    context.roster = &roster;
    context.table_file = table_file;
    context.image_folder = image_folder;
    context.dialogs = &dialogs;
    context.prompter = &prompter;
    // The clock reads the member now at each call, so a test can change the time between sheets.
    context.clock = [this] { return now; };
  }

  // The counter advances after every sheet whatever its outcome, so each call sees one more than
  // the call before.
  AnalyseResult Read(const recognition::DecodedSheet& content, const recognition::RenderOptions& options = {}) {
    state.analysis = SheetImage(content, options);
    AnalyseResult result = AnalyseSheet(state, context);
    ++state.sheet_counter;
    return result;
  }

  std::vector<StoredRecord> Records() {
    std::vector<StoredRecord> records;
    auto opened = sheettable::SheetTable::Open(table_file);
    // A table that is absent or cannot be opened reads as no records, so tests can check that
    // nothing was stored.
    if (!opened.value) return records;
    for (bool ok = opened.value->First(); ok; ok = opened.value->Next()) {
      // Deleted rows are not counted as stored sheets.
      if (opened.value->deleted()) continue;
      auto& t = *opened.value;
      using namespace sheettable;
      records.push_back({t.FieldUtf8(kHakgwa), t.FieldUtf8(kSuhom), t.FieldUtf8(kName), t.FieldUtf8(kUngsi),
                         t.FieldUtf8(kOx1), t.FieldUtf8(kImage1)});
    }
    return records;
  }

  std::vector<std::string> ImageFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(image_folder)) {
      names.push_back(entry.path().filename().string());
    }
    // directory_iterator order is unspecified; sorting makes the list comparable.
    std::sort(names.begin(), names.end());
    return names;
  }

  // Each test gets its own folder, which holds the image folder and the table file.
  dapan::testing::TempDir dir;
  std::filesystem::path image_folder;
  std::filesystem::path table_file;
  std::vector<basedata::RosterEntry> roster_entries;
  NameRoster roster;
  ScriptedDialogs dialogs;
  ScriptedPrompter prompter;
  SheetTime now{3, 8, 14, 25, 123};
  AnalyseContext context;
  SheetState state;
};

}  // namespace dapan::reading::testing
