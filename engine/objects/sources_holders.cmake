# The back-references from each thing to the fields that name it.
list(APPEND AREA_SOURCES holders.cpp)
