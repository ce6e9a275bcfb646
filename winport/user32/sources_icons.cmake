list(APPEND AREA_SOURCES icons.cpp)
