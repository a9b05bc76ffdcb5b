# The desktop's ad SDK stand-ins are tested here.
target_link_libraries(test_ads PRIVATE velinora_desktop_standins)
