# The image cache of the dialogs and its copies.
list(APPEND AREA_SOURCES surfcache.cpp)
# The turned and scaled bitmap, alone so that the cache's readers link without the game's tables.
list(APPEND AREA_SOURCES scalerot.cpp)
set_source_files_properties(scalerot.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
