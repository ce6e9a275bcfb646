list(APPEND TEST_SOURCES sockets_test.cpp)
# The readiness thread's case runs under ThreadSanitizer too.
list(APPEND TEST_EXTRA_LABELS tsan)
