# Test programs, built by both targets. The 64-bit build tree holds every entry: the 64-bit
# game's, and the 32-bit game's (named _x86), which run the 32-bit build tree's programs.

# The build tree's Wine prefix, made once and then only copied (tools/wine-box.sh). It is made
# with Wine's 32-bit half present, so it runs the programs of both targets.
set(VELMOR_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)

# A test entry that runs Wine, in surroundings of its own (tools/wine-box.sh): a display and a
# copy of the prefix, so that entries run side by side. BOX adds the copy's settings (--dpi,
# --metrics); PROGRAM and FILTER name a test program of ours and its gtest filter, COMMAND
# any other command. X86 runs PROGRAM of the 32-bit build tree; such an entry is skipped when
# tools/run-tests.sh found that this machine cannot start 32-bit programs.
function(velmor_wine_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "X86" "PROGRAM;FILTER;TIMEOUT" "BOX;COMMAND")
  if(arg_PROGRAM)
    if(arg_X86)
      set(program ${VELMOR_WIN32_DIR}/${arg_PROGRAM}.exe)
    else()
      set(program $<TARGET_FILE:${arg_PROGRAM}>)
    endif()
    set(command ${CMAKE_SOURCE_DIR}/tools/wine-run.sh ${VELMOR_PREFIX} ${program} --gtest_brief=1)
    if(arg_FILTER)
      list(APPEND command --gtest_filter=${arg_FILTER})
    endif()
  else()
    set(command ${arg_COMMAND})
  endif()
  set(box sh ${CMAKE_SOURCE_DIR}/tools/wine-box.sh --display --prefix ${VELMOR_PREFIX}
      --evidence ${CMAKE_BINARY_DIR}/failures/${name} ${arg_BOX} -- ${command})
  if(arg_X86)
    # Under an emulator only the programs that run in one process run (tools/run-tests.sh).
    # Each entry leaves a mark of whether it ran, for run-tests' closing line.
    set(kind one-process)
    if(arg_PROGRAM STREQUAL velmor_e2e)
      set(kind end-to-end)
    endif()
    add_test(NAME ${name} COMMAND sh -c [=[
name=$1 kind=$2
shift 2
skip=$VELMOR_X86_SKIP
[ -n "$skip" ] || [ "$kind" != end-to-end ] || skip=$VELMOR_X86_E2E_SKIP
mkdir -p x86-runs
if [ -n "$skip" ]; then
    : >"x86-runs/$name.skipped"
    echo "skipped: $skip"
    exit 77
fi
: >"x86-runs/$name.ran"
exec "$@"]=] x86 ${name} ${kind} ${box})
    # An emulated 32-bit program runs about ten times slower, and a loaded machine slower still.
    math(EXPR arg_TIMEOUT "${arg_TIMEOUT} * 3")
    set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
  else()
    add_test(NAME ${name} COMMAND ${box})
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${arg_TIMEOUT})
endfunction()

# The 32-bit build tree, whose test programs the _x86 entries run and whose exe the unit tests
# read as well; `make` builds it beside this build tree.
set(VELMOR_WIN32_DIR "${CMAKE_BINARY_DIR}/../win32" CACHE PATH "The 32-bit build tree")
set(VELMOR_WIN32_EXE "${VELMOR_WIN32_DIR}/velmor.exe")

# Where the test and bench programs find the game and its resources, as Wine sees them (the
# Unix root is drive Z:); every program is given them from here.
set(VELMOR_WINE_SOURCE_DIR "Z:${CMAKE_SOURCE_DIR}")
set(VELMOR_WINE_RES_DIR "${VELMOR_WINE_SOURCE_DIR}/res")
set(VELMOR_PATH_DEFS VELMOR_EXE_PATH=L"Z:$<TARGET_FILE:velmor>" VELMOR_RES_DIR="${VELMOR_WINE_RES_DIR}")

