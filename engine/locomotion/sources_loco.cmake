# The locomotor class identifiers.
list(APPEND AREA_SOURCES loco.cpp)
