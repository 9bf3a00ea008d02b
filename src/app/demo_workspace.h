#pragma once
// Writes the demo exam (demo_exam.h) into a program directory, ready for the program:
//
//   기초자료.xlsx             base data, filled into a copy of 기초자료_blank.xlsx
//   채점결과_blank.xlsx, 성적표_blank.xlsx   the two templates
//   dapan.ini               the demo exam and round; the image-file source, reading the first
//                           department's folder, as the remembered page source
//   모의고사.dap             the answer key
//   스캔/NN_학과/NNN.jpg      each department's stack of scanned sheets (JPEG, 200 DPI)
//   스캔/01_국어국문학과.pdf    the first department's stack once more as one PDF
//   .dapan-demo             "complete" once everything above is written
//
// The exam's own files (table, sheet images, results, report cards) are the program's: they
// are never written or removed here.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/demo_exam.h"
#include "recognition/decoded_sheet.h"

namespace dapan::demo {

inline constexpr std::string_view kMarkerFile = ".dapan-demo";
inline constexpr std::string_view kBaseDataTemplate = "기초자료_blank.xlsx";
inline constexpr std::string_view kResultsTemplate = "채점결과_blank.xlsx";
inline constexpr std::string_view kReportCardTemplate = "성적표_blank.xlsx";
inline constexpr double kScanDpi = 200;
inline constexpr int kScanJpegQuality = 85;

struct DemoBuildRequest {
  std::filesystem::path dir;        // the program directory to fill (created when missing)
  std::filesystem::path templates;  // holds the three *_blank.xlsx files
  bool force = false;               // write the demo files again even when complete
  // Only the stacks of these departments (all when empty), for tests that need a few sheets;
  // such a demo is never complete, so a later full build writes everything again.
  std::vector<int> departments;
  // Called after each sheet image is written, in sheet order, with what it should read as (the
  // timing marks to find and, with 29 of them, the fields) and its path.
  std::function<void(const DemoSheet&, const recognition::DecodedSheet& truth, int marks,
                     const std::filesystem::path&)>
      on_sheet;
};

struct DemoBuildResult {
  bool reused = false;  // a complete demo was there and nothing was written
  std::string error;    // why the build stopped; empty on success
  int sheets = 0;       // sheet images written
  int pdf_pages = 0;
  bool ok() const { return error.empty(); }
};

// Whether dir holds a complete demo (its marker says so).
bool DemoWorkspaceComplete(const std::filesystem::path& dir);

// Builds the demo into request.dir. A complete demo is reused unless force is set. A folder
// that holds base data, an answer key or a table of the demo exam without the demo's marker is
// somebody's real work: it is refused and nothing is written.
DemoBuildResult BuildDemoWorkspace(const DemoBuildRequest& request);

}  // namespace dapan::demo
