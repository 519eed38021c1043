// Places frames on one page in rows (tallest first), each frame surrounded by its extruded
// edge and a transparent gap. The order is fixed by size and name alone, so the same frames
// always land in the same places.
#pragma once

#include <string>
#include <vector>

namespace atlas {

struct PackedFrame
{
    std::string name;
    int width = 0;
    int height = 0;
    int x = 0; // top-left of the frame's own pixels on the page
    int y = 0;
};

class AtlasPacker
{
public:
    AtlasPacker(int pageWidth, int extrude, int gap) : _pageWidth(pageWidth), _extrude(extrude), _gap(gap) {}

    // Fills in x and y of every frame; returns the page height (a power of two), 0 when a frame
    // cannot fit the page width.
    int pack(std::vector<PackedFrame>& frames) const;

private:
    int _pageWidth;
    int _extrude;
    int _gap;
};

} // namespace atlas
