// The neighbour steps of the eight facings and the infantry stopping spots.
#include "foundation/coord.h"

const Cell AdjacentCell[FACING_COUNT] = {{0, -1}, {1, -1}, {1, 0},  {1, 1},
                                         {0, 1},  {-1, 1}, {-1, 0}, {-1, -1}};

const Coord AdjacentPoint[FACING_COUNT] = {{0, -256, 0}, {256, -256, 0}, {256, 0, 0},  {256, 256, 0},
                                           {0, 256, 0},  {-256, 256, 0}, {-256, 0, 0}, {-256, -256, 0}};

// The centre of a cell, then its four quarters.
const Coord StoppingCoordAbs[5] = {{128, 128, 0}, {64, 64, 0}, {192, 64, 0}, {64, 192, 0}, {192, 192, 0}};
