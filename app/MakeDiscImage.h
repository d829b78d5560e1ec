#pragma once
// The disc image from the window: where the build has the image writer, a dialog that makes it;
// in the disc's own programs, which leave the writer out, a word on where images are made.

#include "check/DiscCheck.h"

#include <string>

class QWidget;

// Makes the image of the disc folder, checked as check.
void MakeDiscImage(QWidget* owner, const std::string& folder, const DiscCheck& check);
