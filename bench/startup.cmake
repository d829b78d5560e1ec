# Start-up time of the whole launcher process against a bare Qt application (bench/startup.sh).
add_executable(bench_startup_launcher startup_launcher.cpp QuitAfterFirstPaint.h)
target_link_libraries(bench_startup_launcher PRIVATE launcher_app)
add_executable(bench_startup_bare startup_bare.cpp)
target_link_libraries(bench_startup_bare PRIVATE Qt6::Widgets)
add_executable(bench_startup_plain startup_plain.cpp)
target_link_libraries(bench_startup_plain PRIVATE launcher_app)
set_target_properties(bench_startup_plain PROPERTIES AUTOUIC_SEARCH_PATHS ${PROJECT_SOURCE_DIR}/resources)
