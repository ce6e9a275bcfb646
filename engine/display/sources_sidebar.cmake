# The power bar and the build sidebar's frame.
list(APPEND AREA_SOURCES power.cpp sidebar.cpp)
# The build sidebar's strips: cameos, production clicks, the clock and their drawing.
list(APPEND AREA_SOURCES strip.cpp)
