# Objects in cells, the entry and building tests, shroud, fog and sight, and the location searches.
list(APPEND AREA_SOURCES cell_occupy.cpp map_sight.cpp map_search.cpp cell_veil_draw.cpp)
# Compiled alone: suites wrap its routines at the link, which sees only the calls from other objects.
set_source_files_properties(cell_occupy.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# Compiled alone: suites wrap its routines at the link, which sees only the calls from other objects.
set_source_files_properties(map_search.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
