#include "recovery/recovery.h"

#include "base/files.h"
#include "base/prompter.h"
#include "base/text.h"
#include "sheettable/sheet_table.h"
#include "sheettable/sheet_text.h"

namespace dapan::recovery {

namespace {

// Lines of the text file without their line ends; a last line without one counts too.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) {
      lines.push_back(text);
      break;
    }
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace

RecoveryResult RecoverTable(const ExamWorkspace& workspace, Prompter& prompter) {
  using namespace sheettable;
  RecoveryResult result;
  const std::filesystem::path text_file = workspace.program_dir / kRecoveryFileName;

  // Dump, in stored order, into memory first; the file is written whole (synced) before the
  // old table is deleted, so a failed dump never costs a record.
  // The dump needs only the records in stored order: the index, whatever its state, is not read.
  sheettable::OpenOptions dump_options;
  dump_options.use_index = false;
  auto [table, open_error] = SheetTable::Open(workspace.table_file, dump_options);
  if (open_error) {
    prompter.ShowError(open_error);
    return result;
  }
  std::string text;
  table->SelectTag(std::nullopt);
  for (bool more = table->First(); more; more = table->Next()) {
    // A record marked deleted (left so by a stop between delete and pack) was deleted by the
    // operator, and its image with it: it does not come back.
    if (table->deleted()) continue;
    text += RecordLine(*table);
    text += "\r\n";
    ++result.written;
  }
  CloseSheetTable(table);
  if (Error error = WriteFileSafely(text_file, text)) {
    error.message = text_file.string() + " 파일을 만들 수 없습니다";
    prompter.ShowError(error);
    return result;
  }
  result.dumped = true;
  prompter.ShowNotice(std::to_string(result.written) + "건 Text 변환완료");
  prompter.ShowNotice("복구작업을 시작합니다.");

  // Read back: what goes into the new table is what the disk holds, not what was meant for it.
  const Result<std::string> read_back = ReadWholeFile(text_file);
  const std::string& stored = read_back.value;
  if (read_back.error || stored != text) {
    Error error = read_back.error ? read_back.error
                                  : MakeError(ErrorCode::kBadContent, text_file.string(), {},
                                              "다시 읽은 내용이 쓴 것과 다릅니다");
    error.message = text_file.string() + " 파일을 읽을 수 없습니다";
    prompter.ShowError(error);
    return result;
  }
  if (Error error = CreateSheetTable(workspace.table_file, workspace.index_file)) {
    error.message = workspace.table_file.string() + " 파일을 만들 수 없습니다";
    prompter.ShowError(error);
    return result;
  }
  OpenResult reopened = SheetTable::Open(workspace.table_file);
  if (reopened.error) {
    prompter.ShowError(reopened.error);
    return result;
  }
  table = std::move(reopened.value);
  result.rebuilt = true;
  for (const std::string_view line : SplitLines(stored)) {
    table->BeginAppend();
    for (int field = 1; field <= kSheetFieldCount; ++field) {
      table->Assign(field, PadCopy(GetToken(line, '^', field), FieldWidth(field)));
    }
    if (table->CommitAppend() && table->Flush()) ++result.appended;
  }
  CloseSheetTable(table);
  prompter.ShowNotice(std::to_string(result.appended) + "건 복구 완료");
  return result;
}

}  // namespace dapan::recovery
