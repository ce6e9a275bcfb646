# The COM registrations of the start-up.
list(APPEND TEST_SOURCES register_classes_test.cpp ${PROJECT_SOURCE_DIR}/tests/winport/original/exe_tables.cpp)
# The start-up's message box and the shutdown's revocations are recorded by the registration suite.
list(APPEND TEST_LINK "-Wl,--wrap=_Z16Wide_Message_BoxP6HWND__PKDsS2_j" "-Wl,--wrap=CoRevokeClassObject")
