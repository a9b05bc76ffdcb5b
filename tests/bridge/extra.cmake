# The embedded VM resolves the game's native callbacks by their JNI names in this program, as it does
# in the game's library on the phone: export them, and link every game object so none is dropped for
# lack of a C++ caller.
set_target_properties(test_bridge PROPERTIES ENABLE_EXPORTS ON)
target_link_options(test_bridge PRIVATE
  "LINKER:--whole-archive" $<TARGET_FILE:velinora_game> "LINKER:--no-whole-archive")
# The desktop's Java side and its overlays are tested here too.
target_link_libraries(test_bridge PRIVATE velinora_desktop_standins)
