# Drawing tile types, their shadows and previews; the cells' transitions, variants and light.
list(APPEND AREA_SOURCES isotype_draw.cpp cell_ground.cpp)
