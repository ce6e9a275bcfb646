# The drawing kit: colours, blends, lines, frames, aligned text and the edit line.
list(APPEND AREA_SOURCES odkit.cpp)
