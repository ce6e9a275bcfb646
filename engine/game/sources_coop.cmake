# The co-operative campaign and its score screens; the houses and forces of a multiplayer game.
list(APPEND AREA_SOURCES coopcamp.cpp campscor.cpp multiscn.cpp)
