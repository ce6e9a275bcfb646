list(APPEND AREA_SOURCES crt_files.cpp)
