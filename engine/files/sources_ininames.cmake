# The INI's readers and writers of movie, theme and combat type names.
list(APPEND AREA_SOURCES hxini_names.cpp)
