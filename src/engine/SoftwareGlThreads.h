// How many threads Mesa's software GL (llvmpipe) draws a window's frames with.
//
// Left alone, llvmpipe splits every frame over one thread per core. For a window of a few hundred
// thousand pixels, waking all of them sixty times a second costs more CPU than the drawing: on 15
// cores, the 340 x 470 menu took 5.5 ms of CPU a frame against 2.3 ms drawn on the calling thread
// alone, and the 768 x 1152 one 14.4 ms against 7.0 ms on one thread, at 60 frames a second both
// ways. Other drivers ignore the setting.
#pragma once

namespace engine::softwareGl {

// One rasteriser thread per started million pixels, at most `cores` of them; none (the calling
// thread draws) below a quarter of a million pixels.
int threadsFor(int width, int height, unsigned cores);

// Sets LP_NUM_THREADS for a window of width x height pixels, unless the environment already names
// a count (the user's choice stands). Call before anything touches GL and before other threads
// start, since it changes the environment. True when it set the count.
bool limitThreadsForWindow(int width, int height);

} // namespace engine::softwareGl
