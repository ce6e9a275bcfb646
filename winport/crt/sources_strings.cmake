list(APPEND AREA_SOURCES crt_string.cpp)
