/*
 * Installs four responders that capture this recorder, and removes them again when it goes. Each
 * of the box, dialog and start responders notes the request before it answers. The answers are
 * read from the public fields at the moment of the call, so a test may change them between two
 * requests.
 */
#include "tests/support/SeamRecorder.h"

namespace {

// "A | B"; an empty B leaves no blank at the end.
std::string Pair(const std::string& a, const std::string& b)
{
    return a + " |" + (b.empty() ? "" : " " + b);
}

// "[first] [second]": each argument as the program gets it.
std::string Bracketed(const std::vector<std::string>& arguments)
{
    std::string text;
    for (const std::string& argument : arguments)
        text += (text.empty() ? "[" : " [") + argument + "]";
    return text;
}

}  // namespace

SeamRecorder::SeamRecorder()
{
    SetDiscProgramPlacesResponder([this](const std::string& name) {
        const auto places = discProgramPlaces.find(name);
        return places == discProgramPlaces.end() ? std::vector<std::string>() : places->second;
    });
    SetMessageBoxResponder([this](const MessageBoxCall& call) {
        boxes.push_back(call);
        events.push_back("box " + Pair(call.caption.toStdString(), call.text.toStdString()));
        if (call.buttons == MessageButtons::Ok)
            return MessageAnswer::Ok;
        // An OK box has returned by now, so only boxes that ask something use up an answer.
        if (answers.empty())
            return MessageAnswer::Yes;
        const MessageAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    });
    SetFileDialogResponder([this](const FileDialogCall& call) {
        fileDialogs.push_back(call);
        // Runs before nextFile is read, so it can still change the answer.
        if (beforeAnswer)
            beforeAnswer();
        return nextFile;
    });
    SetShellOpenResponder([this](const ShellOpenCall& call) {
        started.push_back(call);
        events.push_back(call.document ? "open " + call.file
                                       : "start " + Pair(call.file, Bracketed(call.arguments)));
        return shellResult;
    });
}

SeamRecorder::~SeamRecorder()
{
    // The responders hold this, so they must be gone before the members they use are destroyed.
    SetMessageBoxResponder({});
    SetFileDialogResponder({});
    SetShellOpenResponder({});
    SetDiscProgramPlacesResponder({});
}
