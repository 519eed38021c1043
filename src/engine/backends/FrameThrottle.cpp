#include "engine/backends/FrameThrottle.h"

namespace engine {

FrameThrottle::~FrameThrottle()
{
    if (_previous) {
        _gl.deleteSync(_previous);
    }
}

void FrameThrottle::frameSubmitted()
{
    if (!_gl.isLoaded()) {
        return;
    }
    if (!_gl.hasFences()) {
        _gl.finish();
        return;
    }
    GlCalls::Sync* const current = _gl.fence();
    // Starts the driver on this frame now rather than when its queue fills.
    _gl.flush();
    if (_previous) {
        _gl.waitAndDelete(_previous);
    }
    _previous = current;
}

} // namespace engine
