# The scenario record and the data that campaigns carry: options, campaigns, carry-over, the
# two-way frame timer.
list(APPEND AREA_SOURCES scenario.cpp scenflags.cpp delay.cpp campaign.cpp enviro.cpp carry.cpp helpers.cpp)
# Compiled alone: its file-local helpers share names with others of the folder.
set_source_files_properties(scenario.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# Compiled alone: its file-local helpers share names with others of the folder.
set_source_files_properties(campaign.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
