list(APPEND AREA_SOURCES paths.cpp)
