# The front end: the menus, the game-mode dispatch with its recordings, and the values only the
# executable holds.
list(APPEND AREA_SOURCES menus.cpp selgame.cpp menu_values.cpp)
# Compiled alone: suites wrap its routines at the link, which sees only the calls from other objects.
set_source_files_properties(menus.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
