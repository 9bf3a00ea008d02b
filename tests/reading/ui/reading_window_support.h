#pragma once
// An exam to read sheets into through the reading window and its dialogs: a workspace with an
// answer key, the base data workbook with its two-name roster, rendered sheets, and files of
// them (a multi-page TIFF, a PDF) as a copier would leave them.
#include <QAbstractButton>
#include <QDialog>
#include <QTimer>
#include <QtTest>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <tiffio.h>

#include "support/message_boxes.h"
#include "../../support/temp_dir.h"
#include "../clean_sheet.h"
#include "../pdf_writer.h"
#include "answerkey/answer_key.h"
#include "answerkey/record_file.h"
#include "base/exam_workspace.h"
#include "base/text.h"
#include "reading/reading_state.h"
#include "recognition/halve.h"
#include "recognition/image_files.h"
#include "recognition/sheet_recognition.h"
#include "recognition/sheet_renderer.h"
#include "sheettable/sheet_table.h"
#include "widgets/message_box.h"

namespace dapan::reading::testing {

// The roster of tests/spreadsheet/data/base_data.xlsx: department 5, 2019001234 홍길동 and
// 2019001235 김철수. Its department list has "05.학과5" at position 5.
inline const std::filesystem::path kBaseDataWorkbook =
    std::filesystem::path(DAPAN_SOURCE_DIR) / "tests/spreadsheet/data/base_data.xlsx";
inline constexpr int kDepartment5Item = 5;

// A sheet every check passes with department 05, all subjects and the key below: each question
// answered once, 수학 20 (not in the exam) left blank.
inline recognition::DecodedSheet Sheet(std::string suhom) {
  recognition::DecodedSheet content = CleanContent(std::move(suhom));
  content.answers[2][19] = "";
  return content;
}

// The page as the scanner delivers it (cached per content and options).
inline const recognition::Image& ScannedPage(const recognition::DecodedSheet& content,
                                             const recognition::RenderOptions& options = {}) {
  static std::map<std::string, recognition::Image> cache;
  std::string key = content.suhom + "|" + content.ungsi + "|" + std::to_string(options.missing_mark);
  for (const recognition::FaintMark& f : options.faint) {
    key += "|" + std::to_string(f.mark) + ":" + std::to_string(f.row) + ":" +
           std::to_string(static_cast<int>(f.style)) + ":" + std::to_string(f.amount);
  }
  for (const auto& subject : content.answers) {
    for (const auto& answer : subject) key += answer + ",";
  }
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.emplace(key, recognition::RenderSheet(content, options).page).first;
  return it->second;
}

// The analysis image of the sheet.
inline recognition::Image AnalysisImage(const recognition::DecodedSheet& content,
                                        const recognition::RenderOptions& options = {}) {
  return recognition::MakeAnalysisImage(recognition::AsPage(ScannedPage(content, options)));
}

// The state the dialogs see for a sheet, recognised with the default settings.
inline SheetState RecognisedState(const recognition::DecodedSheet& content,
                                  const recognition::RenderOptions& options = {}) {
  SheetState state;
  state.analysis = AnalysisImage(content, options);
  state.recognition = recognition::RecognizeSheet(state.analysis, {});
  return state;
}

// RGB pages, deflate-compressed, one directory each.
inline void WriteTiff(const std::filesystem::path& file, const std::vector<const recognition::Image*>& pages) {
  TIFF* tif = TIFFOpen(file.c_str(), "w");
  QVERIFY(tif);
  for (const recognition::Image* page : pages) {
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, page->width());
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, page->height());
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 64);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(page->width()) * 3);
    for (int y = 0; y < page->height(); ++y) {
      const std::uint8_t* in = page->Row(y);
      for (int x = 0; x < page->width(); ++x) {  // blue-green-red to red-green-blue
        row[3 * x] = in[3 * x + 2];
        row[3 * x + 1] = in[3 * x + 1];
        row[3 * x + 2] = in[3 * x];
      }
      TIFFWriteScanline(tif, row.data(), static_cast<std::uint32_t>(y), 0);
    }
    TIFFWriteDirectory(tif);
  }
  TIFFClose(tif);
}

