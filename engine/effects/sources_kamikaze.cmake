# The kamikaze tracker.
list(APPEND AREA_SOURCES kamikaze.cpp)
