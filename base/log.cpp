#include "base/log.h"

#include "base/state.h"
#include "base/strings.h"
#include "platform/dos.h"

namespace {

constexpr uint8_t TagWidth = 20;
constexpr size_t MaxString = 255;

}  // namespace

void OpenLog(const std::string& name) {
  // A run opens the log once. A handle still held here belongs to a run that
  // its host ended early, on a machine that is gone: it is forgotten, not
  // closed, so no file of the present machine is closed by mistake.
  //
  // A log that cannot be created leaves LogFile at -1: every line is then
  // dropped and the run goes on as without the log.
  Base().LogFile = pc::dos::Create(name);
}

void CloseLog() {
  if (Base().LogFile < 0) return;
  pc::dos::Close(Base().LogFile);
  Base().LogFile = -1;
}

void DebugLog(const std::string& tag, const std::string& message, bool padded) {
  // Every DOS call here reports its own result, so no earlier failure is
  // left pending to block these writes.
  if (!Base().DebugMode || Base().LogFile < 0) return;
  std::string t = tag.substr(0, MaxString);
  if (padded) t = PadRight(t, TagWidth, ' ');
  t = UpStr(t);
  // Right-aligned in the field; a longer unpadded tag is written whole.
  if (t.size() < TagWidth) t.insert(0, TagWidth - t.size(), ' ');
  const std::string line = "- " + t + ": " + message.substr(0, MaxString) + "\r\n";
  // One write per line: the line is with the system before DebugLog returns,
  // so after a crash the file ends with the last step reached. Write errors
  // (a full disk) are not reported.
  pc::dos::Write(Base().LogFile, line.data(), static_cast<uint32_t>(line.size()));
}
