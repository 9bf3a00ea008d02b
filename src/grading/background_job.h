#pragma once
// One piece of work on a thread of its own, so that a window stays responsive while it runs: the
// work sees a stop token, and `finished` is called on the worker thread as its last act.
#include <atomic>
#include <functional>
#include <stop_token>
#include <thread>

namespace dapan::grading {

class BackgroundJob {
 public:
  BackgroundJob() = default;
  ~BackgroundJob() {
    RequestStop();
    Join();
  }
  BackgroundJob(const BackgroundJob&) = delete;
  BackgroundJob& operator=(const BackgroundJob&) = delete;

  // Joins an earlier work first.
  void Start(std::function<void(std::stop_token)> work, std::function<void()> finished) {
    Join();
    running_ = true;
    thread_ = std::jthread([this, work = std::move(work), finished = std::move(finished)](std::stop_token stop) {
      work(stop);
      running_ = false;
      if (finished) finished();
    });
  }
  // From any thread; the work decides where it stops.
  void RequestStop() { thread_.request_stop(); }
  bool Running() const { return running_; }
  void Join() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::atomic<bool> running_{false};
  std::jthread thread_;
};

}  // namespace dapan::grading
