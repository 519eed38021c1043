// How many threads Mesa's software GL (llvmpipe) draws a window's frames with.
//
// Left alone, llvmpipe splits every frame over one thread per core. For a window of a few hundred
// thousand pixels, waking all of them sixty times a second costs more CPU than the drawing: on 15
// cores, the 340 x 470 menu took 5.5 ms of CPU a frame against 2.4 ms on one thread, and the
// 768 x 1152 one 14.4 ms against 7.0 ms, at 60 frames a second both ways. One thread also beat
// drawing on the calling thread itself (3.8 against 4.4 ms with the snow falling at 340 x 470).
// Other drivers ignore the setting.
#pragma once

namespace engine::softwareGl {

// One rasteriser thread per started million pixels, at least one and at most `cores`.
int threadsFor(int width, int height, unsigned cores);

// Sets LP_NUM_THREADS for a window of width x height pixels, unless the environment already names
// a count (the user's choice stands). Call before anything touches GL and before other threads
// start, since it changes the environment. True when it set the count.
bool limitThreadsForWindow(int width, int height);

} // namespace engine::softwareGl
