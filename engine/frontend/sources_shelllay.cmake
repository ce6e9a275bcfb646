# The shell's screen areas.
list(APPEND AREA_SOURCES shelllay.cpp)
