list(APPEND AREA_SOURCES spans.cpp)
