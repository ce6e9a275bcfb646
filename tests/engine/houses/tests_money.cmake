# A house's money: spending, income, storage fill and whether it can still earn.
list(APPEND TEST_SOURCES house_money_test.cpp)
# The house's counts of what it owns and has on the map, and what it may build and queue.
list(APPEND TEST_SOURCES house_counts_test.cpp)
