#pragma once
// The launcher's start-up: the application object, the four forms, the mode, the message loop.

#include <memory>

class TForm1;

// The program's forms. The dialogs (Form2 .. Form4) belong to the main window: it makes each on
// its first showing, and they go with it.
struct LauncherForms {
    std::unique_ptr<TForm1> form1;
};

// Creates Form1, which loads the catalogue of the current folder, and sets the global instance.
// Needs a running QApplication.
std::unique_ptr<LauncherForms> CreateForms();

// Everything between the application object and the message loop: the stand-in font, the forms,
// the mode from the program's arguments (as main got them), and the main window shown. "[edit]
// --open [FOLDER]" first enters that folder, or one the user picks; nothing is shown (and
// nothing returned) when there is none.
std::unique_ptr<LauncherForms> StartLauncher(int argc, const char* const* argv);

// The whole program: returns the exit code, which is 0 in every case but "--version" failing to
// print. "--version" prints "launcher (PACKAGE) VERSION" and starts no window.
int RunLauncher(int argc, char** argv);
