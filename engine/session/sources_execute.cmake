# What each executed event does.
list(APPEND AREA_SOURCES event_execute.cpp event_mega.cpp event_orders.cpp event_session.cpp spread.cpp)
# Compiled alone: suites wrap its routines at the link, which sees only the calls from other objects.
set_source_files_properties(event_execute.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# Compiled alone: suites wrap its routines at the link, which sees only the calls from other objects.
set_source_files_properties(spread.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
