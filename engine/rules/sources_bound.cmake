# Values of the rules, art and map files held to what the game can use.
list(APPEND AREA_SOURCES bound.cpp)
