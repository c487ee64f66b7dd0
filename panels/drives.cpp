#include "panels/drives.h"

#include "panels/panel_state.h"
#include "platform/dos.h"


void FindDrives() {
  const uint8_t current = GetDrive();
  Panels().DriveCount = 0;
  for (uint8_t d = 0; d < 26; ++d) {
    // Owning the physical device first keeps DOS from asking for a disk
    // swap when A: and B: share one floppy drive.
    SetDriveMap(d);
    SelectDrive(d);
    if (GetDrive() == d) Panels().DriveLetters[Panels().DriveCount++] = static_cast<char>('A' + d);
  }
  SelectDrive(current);
}

uint8_t GetDrive() { return pc::dos::GetDrive(); }

void SelectDrive(uint8_t drive) {
  // A drive that does not exist leaves the current one; either way the
  // current drive is then made the owner of its device.
  pc::dos::SelectDrive(drive);
  pc::dos::SetDriveMap(0);
}

void SetDriveMap(uint8_t drive) { pc::dos::SetDriveMap(static_cast<uint8_t>(drive + 1)); }

bool FileExists(const std::string& name) {
  // A wildcard names no one file.
  if (name.find_first_of("*?") != std::string::npos) return false;
  uint8_t attributes = 0;
  return pc::dos::GetAttributes(name, attributes);
}
