# A house's money: spending, income, storage fill and whether it can still earn.
list(APPEND TEST_SOURCES house_money_test.cpp)
