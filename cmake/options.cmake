# Compiler settings shared by every target of the project.
add_library(scenario_options INTERFACE)

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    # Record widths (8, 16 and 32 bits) are part of the file formats, so
    # every narrowing must be written out in the code.
    target_compile_options(scenario_options INTERFACE
        -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion
        # Not -Wnull-dereference: GCC 12 finds "potential" null pointers in
        # the standard library's own stream buffers once they are inlined.
        -Wshadow -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual -Wformat=2
        # The line plan is plain IEEE arithmetic: a fused multiply-add would
        # change the last bits of the plan file on some machines.
        -ffp-contract=off)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(scenario_options INTERFACE -Wduplicated-cond -Wlogical-op)
    endif()
    if(SCENARIO_WERROR)
        target_compile_options(scenario_options INTERFACE -Werror)
    endif()
    if(SCENARIO_SANITIZE)
        # The standard library's own checks too: an index past a vector's
        # end stops the run where it happens.
        target_compile_definitions(scenario_options INTERFACE _GLIBCXX_ASSERTIONS)
        target_compile_options(scenario_options INTERFACE
            -fsanitize=address,undefined -fno-sanitize-recover=all
            -fno-omit-frame-pointer)
        target_link_options(scenario_options INTERFACE
            -fsanitize=address,undefined -fno-sanitize-recover=all)
    endif()
    if(SCENARIO_FUZZ)
        # Coverage for libFuzzer in every library; only the fuzz targets
        # link its runtime.
        target_compile_options(scenario_options INTERFACE -fsanitize=fuzzer-no-link
            -fsanitize-coverage-ignorelist=${PROJECT_SOURCE_DIR}/fuzz/coverage_ignore.txt)
    endif()
    if(EMSCRIPTEN)
        # The compiler ends a reading by throwing; built for the browser,
        # exceptions are caught only when both compiling and linking ask.
        target_compile_options(scenario_options INTERFACE -fexceptions)
        target_link_options(scenario_options INTERFACE -fexceptions)
    endif()
    if(MINGW)
        # One file that runs alone: the compiler's own libraries are linked
        # in rather than looked for beside the program.
        target_link_options(scenario_options INTERFACE -static)
    endif()
elseif(MSVC)
    target_compile_options(scenario_options INTERFACE /W4 /fp:precise)
    if(SCENARIO_WERROR)
        target_compile_options(scenario_options INTERFACE /WX)
    endif()
endif()
