# The effect files' lists, tables and pass state, and the storm's state.
list(APPEND AREA_SOURCES effects_globals.cpp ion.cpp)
