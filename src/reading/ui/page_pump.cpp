#include "reading/ui/page_pump.h"

#include <QMetaObject>

namespace dapan::ui {

PagePump::PagePump(std::unique_ptr<reading::PageSource> source, QObject* parent)
    : QObject(parent), source_(std::move(source)), read_ahead_(source_ && !source_->MovesPaper() ? 1 : 0) {}

PagePump::~PagePump() {
  {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
  }
  wake_.notify_all();
  if (source_) source_->Cancel();
  if (worker_.joinable()) worker_.join();
}

void PagePump::start() {
  if (started_) return;
  started_ = true;
  wanted_ = true;
  if (!source_) {
    worker_done_ = true;
    end_error_ = MakeError(ErrorCode::kNothingLoaded, {}, "페이지 원본이 없습니다", {});
    QMetaObject::invokeMethod(this, [this] { Deliver(); }, Qt::QueuedConnection);
    return;
  }
  worker_ = std::thread([this] { Work(); });
}

void PagePump::next() {
  if (!running()) return;
  {
    std::lock_guard lock(mutex_);
    if (wanted_ || cancelled_) return;
    wanted_ = true;
  }
  wake_.notify_all();
  // From the event loop: a page already read never arrives inside the caller.
  QMetaObject::invokeMethod(this, [this] { Deliver(); }, Qt::QueuedConnection);
}

void PagePump::cancel() {
  if (!started_ || finished_) return;
  {
    std::lock_guard lock(mutex_);
    if (cancelled_) return;
    cancelled_ = true;
    ready_.clear();
  }
  wake_.notify_all();
  if (source_) source_->Cancel();
  QMetaObject::invokeMethod(this, [this] { Deliver(); }, Qt::QueuedConnection);
}

void PagePump::Work() {
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      // Read while fewer pages wait than allowed: one for a window that waits, plus the
      // read-ahead while it works on the page it has.
      wake_.wait(lock, [this] {
        return cancelled_ || static_cast<int>(ready_.size()) < (wanted_ ? 1 : 0) + read_ahead_;
      });
      if (cancelled_) break;
    }
    std::optional<reading::SourcePage> page = source_->Next();
    std::unique_lock lock(mutex_);
    if (cancelled_) break;
    if (!page) {
      end_error_ = source_->error();
      break;
    }
    ready_.push_back(std::move(*page));
    lock.unlock();
    QMetaObject::invokeMethod(this, [this] { Deliver(); }, Qt::QueuedConnection);
  }
  {
    std::lock_guard lock(mutex_);
    worker_done_ = true;
  }
  QMetaObject::invokeMethod(this, [this] { Deliver(); }, Qt::QueuedConnection);
}

void PagePump::Deliver() {
  if (finished_) return;
  std::unique_lock lock(mutex_);
  // The end: once the worker has stopped (so the source is idle), after cancel() at once, at the
  // end of the stack when the window has taken every page and asks for another.
  if (worker_done_ && (cancelled_ || (wanted_ && ready_.empty()))) {
    const QString error = cancelled_ ? QString() : QString::fromStdString(end_error_.message);
    finished_ = true;
    lock.unlock();
    emit finished(error);
    return;
  }
  if (cancelled_ || !wanted_ || ready_.empty()) return;
  reading::SourcePage page = std::move(ready_.front());
  ready_.pop_front();
  wanted_ = false;
  ++delivered_;
  lock.unlock();
  wake_.notify_all();
  emit pageReady(page);
}

}  // namespace dapan::ui
