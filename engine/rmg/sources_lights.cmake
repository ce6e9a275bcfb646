# Street lights around the start positions; swamp, mold and crystal fields (the base edition's).
list(APPEND AREA_SOURCES lights.cpp swamp.cpp)
