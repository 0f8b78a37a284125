# The PostgreSQL server that tests and benchmarks start for themselves: a
# library of its own, so that the benchmarks (built without the tests) can
# link it too.
add_library(velmora_pgtestserver STATIC ${CMAKE_CURRENT_LIST_DIR}/pgtestserver.cpp
                                        ${CMAKE_CURRENT_LIST_DIR}/pgtestserver.h)
target_include_directories(velmora_pgtestserver PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(velmora_pgtestserver PUBLIC Qt6::Core)
