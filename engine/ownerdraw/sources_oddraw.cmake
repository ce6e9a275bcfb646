# The channel masks of the screen's format and the pixel blend.
list(APPEND AREA_SOURCES oddraw.cpp)
