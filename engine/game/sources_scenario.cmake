# The scenario record and the data that campaigns carry: options, campaigns, carry-over, the
# two-way frame timer.
list(APPEND AREA_SOURCES scenario.cpp scenflags.cpp delay.cpp campaign.cpp enviro.cpp carry.cpp helpers.cpp)
