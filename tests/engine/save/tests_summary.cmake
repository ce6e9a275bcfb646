# The summary of a save file, the load list's reading of it and the compressing stream's factory.
list(APPEND TEST_SOURCES summary_test.cpp compress_factory_test.cpp)
list(APPEND TEST_ONCE_SOURCES summary_test.cpp compress_factory_test.cpp)
