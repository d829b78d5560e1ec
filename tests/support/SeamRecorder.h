#pragma once
// Every seam to the outside answered by the test and recorded, for as long as the recorder lives:
// message boxes, file dialogs, program starts and the places of the Windows program. A test fixture
// derives from it (or holds one); when it goes, the real boxes, dialogs and starts are back.

#include "platform/DiscPrograms.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/ShellOpen.h"

#include <QString>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class SeamRecorder {
public:
    SeamRecorder();
    ~SeamRecorder();
    SeamRecorder(const SeamRecorder&) = delete;
    SeamRecorder& operator=(const SeamRecorder&) = delete;

    // Message boxes: every box shown, in order. OK boxes are answered OK; Yes/No boxes take the
    // next of answers, Yes when none is left.
    std::vector<MessageBoxCall> boxes;
    std::deque<MessageAnswer> answers;

    // File dialogs: every showing, answered with nextFile (nothing: the user cancels). A real
    // dialog may change the current folder; beforeAnswer lets a test do that to the program.
    std::vector<FileDialogCall> fileDialogs;
    std::optional<QString> nextFile;
    std::function<void()> beforeAnswer;

    // Program starts and documents opened: every request, answered with shellResult. A test
    // plays a quick failure by calling the request's failedAtOnce.
    std::vector<ShellOpenCall> started;
    ShellOpenResult shellResult = ShellOpenResult::Started();

    // Boxes and starts in the order they happened: "box CAPTION | TEXT" and
    // "start FILE | [ARGUMENT] [ARGUMENT]", "open FILE".
    std::vector<std::string> events;

    // Where Init looks for each disc program, by its name: nowhere, unless a test puts a
    // stand-in there.
    std::map<std::string, std::vector<std::string>> discProgramPlaces;
};
