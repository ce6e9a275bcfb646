# The cliff and shore builders.
list(APPEND AREA_SOURCES map_shaping.cpp)
