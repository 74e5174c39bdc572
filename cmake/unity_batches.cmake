# With QUILMO_UNITY_BATCH (scripts/build sets 8) the library's sources compile in batches: one translation unit
# includes up to that many sources of one folder. Each unit otherwise spends most of its time reading the precompiled
# headers and writing the debug information of every Qt type it touches, once per source; a batch of eight
# costs about what two sources cost alone. cmake/unity_batches.py keeps sources that declare the same
# file-level name apart. The batch files include the sources by their path under the include folder, so their
# text is the same in every checkout and the compiler cache serves a fresh clone.
set(QUILMO_UNITY_BATCH 0 CACHE STRING "Sources per compiled batch of the library (0: each source alone)")

function(quilmo_unity_batches target root)
  if(QUILMO_UNITY_BATCH LESS 2)
    return()
  endif()
  find_program(QUILMO_PYTHON python3 REQUIRED)
  get_target_property(sources ${target} SOURCES)
  set(batched)
  foreach(source IN LISTS sources)
    # A source with definitions of its own is compiled alone, so they reach it only.
    get_source_file_property(definitions ${source} COMPILE_DEFINITIONS)
    if(source MATCHES "\\.cpp$" AND NOT definitions)
      list(APPEND batched ${source})
    endif()
  endforeach()
  execute_process(
    COMMAND ${QUILMO_PYTHON} ${CMAKE_SOURCE_DIR}/cmake/unity_batches.py ${root}
            ${CMAKE_CURRENT_BINARY_DIR}/${target}_batches ${QUILMO_UNITY_BATCH} ${batched}
    OUTPUT_VARIABLE batch_files OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE "\n" ";" batch_files "${batch_files}")
  set_source_files_properties(${batched} PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE ${batch_files})
  # A changed source may now share a name with its batch: the batches are drawn again.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${batched} ${CMAKE_SOURCE_DIR}/cmake/unity_batches.py)
  # Coroutine frames of functions that use a source's own (unnamed-namespace) types draw this warning once the
  # sources share a unit; it says nothing about the code.
  target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
endfunction()
