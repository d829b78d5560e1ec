#pragma once
// The disc's web page: the same menu as the window for every viewer whose computer runs neither
// disc program but has a browser. One HTML file in the disc's root, made from the catalogue, and
// a folder of its own beside it with the artwork, the style and the script, all fixed.
//
// The page is made here from plain values, so that no catalogue text, whatever its bytes, can
// reach the page as anything but text: every text is escaped as HTML text, every file name as a
// URL path, and the page's Content-Security-Policy forbids anything not on the disc.

#include "catalogue/Catalogue.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The page's file in the disc's root: its name tells any viewer what to do with it.
inline constexpr const char* DiscPageFileName = "Open me in a browser.html";
// Its folder beside it, with the files of DiscPageFolderFiles.
inline constexpr const char* DiscPageFolderName = "Menu";

// The fixed files of the page's folder, by their names there.
inline constexpr const char* DiscPageFolderFiles[] = {
    "menu.css", "menu.js", "film-left.png", "film-right.png", "header.png",
};

// One movie as the page shows it. Texts are UTF-8; paths are relative to the disc's root as the
// disc spells them, '/' between components, empty when there is no file to point at.
struct DiscPageMovie {
    std::string title;
    std::string description;  // '\n' between lines
    std::string picture;      // the cover as the catalogue names it, for the status line
    std::string coverPath;
    std::string videoPath;
};

struct DiscPageCodec {
    std::string name;
    std::string installerPath;
};

struct DiscPageContent {
    std::string folder = DiscPageFolderName;  // the page's folder as the disc spells it
    std::vector<DiscPageMovie> movies;
    std::vector<DiscPageCodec> codecs;
};

// Finds a path below the disc's root ('/' between components, no "." or "..") as the disc spells
// it, the way the launcher finds it; a path that is not there comes back as given.
using DiscPathFinder = std::function<std::string(const std::string& path)>;

// The catalogue's texts read as the launcher reads them (UTF-8 where valid, else Windows-1252)
// and its file names joined to their folders and found on the disc through find (the page's
// folder too). A file name that leads out of the disc ("..\..\x") gives no path.
DiscPageContent DiscPageContentOf(const Catalogue& catalogue, const DiscPathFinder& find);

// The page's HTML.
std::string MakeDiscPage(const DiscPageContent& content);

// Text as HTML text and attribute values: & < > " ' as references, control characters and bytes
// that are not UTF-8 as U+FFFD; line feeds and tabs kept.
std::string HtmlText(std::string_view utf8);

// A relative path as a URL path: every byte but the unreserved ones (letters, digits, "-._~")
// percent-encoded, '/' kept between components. So no name can become a scheme ("javascript:"),
// a query, a fragment or another folder.
std::string UrlPath(std::string_view path);

// The media type a browser is asked about for a video, by the name's extension in any letter
// case; empty when unknown.
std::string VideoKind(std::string_view name);
