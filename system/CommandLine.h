#pragma once
// Arguments written as one Windows command line, the way a Windows program gets them.

#include <string>
#include <vector>

// The arguments joined by blanks, each written so that CommandLineToArgvW (and the C runtime's
// own split) gives it back exactly: put in double quotes when it is empty or holds a blank, a
// tab or a quote; a quote inside is escaped with a backslash, and backslashes right before a
// quote are doubled. Bytes pass through unchanged.
std::string CommandLineOf(const std::vector<std::string>& arguments);
