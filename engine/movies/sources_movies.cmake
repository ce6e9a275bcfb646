# The movie list.
list(APPEND AREA_SOURCES movies.cpp)
# Frame animations of the large-page format.
list(APPEND AREA_SOURCES animfile.cpp)
