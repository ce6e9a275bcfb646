# The scenario record, its options and files, campaigns, the carry-over, the name helpers and the
# two-way frame timer.
list(APPEND TEST_SOURCES scenario_test.cpp scenario_files_test.cpp scenario_save_test.cpp campaign_test.cpp
     carry_test.cpp helpers_test.cpp)
