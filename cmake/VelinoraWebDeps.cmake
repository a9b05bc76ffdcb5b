# What the browser build needs from the host: header-only libraries and the JDK's JNI headers (the
# game's callbacks are JNI functions; nothing of the VM is linked). Emscripten's toolchain looks only
# in its own sysroot, so the host's folders are named without it.
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "VELINORA_PLATFORM=web needs emscripten's toolchain: emcmake cmake -S . -B build-web -DVELINORA_PLATFORM=web")
endif()
set(VELINORA_DESKTOP OFF)
set(VELINORA_BENCH OFF)
# The headers are copied into the build folder: putting the host's /usr/include on the path would
# bring the host's C library in place of emscripten's.
find_file(VELINORA_PICOJSON_HEADER picojson.h PATHS /usr/include PATH_SUFFIXES picojson REQUIRED NO_CMAKE_FIND_ROOT_PATH)
set(VELINORA_JDK_INCLUDE /usr/lib/jvm/java-17-openjdk-amd64/include)
if(NOT EXISTS ${VELINORA_JDK_INCLUDE}/jni.h)
  message(FATAL_ERROR "the web build needs the JDK's jni.h (openjdk-17-jdk-headless)")
endif()
set(VELINORA_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-include)
configure_file(${VELINORA_PICOJSON_HEADER} ${VELINORA_HOST_HEADERS}/picojson.h COPYONLY)
configure_file(${VELINORA_JDK_INCLUDE}/jni.h ${VELINORA_HOST_HEADERS}/jni.h COPYONLY)
configure_file(${VELINORA_JDK_INCLUDE}/linux/jni_md.h ${VELINORA_HOST_HEADERS}/jni_md.h COPYONLY)
set(PICOJSON_INCLUDE_DIR ${VELINORA_HOST_HEADERS})
set(JNI_INCLUDE_DIRS ${VELINORA_HOST_HEADERS})
# picojson throws on some inputs and the engine catches it: exceptions must be caught, not abort.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# The module ships without debug information (20 MB with it).
add_link_options(-g0)
# The link runs emscripten's JavaScript compiler on node, which finds Debian's node modules (acorn)
# only through NODE_PATH when the node on PATH is not Debian's.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
include(VelinoraSources)
