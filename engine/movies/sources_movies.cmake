# The movie list.
list(APPEND AREA_SOURCES movies.cpp)
