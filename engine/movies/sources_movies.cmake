# The movie list.
list(APPEND AREA_SOURCES movies.cpp)
# Subtitles of a playing movie.
list(APPEND AREA_SOURCES subtitle.cpp)
# Frame animations of the large-page format.
list(APPEND AREA_SOURCES animfile.cpp)
# The game's audio and timer hooks of the VQA player.
list(APPEND AREA_SOURCES ahandle2.cpp)
# The game's two movie players: VQA over the player library, Bink over the port's player.
list(APPEND AREA_SOURCES vqa.cpp binkmovie.cpp)
set_source_files_properties(vqa.cpp binkmovie.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
