# Entering and leaving the game loop; compiled alone, as it reaches the sound, the movies and the
# mouse of later areas.
list(APPEND AREA_SOURCES ingame.cpp)
set_source_files_properties(ingame.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
