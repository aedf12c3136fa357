// What of the process's resident memory the game itself owns: resident memory less what is
// backed by files (the program, its libraries, the GL driver's large shared objects), i.e. the
// anonymous and shared-memory pages: heaps, stacks, the pictures, the sound bank, and the
// textures and buffers a software GL keeps in memory. Linux only; 0 elsewhere.
#pragma once

namespace kx::app {

double OwnedResidentMebibytes();

}  // namespace kx::app
