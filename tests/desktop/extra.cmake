#The desktop tests run the SDL2 backend and the desktop game's code off-screen.
target_link_libraries(test_desktop PRIVATE velinora_desktop)
velinora_data_beside(test_desktop)
add_dependencies(test_desktop velinora)
