# The main-loop seam of the port.
list(APPEND AREA_SOURCES loopseam.cpp)
