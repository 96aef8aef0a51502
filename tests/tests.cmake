# Test programs. The 64-bit ones run under Wine; the 32-bit ones are only built, since
# 32-bit programs cannot start on this kernel.

# The build tree's Wine prefix, made once and then only copied (tools/wine-box.sh).
set(VELMOR_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)

# A test entry that runs Wine, in surroundings of its own (tools/wine-box.sh): a display and a
# copy of the prefix, so that entries run side by side. BOX adds the copy's settings (--dpi,
# --metrics); PROGRAM and FILTER name a test program of ours and its gtest filter, COMMAND
# any other command.
function(velmor_wine_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "PROGRAM;FILTER;TIMEOUT" "BOX;COMMAND")
  if(arg_PROGRAM)
    set(command ${CMAKE_SOURCE_DIR}/tools/wine-run.sh ${VELMOR_PREFIX} $<TARGET_FILE:${arg_PROGRAM}> --gtest_brief=1)
    if(arg_FILTER)
      list(APPEND command --gtest_filter=${arg_FILTER})
    endif()
  else()
    set(command ${arg_COMMAND})
  endif()
  add_test(NAME ${name}
           COMMAND sh ${CMAKE_SOURCE_DIR}/tools/wine-box.sh --display --prefix ${VELMOR_PREFIX} ${arg_BOX} -- ${command})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${arg_TIMEOUT})
endfunction()

# The 32-bit build's exe, whose resources the unit tests read as well; `make` builds it
# beside this build tree.
set(VELMOR_WIN32_EXE "${CMAKE_BINARY_DIR}/../win32/velmor.exe" CACHE FILEPATH "The 32-bit velmor.exe")

# Wine sees the Unix root as drive Z:.
set(VELMOR_WINE_SOURCE_DIR "Z:${CMAKE_SOURCE_DIR}")

# The test programs are built for a quick build rather than a quick run: what they time is
# the game's own code, which keeps its own flags. GoogleTest too.
function(velmor_test_flags target)
  velmor_flags(${target})
  target_compile_options(${target} PRIVATE -O1)
endfunction()
target_compile_options(gtest PRIVATE -O1)
target_compile_options(gtest_main PRIVATE -O1)

# The driver of the game's windows and the started game, built once for every test program
# that drives them.
add_library(velmor_test_driver STATIC tests/driver/driver.cpp tests/e2e/velmor_app.cpp)
velmor_test_flags(velmor_test_driver)
target_compile_definitions(velmor_test_driver PRIVATE VELMOR_EXE_PATH=L"Z:$<TARGET_FILE:velmor>"
                                                      VELMOR_RES_DIR="${VELMOR_WINE_SOURCE_DIR}/res")
target_link_libraries(velmor_test_driver PUBLIC psapi advapi32 ${VELMOR_LIBS})

add_executable(velmor_tests
  tests/board_test.cpp tests/layout_test.cpp tests/framework_test.cpp tests/icons_test.cpp tests/view_test.cpp
  tests/resources_test.cpp tests/windows_rules_test.cpp tests/frame_test.cpp
  $<TARGET_OBJECTS:velmor_app> res/velmor.rc)
velmor_test_flags(velmor_tests)
target_compile_definitions(velmor_tests PRIVATE VELMOR_RES_DIR="${VELMOR_WINE_SOURCE_DIR}/res"
                                                VELMOR_RES_DIR_W=L"${VELMOR_WINE_SOURCE_DIR}/res"
                                                VELMOR_EXE_PATH=L"Z:$<TARGET_FILE:velmor>"
                                                VELMOR_EXE32_PATH=L"Z:${VELMOR_WIN32_EXE}")
# The version functions are for the test alone: the game itself never reads its own version.
target_link_libraries(velmor_tests PRIVATE velmor_core gtest_main version)
add_dependencies(velmor_tests velmor)

