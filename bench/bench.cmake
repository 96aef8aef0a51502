# Benchmark programs: the baseline and the runner that compares Velmor with it. make bench
# builds them; no test runs them, so the default build leaves them out.
add_executable(velmor_baseline WIN32 EXCLUDE_FROM_ALL bench/baseline.cpp bench/baseline.rc)
velmor_flags(velmor_baseline)
target_compile_options(velmor_baseline PRIVATE -Os)
target_link_options(velmor_baseline PRIVATE -municode -s)
target_include_directories(velmor_baseline PRIVATE ${CMAKE_SOURCE_DIR}/res)
target_link_libraries(velmor_baseline PRIVATE comctl32)
set_property(SOURCE bench/baseline.rc APPEND PROPERTY OBJECT_DEPENDS ${CMAKE_SOURCE_DIR}/res/velmor.rc
             ${CMAKE_SOURCE_DIR}/res/framework.rc ${VELMOR_RC_HEADERS})

# The runner holds the game's own view, so its paint figure is the game's OnDraw.
add_executable(velmor_bench EXCLUDE_FROM_ALL bench/bench.cpp tests/e2e/velmor_app.cpp tests/driver/driver.cpp
  $<TARGET_OBJECTS:velmor_app> res/velmor.rc)
velmor_flags(velmor_bench)
target_compile_definitions(velmor_bench PRIVATE ${VELMOR_PATH_DEFS})
target_link_options(velmor_bench PRIVATE -municode -fno-use-linker-plugin)
target_link_libraries(velmor_bench PRIVATE velmor_core psapi ${VELMOR_LIBS})
