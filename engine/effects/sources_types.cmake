# Animation, particle and particle system types.
list(APPEND AREA_SOURCES animtype.cpp ptype.cpp psystype.cpp)
