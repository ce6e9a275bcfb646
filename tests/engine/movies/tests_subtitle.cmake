# Subtitles: the control file, timing and drawing.
list(APPEND TEST_SOURCES subtitle_test.cpp)
