list(APPEND AREA_SOURCES controls.cpp)
