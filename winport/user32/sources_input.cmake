list(APPEND AREA_SOURCES input.cpp)
