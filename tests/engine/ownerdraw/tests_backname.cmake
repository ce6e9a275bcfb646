# The dialog background's name comes from a generated executable put where the image looks for it.
list(APPEND TEST_SOURCES back_name_test.cpp ${PROJECT_SOURCE_DIR}/tests/winport/original/exe_tables.cpp)
list(APPEND TEST_LINK OpenSSL::Crypto)
