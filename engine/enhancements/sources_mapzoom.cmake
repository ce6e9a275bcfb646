# The map zoom and render scale.
list(APPEND AREA_SOURCES mapzoom.cpp)
