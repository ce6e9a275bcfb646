# The INI's readers and writers of land types, foundation sizes and colour schemes.
list(APPEND AREA_SOURCES hxini_ground.cpp)
