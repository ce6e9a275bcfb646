list(APPEND AREA_SOURCES os.cpp handles.cpp unimplemented.cpp)
