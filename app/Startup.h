#pragma once
// The launcher's start-up: the application object, the four forms, the mode, the message loop.

#include <memory>

class TForm1;
class TForm2;
class TForm3;
class TForm4;

// The program's forms in the order they are created. The dialogs belong to the main window and
// go with it.
struct LauncherForms {
    std::unique_ptr<TForm1> form1;
    TForm2* form2 = nullptr;
    TForm3* form3 = nullptr;
    TForm4* form4 = nullptr;
    ~LauncherForms();
};

// Creates Form1 (which loads the catalogue of the current folder) and then Form2 .. Form4, and
// sets the global instances. Needs a running QApplication.
std::unique_ptr<LauncherForms> CreateForms();

// Everything between the application object and the message loop: the stand-in font, the forms,
// the mode from the program's arguments (as main got them), and the main window shown.
std::unique_ptr<LauncherForms> StartLauncher(int argc, const char* const* argv);

// The whole program: returns the exit code, which is 0 in every case.
int RunLauncher(int argc, char** argv);
