/*
 * Plays the parsed commands against the machine from inside its callbacks. A turn runs commands
 * until a frames command starts a countdown; retraces count it down to the next turn, and a key
 * wait cuts it short. Once the list is used up, the following turn ends the run by throwing
 * pc::RunEnded.
 */
#include "frontends/common/script_host.h"

#include <vector>

#include "frontends/common/cp437.h"
#include "frontends/common/png.h"
#include "platform/machine.h"

namespace front {

ScriptHost::ScriptHost(Script script, std::ostream& text_out, std::ostream& error_out)
    : script_(std::move(script)), text_out_(text_out), error_out_(error_out) {}

void ScriptHost::Begin(pc::Machine& m) { TakeTurn(m); }

void ScriptHost::TakeTurn(pc::Machine& m) {
  // Ran out at the previous turn: the program has reached its next wait.
  if (finished_) throw pc::RunEnded{0};
  while (next_ < script_.commands.size()) {
    // The index moves on before the command runs, so it already points past a command that throws.
    const Command& cmd = script_.commands[next_++];
    if (cmd.op == Op::Frames) {
      frames_left_ = cmd.a;
      return;
    }
    Run(m, cmd);
  }
  finished_ = true;
}

void ScriptHost::Run(pc::Machine& m, const Command& cmd) {
  switch (cmd.op) {
    case Op::Frames:
      break;
    case Op::Move:
      m.mouse.AddMotion(cmd.a, cmd.b);
      break;
    case Op::Press:
    case Op::Release:
      m.mouse.SetButton(cmd.a, cmd.op == Op::Press);
      break;
    case Op::Key:
    case Op::Type:
      // A full buffer drops the key, as the BIOS does.
      for (uint16_t code : cmd.keys) m.keyboard.Push(code);
      break;
    case Op::Shot:
    case Op::Page: {
      std::vector<uint32_t> xrgb(256 * 256);
      if (cmd.op == Op::Shot) m.vga.ComposeFrame(xrgb.data());
      else m.vga.RenderPage(cmd.a, xrgb.data());
      if (!WritePngXrgb(cmd.path, xrgb.data(), 256, 256)) {
        error_out_ << "piq-script: line " << cmd.line << ": cannot write " << cmd.path << "\n";
        error_out_.flush();
        throw pc::RunEnded{1};
      }
      break;
    }
  }
}

void ScriptHost::OnRetrace(pc::Machine& m) {
  ++retraces_;
  // With "frames 3" the first two retraces leave 2 and 1 and return; the third reaches 0 and takes
  // the turn. With nothing pending, the turn comes at once.
  if (frames_left_ > 0 && --frames_left_ > 0) return;
  TakeTurn(m);
}

void ScriptHost::OnDelay(pc::Machine&, uint32_t) {}

void ScriptHost::OnKeyWait(pc::Machine& m) {
  ++key_waits_;
  frames_left_ = 0;
  TakeTurn(m);
}

void ScriptHost::OnText(pc::Machine&, std::string_view cp437) {
  text_out_ << Cp437TextToUtf8(cp437);
  text_out_.flush();
}

void ScriptHost::OnModeSet(pc::Machine&, uint8_t mode) { mode_ = mode; }

}  // namespace front
