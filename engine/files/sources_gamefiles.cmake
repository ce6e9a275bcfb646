# The foundation's file source over the file classes.
list(APPEND AREA_SOURCES gamefiles.cpp)
