list(APPEND AREA_SOURCES registry.cpp)
