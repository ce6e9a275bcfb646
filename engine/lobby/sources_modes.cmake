# The game modes and their registry.
list(APPEND AREA_SOURCES multiplayer.cpp)
