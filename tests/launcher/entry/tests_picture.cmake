# The start-up picture in the real program's window under Xvfb.
list(APPEND TEST_SOURCES loading_picture_test.cpp)
# The demo's battlefield at chosen game frames against golden images.
list(APPEND TEST_SOURCES demo_frames_test.cpp)
# A timed line of the message list in the real program's pictures.
list(APPEND TEST_SOURCES message_picture_test.cpp)
# The enhancement choices in the real program's run.
list(APPEND TEST_SOURCES enhancements_program_test.cpp)
