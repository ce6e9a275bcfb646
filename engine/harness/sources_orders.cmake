# Order lines: the runner, its acting orders and its report orders.
list(APPEND AREA_SOURCES orders.cpp report_orders.cpp)