# The test programs read the game's exe when they run, never when they are built: the build
# makes both, and their objects do not wait for the game's link.
# The test programs are built for a quick build rather than a quick run: what they time is
# the game's own code, which keeps its own flags. GoogleTest too. Their precompiled headers
# (velmor_test_common) and GoogleTest's library are defined with the game's targets.
function(velmor_test_flags target)
  velmor_flags(${target})
  target_compile_options(${target} PRIVATE -O1)
  # The game's objects hold their whole-program form too, which only the game's own link reads.
  target_link_options(${target} PRIVATE -fno-use-linker-plugin)
  target_precompile_headers(${target} REUSE_FROM velmor_test_common)
  target_sources(${target} PRIVATE $<TARGET_OBJECTS:velmor_test_common>)
endfunction()

# The driver of the game's windows and the started game, built once for every test program
# that drives them.
add_library(velmor_test_driver STATIC tests/driver/driver.cpp tests/e2e/velmor_app.cpp)
velmor_flags(velmor_test_driver)
target_compile_options(velmor_test_driver PRIVATE -O1)
target_compile_definitions(velmor_test_driver PRIVATE ${VELMOR_PATH_DEFS})
target_link_libraries(velmor_test_driver PUBLIC psapi advapi32 ${VELMOR_LIBS})

add_executable(velmor_tests
  tests/board_test.cpp tests/layout_test.cpp tests/framework_test.cpp tests/icons_test.cpp tests/view_test.cpp
  tests/resources_test.cpp tests/windows_rules_test.cpp tests/frame_test.cpp
  $<TARGET_OBJECTS:velmor_app> res/velmor.rc)
velmor_test_flags(velmor_tests)
target_compile_definitions(velmor_tests PRIVATE ${VELMOR_PATH_DEFS} VELMOR_RES_DIR_W=L"${VELMOR_WINE_RES_DIR}"
                                                VELMOR_EXE32_PATH=L"Z:${VELMOR_WIN32_EXE}")
# The version functions are for the test alone: the game itself never reads its own version.
target_link_libraries(velmor_tests PRIVATE velmor_core gtest_main version)

add_executable(velmor_e2e tests/e2e/e2e_main.cpp tests/e2e/startup_test.cpp
  tests/e2e/play_test.cpp tests/e2e/solver.cpp tests/e2e/window_test.cpp tests/e2e/files_test.cpp
  tests/e2e/soak_test.cpp tests/e2e/dpi_test.cpp tests/e2e/metrics_test.cpp tests/e2e/files_windows_test.cpp
  tests/e2e/show_state_test.cpp tests/e2e/larger_text_test.cpp tests/driver/file_dialogs.cpp)
velmor_test_flags(velmor_e2e)
target_compile_definitions(velmor_e2e PRIVATE ${VELMOR_PATH_DEFS})
target_link_libraries(velmor_e2e PRIVATE velmor_test_driver gtest)

# The board for assistive technology: its objects and events read from the test's own process
# as a screen reader reads them, the view's answer in the unit tests, and the frame's following
# of the system's colours and fonts in a program of its own, run in a prefix of its own, since
# those settings are stored in the prefix.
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
set_property(SOURCE tests/access_texts.rc APPEND PROPERTY OBJECT_DEPENDS ${VELMOR_RC_HEADERS})
velmor_test_flags(velmor_access_texts_tests)
target_compile_definitions(velmor_access_texts_tests PRIVATE VELMOR_OTHER_TEXTS ${VELMOR_PATH_DEFS}
                                                             VELMOR_EXE32_PATH=L"Z:${VELMOR_WIN32_EXE}")
target_link_libraries(velmor_access_texts_tests PRIVATE velmor_core gtest_main oleacc ole32 oleaut32)


if(NOT VELMOR_RUN_UNDER_WINE)
  return()
endif()

# Every C++ file of ours is in the house style (tools/format.sh puts it right).
add_test(NAME format COMMAND sh ${CMAKE_SOURCE_DIR}/tools/check-format.sh ${CMAKE_SOURCE_DIR})
# Every relative link of the front page and the documents leads to a file and heading that exist.
add_test(NAME links COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/check-links.py ${CMAKE_SOURCE_DIR})

