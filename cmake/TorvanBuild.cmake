# Shared build settings: compiler cache, warnings, sanitizers, precompiled headers.

find_program(TORVAN_CCACHE ccache)
if(TORVAN_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  # Precompiled headers need the sloppiness flags or ccache never hits.
  set(CMAKE_CXX_COMPILER_LAUNCHER
      ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${TORVAN_CCACHE})
endif()

add_library(torvan_options INTERFACE)
target_compile_options(torvan_options INTERFACE -Wall -Wextra -Wpedantic)
target_compile_definitions(torvan_options INTERFACE QT_NO_URL_CAST_FROM_STRING)
if(TORVAN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TORVAN_FUZZ needs clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  # Coverage for libFuzzer in every library; the fuzzers link the fuzzer runtime themselves.
  # clang 14 cannot emit the function-type check's prologue for split coroutines
  # ("Cannot represent a difference across sections"), so that one check is off.
  target_compile_options(torvan_options INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function
    -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(torvan_options INTERFACE -fsanitize=address,undefined)
elseif(TORVAN_SANITIZE)
  target_compile_options(torvan_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(torvan_options INTERFACE -fsanitize=address,undefined)
endif()

# The few headers nearly every file includes; a longer list makes builds slower.
set(TORVAN_CORE_PCH
  <QString> <QByteArray> <QObject> <QList> <QUrl>
  <optional> <vector> <memory>
  <nlohmann/json.hpp> <qcorotask.h>)
set(TORVAN_UI_PCH ${TORVAN_CORE_PCH} <QWidget> <QPainter> <QLabel> <QBoxLayout>)
