# The incentive flows are played through the desktop stand-ins of the video networks.
target_link_libraries(test_main PRIVATE velinora_desktop_standins)
