# Objects in cells, the entry and building tests, shroud, fog and sight, and the location searches.
list(APPEND AREA_SOURCES cell_occupy.cpp map_sight.cpp map_search.cpp cell_veil_draw.cpp)
