list(APPEND AREA_SOURCES handleapi.cpp)
