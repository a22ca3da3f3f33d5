# The main dialog's conversion against velorin-convert: bench/gui_bench.sh runs it.
find_package(Qt6 REQUIRED COMPONENTS Test)
add_executable(bench-gui gui_bench.cpp ${PROJECT_SOURCE_DIR}/app/Velorin100App.cpp)
velorin_add_resources(TARGET bench-gui SCRIPT ${PROJECT_SOURCE_DIR}/res/Velorin.rc
  INCLUDE_DIRS ${PROJECT_SOURCE_DIR}/res ${PROJECT_SOURCE_DIR}/platform/res
  DEPENDS ${PROJECT_SOURCE_DIR}/res/Velorin.ico ${PROJECT_SOURCE_DIR}/res/Velorin.manifest)
target_link_libraries(bench-gui PRIVATE velorin_app qt_testsupport Qt6::Test)
# The dialog splits a long file across cores as the program does.
velorin_place_decode_worker(bench-gui)
