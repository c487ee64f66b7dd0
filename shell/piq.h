// The main program: start-up, main loop, shutdown. The state a run owns is
// its ProgramState (shell/program_state.h).
#pragma once

void StartUp();
void MainLoop();
void ShutDown();

class ProgramState;

// The whole run, text phase to the closing log lines, on a program state of
// its own; returns the exit code.
int RunPiq();
// The same run on `state`, a fresh one that the caller made (and that is
// therefore current) and can look into afterwards.
int RunPiq(ProgramState& state);
