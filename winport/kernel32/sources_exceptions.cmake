list(APPEND AREA_SOURCES exceptions.cpp)
