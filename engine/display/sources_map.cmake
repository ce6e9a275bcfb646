# The display layer's reading and writing of a map file's [Map], [CellTags] and packed cells.
list(APPEND AREA_SOURCES display.cpp)
