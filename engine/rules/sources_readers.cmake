# The loaded rules files.
list(APPEND AREA_SOURCES _rules.cpp)
