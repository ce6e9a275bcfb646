# Order lines on the demo map started in process, and the drawn share of a strip.
list(APPEND TEST_SOURCES orders_test.cpp report_orders_test.cpp)
