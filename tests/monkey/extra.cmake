# The monkey plays the whole game, with the desktop stand-ins for the Java side and the ad SDKs.
target_link_libraries(test_monkey PRIVATE velinora_desktop_standins)
