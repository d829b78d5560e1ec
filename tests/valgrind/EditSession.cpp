// One author's session, to be run under memcheck: the forms made in a copy of a disc folder in
// edit mode, the pointer over every movie, each movie's editor opened (and filled in and
// confirmed once), the settings dialog and the about box opened and closed, a movie added and
// deleted, the catalogue saved, the program left by "Exit". Boxes are answered Yes through the
// message box seam, programs are recorded instead of started, the cover is picked through the
// file dialog seam. Usage: edit_session DISC_FOLDER. Exit code 0 when the session went as a
// person would see it go, 1 otherwise (memcheck adds its own).

#include "app/Launcher.h"
#include "app/Startup.h"
#include "dialogs/AboutBox.h"
#include "dialogs/EditDialog.h"
#include "dialogs/SettingsDialog.h"
#include "look/Fonts.h"
#include "tests/support/QtPaths.h"
#include "tests/support/SeamRecorder.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

int failures = 0;
int dialogsShown = 0;  // how many times a WhenShown action ran

void Check(bool ok, const std::string& what)
{
    if (!ok) {
        std::fprintf(stderr, "edit_session: FAILED: %s\n", what.c_str());
        ++failures;
    }
}

// Runs act once the dialog named name (its design's name) is up as the modal window. Armed
// before the click that opens it: the modal loop of exec() runs the timer. The dialogs are made
// on their first showing, so they are found by name, not by pointer.
void WhenShown(const char* name, std::function<void(QDialog*)> act, int triesLeft = 200)
{
    QTimer::singleShot(triesLeft == 200 ? 0 : 10, [=] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible() && dialog->objectName() == QLatin1String(name)) {
            ++dialogsShown;
            act(dialog);
        } else if (triesLeft > 0)
            WhenShown(name, act, triesLeft - 1);
        else
            Check(false, std::string(name) + " never came up");
    });
}

QPushButton* ButtonOf(QWidget* form, const char* name)
{
    return form->findChild<QPushButton*>(QString::fromLatin1(name));
}

void Click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: edit_session DISC_FOLDER\n");
        return 2;
    }
    const std::filesystem::path source = argv[1];
    QApplication application(argc, argv);
    InstallFontStandIns();

    TestFolder disc;
    std::filesystem::copy(source, FolderPath(disc).toStdString(),
                          std::filesystem::copy_options::recursive);
    QDir::setCurrent(FolderPath(disc));

    SeamRecorder seams;
    seams.nextFile = FilePath(disc, QStringLiteral("Images/cover2.jpg"));

    {
        std::unique_ptr<LauncherForms> forms = CreateForms();
        TForm1& form = *forms->form1;
        const char* arguments[] = {"launcher", "edit"};
        CheckEditMode(form, 2, arguments);
        form.show();
        Check(QTest::qWaitForWindowExposed(&form), "the main window is shown");
        QCoreApplication::processEvents();
        const int movies = static_cast<int>(form.Entries.size());
        Check(movies > 1, "the disc has movies");

        for (int n = movies; n >= 1; --n) {
            QTest::mouseMove(form.Button(n), form.Button(n)->rect().center());
            Check(form.Selected == n - 1,
                  "pointing at Button" + std::to_string(n) + " shows its movie");
        }

        // Each movie's editor: the first one filled in and confirmed, the others cancelled.
        for (int n = 1; n <= movies; ++n) {
            WhenShown("TForm2", [n](QDialog* editor) {
                if (n == 1) {
                    QLineEdit* title = editor->findChild<QLineEdit*>(QStringLiteral("Edit1"));
                    title->clear();
                    QTest::keyClicks(title, QStringLiteral("Renamed in the editor"));
                    Click(ButtonOf(editor, "Button3"));  // the cover, through the file dialog
                    Click(ButtonOf(editor, "Button1"));  // Ok
                } else {
                    Click(ButtonOf(editor, "Button2"));  // Cancel
                }
            });
            Click(form.Button(n));
            Check(dialogsShown == n && !Form2->isVisible(),
                  "the editor of movie " + std::to_string(n) + " was opened and closed");
        }
        Check(form.Button(1)->text() == QStringLiteral("Renamed in the editor"),
              "the new title is on Button1");
        Check(form.Entries[0]->Picture == "cover2.jpg", "the picked cover is the first movie's");

        WhenShown("TForm3", [](QDialog* settings) { Click(ButtonOf(settings, "Button2")); });  // Ok
        Click(form.GenericButton());
        Check(dialogsShown == movies + 1 && !Form3->isVisible(),
              "the settings dialog was opened and closed");

        WhenShown("TForm4", [](QDialog* about) { about->close(); });
        Click(form.AboutLink());
        Check(dialogsShown == movies + 2 && !Form4->isVisible(),
              "the about box was opened and closed");

        Click(form.AddButton());
        Check(static_cast<int>(form.Entries.size()) == movies + 1, "Add Movie appends a movie");
        Click(form.DeleteButton());
        Check(static_cast<int>(form.Entries.size()) == movies, "Delete Movie removes it after Yes");

        Click(form.SaveButton());
        Check(!form.Modified, "saving clears Modified");
        const QByteArray saved = [] {
            QFile file(QStringLiteral("pelmo.ini"));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        Check(saved.contains("Title=Renamed in the editor"), "the new title is in pelmo.ini");
        Check(saved.contains("JPG=cover2.jpg"), "the picked cover is in pelmo.ini");

        const std::size_t boxesBeforeExit = seams.boxes.size();
        Click(form.ExitButton());
        Check(!form.isVisible(), "Exit closes the window");
        Check(seams.boxes.size() == boxesBeforeExit, "after a save, Exit asks nothing");
        Check(seams.started.empty(), "edit mode started no program");
        forms.reset();
    }
    QCoreApplication::processEvents();
    std::fprintf(stderr, "edit_session: %s\n",
                 failures == 0 ? "the session went as expected" : "see above");
    return failures == 0 ? 0 : 1;
}
