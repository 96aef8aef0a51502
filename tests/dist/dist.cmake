# The release: tools/dist.sh's zips, installer, checksums and signatures, checked as a player
# meets them. The test program reads the player's text and the installed game; the scripts
# make the files, install them in a Wine prefix of their own and compare.
add_executable(velmor_dist_tests tests/dist/dist_test.cpp)
velmor_test_flags(velmor_dist_tests)
target_compile_definitions(velmor_dist_tests PRIVATE ${VELMOR_PATH_DEFS} VELMOR_SOURCE_DIR="${VELMOR_WINE_SOURCE_DIR}")
target_link_libraries(velmor_dist_tests PRIVATE velmor_test_driver gtest_main ole32 uuid msi)

if(VELMOR_RUN_UNDER_WINE)
  set(VELMOR_DIST_ARGS ${CMAKE_SOURCE_DIR} $<TARGET_FILE:velmor> ${VELMOR_WIN32_EXE} $<TARGET_FILE:velmor_dist_tests>)
  # The zips, the player's text and SHA256SUMS, and a second run elsewhere that gives the same bytes.
  velmor_wine_test(dist_packages COMMAND sh ${CMAKE_SOURCE_DIR}/tests/dist/check-dist.sh ${VELMOR_DIST_ARGS}
                   ${CMAKE_BINARY_DIR}/dist-check TIMEOUT 600)
  # Install, replace by a signed build of the same version, refuse per-machine installs,
  # upgrade, refuse a downgrade, start from the shortcut and uninstall, in the entry's own
  # copy of the prefix.
  velmor_wine_test(dist_installer COMMAND sh ${CMAKE_SOURCE_DIR}/tests/dist/check-installer.sh ${VELMOR_DIST_ARGS}
                   ${CMAKE_BINARY_DIR}/installer-check ${VELMOR_PREFIX} TIMEOUT 900)
  # A release signed with a throwaway certificate made for the run, and time-stamped by a local
  # RFC 3161 server.
  add_test(NAME dist_signing
           COMMAND sh ${CMAKE_SOURCE_DIR}/tests/dist/check-signing.sh ${VELMOR_DIST_ARGS} ${CMAKE_BINARY_DIR}/signing-check)
  set_tests_properties(dist_signing PROPERTIES TIMEOUT 600)
  # make dist with a password, in a copy of the source: the build never sees the password.
  # Its build runs at build_reproducible's lower priority.
  add_test(NAME dist_make
           COMMAND nice -n 10 sh ${CMAKE_SOURCE_DIR}/tests/dist/check-make-dist.sh ${VELMOR_DIST_ARGS} ${CMAKE_BINARY_DIR}/make-dist-check)
  # It builds both targets side by side, as build_reproducible does, with as many jobs each.
  set_tests_properties(dist_make PROPERTIES TIMEOUT 600 PROCESSORS ${VELMOR_BUILD_TEST_CORES}
                       ENVIRONMENT OMP_THREAD_LIMIT=${VELMOR_BUILD_TEST_JOBS})
endif()
