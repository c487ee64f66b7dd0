// What passes between the program and the front end about the run itself,
// as a DOS box's services do between a program and the desktop: the title
// the program gives its window, whether it holds work not yet saved (so
// that a front end can warn before it lets the user leave), and the front
// end's request that the program end because the session ends (logout,
// shutdown), which the program answers by keeping what it must and exiting.
#pragma once
#include <cstdint>
#include <string>

namespace pc {

class Session {
 public:
  // The program's side.
  void SetTitle(const std::string& title) {
    if (title == title_) return;
    title_ = title;
    ++changes_;
  }
  void SetUnsavedWork(bool unsaved) {
    if (unsaved == unsaved_) return;
    unsaved_ = unsaved;
    ++changes_;
  }
  bool EndRequested() const { return end_requested_; }

  // The front end's side.
  const std::string& Title() const { return title_; }
  bool UnsavedWork() const { return unsaved_; }
  // Moves with every change of the title or of the unsaved flag.
  uint64_t Changes() const { return changes_; }
  void RequestEnd() { end_requested_ = true; }

 private:
  std::string title_;
  bool unsaved_ = false;
  bool end_requested_ = false;
  uint64_t changes_ = 0;
};

}  // namespace pc
