// A file-size limit stands in for a full disk: while a FullDisk lives, no
// file of this process grows past `bytes`, and a write beyond fails as on a
// full disk (SIGXFSZ is ignored, so the write returns an error instead of
// ending the process). Limit and signal are put back when it goes, also when
// an assertion leaves the test early.
#pragma once
#include <sys/resource.h>

#include <csignal>

class FullDisk {
 public:
  explicit FullDisk(rlim_t bytes) {
    old_signal_ = std::signal(SIGXFSZ, SIG_IGN);
    if (getrlimit(RLIMIT_FSIZE, &old_) != 0) return;
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    set_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FullDisk() {
    if (set_) setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_signal_);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  // False when the limit could not be set: the disk is not full then.
  bool Set() const { return set_; }

 private:
  rlimit old_{};
  bool set_ = false;
  void (*old_signal_)(int) = nullptr;
};
