# A cell's land, slope and passability, its drawing, the tunnel tubes, the resource types and how
# the ground's types find their images.
list(APPEND AREA_SOURCES cell_land.cpp cell_draw.cpp ground_art.cpp tube.cpp verdite.cpp)
