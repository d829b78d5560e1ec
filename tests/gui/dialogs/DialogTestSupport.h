#pragma once
// Driving the real dialogs: modal showings acted on from inside, the seams answered and recorded,
// a start folder and a folder elsewhere for the file dialogs to wander to.

#include "catalogue/Catalogue.h"
#include "tests/support/SeamRecorder.h"
#include "tests/support/TestFolder.h"

#include <QColor>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

class QDialog;
class QWidget;

// Shows the dialog modally (exec) and runs act once it is on screen. Returns true when the
// dialog closed itself during act; one still open afterwards is rejected, so a failing test
// never hangs.
bool ClosedWhileActing(QDialog& dialog, const std::function<void()>& act);

// Shows the dialog twice, leaving it each time with its button closeButton: the first showing
// must stand at the centre of the screen, the second where the first was moved to.
void ExpectCentredFirstThenWhereLeft(QDialog& dialog, const QString& closeButton);

// Types text into the widget key by key, letters outside ASCII included.
void TypeText(QWidget* widget, const QString& text);

// The background colour a person sees at the right end of an edit (where no text stands).
QColor ShownBackground(QWidget* edit);

// Makes the file a test's file dialog answers with, in the folder outside the disc, by the bytes of
// its path (on this system a backslash is a character of a name), and returns its full path. A
// path ending in a separator names no file: none is made, and it is returned as it is.
QString MadePicked(const TestFolder& outside, const QString& path);

// The current folder, symbolic links resolved like the temporary folders' paths.
std::string CanonicalCurrentFolder();

// One control of a design: its object name, place and size, and its text (labels, buttons).
struct DesignedControl {
    QString name;
    QRect place;
    QString text;
};

// Checks that every control stands where designed inside the form and shows its whole text;
// labels may have grown to the right to fit it, but no label runs under another control. Buttons
// are neither default nor auto-default.
void ExpectDesign(QWidget& form, const std::vector<DesignedControl>& controls);

// The object names of the widgets that Tab visits, starting at first.
QStringList TabOrder(QWidget* first);

using CodecPairs = std::vector<std::pair<std::string, std::string>>;
CodecPairs CodecsOf(const Catalogue& model);
void SetCodecs(Catalogue& model, const CodecPairs& codecs);

// Every seam answered by the test: file dialogs wander off to another folder before they answer,
// as a real one may, and program starts are answered "not started" (the dialogs must not care).
class DialogSeams : public ::testing::Test, protected SeamRecorder {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string StartDir() const;

private:
    TestFolder startDir;
    TestFolder elsewhere;
    std::string folderBefore;
};
