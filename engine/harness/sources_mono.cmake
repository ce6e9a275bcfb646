# Writing on the debug pages.
list(APPEND AREA_SOURCES mono.cpp)
