#pragma once
// SIGTERM and SIGINT end the program within a second, whatever frame is running: the game stops after
// the frame it is in, and if that frame is still running when the grace time is up, the process ends
// where it stands. The save on disk is whole either way (every write is a temporary file renamed
// into place).
namespace lk {

// Takes SIGTERM and SIGINT for the rest of the process; later calls do nothing. A second signal ends
// the process at once.
void install_quit_signals();
// The signal that asked the program to end, or 0.
int quit_signal();
// How long a frame may go on after the signal, in milliseconds.
constexpr int kQuitGraceMs = 800;

}  // namespace lk
