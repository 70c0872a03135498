target_sources(ridgeline_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR}/world_bench.cpp)
target_link_libraries(ridgeline_bench PRIVATE ridgeline_worlds)
target_compile_definitions(ridgeline_bench PRIVATE RIDGELINE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
