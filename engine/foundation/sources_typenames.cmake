# The name lookups the type classes share.
list(APPEND AREA_SOURCES typenames.cpp)
