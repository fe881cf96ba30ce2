# The game's busiest frame drawn: the app's modules and the steering bot on the shipped content.
tornado_add_bench(bench_draw_game SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_draw_game.cpp LIBS tornado_run engine_render PkgConfig::EPOXY)
target_compile_definitions(bench_draw_game PRIVATE TORNADO_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content")
