# The drive and ship locomotors: their tracks, the decision of each step and the motion along it.
list(APPEND AREA_SOURCES drive.cpp ship.cpp)
