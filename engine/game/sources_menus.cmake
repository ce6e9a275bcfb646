# The front end: the menus, the game-mode dispatch with its recordings, and the values only the
# executable holds.
list(APPEND AREA_SOURCES menus.cpp selgame.cpp menu_values.cpp)
# Compiled alone: its file-local helpers share names with others of the folder.
set_source_files_properties(selgame.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# Compiled alone: its file-local helpers share names with others of the folder.
set_source_files_properties(menus.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
