# The INI's readers and writers of country, side, building type and sound names.
list(APPEND AREA_SOURCES hxini_lists.cpp)
