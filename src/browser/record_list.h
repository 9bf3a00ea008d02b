#pragma once
// The records browser's table actions, each one opening the answer-sheet table at its start and
// closing it at its end. The window calls these and shows what they hand back; tests and the
// benchmark drive them without windows.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/sheet_record.h"

namespace dapan {
class Prompter;
struct ExamWorkspace;
}  // namespace dapan

namespace dapan::browser {

// The department code of a department list item ("07.물리학과" → 7, the empty item → 0).
int DepartmentCodeOfItem(std::string_view item);

// Does the record belong to department code (code 0: to any department)? Records whose HAKGWA
// does not read as a non-zero number belong to no department: they are never listed and never
// deleted by department.
bool InDepartment(std::string_view hakgwa, int code);

// Lists the records of department code in department and student-number order (the
// TAG_HAKBUN walk), handing each to on_row; on_row returns false to stop early. Code 0 lists
// nothing. Records marked deleted and records without a department are skipped. Returns the
// count handed over; a table that cannot be opened has shown its error and gives 0.
int ListDepartment(const std::filesystem::path& table_file, Prompter& prompter, int code,
                   const std::function<bool(const SheetRecord&)>& on_row);

enum class UpdateResult {
  kNotOpened,    // the table could not be opened (its error was shown)
  kNotFound,     // no record with that image name
  kNotSaved,     // the editor was left without saving: nothing written
  kSaved,        // the record was written
  kWriteFailed,  // the editor saved but the table could not be written (error shown)
};

// The record with this image name (TAG_IMAGE1) is handed to edit while the table stays open;
// when edit returns a record, its fields are assigned and flushed. `stored` receives the record
// as written (kSaved) or as read (otherwise, when found).
UpdateResult UpdateStoredRecord(const std::filesystem::path& table_file, Prompter& prompter,
                                std::string_view image_name,
                                const std::function<std::optional<SheetRecord>(const SheetRecord&)>& edit,
                                SheetRecord* stored = nullptr);

struct DeleteResult {
  bool opened = false;
  int deleted = 0;            // records removed
  bool write_failed = false;  // the table could not be written (error shown); nothing lost
};

// Deletes the record listed as `row` (found by its key, department and student number as
// stored; among records sharing that key the one with the row's image name) and then its image
// "<image name>.jpg" in the sheet image folder. The image is deleted only once the record is.
DeleteResult DeleteStudent(const ExamWorkspace& workspace, Prompter& prompter, const SheetRecord& row);

// Deletes every record of department code (code 0: of every department) with its image.
// Records without a department are never deleted.
DeleteResult DeleteDepartment(const ExamWorkspace& workspace, Prompter& prompter, int code);

// The questions asked before deleting.
std::string DeleteStudentQuestion(std::string_view department, std::string_view student_number);
std::string DeleteDepartmentQuestion(std::string_view department_item);
inline constexpr std::string_view kDeleteCaption = "파일 삭제 확인";

// The sheet image file of an image name.
std::filesystem::path SheetImageFile(const ExamWorkspace& workspace, std::string_view image_name);

}  // namespace dapan::browser
