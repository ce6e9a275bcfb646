# The announcer's queue and the taunts, the music player, and their saved blocks, on a model of
# the streamers and the audio clock.
list(APPEND TEST_SOURCES test_streamer.cpp vox_test.cpp theme_test.cpp)
