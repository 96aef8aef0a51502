// A shortest solution of a board, found by a breadth-first search from both ends.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "../../model/BoardCells.h"

namespace e2e {

// The cells to click, in order, that take board to the solved one in the fewest moves.
// neighbours[c] lists the cells that share an edge with cell c, ending with -1.
std::vector<int> ShortestSolution(const std::array<int, kCellCount>& board, const int (*neighbours)[4]);

}  // namespace e2e
