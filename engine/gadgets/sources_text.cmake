# The text styles and their printer.
list(APPEND AREA_SOURCES textprint.cpp)
