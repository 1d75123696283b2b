# Shared compile settings and helpers for the project's own targets.

add_library(quelta_options INTERFACE)
target_compile_options(quelta_options INTERFACE -Wall -Wextra -Wshadow=local -Wnon-virtual-dtor
  # GCC 12 reports std::optional and std::variant members of Qt types as maybe-uninitialized at -O2
  # (false positives that change with inlining); the sanitizer build is the check that matters.
  -Wno-maybe-uninitialized)
target_compile_definitions(quelta_options INTERFACE
  QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_URL_CAST_FROM_STRING QT_NO_KEYWORDS
  QT_NO_FOREACH QT_STRICT_ITERATORS)
if(QUELTA_UNITY_BUILD)
  # In a batch the sources are included files, so a header's template instantiated with a source's lambda
  # looks to GCC like a header using a type without linkage.
  target_compile_options(quelta_options INTERFACE -Wno-subobject-linkage)
endif()
if(QUELTA_WERROR)
  target_compile_options(quelta_options INTERFACE -Werror)
endif()
if(QUELTA_SANITIZE)
  # The sanitized build is where the disk goes: every test program carries the whole app. UBSan's null check
  # stores a record per member access (four fifths of the program's data); AddressSanitizer already stops at
  # a null dereference with its stack, so that check goes. Debug sections are compressed and relative
  # relocations packed, which halves each program again without losing file and line in reports.
  # Reports need files and lines only, so the debug information is line tables (-g1): a tenth less to compile
  # and far less to link than full information.
  target_compile_options(quelta_options INTERFACE -fsanitize=address,undefined -fno-sanitize=null
    -fno-omit-frame-pointer -fno-sanitize-recover=undefined -g1 -gz)
  target_link_options(quelta_options INTERFACE -fsanitize=address,undefined -fno-sanitize=null
    -Wl,-z,pack-relative-relocs -Wl,--compress-debug-sections=zlib)
endif()

# quelta_compile_alone(<source> ...)
# Keeps sources out of the batches of a unity build: each of them has a file-local helper with the same name
# and signature as one in a neighbour of its target.
function(quelta_compile_alone)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# quelta_add_library(<name> SOURCES ... [LIBS ...])
# A static library of one area; its include root is src/ so includes read "core/time/date_time.h".
function(quelta_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC quelta_options ${ARG_LIBS})
endfunction()

set(QUELTA_TEST_TIMEZONES "UTC" "Europe/Berlin" "America/Sao_Paulo" "Asia/Kolkata")

# quelta_add_test(<name> SOURCES ... [LIBS ...] [TIMEZONES])
# One Qt Test executable. With TIMEZONES it is registered once per zone of QUELTA_TEST_TIMEZONES,
# because day arithmetic faults only show where clocks change.
function(quelta_add_test name)
  cmake_parse_arguments(ARG "TIMEZONES" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE quelta_options Qt6::Test ${ARG_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  set(env "QT_QPA_PLATFORM=offscreen" "QT_QUICK_CONTROLS_STYLE=Basic")
  if(ARG_TIMEZONES)
    foreach(zone IN LISTS QUELTA_TEST_TIMEZONES)
      string(REPLACE "/" "_" slug "${zone}")
      add_test(NAME ${name}[${slug}] COMMAND ${name})
      set_tests_properties(${name}[${slug}] PROPERTIES ENVIRONMENT "${env};TZ=${zone}")
    endforeach()
  else()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}")
  endif()
endfunction()

# quelta_add_bench(<name> SOURCES ... [LIBS ...])
# A Google Benchmark program; scripts/bench.sh runs every one of them.
function(quelta_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE quelta_options benchmark::benchmark ${ARG_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/bench)
  set_property(GLOBAL APPEND PROPERTY QUELTA_BENCHES ${name})
endfunction()

# quelta_use_cloud_server(<test>)
# The test starts the local cloud service (tools/cloud-server) as a process of its own.
function(quelta_use_cloud_server name)
  add_dependencies(${name} quelta-cloud-server)
  target_compile_definitions(${name} PRIVATE QUELTA_CLOUD_SERVER="$<TARGET_FILE:quelta-cloud-server>")
  target_link_libraries(${name} PRIVATE Qt6::Network nlohmann_json::nlohmann_json)
endfunction()
