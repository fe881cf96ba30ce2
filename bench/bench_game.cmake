# The shipped game played headless by the bot: game frames, whole levels, reloads, memory,
# ragdolls; beside it the same bodies on Bullet alone (hence Bullet's headers here).
tornado_add_bench(bench_game SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_game.cpp ${CMAKE_CURRENT_LIST_DIR}/bench_game_run.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bullet_mirror.cpp LIBS tornado_run PkgConfig::BULLET)
target_compile_definitions(bench_game PRIVATE TORNADO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
