# Test programs. The 64-bit ones run under Wine through the emulator hook; the 32-bit
# ones are only built, since 32-bit programs cannot start on this kernel.
if(VELMOR_RUN_UNDER_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/tools/wine-run.sh ${CMAKE_BINARY_DIR}/wineprefix)
endif()

# The 32-bit build's exe, whose resources the unit tests read as well; `make` builds it
# beside this build tree.
set(VELMOR_WIN32_EXE "${CMAKE_BINARY_DIR}/../win32/velmor.exe" CACHE FILEPATH "The 32-bit velmor.exe")

# Wine sees the Unix root as drive Z:.
set(VELMOR_WINE_SOURCE_DIR "Z:${CMAKE_SOURCE_DIR}")

add_executable(velmor_tests
  tests/board_test.cpp tests/layout_test.cpp tests/framework_test.cpp tests/icons_test.cpp tests/view_test.cpp
  tests/resources_test.cpp tests/windows_rules_test.cpp tests/frame_test.cpp
  $<TARGET_OBJECTS:velmor_app> res/velmor.rc)
velmor_flags(velmor_tests)
target_compile_definitions(velmor_tests PRIVATE VELMOR_RES_DIR="${VELMOR_WINE_SOURCE_DIR}/res"
                                                VELMOR_RES_DIR_W=L"${VELMOR_WINE_SOURCE_DIR}/res"
                                                VELMOR_EXE_PATH=L"Z:$<TARGET_FILE:velmor>"
                                                VELMOR_EXE32_PATH=L"Z:${VELMOR_WIN32_EXE}")
# The version functions are for the test alone: the game itself never reads its own version.
target_link_libraries(velmor_tests PRIVATE velmor_core gtest_main version)
add_dependencies(velmor_tests velmor)

add_executable(velmor_e2e tests/e2e/e2e_main.cpp tests/e2e/velmor_app.cpp tests/e2e/startup_test.cpp
  tests/e2e/play_test.cpp tests/e2e/solver.cpp tests/e2e/window_test.cpp tests/e2e/files_test.cpp
  tests/e2e/soak_test.cpp tests/e2e/dpi_test.cpp tests/e2e/metrics_test.cpp tests/e2e/files_windows_test.cpp
  tests/driver/driver.cpp tests/driver/file_dialogs.cpp)
velmor_flags(velmor_e2e)
target_compile_definitions(velmor_e2e PRIVATE VELMOR_EXE_PATH=L"Z:$<TARGET_FILE:velmor>"
                                              VELMOR_RES_DIR="${VELMOR_WINE_SOURCE_DIR}/res")
target_link_libraries(velmor_e2e PRIVATE gtest psapi advapi32 ${VELMOR_LIBS})
add_dependencies(velmor_e2e velmor)

# Every C++ file of ours is in the house style (tools/format.sh puts it right).
add_test(NAME format COMMAND sh ${CMAKE_SOURCE_DIR}/tools/check-format.sh ${CMAKE_SOURCE_DIR})

