# Bullets in flight, their fuses, and the effects and managers of the weapons subsystem.
list(APPEND AREA_SOURCES bullet.cpp fuse.cpp wave.cpp super.cpp empulse.cpp radsite.cpp temporal.cpp capturemanager.cpp
     spawnmanager.cpp parasite.cpp bomb.cpp ebolt.cpp radbeam.cpp not_carried.cpp
     bounce.cpp)
# The expansion's disk lasers and slave miners.
list(APPEND AREA_QM_SOURCES disklaser.cpp slavemanager.cpp)
