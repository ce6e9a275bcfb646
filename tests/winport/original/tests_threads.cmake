# The conversion from several threads at once, which ThreadSanitizer runs too.
list(APPEND TEST_SOURCES original_threads_test.cpp)
list(APPEND TEST_EXTRA_LABELS tsan)
list(APPEND TEST_ONCE_SOURCES original_threads_test.cpp)
