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
  # a null dereference with its stack, so that check goes. Debug sections are compressed, which shrinks each
  # program again without losing file and line in reports.
  # Reports need files and lines only, so the debug information is line tables (-g1): a tenth less to compile
  # and far less to link than full information.
  target_compile_options(quelta_options INTERFACE -fsanitize=address,undefined -fno-sanitize=null
    -fno-omit-frame-pointer -fno-sanitize-recover=undefined -g1 -gz)
  # The sanitizers' records hold addresses, so a position-independent program carries a relocation for each
  # (70 MB a test program, written by every link and applied at every start); the test programs are built
  # at fixed addresses instead.
  target_link_options(quelta_options INTERFACE -fsanitize=address,undefined -fno-sanitize=null -no-pie
    -Wl,--compress-debug-sections=zlib)
endif()
# LLVM's linker links a program in a fraction of the time and memory of the default one.
find_program(QUELTA_LLD ld.lld)
if(QUELTA_LLD)
  target_link_options(quelta_options INTERFACE -fuse-ld=lld)
endif()

# quelta_compile_alone(<source> ...)
# Keeps sources out of the batches of a unity build: each of them has a file-local helper with the same name
# and signature as one in a neighbour of its target.
function(quelta_compile_alone)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# quelta_batch_qml_code(<target>)
# Call once a QML module's files are all added. Each QML file compiled ahead of time becomes a C++ file that pulls
# in the QML engine's headers (about four CPU-seconds apiece); in batches of QUELTA_QML_BATCH_SIZE they cost
# about what two files did. Qt 6.4's compiled bindings shadow their own lambda parameters, and that generated
# code is not ours, so the shadow warnings are off for it alone: inside the batch, or on each file when the
# unity build is off.
function(quelta_batch_qml_code target)
  get_target_property(sources ${target} SOURCES)
  set(qml_code "")
  foreach(source IN LISTS sources)
    if(source MATCHES "/\\.rcc/qmlcache/.+_(qml|js|mjs)\\.cpp$")
      list(APPEND qml_code "${source}")
    endif()
  endforeach()
  if(NOT qml_code)
    return()
  endif()
  if(NOT QUELTA_UNITY_BUILD)
    set_source_files_properties(${qml_code} PROPERTIES COMPILE_OPTIONS "-Wno-shadow=local;-Wno-shadow=compatible-local")
    return()
  endif()
  # The generated files stay sources of the target, so they are still generated, but are compiled only
  # through their batch.
  set_source_files_properties(${qml_code} PROPERTIES HEADER_FILE_ONLY ON)
  list(LENGTH qml_code count)
  set(index 0)
  set(batch 0)
  while(index LESS count)
    list(SUBLIST qml_code ${index} ${QUELTA_QML_BATCH_SIZE} members)
    set(content "// Generated: QML of ${target} compiled ahead of time, in one unit.\n")
    string(APPEND content "#pragma GCC diagnostic ignored \"-Wshadow=local\"\n")
    string(APPEND content "#pragma GCC diagnostic ignored \"-Wshadow=compatible-local\"\n")
    foreach(member IN LISTS members)
      string(APPEND content "#include \"${member}\"\n")
    endforeach()
    set(batch_file "${CMAKE_CURRENT_BINARY_DIR}/.rcc/qmlcache_batches/${target}_${batch}.cpp")
    # Written only when its list changes, so a reconfigure rebuilds nothing.
    file(CONFIGURE OUTPUT "${batch_file}" CONTENT "${content}" @ONLY)
    target_sources(${target} PRIVATE "${batch_file}")
    set_source_files_properties("${batch_file}" PROPERTIES
      SKIP_UNITY_BUILD_INCLUSION ON SKIP_AUTOGEN ON OBJECT_DEPENDS "${members}")
    math(EXPR index "${index} + ${QUELTA_QML_BATCH_SIZE}")
    math(EXPR batch "${batch} + 1")
  endwhile()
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
