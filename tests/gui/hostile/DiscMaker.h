#pragma once
// Files of a hostile disc that are made when the test runs: big, binary, or not files at all.
//
// One directive, "KIND PATH [ARGUMENTS]", PATH relative to the disc folder (folders on the way
// are made):
//   append PATH TEXT                    TEXT (with the tokens of RowExpectation.h) added at the end
//   utf16le PATH                        the file's UTF-8 text rewritten as UTF-16LE with its mark
//   random PATH BYTES SEED              bytes from a seeded Mersenne twister
//   jpeg PATH WxH #RRGGBB [progressive|cmyk]   a JPEG picture of one colour
//   announce PATH WxH                   the JPEG's frame header rewritten to that size, data kept
//   truncate PATH N | N%                the first N bytes (or N per cent) of the file kept
//   png PATH WxH #RRGGBB                a PNG picture of one colour, whatever PATH is called
//   folder PATH                         a folder
//   symlink PATH TARGET                 a symbolic link, TARGET as written
//   fifo PATH                           a named pipe that nobody writes to
//   mode PATH OCTAL                     the file's permission bits
//   sparse PATH BYTES                   a file of that size that takes no room (holes only)

#include <QString>

#include <string>

// Carries out one directive in the disc folder. Returns what went wrong, or an empty text.
std::string MakeOnDisc(const QString& disc, const std::string& directive);
