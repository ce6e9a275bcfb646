# The game's two movie players on generated movies: configuration, loose, archived and cached
# movies, pictures, palette, subtitles, hi-colour decoders, Escape, focus and quit.
list(APPEND TEST_SOURCES vqa_class_test.cpp binkmovie_test.cpp)
