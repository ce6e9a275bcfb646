# Electric bolts, radiation beams and disk lasers: their segments against known answers and the
# python model, their ageing, binding and strike, and their pictures.
list(APPEND TEST_SOURCES radbeam_test.cpp bolt_test.cpp disklaser_test.cpp)
