# Finds the Debian-packaged libraries every target may use.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CURL REQUIRED)
find_package(Freetype REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
# The Debian JDK; an unrelated JAVA_HOME in the environment must not pick another one.
if(EXISTS /usr/lib/jvm/java-17-openjdk-amd64)
  set(JAVA_HOME /usr/lib/jvm/java-17-openjdk-amd64)
endif()
if(BUILD_TESTING)
  find_package(GTest REQUIRED)
  # The tests start a Java VM and compile the Java side.
  find_package(JNI REQUIRED COMPONENTS JVM)
  find_package(Java REQUIRED COMPONENTS Development)
  include(UseJava)
else()
  # Only the JNI interface's header, for the bridge's native side: a JDK's when one is there, else
  # the one Debian ships for Android's native code (android-libnativehelper-dev). No VM is linked.
  find_path(VELINORA_JNI_HEADER_DIR jni.h PATHS ${JAVA_HOME}/include /usr/include/android/nativehelper
            NO_DEFAULT_PATH REQUIRED)
  set(JNI_INCLUDE_DIRS ${VELINORA_JNI_HEADER_DIR})
  if(EXISTS ${VELINORA_JNI_HEADER_DIR}/linux/jni_md.h)
    list(APPEND JNI_INCLUDE_DIRS ${VELINORA_JNI_HEADER_DIR}/linux)
  endif()
endif()
find_path(PICOJSON_INCLUDE_DIR picojson.h PATH_SUFFIXES picojson REQUIRED)
find_path(HTTPLIB_INCLUDE_DIR httplib.h REQUIRED)
# Debian builds cpp-httplib as a library; its flags (TLS, compression) must match the header.
pkg_check_modules(CPPHTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
if(VELINORA_BENCH)
  find_package(benchmark REQUIRED)
endif()
if(VELINORA_DESKTOP)
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2 SDL2_image SDL2_mixer)
  pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libswresample libavutil)
  # Real web pages in the window; without a display at run time the backend falls back to a panel.
  pkg_check_modules(WEBKIT REQUIRED IMPORTED_TARGET webkit2gtk-4.1 gtk+-3.0)
endif()

include(VelinoraSources)
