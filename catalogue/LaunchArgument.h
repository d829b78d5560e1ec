#pragma once
// The movie's path as it goes into the player's parameter template, so that the player receives
// it as exactly one argument.

#include <string>
#include <string_view>

// On Windows the parameter text is the started program's command line as it stands, which the
// program splits at blanks outside double quotes: a path with a blank is put in quotes there,
// unless the template already quotes "%s". Where the launcher splits the text into arguments
// itself, the path stays as it is.
std::string PathForParams(std::string_view paramTemplate, std::string_view path);
