list(APPEND TEST_SOURCES startup_test.cpp ${PROJECT_SOURCE_DIR}/tests/launcher/firstrun/first_run.cpp
     ${PROJECT_SOURCE_DIR}/tests/winport/original/exe_tables.cpp)
list(APPEND TEST_LINK OpenSSL::Crypto)
