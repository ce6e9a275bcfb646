list(APPEND AREA_SOURCES crt_print.cpp)
