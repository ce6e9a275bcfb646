# The scenario option word.
list(APPEND AREA_SOURCES special.cpp)
