# The library's records: lists, pools, levels, attribute sets, formats, samples and service records.
list(APPEND TEST_SOURCES audlib_test.cpp clock_hooks.cpp)
# The WAV header reader on files built byte by byte and on files sox writes.
list(APPEND TEST_SOURCES audwave_test.cpp)
# Systems, devices and channels over a recording driver.
list(APPEND TEST_SOURCES audio_test.cpp)
list(APPEND TEST_ONCE_SOURCES clock_hooks.cpp)
