# The scenario record.
list(APPEND AREA_SOURCES scenario.cpp)
