#The bonus screen 's reward movies play on the desktop' s video stand - in.
target_link_libraries(test_bonus PRIVATE velinora_desktop_standins)