add_executable(velmor_e2e tests/e2e/e2e_main.cpp tests/e2e/startup_test.cpp
  tests/e2e/play_test.cpp tests/e2e/solver.cpp tests/e2e/window_test.cpp tests/e2e/files_test.cpp
  tests/e2e/soak_test.cpp tests/e2e/dpi_test.cpp tests/e2e/metrics_test.cpp tests/e2e/files_windows_test.cpp
  tests/e2e/show_state_test.cpp tests/e2e/larger_text_test.cpp tests/driver/file_dialogs.cpp)
velmor_test_flags(velmor_e2e)
target_compile_definitions(velmor_e2e PRIVATE VELMOR_EXE_PATH=L"Z:$<TARGET_FILE:velmor>"
                                              VELMOR_RES_DIR="${VELMOR_WINE_SOURCE_DIR}/res")
target_link_libraries(velmor_e2e PRIVATE velmor_test_driver gtest)
add_dependencies(velmor_e2e velmor)

# Every C++ file of ours is in the house style (tools/format.sh puts it right).
add_test(NAME format COMMAND sh ${CMAKE_SOURCE_DIR}/tools/check-format.sh ${CMAKE_SOURCE_DIR})
# Every relative link of the front page and the documents leads to a file and heading that exist.
add_test(NAME links COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/check-links.py ${CMAKE_SOURCE_DIR})

if(VELMOR_RUN_UNDER_WINE)
  # One Wine process per entry and test program: starting Wine costs seconds, a test case
  # milliseconds.
  velmor_wine_test(unit PROGRAM velmor_tests TIMEOUT 300)
  # The end-to-end tests by suite, side by side, each on a desktop and with a pointer of its
  # own. The last entry takes every suite not named here, so that a new suite always runs.
  set(VELMOR_E2E_SUITES startup Startup.* play Play.* window Window.* files FilesNew.*:FilesOpen.*:FilesSave.*
      files_errors FilesErrors.*:FilesAsWindows.* access Access.* endurance Endurance.*)
  set(VELMOR_E2E_NAMED Dpi.*)
  while(VELMOR_E2E_SUITES)
    list(POP_FRONT VELMOR_E2E_SUITES suite filter)
    velmor_wine_test(end_to_end_${suite} PROGRAM velmor_e2e FILTER ${filter} TIMEOUT 900)
    string(APPEND VELMOR_E2E_NAMED :${filter})
  endwhile()
  velmor_wine_test(end_to_end_other PROGRAM velmor_e2e FILTER -${VELMOR_E2E_NAMED} TIMEOUT 600)
  # The game at larger screen scales, each in a prefix with that LogPixels.
  foreach(dpi 120 144 192)
    velmor_wine_test(end_to_end_dpi${dpi} PROGRAM velmor_e2e FILTER Dpi.* BOX --dpi ${dpi} TIMEOUT 600)
    # The game's windows made in the unit tests' own process, where their fonts and dialog
    # units can be asked, at the same scale.
    velmor_wine_test(unit_dpi${dpi} PROGRAM velmor_tests FILTER MainFrame.*:AboutBox.* BOX --dpi ${dpi} TIMEOUT 300)
  endforeach()
  # The window, screen-scale and play suites under a newer Windows' window metrics, whose
  # minimum tracking size lies above the frame's width, at 100 % and 150 %.
  # At 150 % the frame is 270 pixels high, and the places Window.AboutBox moves it to put it
  # partly below Wine's 640 x 480 desktop, where no box can be centred over it; there the
  # profile's own Metrics.TheAboutBoxIsCentredOverTheFrame centres the box at the scale.
  set(VELMOR_METRICS_SUITES_96 "Window.*:Dpi.*:Play.*:Metrics.*:LargerText.*")
  set(VELMOR_METRICS_SUITES_144 "Window.*:Dpi.*:Play.*:Metrics.*:LargerText.*:-Window.AboutBox")
  foreach(dpi 96 144)
    velmor_wine_test(end_to_end_windows_metrics${dpi} PROGRAM velmor_e2e FILTER ${VELMOR_METRICS_SUITES_${dpi}}
                     BOX --dpi ${dpi} --metrics windows TIMEOUT 900)
  endforeach()
  # Larger text (tools/wine-box.sh --metrics larger-text), at 100 % and 150 %: the frame grows
  # by the least that lets the view hold the board, which is whole and plays.
  foreach(dpi 96 144)
    velmor_wine_test(end_to_end_larger_text${dpi} PROGRAM velmor_e2e FILTER LargerText.*
                     BOX --dpi ${dpi} --metrics larger-text TIMEOUT 600)
  endforeach()
  # Two builds from copies of the source in other folders, at other times, give the same bytes.
  add_test(NAME build_reproducible
           COMMAND sh ${CMAKE_SOURCE_DIR}/tools/check-reproducible.sh ${CMAKE_SOURCE_DIR}
                   ${CMAKE_BINARY_DIR}/reproducible-check cmake/mingw64.cmake cmake/mingw32.cmake)
  # The entries that compile build two targets side by side, each with a quarter of the
  # cores (their nproc honours OMP_THREAD_LIMIT), and tell CTest the half they take.
  cmake_host_system_information(RESULT VELMOR_CORES QUERY NUMBER_OF_LOGICAL_CORES)
  math(EXPR VELMOR_BUILD_TEST_JOBS "(${VELMOR_CORES} + 3) / 4")
  math(EXPR VELMOR_BUILD_TEST_CORES "2 * ${VELMOR_BUILD_TEST_JOBS}")
  set_tests_properties(build_reproducible PROPERTIES TIMEOUT 1200 PROCESSORS ${VELMOR_BUILD_TEST_CORES}
                       ENVIRONMENT OMP_THREAD_LIMIT=${VELMOR_BUILD_TEST_JOBS})
  # The longest entries start first, so that none of them is the last to end; CTest keeps the
  # times of later runs itself, but a fresh clone has none.
  set_tests_properties(end_to_end_endurance PROPERTIES COST 100)
  set_tests_properties(build_reproducible PROPERTIES COST 60)
  set_tests_properties(end_to_end_windows_metrics96 end_to_end_windows_metrics144 PROPERTIES COST 50)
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
add_executable(velmor_settings_tests tests/settings_test.cpp $<TARGET_OBJECTS:velmor_app>
  res/velmor.rc)
