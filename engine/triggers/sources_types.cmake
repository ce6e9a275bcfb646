# Team types, task forces and script types.
list(APPEND AREA_SOURCES teamtype.cpp taskforc.cpp script.cpp team.cpp)
