#pragma once
// Paths of disc content as the catalogue writes them ("images\sub\a.jpg") turned into paths of
// this system. Discs are made on systems that ignore letter case, so a folder created as "Images"
// is the one the catalogue calls "images\", and a cover burned as "COVER.JPG" is "cover.jpg".

#include <QString>

#include <string_view>

// Backslashes and slashes separate components. Each component that does not exist as written is
// matched against its folder's entries without regard to letter case; one that matches nothing
// stays as written. Relative paths stay relative to the current folder.
QString ResolveDiscPath(std::string_view discPath);