velmor_test_flags(velmor_settings_tests)
target_link_libraries(velmor_settings_tests PRIVATE velmor_core velmor_test_driver gtest_main)
# The same unit tests built with other accessible texts in the string table: the board's
# names and value must follow them.
add_executable(velmor_access_texts_tests tests/access_unit_test.cpp $<TARGET_OBJECTS:velmor_app> tests/access_texts.rc)
velmor_test_flags(velmor_access_texts_tests)
target_compile_definitions(velmor_access_texts_tests PRIVATE VELMOR_OTHER_TEXTS VELMOR_EXE_PATH=L"Z:$<TARGET_FILE:velmor>"
                                                             VELMOR_EXE32_PATH=L"Z:${VELMOR_WIN32_EXE}")
target_link_libraries(velmor_access_texts_tests PRIVATE velmor_core gtest_main oleacc ole32 oleaut32)
if(VELMOR_RUN_UNDER_WINE)
  velmor_wine_test(unit_access_texts PROGRAM velmor_access_texts_tests FILTER BoardTexts.* TIMEOUT 300)
  # At 150 % a unit is one or two screen pixels, unevenly; at 200 % always two.
  foreach(dpi 144 192)
    velmor_wine_test(end_to_end_access_dpi${dpi} PROGRAM velmor_e2e FILTER Access.* BOX --dpi ${dpi} TIMEOUT 600)
  endforeach()
  # The settings it changes are stored in the entry's own copy of the prefix, and go with it.
  velmor_wine_test(system_settings PROGRAM velmor_settings_tests TIMEOUT 300)
endif()
