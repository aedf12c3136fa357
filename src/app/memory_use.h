// What of the process's resident memory the game itself owns: resident memory less what is
// backed by files (the program, its libraries, the GL driver's large shared objects), i.e. the
// anonymous and shared-memory pages: heaps, stacks, the pictures, the sound bank, and the
// textures and buffers a software GL keeps in memory. Linux only; 0 elsewhere.
//
// A library's pages the loader has written (its relocated tables: several MiB for the GL
// driver's compiler) count as anonymous to the kernel but belong to the mapped file, the same
// for any program that loads it: OwnedResidentMebibytes leaves them out, and
// AnonymousResidentMebibytes gives the plain count with them.
#pragma once

namespace kx::app {

// Anonymous pages outside every file mapping, and shared memory.
double OwnedResidentMebibytes();
// Every anonymous page (file mappings' written pages included), and shared memory.
double AnonymousResidentMebibytes();

}  // namespace kx::app
