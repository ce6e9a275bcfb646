# The option dialogs over the demo's templates, with fakes behind the routines they reach.
list(APPEND TEST_SOURCES optdlg_test.cpp optdlg_wraps.cpp)
