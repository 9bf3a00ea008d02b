/*
 * Applies spreadsheet cells to the stored key one subject at a time: each record is read, patched
 * by every matching row and written back before the next subject starts, so a write failure leaves
 * the earlier subjects saved.
 */
#include "answerkey/key_import.h"

#include "answerkey/answer_key.h"
#include "answerkey/key_text.h"
#include "base/text.h"

namespace dapan::answerkey {

Error ImportAnswerKey(RecordFile& file, const std::filesystem::path& key_file, const CellText& cell) {
  if (Error failure = EnsureAnswerKeyFile(file, key_file)) return failure;
  for (int s = 0; s < kSubjectCount; ++s) {
    KeyRecord record = ReadKeyRecord(file, s + 1);
    for (int row = 0; row < kImportRows; ++row) {
      const int q = ParseInt(cell(row, 0));
      if (q < 1 || q > kQuestionCount) continue;
      KeyQuestion& question = record[static_cast<std::size_t>(q - 1)];
      // Subject s (counted from 0) uses columns 3s+1 to 3s+3, so the second subject reads columns
      // 4, 5 and 6.
      question.mask = MaskFromAnswer(cell(row, 3 * s + 1));
      if (question.mask > 0) {
        question.points = ParsePoints(cell(row, 3 * s + 2));
        question.area = static_cast<std::int8_t>(ParseInt(cell(row, 3 * s + 3)) & 0xFF);
      }
    }
    if (Error failure = WriteKeyRecord(file, s + 1, record)) {
      CloseRecordFile(file);
      return failure;
    }
  }
  CloseRecordFile(file);
  return {};
}

}  // namespace dapan::answerkey
