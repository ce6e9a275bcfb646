list(APPEND AREA_SOURCES original_globals_tv2.cpp original_globals_qm.cpp)
