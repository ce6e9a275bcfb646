# The store of harvested resource.
list(APPEND AREA_SOURCES storage.cpp)
