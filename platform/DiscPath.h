#pragma once
// Paths of disc content as the catalogue writes them ("images\sub\a.jpg") turned into paths of
// this system. Discs are made on systems that ignore letter case, so a folder created as "Images"
// is the one the catalogue calls "images\", and a cover burned as "COVER.JPG" is "cover.jpg".
//
// Paths are bytes, as the system names files: a name is never converted on its way through, so a
// disc mounted below a folder whose name is not UTF-8, or a disc whose names are Windows-1252
// bytes, is found all the same.

#include <string>
#include <string_view>

// Backslashes and slashes separate components. Each component is looked for as its bytes stand;
// then, when the bytes are not UTF-8, as the text they stand for (Windows-1252) in UTF-8; then
// among its folder's entries without regard to letter case. One that matches nothing stays as
// written. Relative paths stay relative to the current folder.
std::string ResolveDiscPath(std::string_view discPath);

// The same below folder (the disc's root) instead of the current folder: the result starts with
// folder. An absolute discPath stays absolute.
std::string ResolveDiscPath(const std::string& folder, std::string_view discPath);

// The entry of folder ("" for the current folder) whose name is name without regard to letter
// case, preferring the exact name; empty when there is none. A name is compared as the text its
// bytes stand for.
std::string FindEntryIgnoringCase(const std::string& folder, std::string_view name);

// A path of disc content for a message, named as this system's user knows the file: on Windows as
// the catalogue writes it ("images\cover.jpg"); elsewhere as the disc spells it, relative to
// folder (the disc's root) with '/' between components ("Images/cover.jpg"), the components that
// match nothing as written.
std::string ShownDiscPath(const std::string& folder, std::string_view discPath);
