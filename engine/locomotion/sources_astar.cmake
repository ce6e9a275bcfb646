# The path finder: the cell search, the subzone corridor, the smoothing and the avoidance marks.
list(APPEND AREA_SOURCES astar.cpp)
