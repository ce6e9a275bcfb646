list(APPEND AREA_SOURCES surfaces.cpp)
