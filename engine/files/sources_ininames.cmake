# The INI's readers and writers of movie and theme names.
list(APPEND AREA_SOURCES hxini_names.cpp)
