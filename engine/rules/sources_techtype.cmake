# The techno types: the record every vehicle, infantry, aircraft and building type shares.
list(APPEND AREA_SOURCES techtype.cpp)
