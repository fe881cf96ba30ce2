# Our physics layer against the same scene built directly on Bullet (hence Bullet's headers here).
tornado_add_bench(bench_physics SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_physics.cpp LIBS engine_physics PkgConfig::BULLET)
