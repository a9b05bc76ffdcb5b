# The lint's checks are tested on fixtures, and the lint itself runs on the shipped scripts and the
# server's exp tables beside them (both rule versions).
target_link_libraries(test_story PRIVATE velinora_lint_core)

add_test(NAME lint_shipped_scripts COMMAND velinora-lint --assets ${CMAKE_SOURCE_DIR}/assets)
set_tests_properties(lint_shipped_scripts PROPERTIES LABELS story
  PASS_REGULAR_EXPRESSION "^[0-9]+ scripts, 0 problems\n$")

# The asset generator reproduces every committed picture, pack, sound, movie and server document.
add_test(NAME assets_generator_reproduces_the_tree COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tools/assets/check_generated.py)
set_tests_properties(assets_generator_reproduces_the_tree PROPERTIES LABELS story SKIP_RETURN_CODE 77)
