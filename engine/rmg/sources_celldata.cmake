# The generator's per-cell records and the least of the generator object.
list(APPEND AREA_SOURCES mapgen.cpp)