if(VELMOR_RUN_UNDER_WINE)
  # One Wine process per test program: starting Wine costs seconds, a test case milliseconds.
  add_test(NAME unit COMMAND velmor_tests --gtest_brief=1)
  set_tests_properties(unit PROPERTIES TIMEOUT 300)
  # The end-to-end tests share one desktop and one pointer, so they run alone.
  add_test(NAME end_to_end COMMAND velmor_e2e --gtest_brief=1 --gtest_filter=-Dpi.*)
  set_tests_properties(end_to_end PROPERTIES TIMEOUT 1800 RUN_SERIAL TRUE)
  # The game at larger screen scales, each in a prefix of its own with that LogPixels.
  foreach(dpi 120 144 192)
    add_test(NAME end_to_end_dpi${dpi}
             COMMAND sh ${CMAKE_SOURCE_DIR}/tools/wine-dpi.sh ${CMAKE_BINARY_DIR}/wineprefix ${dpi}
                     ${CMAKE_SOURCE_DIR}/tools/wine-run.sh ${CMAKE_BINARY_DIR}/wineprefix
                     $<TARGET_FILE:velmor_e2e> --gtest_brief=1 --gtest_filter=Dpi.*)
    set_tests_properties(end_to_end_dpi${dpi} PROPERTIES TIMEOUT 600 RUN_SERIAL TRUE)
    # The game's windows made in the unit tests' own process, where their fonts and dialog
    # units can be asked, at the same scale.
    add_test(NAME unit_dpi${dpi}
             COMMAND sh ${CMAKE_SOURCE_DIR}/tools/wine-dpi.sh ${CMAKE_BINARY_DIR}/wineprefix ${dpi}
                     ${CMAKE_SOURCE_DIR}/tools/wine-run.sh ${CMAKE_BINARY_DIR}/wineprefix
                     $<TARGET_FILE:velmor_tests> --gtest_brief=1 --gtest_filter=MainFrame.*:AboutBox.*)
    set_tests_properties(unit_dpi${dpi} PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE)
  endforeach()
  # The window, screen-scale and play suites under a newer Windows' window metrics, whose
  # minimum tracking size lies above the frame's width, at 100 % and 150 %.
  # At 150 % the frame is 270 pixels high, and the places Window.AboutBox moves it to put it
  # partly below Wine's 640 x 480 desktop, where no box can be centred over it; there the
  # profile's own Metrics.TheAboutBoxIsCentredOverTheFrame centres the box at the scale.
  set(VELMOR_METRICS_SUITES_96 "Window.*:Dpi.*:Play.*:Metrics.*")
  set(VELMOR_METRICS_SUITES_144 "Window.*:Dpi.*:Play.*:Metrics.*:-Window.AboutBox")
  foreach(dpi 96 144)
    add_test(NAME end_to_end_windows_metrics${dpi}
             COMMAND sh ${CMAKE_SOURCE_DIR}/tools/wine-metrics.sh ${CMAKE_BINARY_DIR}/wineprefix ${dpi}
                     ${CMAKE_SOURCE_DIR}/tools/wine-run.sh ${CMAKE_BINARY_DIR}/wineprefix
                     $<TARGET_FILE:velmor_e2e> --gtest_brief=1 --gtest_filter=${VELMOR_METRICS_SUITES_${dpi}})
    set_tests_properties(end_to_end_windows_metrics${dpi} PROPERTIES TIMEOUT 900 RUN_SERIAL TRUE)
  endforeach()
  # Two builds from copies of the source in other folders, at other times, give the same bytes.
  add_test(NAME build_reproducible
           COMMAND sh ${CMAKE_SOURCE_DIR}/tools/check-reproducible.sh ${CMAKE_SOURCE_DIR}
                   ${CMAKE_BINARY_DIR}/reproducible-check cmake/mingw64.cmake cmake/mingw32.cmake)
  set_tests_properties(build_reproducible PROPERTIES TIMEOUT 1200)
  add_test(NAME icons_reproducible
           COMMAND sh ${CMAKE_SOURCE_DIR}/tools/check-icons.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/icons-check)
endif()

# The board for assistive technology: its objects and events read from the test's own process
# as a screen reader reads them (end_to_end, and again at 150 % and 200 %), the view's answer
# in the unit tests, and the frame's following of the system's colours and fonts in a program
# of its own, run in a prefix of its own, since those settings are stored in the prefix.
target_sources(velmor_e2e PRIVATE tests/e2e/access_test.cpp tests/driver/access.cpp)
target_link_libraries(velmor_e2e PRIVATE oleacc ole32 oleaut32)
target_sources(velmor_tests PRIVATE tests/access_unit_test.cpp)
target_link_libraries(velmor_tests PRIVATE oleacc ole32 oleaut32)
add_executable(velmor_settings_tests tests/settings_test.cpp tests/driver/driver.cpp $<TARGET_OBJECTS:velmor_app>
  res/velmor.rc)
velmor_flags(velmor_settings_tests)
target_link_libraries(velmor_settings_tests PRIVATE velmor_core gtest_main psapi advapi32)
if(VELMOR_RUN_UNDER_WINE)
  # At 150 % a unit is one or two screen pixels, unevenly; at 200 % always two.
  foreach(dpi 144 192)
    add_test(NAME end_to_end_access_dpi${dpi}
             COMMAND sh ${CMAKE_SOURCE_DIR}/tools/wine-dpi.sh ${CMAKE_BINARY_DIR}/wineprefix ${dpi}
                     ${CMAKE_SOURCE_DIR}/tools/wine-run.sh ${CMAKE_BINARY_DIR}/wineprefix
                     $<TARGET_FILE:velmor_e2e> --gtest_brief=1 --gtest_filter=Access.*)
    set_tests_properties(end_to_end_access_dpi${dpi} PROPERTIES TIMEOUT 600 RUN_SERIAL TRUE)
  endforeach()
  add_test(NAME system_settings
           COMMAND sh ${CMAKE_SOURCE_DIR}/tools/wine-own-prefix.sh ${CMAKE_BINARY_DIR}/wineprefix
                   ${CMAKE_SOURCE_DIR}/tools/wine-run.sh ${CMAKE_BINARY_DIR}/wineprefix
                   $<TARGET_FILE:velmor_settings_tests> --gtest_brief=1)
  set_tests_properties(system_settings PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE)
endif()
