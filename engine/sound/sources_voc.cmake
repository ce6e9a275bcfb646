# The sound list.
list(APPEND AREA_SOURCES voc.cpp)
