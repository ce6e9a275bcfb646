# The tactical view: transforms, position, redraw lists and the frame stages.
list(APPEND AREA_SOURCES tactical.cpp)
