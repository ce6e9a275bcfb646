# The clock and the streams, with a writer and a reader on two threads (also under ThreadSanitizer).
list(APPEND TEST_SOURCES audtimer_test.cpp stream_test.cpp)
list(APPEND TEST_EXTRA_LABELS tsan)
