# Street lights around the start positions; the base edition's swamp, mold and crystal fields and
# its ice patches.
list(APPEND AREA_SOURCES lights.cpp swamp.cpp arctic.cpp)
