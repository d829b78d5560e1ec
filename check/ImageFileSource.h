#pragma once
// The folder's files as libisofs reads them into the image: a megabyte per read call, holes of
// sparse files skipped, and every file held to what it was when the folder was read.

#include "check/StartLibisofs.h"

#include <string>

#include <sys/stat.h>

// What went wrong while libisofs read the folder's files (it would put zeros in their place, or
// cut what is more than it expected): the first such file and why, one sentence.
struct ReadFailure {
    std::string text;
};

// A new stream of one reference for the file at path, as status found it, which libisofs frees
// when the last reference goes; null when there is no memory. A file that cannot be read, or that
// is not what status says when it is read, is noted in failure. A stand-in is never opened: it
// reads as zeros of the file's size.
IsoStream* NewFileStream(const std::string& path, const struct stat& status, ReadFailure* failure,
                         bool standIn = false);
