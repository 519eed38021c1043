// Paints the board's square tiles procedurally: a rounded face with a soft bevel (raised for
// coloured tiles, recessed for the empty cells) and a faint motif of its own on each colour, so
// that the colours stay apart for players who do not see them all. Painting from numbers rather
// than drawings keeps the eight tiles exactly alike apart from colour and motif.
#pragma once

#include "atlas_builder/Image.h"

#include <array>
#include <string>

namespace atlas {

struct TileStyle
{
    int size = 130; // one board cell, in pixels
    float inset = 4.0f; // transparent margin around the face, so neighbours show a gap
    float radius = 20.0f; // corner radius of the face
    float bevel = 12.0f; // width of the lit and shaded rim
    float light = 0.32f; // how far the lit rim goes toward white
    float shade = 0.30f; // how far the shaded rim goes toward black
    float rim = 0.10f; // the thin darker outline that keeps the edge crisp
};

enum class TileKind
{
    Raised, // a coloured tile standing on the board
    Sunken, // an empty cell
    Outline, // a white band just inside the face's edge, tinted by the game (landing preview)
    Ring, // a light rim inside the face's edge and a dark halo just outside it, shown as painted:
          // one of the two stands out on any tile and any cell (a dragged tile, a landing cell)
    Glow, // the ring with a faint light wash over the face (a line about to be completed)
};

struct TileSpec
{
    std::string name;
    TileKind kind = TileKind::Raised;
    std::array<float, 3> colour = {1.0f, 1.0f, 1.0f}; // 0..1
    std::string pattern; // empty for none
    float tone = 0.0f; // > 0 lightens the motif, < 0 darkens it
    std::array<float, 3> halo = {0.16f, 0.16f, 0.19f}; // the dark half of a ring or glow
    float wash = 0.0f; // a glow's opacity over the middle of the face
    // A raised tile's colours drawn this far (0..1) toward the grey of their own Rec. 709 luma:
    // the greyed-out look of a block that fits nowhere, as bright as the tile itself.
    float muted = 0.0f;
};

class TilePainter
{
public:
    explicit TilePainter(const TileStyle& style) : _style(style) {}

    Image paint(const TileSpec& spec) const;
    // True when `pattern` names a motif this painter knows.
    static bool knowsPattern(const std::string& pattern);

private:
    TileStyle _style;
};

} // namespace atlas
