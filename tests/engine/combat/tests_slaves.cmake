# Slave miners: the slave records, their loss, the miner's state changes, the return cells and the
# miner's death.
list(APPEND TEST_SOURCES slave_test.cpp)
