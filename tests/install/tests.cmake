# The installed game: `cmake --install` into a temporary prefix, and the .deb in a scratch root.
# Shell scripts, since they play the programs as a player's shell would.
if(NOT TARGET velinora)
  return()
endif()
add_test(NAME install_runs_from_a_prefix_without_the_trees
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/installed_test.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
add_test(NAME install_deb_package_installs_runs_and_removes
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/deb_test.sh ${CMAKE_BINARY_DIR})
add_test(NAME install_configures_without_tests_benchmarks_or_jdk
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/no_testing_test.sh ${CMAKE_SOURCE_DIR})
if(VELINORA_SANITIZE)
  set_tests_properties(install_runs_from_a_prefix_without_the_trees install_deb_package_installs_runs_and_removes
    PROPERTIES ENVIRONMENT "VELINORA_LSAN_SUPPRESSIONS=${CMAKE_SOURCE_DIR}/tools/lsan-gtk.supp;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tools/lsan-gtk.supp")
endif()
set_tests_properties(install_runs_from_a_prefix_without_the_trees install_deb_package_installs_runs_and_removes
                     install_configures_without_tests_benchmarks_or_jdk PROPERTIES LABELS install SKIP_RETURN_CODE 77 TIMEOUT 300)
