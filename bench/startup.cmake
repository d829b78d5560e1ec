# Start-up time of the whole launcher process against a bare Qt application (bench/startup.sh).
add_executable(bench_startup_launcher startup_launcher.cpp)
target_link_libraries(bench_startup_launcher PRIVATE launcher_app)
add_executable(bench_startup_bare startup_bare.cpp)
target_link_libraries(bench_startup_bare PRIVATE Qt6::Widgets)
