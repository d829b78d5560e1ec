#pragma once
// The running test's name, fit for a folder name, so that a folder left behind by a crash says
// whose it was.

#include <string>

std::string TestNameForFolder();
