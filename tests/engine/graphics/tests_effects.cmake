list(APPEND TEST_SOURCES pixelfx_test.cpp)
# The expansion's types come from a generated executable put where the image looks for it.
list(APPEND TEST_SOURCES ${PROJECT_SOURCE_DIR}/tests/winport/original/exe_tables.cpp)
list(APPEND TEST_LINK OpenSSL::Crypto)
