# velmora_add_test(NAME <name> SOURCES <files...> [LIBS <targets...>])
# One QtTest executable, registered with ctest, run headless.
function(velmora_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE velmora_testsupport velmora_resources Qt6::Test ${T_LIBS})
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;QT_LOGGING_RULES=qt.qpa.*=false"
    TIMEOUT 300)
endfunction()

# velmora_add_library(<target> SOURCES <files...> [DEPS <targets...>])
# A static library of one subsystem's folder. Its headers are published to the
# libraries that link it, and to no one else: each library gets an include
# folder of its own holding links to just its headers as "<folder>/<name>.h".
# An include of a header from a library that a target does not link therefore
# fails to build, which keeps the layers honest.
function(velmora_add_library target)
  cmake_parse_arguments(L "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${target} STATIC ${L_SOURCES})
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(published ${CMAKE_BINARY_DIR}/published/${target})
  file(REMOVE_RECURSE ${published})
  file(MAKE_DIRECTORY ${published}/${folder})
  foreach(source ${L_SOURCES})
    if(source MATCHES "\\.h$")
      get_filename_component(name ${source} NAME)
      get_filename_component(header ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
      file(CREATE_LINK ${header} ${published}/${folder}/${name} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PUBLIC ${published})
  target_link_libraries(${target} PUBLIC ${L_DEPS})
endfunction()
