#pragma once
// Takes the pages of a scanning run on a worker thread and hands them to the window thread one at
// a time: pageReady for each page, then the window analyses it (modal dialogs included) and calls
// next() for the following one, or cancel() to end the run; finished once at the end.
// A source that moves paper (a scanner's feeder) is read only on demand; a file source is read
// one page ahead while the window works. The window thread never waits for the worker, except
// in the destructor, which cancels the source and then joins.
#include <QObject>
#include <QString>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "reading/page_sources.h"

namespace dapan::ui {

class PagePump : public QObject {
  Q_OBJECT

 public:
  explicit PagePump(std::unique_ptr<reading::PageSource> source, QObject* parent = nullptr);
  ~PagePump() override;

  // Starts reading; the first page follows as pageReady.
  void start();
  // The page handed over last is done with: deliver the next one when it is read (always from
  // the event loop, never inside this call).
  void next();
  // Ends the run: no further pageReady; finished("") follows once the worker has stopped.
  // Safe at any time, also while a page is being read.
  void cancel();

  bool running() const { return started_ && !finished_; }
  // Pages handed over so far.
  int delivered() const { return delivered_; }

 signals:
  // On the window thread. The page lives until the handler returns (copy what must stay).
  void pageReady(const dapan::reading::SourcePage& page);
  // On the window thread, once: the run is over; error is empty at the end of the stack and
  // after cancel(), else why the source failed (its message).
  void finished(const QString& error);

 private:
  void Work();
  void Deliver();  // window thread: hand over a queued page or the end when wanted

  std::unique_ptr<reading::PageSource> source_;
  const int read_ahead_;
  std::thread worker_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<reading::SourcePage> ready_;  // read, not yet handed over
  bool wanted_ = false;           // the window waits for a page
  bool cancelled_ = false;
  bool worker_done_ = false;      // the worker has stopped: end of stack, failure or cancel
  Error end_error_;
  bool started_ = false;
  bool finished_ = false;
  int delivered_ = 0;
};

}  // namespace dapan::ui
