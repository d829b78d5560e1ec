# launcher-check: prints a disc's catalogue as the launcher loads it. Needs no Qt.
add_executable(launcher-check ${CMAKE_CURRENT_LIST_DIR}/launcher-check.cpp)
target_link_libraries(launcher-check PRIVATE catalogue)
