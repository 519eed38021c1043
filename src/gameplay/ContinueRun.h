// Which tiles a continue frees, as plain arithmetic: half of the tiles on the board (rounded
// down), a run of consecutive entries of the arrival list, so the freed tiles are those of a run
// of consecutive drops. The game scene frees the tiles; this only chooses them, from one draw of
// the shared C generator, and can be checked without a board.
#pragma once

struct ArrivalRun
{
    int first = 0; // position in the arrival list of the first tile freed
    int count = 0; // tiles freed from there on

    constexpr bool operator==(const ArrivalRun&) const = default;
};

class ContinueRun
{
public:
    static constexpr float kDrawRange = 2147483648.0f; // 2^31: the C generator draws below it

    // The run freed from `tilesInBoard` tiles for a draw of the C generator (0 to 2^31 - 1): with
    // s the whole part of (draw / 2^31) * tilesInBoard, in single precision as the draw has always
    // been made (it may round up to tilesInBoard), the run ends just before s when half a board
    // fits before it, and starts at s otherwise. Never reaches past the list; no tiles, no run.
    static ArrivalRun choose(int tilesInBoard, int draw);
};
