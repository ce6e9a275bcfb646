# The house's money: spending, income, storage fill and whether it can still earn.
list(APPEND AREA_SOURCES house_money.cpp)
