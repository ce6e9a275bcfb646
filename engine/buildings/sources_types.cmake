# Building types.
list(APPEND AREA_SOURCES builtype.cpp builtype_place.cpp builtype_art.cpp)