# The entries that run Wine, one a row: name | program | gtest filter (empty: every case) |
# the box's settings (tools/wine-box.sh) | time-out in seconds | x86 when the 32-bit game runs
# it too, as NAME_x86.
# One Wine process per entry and test program: starting Wine costs seconds, a test case
# milliseconds. The end-to-end suites run side by side, each on a desktop and with a pointer
# of its own; end_to_end_other takes every suite no entry without settings names (and the
# Dpi suite, which needs a scale), so that a new suite always runs.
# The 32-bit game leaves out what runs the same code again: the endurance run (random input
# through the play entry's paths, and the longest entry) and the scales and profiles other
# than 150 %, where the scale divides unevenly. What differs in a 32-bit build (calling
# conventions, pointer-sized window data, structure sizes, 32-bit LPARAMs) shows at any scale.
set(VELMOR_WINE_ENTRIES
  "unit                     | velmor_tests          |                                   |            | 300 | x86"
  "unit_access_texts        | velmor_access_texts_tests | BoardTexts.*                  |            | 300 | x86"
  "end_to_end_startup       | velmor_e2e            | Startup.*                         |            | 900 | x86"
  "end_to_end_play          | velmor_e2e            | Play.*                            |            | 900 | x86"
  "end_to_end_window        | velmor_e2e            | Window.*                          |            | 900 | x86"
  "end_to_end_files         | velmor_e2e            | FilesNew.*:FilesOpen.*:FilesSave.* |           | 900 | x86"
  "end_to_end_files_errors  | velmor_e2e            | FilesErrors.*:FilesAsWindows.*    |            | 900 | x86"
  "end_to_end_access        | velmor_e2e            | Access.*                          |            | 900 | x86"
  "end_to_end_endurance     | velmor_e2e            | Endurance.*                       |            | 900 |"
  "end_to_end_other         | velmor_e2e            | OTHERS                            |            | 600 | x86"
  # The game at larger screen scales, each in a prefix with that LogPixels; and its windows
  # made in the unit tests' own process, where their fonts and dialog units can be asked.
  "end_to_end_dpi120        | velmor_e2e            | Dpi.*                  | --dpi 120             | 600 |"
  "end_to_end_dpi144        | velmor_e2e            | Dpi.*                  | --dpi 144             | 600 | x86"
  "end_to_end_dpi192        | velmor_e2e            | Dpi.*                  | --dpi 192             | 600 |"
  "unit_dpi120              | velmor_tests          | MainFrame.*:AboutBox.* | --dpi 120             | 300 |"
  "unit_dpi144              | velmor_tests          | MainFrame.*:AboutBox.* | --dpi 144             | 300 | x86"
  "unit_dpi192              | velmor_tests          | MainFrame.*:AboutBox.* | --dpi 192             | 300 |"
  # The window, screen-scale and play suites under a newer Windows' window metrics, whose
  # minimum tracking size lies above the frame's width, at 100 % and 150 %, in three entries
  # each, so that no one of them is the last to end.
  # At 150 % the frame is 270 pixels high, and the places Window.AboutBox moves it to put it
  # partly below Wine's 640 x 480 desktop, where no box can be centred over it; there the
  # profile's own Metrics.TheAboutBoxIsCentredOverTheFrame centres the box at the scale.
  "end_to_end_windows_metrics96_window  | velmor_e2e | Window.*                   | --dpi 96 --metrics windows  | 900 |"
  "end_to_end_windows_metrics96_scale   | velmor_e2e | Dpi.*:Metrics.*            | --dpi 96 --metrics windows  | 900 |"
  "end_to_end_windows_metrics96_play    | velmor_e2e | Play.*:LargerText.*        | --dpi 96 --metrics windows  | 900 |"
  "end_to_end_windows_metrics144_window | velmor_e2e | Window.*:-Window.AboutBox  | --dpi 144 --metrics windows | 900 | x86"
  "end_to_end_windows_metrics144_scale  | velmor_e2e | Dpi.*:Metrics.*            | --dpi 144 --metrics windows | 900 | x86"
  "end_to_end_windows_metrics144_play   | velmor_e2e | Play.*:LargerText.*        | --dpi 144 --metrics windows | 900 | x86"
  # Larger text, at 100 % and 150 %: the frame grows by the least that lets the view hold the
  # board, which is whole and plays.
  "end_to_end_larger_text96  | velmor_e2e         | LargerText.*           | --dpi 96 --metrics larger-text  | 600 |"
  "end_to_end_larger_text144 | velmor_e2e         | LargerText.*           | --dpi 144 --metrics larger-text | 600 | x86"
  # The readers at 150 %, where a unit is one or two screen pixels, unevenly, and at 200 %,
  # always two.
  "end_to_end_access_dpi144 | velmor_e2e            | Access.*               | --dpi 144             | 600 | x86"
  "end_to_end_access_dpi192 | velmor_e2e            | Access.*               | --dpi 192             | 600 |"
  # The settings it changes are stored in the entry's own copy of the prefix, and go with it.
  "system_settings          | velmor_settings_tests |                        |                       | 300 | x86"
)
# The end-to-end suites that entries without settings name, for end_to_end_other to leave out.
set(VELMOR_E2E_NAMED Dpi.*)
foreach(row IN LISTS VELMOR_WINE_ENTRIES)
  string(REPLACE "|" ";" row "${row}")
  list(TRANSFORM row STRIP)
  list(GET row 1 program)
  list(GET row 2 filter)
  list(GET row 3 box)
  if(program STREQUAL velmor_e2e AND box STREQUAL "" AND NOT filter STREQUAL OTHERS)
    string(APPEND VELMOR_E2E_NAMED :${filter})
  endif()
