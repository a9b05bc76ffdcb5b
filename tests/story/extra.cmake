# The lint's checks are tested on fixtures, and the lint itself runs on the shipped scripts and the
# server's exp tables beside them (both rule versions).
target_link_libraries(test_story PRIVATE velinora_lint_core)

add_test(NAME lint_shipped_scripts COMMAND velinora-lint --assets ${CMAKE_SOURCE_DIR}/assets)
set_tests_properties(lint_shipped_scripts PROPERTIES LABELS story
  PASS_REGULAR_EXPRESSION "^[0-9]+ scripts, 0 problems\n$")
