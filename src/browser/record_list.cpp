/*
 * Carries out the records browser's table actions, each on a table it opens, uses and closes
 * itself. These actions list one department, edit a record found by its image name, and delete one
 * student or a whole department together with their sheet images. Listing and deleting walk the
 * HAKBUN tag; editing seeks on the IMAGE1 tag. Write failures are reported after the table is
 * closed, through the same prompter that shows open errors.
 */
#include "browser/record_list.h"

#include "base/cp949.h"
#include "base/exam_workspace.h"
#include "base/files.h"
#include "base/prompter.h"
#include "base/text.h"
#include "sheettable/sheet_table.h"
#include "sheettable/table_record.h"

namespace dapan::browser {

using sheettable::SheetTable;
using sheettable::SheetTag;

namespace {

// The table for one action, or null after its error was shown.
std::unique_ptr<SheetTable> OpenTable(const std::filesystem::path& table_file, Prompter& prompter) {
  auto [table, error] = SheetTable::Open(table_file);
  // The open error is shown here, so callers only need to test the table for null.
  if (error) prompter.ShowError(error);
  return std::move(table);
}

void ReportWriteFailure(Prompter& prompter, const std::filesystem::path& table_file) {
  prompter.ShowError(table_file.string() + " 파일에 쓸 수 없습니다");
}

std::string StoredDepartment(const SheetTable& table) { return table.FieldText(sheettable::kHakgwa); }

std::string ImageNameOf(const SheetTable& table) { return CopyTrimmed(table.FieldText(sheettable::kImage1), 50); }

// Marks the current record deleted and, once that is written, removes its image.
bool DeleteCurrentWithImage(SheetTable& table, const ExamWorkspace& workspace) {
  // The path is built from the record before it is deleted. The image file is removed only after
  // the deletion succeeds, so a failed write keeps the image.
  const std::filesystem::path image = SheetImageFile(workspace, table.FieldUtf8(sheettable::kImage1));
  if (!table.Delete()) return false;
  DeleteFileIfPresent(image);
  return true;
}

}  // namespace

int DepartmentCodeOfItem(std::string_view item) { return static_cast<int>(ParseIntPrefix(item, 2)); }

bool InDepartment(std::string_view hakgwa, int code) {
  if (ParseInt(hakgwa) == 0) return false;
  return code == 0 || ParseIntPrefix(hakgwa, 2) == code;
}

std::filesystem::path SheetImageFile(const ExamWorkspace& workspace, std::string_view image_name) {
  return workspace.sheet_image_folder / (std::string(image_name) + ".jpg");
}

std::string DeleteStudentQuestion(std::string_view department, std::string_view student_number) {
  return std::string(department) + " " + std::string(student_number) + " 현재학생 데이타를 삭제합니다\n\n정말 삭제할까요?";
}

std::string DeleteDepartmentQuestion(std::string_view department_item) {
  return std::string(department_item) + " 리딩된 현재학과 모든 자료를 삭제합니다\n\n정말 삭제할까요?";
}

int ListDepartment(const std::filesystem::path& table_file, Prompter& prompter, int code,
                   const std::function<bool(const SheetRecord&)>& on_row) {
  // Code 0 lists nothing here, even though InDepartment takes code 0 as any department.
  if (code == 0) return 0;
  auto table = OpenTable(table_file, prompter);
  if (!table) return 0;
  table->SelectTag(SheetTag::kHakbun);
  int listed = 0;
  for (bool more = table->First(); more; more = table->Next()) {
    if (table->deleted() || !InDepartment(StoredDepartment(*table), code)) continue;
    // The count is taken before on_row runs, so the row on which on_row stops the listing is
    // included.
    ++listed;
    if (!on_row(sheettable::ReadSheetRecord(*table))) break;
  }
  sheettable::CloseSheetTable(table);
  return listed;
}

UpdateResult UpdateStoredRecord(const std::filesystem::path& table_file, Prompter& prompter,
                                std::string_view image_name,
                                const std::function<std::optional<SheetRecord>(const SheetRecord&)>& edit,
                                SheetRecord* stored) {
  auto table = OpenTable(table_file, prompter);
  if (!table) return UpdateResult::kNotOpened;
  table->SelectTag(SheetTag::kImage1);
  // The image name is stored in code page 949; a name too long for the key finds nothing.
  if (!table->Seek(cp949::FromUtf8(image_name))) {
    sheettable::CloseSheetTable(table);
    return UpdateResult::kNotFound;
  }
  const SheetRecord read = sheettable::ReadSheetRecord(*table);
  // The caller sees the record as it was before editing, even when the edit is declined or the
  // write fails.
  if (stored) *stored = read;
  const std::optional<SheetRecord> edited = edit(read);
  UpdateResult result = UpdateResult::kNotSaved;
  if (edited) {
    sheettable::AssignSheetRecord(*table, *edited);
    if (table->Flush()) {
      result = UpdateResult::kSaved;
      // The record is read again after the flush, so the caller gets the texts as stored, cut to
      // the field widths.
      if (stored) *stored = sheettable::ReadSheetRecord(*table);
    } else {
      result = UpdateResult::kWriteFailed;
    }
  }
  sheettable::CloseSheetTable(table);
  if (result == UpdateResult::kWriteFailed) ReportWriteFailure(prompter, table_file);
  return result;
}

DeleteResult DeleteStudent(const ExamWorkspace& workspace, Prompter& prompter, const SheetRecord& row) {
  DeleteResult result;
  auto table = OpenTable(workspace.table_file, prompter);
  if (!table) return result;
  result.opened = true;
  table->SelectTag(SheetTag::kHakbun);
  // The key as the record holds it: HAKGWA at full width, then SUHOM.
  const std::string stored_department = sheettable::StoredFieldText(sheettable::kHakgwa, row.hakgwa);
  const std::string student = cp949::FromUtf8(row.suhom);
  const std::string key = stored_department + student;
  // Two records may share a key (a student number changed in the editor): take the listed one,
  // known by its image name, else the first with the key.
  std::uint32_t chosen = 0;
  const std::string wanted_image = cp949::FromUtf8(row.image1);
  // Walks forward from the first record with the key and stops at the first whose HAKGWA or
  // trimmed SUHOM differs, where the records with the key end.
  for (bool found = table->Seek(key); found; found = table->Next()) {
    if (table->FieldText(sheettable::kHakgwa) != stored_department ||
        CopyTrimmed(table->FieldText(sheettable::kSuhom), 10) != CopyTrimmed(student, 10)) {
      break;
    }
    if (table->deleted()) continue;
    // chosen stays 0 when no live record has the key, and then nothing is deleted.
    if (chosen == 0) chosen = table->record_number();
    if (ImageNameOf(*table) == wanted_image) {
      chosen = table->record_number();
      break;
    }
  }
  if (chosen != 0) {
    // The scan may have moved past the chosen record, so the table is positioned on it again from
    // the key.
    bool positioned = table->Seek(key);
    while (positioned && table->record_number() != chosen) positioned = table->Next();
    // A failure in positioning, deleting, packing or flushing counts as a write failure, and
    // deleted stays 0.
    if (positioned && DeleteCurrentWithImage(*table, workspace) && table->Pack() && table->Flush()) {
      result.deleted = 1;
    } else {
      result.write_failed = true;
    }
  }
  sheettable::CloseSheetTable(table);
  if (result.write_failed) ReportWriteFailure(prompter, workspace.table_file);
  return result;
}

DeleteResult DeleteDepartment(const ExamWorkspace& workspace, Prompter& prompter, int code) {
  DeleteResult result;
  auto table = OpenTable(workspace.table_file, prompter);
  if (!table) return result;
  result.opened = true;
  table->SelectTag(SheetTag::kHakbun);
  for (bool more = table->First(); more; more = table->Next()) {
    // With code 0, InDepartment matches every record that has a department.
    if (table->deleted() || !InDepartment(StoredDepartment(*table), code)) continue;
    // The first failed deletion stops the loop, but the records already deleted are still packed
    // and flushed below.
    if (!DeleteCurrentWithImage(*table, workspace)) {
      result.write_failed = true;
      break;
    }
    ++result.deleted;
  }
  if (!table->Pack() || !table->Flush()) result.write_failed = true;
  sheettable::CloseSheetTable(table);
  if (result.write_failed) ReportWriteFailure(prompter, workspace.table_file);
  return result;
}

}  // namespace dapan::browser
