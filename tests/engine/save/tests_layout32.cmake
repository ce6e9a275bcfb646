# The demo game in the Windows release's 32-bit layout and across both layouts.
list(APPEND TEST_SOURCES layout32_test.cpp)
list(APPEND TEST_LINK tv2_demo_data)
