#include "atlas_builder/AtlasPacker.h"

#include <algorithm>

namespace atlas {

int AtlasPacker::pack(std::vector<PackedFrame>& frames) const
{
    std::vector<PackedFrame*> order;
    for (PackedFrame& frame : frames) {
        order.push_back(&frame);
    }
    std::sort(order.begin(), order.end(), [](const PackedFrame* a, const PackedFrame* b) {
        if (a->height != b->height) {
            return a->height > b->height;
        }
        if (a->width != b->width) {
            return a->width > b->width;
        }
        return a->name < b->name;
    });

    // Each frame takes its size, plus the extruded edge on both sides, plus the gap after it;
    // the page starts with a gap too, so no frame touches the page border.
    const int border = _extrude * 2 + _gap;
    int cursorX = _gap;
    int cursorY = _gap;
    int rowHeight = 0;
    for (PackedFrame* frame : order) {
        const int w = frame->width + border;
        if (w + _gap > _pageWidth) {
            return 0;
        }
        if (cursorX + w > _pageWidth) {
            cursorX = _gap;
            cursorY += rowHeight;
            rowHeight = 0;
        }
        frame->x = cursorX + _extrude;
        frame->y = cursorY + _extrude;
        cursorX += w;
        rowHeight = std::max(rowHeight, frame->height + border);
    }
    const int used = cursorY + rowHeight;
    int height = 1;
    while (height < used) {
        height *= 2;
    }
    return height;
}

} // namespace atlas
