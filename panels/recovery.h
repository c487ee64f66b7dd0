// Pictures kept safe between runs. Every picture changed since it was last
// saved or loaded is kept in the machine's keep store as an ordinary .SR5
// with its .PL5 (PICTURE1.SR5 .. PICTURE8.SR5, by Alt number), written a few
// seconds after the change at a moment when no tool is in use, and dropped
// again when the picture is saved or loaded, or changed back. At start the
// program offers to bring kept pictures back; quitting keeps what is
// unsaved, and so does an end of the session, which the machine reports.
// The window's title carries a "*" while the picture shown is unsaved.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "display/slot_pages.h"

class TRecovery {
 public:
  // A change is kept at the first pass of the main loop this long after the
  // last write (or at once when nothing was written for that long).
  static constexpr uint32_t WriteIntervalMs = 5000;

  // At the end of start-up, once the undo history holds its first copy:
  // every picture starts as it is now, which counts as saved.
  void Start();
  // The number of pictures the keep store holds from an earlier run.
  int KeptPictures() const;
  // After start-up: asks whether to bring kept pictures back. Yes puts each
  // into its slot (picture and palettes) and shows the one that was shown;
  // no sets them aside, where a later start does not ask again.
  void Offer();
  // The undo history's copy of a slot's picture changed (its flat image).
  void PictureChanged(int16_t slot, const std::vector<uint8_t>& image);
  // The picture shown was saved, or a picture was loaded into it: it is no
  // longer unsaved as of the end of this pass.
  void PictureFiled();
  // At the end of every pass of the main loop: writes what is due, drops
  // what is no longer unsaved, ends the run when the session ends.
  void Pass();
  // Writes every unsaved picture that is not kept as it is now.
  void KeepAll();
  // When the session ends: keeps everything and ends the run. Safe at any
  // poll: it reads only what the history copied, never the card.
  void CheckEnd();

  bool Unsaved(int16_t slot) const { return Valid(slot) && slots_[static_cast<size_t>(slot)].Unsaved; }
  bool Kept(int16_t slot) const { return Valid(slot) && slots_[static_cast<size_t>(slot)].OnDisk; }

  // The names of a slot's files in the store.
  static std::string PictureName(int16_t slot);
  static std::string PaletteName(int16_t slot);

 private:
  struct Slot {
    // The picture as last saved or loaded; at the start every slot shares
    // the one first copy.
    std::shared_ptr<const std::vector<uint8_t>> Baseline;
    std::vector<uint8_t> Latest;    // the picture as the history last copied it
    bool Unsaved = false;
    bool Written = true;  // Latest is what the store holds (or nothing is due)
    bool OnDisk = false;  // the store holds files of this slot
    uint8_t Bank = 0;
  };
  static bool Valid(int16_t slot) { return slot >= 0 && slot < SlotCount; }
  static bool AsSaved(const Slot& s, const std::vector<uint8_t>& image);
  bool WriteSlot(int16_t slot);
  void DropSlot(int16_t slot);
  void WriteInfo();
  void Restore();
  void UpdateSession();
  uint32_t NowMs() const;

  std::array<Slot, SlotCount> slots_;
  bool started_ = false;
  bool filed_ = false;
  bool wrote_ = false;  // something was written this run
  uint32_t last_write_ms_ = 0;
};

// Filled into the panels' hooks by the program state.
void RecoveryPictureChanged(int16_t slot, const std::vector<uint8_t>& image);
void RecoveryCheckEnd();
