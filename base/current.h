// The record of a layer's state that the present run owns. Each layer keeps
// what the program holds between calls in one record (BaseState,
// DisplayState, ...); the run's ProgramState (shell/program_state.h) makes
// its records current while it lives, and the rooms reach them through the
// layer's accessor (Base(), Display(), ...), never through a global of
// their own. A record made current hands back the one it replaced, so a run
// inside a test leaves the test's records as they were.
#pragma once
#include <cassert>

template <class Record>
class CurrentRecord {
 public:
  static Record& Get() {
    assert(current_ != nullptr && "no program state: create a ProgramState first");
    return *current_;
  }
  // Makes `record` current (null: none) and returns the one it replaces.
  static Record* Set(Record* record) {
    Record* previous = current_;
    current_ = record;
    return previous;
  }

 private:
  inline static Record* current_ = nullptr;
};
