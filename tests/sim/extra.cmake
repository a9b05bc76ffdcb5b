# The whole game played by the simulator's scripted player.
target_link_libraries(test_sim PRIVATE velinora_sim)
