# Drawing tile types, their shadows and previews; the cells' transitions, variants and light.
list(APPEND AREA_SOURCES isotype_draw.cpp cell_ground.cpp)
# Compiled alone: its file-local helpers share names with others of the folder.
set_source_files_properties(cell_ground.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