// JPEG pages at 200 DPI, as scanning software saves a PDF.
inline void WriteSheetPdf(const std::filesystem::path& file, const std::vector<const recognition::Image*>& pages) {
  std::vector<PdfImagePage> pdf_pages;
  for (const recognition::Image* page : pages) {
    pdf_pages.push_back({recognition::EncodeJpeg(*page, 92).bytes, page->width(), page->height()});
  }
  WritePdf(file, pdf_pages);
}

// The exam: workspace folders, an answer key with one correct option per question (수학 20 not
// in the exam), and optionally the base data workbook.
inline ExamWorkspace MakeExam(const std::filesystem::path& program_dir, bool with_base_data = true) {
  ExamWorkspace workspace = FormExamWorkspace(program_dir, "기말", 0);
  CreateExamFolders(workspace);
  answerkey::RecordFile file(answerkey::kKeyRecordSize);
  if (EnsureAnswerKeyFile(file, workspace.answer_key_file)) return workspace;
  for (int s = 1; s <= kSubjectCount; ++s) {
    answerkey::KeyRecord record{};
    for (int q = 0; q < kQuestionCount; ++q) record[static_cast<std::size_t>(q)] = {1 << ((q + s - 1) % 5), 500, 0, 1};
    if (s == 3) record[19].mask = 0;
    if (WriteKeyRecord(file, s, record)) return workspace;
  }
  answerkey::CloseRecordFile(file);
  if (with_base_data) std::filesystem::copy_file(kBaseDataWorkbook, program_dir / "기초자료.xlsx");
  return workspace;
}

struct StoredRow {
  std::string hakgwa, suhom, name, ungsi, ox1, image1;
};

inline std::vector<StoredRow> StoredRows(const ExamWorkspace& workspace) {
  std::vector<StoredRow> rows;
  auto opened = sheettable::SheetTable::Open(workspace.table_file);
  if (!opened.value) return rows;
  auto& t = *opened.value;
  for (bool ok = t.First(); ok; ok = t.Next()) {
    if (t.deleted()) continue;
    using namespace sheettable;
    rows.push_back({std::string(TrimBlanks(t.FieldUtf8(kHakgwa))), std::string(TrimBlanks(t.FieldUtf8(kSuhom))),
                    std::string(TrimBlanks(t.FieldUtf8(kName))), std::string(TrimBlanks(t.FieldUtf8(kUngsi))),
                    t.FieldUtf8(kOx1), std::string(TrimBlanks(t.FieldUtf8(kImage1)))});
  }
  return rows;
}

// Answers modal dialogs in turn: each step waits until its dialog is visible, then acts (and
// normally closes it through one of its buttons).
class DialogScript : public QObject {
 public:
  DialogScript() {
    timer_.setInterval(5);
    connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
    timer_.start();
  }
  void When(QDialog* dialog, std::function<void()> act) { steps_.push_back({dialog, std::move(act)}); }
  std::size_t pending() const { return steps_.size() + (running_ ? 1 : 0); }

 private:
  struct Step {
    QDialog* dialog;
    std::function<void()> act;
  };
  void Poll() {
    if (running_ || steps_.empty() || !steps_.front().dialog->isVisible()) return;
    Step step = std::move(steps_.front());
    steps_.pop_front();
    running_ = true;
    step.act();
    running_ = false;
    // A step that failed half-way leaves its dialog open: close it so that the test ends.
    if (QTest::currentTestFailed() && step.dialog->isVisible()) step.dialog->reject();
  }
  QTimer timer_;
  std::deque<Step> steps_;
  bool running_ = false;
};

// Presses the dialog's button, or its close box when button is null.
inline void Press(QDialog* dialog, const char* button) {
  if (!button) {
    dialog->close();
    return;
  }
  auto* pressed = dialog->findChild<QAbstractButton*>(QLatin1String(button));
  QVERIFY2(pressed, button);
  QTest::mouseClick(pressed, Qt::LeftButton);
}

using dapan::testing::ShownTexts;

// The named control of the window itself (the reading window's dialogs are its children and
// have controls of the same names).
template <typename T = QAbstractButton>
T* Child(QWidget* parent, const char* name) {
  for (T* child : parent->findChildren<T*>(QLatin1String(name))) {
    if (child->window() == parent->window()) return child;
  }
  qWarning("no child %s", name);
  return nullptr;
}

}  // namespace dapan::reading::testing
