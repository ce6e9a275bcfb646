# The shell's art sets and the per-dialog backdrop sets.
list(APPEND AREA_SOURCES artsets.cpp backdrops.cpp)
