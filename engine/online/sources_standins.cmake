# Stand-ins of the online services.
list(APPEND AREA_SOURCES away.cpp stand_ins.cpp)
# The campaign's entry beside them.
list(APPEND AREA_SOURCES vnssetup.cpp)
# Compiled alone: suites wrap their routines at the link, which sees only the calls from other objects.
set_source_files_properties(stand_ins.cpp vnssetup.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
