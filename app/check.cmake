# launcher-check: prints a disc's catalogue as the launcher loads it. Needs no Qt.
add_executable(launcher-check ${CMAKE_CURRENT_LIST_DIR}/launcher-check.cpp)
target_link_libraries(launcher-check PRIVATE catalogue)
# Plain C++: nothing for Qt's code generators to look at.
set_target_properties(launcher-check PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