endforeach()
foreach(row IN LISTS VELMOR_WINE_ENTRIES)
  string(REPLACE "|" ";" row "${row}")
  list(TRANSFORM row STRIP)
  list(GET row 0 name)
  list(GET row 1 program)
  list(GET row 2 filter)
  list(GET row 3 box)
  list(GET row 4 timeout)
  list(GET row 5 archs)
  if(filter STREQUAL OTHERS)
    set(filter -${VELMOR_E2E_NAMED})
  endif()
  separate_arguments(box UNIX_COMMAND "${box}")
  velmor_wine_test(${name} PROGRAM ${program} FILTER "${filter}" BOX ${box} TIMEOUT ${timeout})
  if(archs STREQUAL x86)
    velmor_wine_test(${name}_x86 X86 PROGRAM ${program} FILTER "${filter}" BOX ${box} TIMEOUT ${timeout})
  endif()
endforeach()

# A fresh build from a copy of the source in another folder, at another time, gives the main
# build's bytes.
# The builds run at a lower priority than the Wine entries: those wait on windows with time-outs
# and slow down when a compiler takes their core, while a build only has to end within the run.
# Beside the Wine entries the two targets' builds get about a quarter of the machine's cores
# each, which CTest counts; each has jobs for half of them, so that the builds, which end last,
# take the whole machine once the Wine entries have ended.
# The cores are nproc's, which make gives, so that a run kept to some cores counts those.
if(NOT VELMOR_CORES)
  cmake_host_system_information(RESULT VELMOR_CORES QUERY NUMBER_OF_LOGICAL_CORES)
endif()
math(EXPR VELMOR_BUILD_TEST_JOBS "(${VELMOR_CORES} + 1) / 2")
math(EXPR VELMOR_BUILD_TEST_CORES "(${VELMOR_CORES} + 3) / 4 * 2")
add_test(NAME build_reproducible
         COMMAND nice -n 10 sh ${CMAKE_SOURCE_DIR}/tools/check-reproducible.sh ${CMAKE_SOURCE_DIR}
                 ${CMAKE_BINARY_DIR}/reproducible-check cmake/mingw64.cmake $<TARGET_FILE:velmor>
                 cmake/mingw32.cmake ${VELMOR_WIN32_EXE})
set_tests_properties(build_reproducible PROPERTIES TIMEOUT 1200 PROCESSORS ${VELMOR_BUILD_TEST_CORES}
                     ENVIRONMENT VELMOR_BUILD_JOBS=${VELMOR_BUILD_TEST_JOBS})
add_test(NAME icons_reproducible
         COMMAND sh ${CMAKE_SOURCE_DIR}/tools/check-icons.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/icons-check)
