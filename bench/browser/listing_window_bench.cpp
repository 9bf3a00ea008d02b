// The records browser filling its grid with one department of 10,000 sheets on the offscreen
// platform, repainting about 25 times a second as it does for the operator. Goal: under 2 s.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPushButton>
#include <QTableView>

#include "base/exam_workspace.h"
#include "browser/ui/tform_imedit4.h"

namespace dapan::browser::bench {

const ExamWorkspace& BenchExam();  // listing_bench.cpp

namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "dapan_bench";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* app = new QApplication(argc, argv);  // kept to the end of the process
  return *app;
}

// Counts the paints of the grid while it fills.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return QObject::eventFilter(object, event);
  }
};

}  // namespace

void BM_ListDepartmentIntoTheGrid(benchmark::State& state) {
  App();
  const ExamWorkspace& workspace = BenchExam();
  int listed = 0, paints = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ui::TFormImEdit4 form(workspace, {"", "05.국문과", "07.물리학과"});
    form.show();
    QApplication::processEvents();
    form.findChild<QComboBox*>("ComboBox1")->setCurrentIndex(1);
    PaintCounter counter;
    form.findChild<QTableView*>("AdvStringGrid1")->viewport()->installEventFilter(&counter);
    state.ResumeTiming();
    form.findChild<QPushButton*>("Button1")->click();  // "답안지 조회"
    state.PauseTiming();
    listed = form.listed();
    paints = counter.paints;
    form.close();
    state.ResumeTiming();
  }
  state.counters["rows"] = listed;
  state.counters["repaints"] = paints;
}
BENCHMARK(BM_ListDepartmentIntoTheGrid)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace dapan::browser::bench
