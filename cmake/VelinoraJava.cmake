# The app's Java side as the desktop and test variant: the bridge classes (java/bridge) and the classes
# that the embedded-VM tests load (java/test), each compiled by javac at build time into a jar, and the
# wiring of the test binaries that start a VM: libjvm, its rpath, and the class path of both jars.
set(CMAKE_JAVA_COMPILE_FLAGS -encoding UTF-8 -Xlint:all -Werror)

file(GLOB_RECURSE VELINORA_JAVA_BRIDGE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/java/bridge/*.java)
add_jar(velinora_java_bridge SOURCES ${VELINORA_JAVA_BRIDGE_SOURCES} OUTPUT_DIR ${CMAKE_BINARY_DIR}/java)
get_target_property(VELINORA_JAVA_BRIDGE_JAR velinora_java_bridge JAR_FILE)

file(GLOB_RECURSE VELINORA_JAVA_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/java/test/*.java)
add_jar(velinora_java_test SOURCES ${VELINORA_JAVA_TEST_SOURCES} INCLUDE_JARS velinora_java_bridge
        OUTPUT_DIR ${CMAKE_BINARY_DIR}/java)
get_target_property(VELINORA_JAVA_TEST_JAR velinora_java_test JAR_FILE)

get_filename_component(VELINORA_JVM_DIR ${JAVA_JVM_LIBRARY} DIRECTORY)

function(velinora_use_embedded_jvm target)
  add_dependencies(${target} velinora_java_test velinora_java_bridge)
  target_link_libraries(${target} PRIVATE ${JAVA_JVM_LIBRARY})
  set_property(TARGET ${target} APPEND PROPERTY BUILD_RPATH ${VELINORA_JVM_DIR})
  target_compile_definitions(${target} PRIVATE
    VELINORA_JAVA_TEST_CLASSPATH="${VELINORA_JAVA_TEST_JAR}:${VELINORA_JAVA_BRIDGE_JAR}")
endfunction()

foreach(target test_engine test_bridge)
  if(TARGET ${target})
    velinora_use_embedded_jvm(${target})
  endif()
endforeach()
