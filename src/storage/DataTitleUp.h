// The saved state of one board tile, as "dataTitleUpStorage.plist" carries it. A plain record:
// TileUI makes one for a save, DataGameStorage makes them when it loads; whoever makes one owns
// it. (The spelling of the name is the one the saved game's code has always used.)
#pragma once

#include <cstdint>

struct DataTitleUp
{
    DataTitleUp(int32_t color, bool colClear, bool rowClear, int32_t tileStage, float column, float row)
        : colorType(color), hasColClear(colClear), hasRowClear(rowClear), stage(tileStage),
          posInBoardX(column), posInBoardY(row)
    {
    }

    int32_t colorType; // a TileType value
    bool hasColClear;
    bool hasRowClear;
    int32_t stage; // a TileState value
    float posInBoardX; // the board column, 0 to 9
    float posInBoardY; // the board row, 0 to 9
};
