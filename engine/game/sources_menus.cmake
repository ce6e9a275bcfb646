# The front end: the menus, the game-mode dispatch with its recordings, and the values only the
# executable holds.
list(APPEND AREA_SOURCES menus.cpp selgame.cpp menu_values.cpp)
