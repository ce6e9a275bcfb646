# The game's audio interface: start-up with and without a device or a bank, the periodic service,
# pauses, focus, named sounds, the group fades and the shutdown.
list(APPEND TEST_SOURCES audio_test.cpp)
