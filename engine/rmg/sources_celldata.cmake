# The generator object, its configuration and its per-cell records.
list(APPEND AREA_SOURCES mapgen.cpp)
