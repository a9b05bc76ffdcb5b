#The desktop tests run the SDL2 backend and the desktop game's code off-screen.
target_link_libraries(test_desktop PRIVATE velinora_desktop)
velinora_data_beside(test_desktop)
add_dependencies(test_desktop velinora)
# The game program gives the web-page module every engine name the module needs.
add_test(NAME DesktopGame.TheWebPageModuleFindsEveryEngineNameInTheGame
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/desktop/module_names.sh $<TARGET_FILE:velinora>
          $<TARGET_FILE:velinora_webpages>)
set_tests_properties(DesktopGame.TheWebPageModuleFindsEveryEngineNameInTheGame PROPERTIES LABELS desktop)
