list(APPEND AREA_SOURCES lightconvert.cpp scheme.cpp)
