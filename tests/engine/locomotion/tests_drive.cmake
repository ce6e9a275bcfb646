# The drive and ship locomotors, frame by frame against the python3 model beside them.
list(APPEND TEST_SOURCES drive_test.cpp)
# The expansion's turn table comes from a generated executable put where the image looks for it.
list(APPEND TEST_SOURCES drive_exe_test.cpp ${PROJECT_SOURCE_DIR}/tests/winport/original/exe_tables.cpp)
list(APPEND TEST_LINK OpenSSL::Crypto)
