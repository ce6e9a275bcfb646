# Building types.
list(APPEND AREA_SOURCES builtype.cpp)
