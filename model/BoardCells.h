// The board's cells and which of them share an edge: plain data, no window calls, so the
// game, its tools and its tests all read the board from here.
#ifndef VELMOR_BOARDCELLS_H
#define VELMOR_BOARDCELLS_H

// Thirteen cells: a row of three (0-2) above two rows of five (3-7 and 8-12), each row
// counted from the left.
inline constexpr int kCellCount = 13;

// The fifteen shared edges: slanted sides within a row, and each up cell's base.
inline constexpr int kEdgeCount = 15;
inline constexpr int kBoardEdges[kEdgeCount][2] = {
    {0, 1},  {0, 4}, {1, 2},  {2, 6}, {3, 4},  {3, 8},   {4, 5},   {5, 6},
    {5, 10}, {6, 7}, {7, 12}, {8, 9}, {9, 10}, {10, 11}, {11, 12},
};

#endif
