# The lint's checks are tested on fixtures, and the lint itself runs on the shipped scripts.
target_link_libraries(test_story PRIVATE velinora_lint_core)

add_test(NAME lint_shipped_scripts COMMAND velinora-lint --assets ${CMAKE_SOURCE_DIR}/assets)
# Against the exp tables the server hands out (both rule versions), once the server documents are in
# the tree; skipped before.
foreach(table index_table index_table2)
  add_test(NAME lint_shipped_scripts_${table}
    COMMAND sh -c "[ -f \"$1\" ] || exit 77; exec \"$0\" --assets \"$2\" --exp-table \"$1\""
            $<TARGET_FILE:velinora-lint> ${CMAKE_SOURCE_DIR}/server/velinora/${table}.json ${CMAKE_SOURCE_DIR}/assets)
  set_tests_properties(lint_shipped_scripts_${table} PROPERTIES LABELS story SKIP_RETURN_CODE 77)
endforeach()
set_tests_properties(lint_shipped_scripts PROPERTIES LABELS story)
