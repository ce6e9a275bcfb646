list(APPEND AREA_SOURCES pcx.cpp)
