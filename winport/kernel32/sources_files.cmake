list(APPEND AREA_SOURCES files.cpp compound_check.cpp)
