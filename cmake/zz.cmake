# zz_add_test(NAME name SOURCES files... LIBS libs...)
# One test binary on the shared GoogleTest main (offscreen Qt, the scripted Prompter,
# the modal-window watchdog), registered with ctest and run from the build's bin folder.
function(zz_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ZZ_TEST_BIN_DIR})
  target_link_libraries(${T_NAME} PRIVATE zz_test_main ${T_LIBS})
  target_compile_definitions(${T_NAME} PRIVATE
    ZZ_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ZZ_BIN_DIR="${ZZ_BIN_DIR}"
    ZZ_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  add_test(NAME ${T_NAME} COMMAND ${T_NAME} WORKING_DIRECTORY ${ZZ_TEST_BIN_DIR})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  set(environment "QT_QPA_PLATFORM=offscreen")
  if(ZZ_SANITIZE)
    # GCC 12's sanitizer run time takes some blocks of a loaded library's thread-local storage
    # for an old glibc layout and reads beside them: now and then the leak check at exit then
    # dies in its own tracer ("Tracer caught signal 11") after every test has passed.
    list(APPEND environment "ASAN_OPTIONS=intercept_tls_get_addr=0")
  endif()
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${environment}")
endfunction()

# zz_copy_asset(source destination-relative-to-bin)
# Delivered files are copied beside the programs whenever they change.
function(zz_copy_asset source dest)
  get_filename_component(abs ${source} ABSOLUTE)
  string(MAKE_C_IDENTIFIER "asset_${dest}" target)
  add_custom_command(OUTPUT ${ZZ_BIN_DIR}/${dest}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${abs} ${ZZ_BIN_DIR}/${dest}
    DEPENDS ${abs})
  add_custom_target(${target} ALL DEPENDS ${ZZ_BIN_DIR}/${dest})
endfunction()

# zz_gb18030_file(source output)
# The suite's own text files (settings, lists, ini files) are GB18030, the encoding its tools
# write and read them in; they are kept in UTF-8 among the sources and converted on the way.
find_program(ZZ_ICONV iconv REQUIRED)
function(zz_gb18030_file source output)
  get_filename_component(abs ${source} ABSOLUTE)
  get_filename_component(folder ${output} DIRECTORY)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${ZZ_ICONV} -f UTF-8 -t GB18030 -o ${output} ${abs}
    DEPENDS ${abs})
endfunction()

# zz_copy_text_asset(source destination-relative-to-bin)
# A delivered text file of the suite's own, in GB18030 beside the programs.
function(zz_copy_text_asset source dest)
  zz_gb18030_file(${source} ${ZZ_BIN_DIR}/${dest})
  string(MAKE_C_IDENTIFIER "asset_${dest}" target)
  add_custom_target(${target} ALL DEPENDS ${ZZ_BIN_DIR}/${dest})
endfunction()

# zz_add_subfolders(): adds every subfolder of the current folder that has a CMakeLists.txt
# (one benchmark or fuzz target a folder).
function(zz_add_subfolders)
  file(GLOB entries LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(dir IN LISTS entries)
    if(IS_DIRECTORY ${dir} AND EXISTS ${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()
