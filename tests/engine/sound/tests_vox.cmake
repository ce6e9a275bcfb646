# The announcer's queue and the taunts, the music player, and their saved blocks, on a model of
# the streamers and the audio clock.
list(APPEND TEST_SOURCES test_streamer.cpp vox_test.cpp theme_test.cpp)
# What they make heard on the real streamers, driver and mixer in step with the suite's clock.
list(APPEND TEST_SOURCES heard_test.cpp)
