list(APPEND AREA_SOURCES pixelfx.cpp)
