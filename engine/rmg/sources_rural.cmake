# The hamlets: dirt roads, buildings and people.
list(APPEND AREA_SOURCES rural.cpp)
