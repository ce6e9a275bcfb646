# Packed target references and the index of things by number.
list(APPEND AREA_SOURCES target.cpp)
