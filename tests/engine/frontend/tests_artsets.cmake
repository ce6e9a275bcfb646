# The shell's art sets, the frame's layout and drawing, the title picture and the build texts.
list(APPEND TEST_SOURCES artsets_test.cpp)
