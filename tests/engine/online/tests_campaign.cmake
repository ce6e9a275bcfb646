list(APPEND TEST_SOURCES vnsstate_test.cpp vnscampaign_test.cpp vnsnet_test.cpp)
