# The system version record and the plain flags of the game's state.
list(APPEND AREA_SOURCES winversion.cpp flags.cpp)
