# The clock and the streams, with a writer and a reader on two threads (also under ThreadSanitizer).
list(APPEND TEST_SOURCES audtimer_test.cpp stream_test.cpp)
# The DirectSound driver on the software mixer, with its service thread beside the game thread.
list(APPEND TEST_SOURCES audiodsd_test.cpp)
# The sound bank, the sample cache (against a model of its eviction) and the sound events, played
# through the driver in step with the mixer and beside its service thread.
list(APPEND TEST_SOURCES audidx_test.cpp audcache_test.cpp audevent_test.cpp)
list(APPEND TEST_EXTRA_LABELS tsan)
# The streamers on the driver and the mixer, in step with their thread's pass and beside the real thread.
list(APPEND TEST_SOURCES streamer_test.cpp)
list(APPEND TEST_ONCE_SOURCES audtimer_test.cpp)
