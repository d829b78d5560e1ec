#include "catalogue/LaunchArgument.h"

// The seam that starts programs splits the parameter text into arguments itself.
std::string PathForParams(std::string_view, std::string_view path) { return std::string(path); }
