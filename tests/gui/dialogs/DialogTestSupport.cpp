/*
 * Drives real Qt dialogs from inside their modal loop and checks what they show. ClosedWhileActing
 * carries the rest: it queues the test's actions, runs exec() and reports whether the dialog
 * closed itself; ExpectCentredFirstThenWhereLeft uses it for two showings of one dialog. The
 * DialogSeams fixture makes a start folder current before each test and restores the former one
 * afterwards. StartDir and CanonicalCurrentFolder both resolve symbolic links, so their results
 * can be compared as strings.
 */
#include "tests/gui/dialogs/DialogTestSupport.h"

#include "system/CurrentDir.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>

bool ClosedWhileActing(QDialog& dialog, const std::function<void()>& act)
{
    bool closed = true;
    // Queued before exec(), which blocks, and run by the dialog's own event loop. Capturing the
    // locals by reference works because exec() does not return before the dialog is closed.
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        act();
        if (dialog.isVisible()) {
            closed = false;
            dialog.reject();
        }
    });
    dialog.exec();
    return closed;
}

void TypeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        // ASCII maps straight to a key; a letter such as U+00E9 is not below 0x80 and takes the
        // other branch.
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, c.toLatin1());
        } else {
            // A key the keyboard map does not name, carrying the letter it types.
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
        }
    }
}

QColor ShownBackground(QWidget* edit)
{
    const QImage image = edit->grab().toImage();
    // Five pixels in from the right at half height, clear of the border: for an edit of 285 by 21
    // that is pixel (280, 10).
    return image.pixelColor(image.width() - 5, image.height() / 2);
}

void ExpectDesign(QWidget& form, const std::vector<DesignedControl>& controls)
{
    // The form as a person sees it: shown (labels are fitted to their texts on the first showing).
    if (!form.isVisible())
        form.show();
    for (const DesignedControl& control : controls) {
        SCOPED_TRACE(control.name.toStdString());
        QWidget* widget = form.findChild<QWidget*>(control.name);
        // A missing control ends ExpectDesign here, leaving the later controls unchecked, but the
        // calling test goes on.
        ASSERT_NE(widget, nullptr);
        EXPECT_TRUE(form.rect().contains(widget->geometry()));
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            EXPECT_EQ(label->text(), control.text);
            EXPECT_EQ(label->pos(), control.place.topLeft());
            EXPECT_EQ(label->height(), control.place.height());
            EXPECT_GE(label->width(), control.place.width());
            // contentsRect() leaves out frame and margins, so this is the room the text itself
            // has.
            EXPECT_GE(label->contentsRect().width(),
                      label->fontMetrics().horizontalAdvance(control.text));
            // Labels are compared with the form's direct children that are not labels. A label at
            // x 8 beside an edit at x 80 can grow to a width of 72 before the two intersect.
            for (QWidget* other : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (other != label && !qobject_cast<QLabel*>(other)) {
                    EXPECT_FALSE(label->geometry().intersects(other->geometry()))
                        << "covered by " << other->objectName().toStdString();
                }
            }
            continue;
        }
        EXPECT_EQ(widget->geometry(), control.place);
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            EXPECT_EQ(button->text(), control.text);
            EXPECT_FALSE(button->isDefault());
            EXPECT_FALSE(button->autoDefault());
        }
    }
}

QStringList TabOrder(QWidget* first)
{
    QStringList order;
    QWidget* widget = first;
    // Qt's focus chain is a ring, so the walk ends on coming back to first, which is itself listed
    // if Tab can reach it.
    do {
        if (widget->focusPolicy() & Qt::TabFocus)
            order << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != first);
    return order;
}

std::string CanonicalCurrentFolder()
{
    return QDir(QString::fromStdString(CurrentFolder())).canonicalPath().toStdString();
}

CodecPairs CodecsOf(const Catalogue& model)
{
    CodecPairs pairs;
    for (const auto& codec : model.Codecs)
        pairs.emplace_back(codec->Name, codec->Executable);
    return pairs;
}

void SetCodecs(Catalogue& model, const CodecPairs& codecs)
{
    // Cleared first, so the given pairs replace the model's codecs and are not added to them.
    ClearList(model.Codecs);
    for (const auto& [name, executable] : codecs) {
        Codec& codec = AppendCodec(model.Codecs);
        codec.Name = name;
        codec.Executable = executable;
    }
}

void DialogSeams::SetUp()
{
    // Must be read before MakeCurrent below, or TearDown would return to the test's own folder.
    folderBefore = CurrentFolder();
    beforeAnswer = [this] { MakeCurrent(elsewhere.Path()); };
    shellResult = ShellOpenResult::NotStarted("Refused");
    // The disc folder is current, as the main window keeps it; the file dialogs wander off, so
    // only the file-dialog seam's own doing brings it back.
    MakeCurrent(startDir.Path());
}

// googletest calls this before the fixture's members are destroyed, so the process has left
// startDir by the time that object goes.
void DialogSeams::TearDown() { MakeCurrent(folderBefore); }

std::string DialogSeams::StartDir() const
{
    return QDir(QString::fromStdString(startDir.Path())).canonicalPath().toStdString();
}

void ExpectCentredFirstThenWhereLeft(QDialog& dialog, const QString& closeButton)
{
    const QRect area = dialog.screen()->availableGeometry();
    EXPECT_TRUE(ClosedWhileActing(dialog, [&] {
        const QPoint offCentre = dialog.geometry().center() - area.center();
        // The sum of both distances counts: 12 across and 8 down still pass, 15 and 8 do not.
        EXPECT_LE(offCentre.manhattanLength(), 20) << offCentre.x() << "," << offCentre.y();
        // Moved only after the centre was checked; the second showing must find the dialog at this
        // very point.
        dialog.move(30, 40);
        QTest::mouseClick(dialog.findChild<QPushButton*>(closeButton), Qt::LeftButton);
    }));
    EXPECT_TRUE(ClosedWhileActing(dialog, [&] {
        EXPECT_EQ(dialog.pos(), QPoint(30, 40));
        QTest::mouseClick(dialog.findChild<QPushButton*>(closeButton), Qt::LeftButton);
    }));
}

QString MadePicked(const TestFolder& outside, const QString& path)
{
    if (path.endsWith(u'\\') || path.endsWith(u'/'))
        return path;
    // "film1.jpg" gets a slash put before it, "/a/b\c.jpg" already has one. "C:\covers\film1.jpg"
    // becomes a single file of that whole name directly in the outside folder.
    const QString made =
        QString::fromStdString(outside.Path()) + (path.startsWith(u'/') ? "" : "/") + path;
    WriteBytes(QFile::encodeName(made).toStdString(), "picked");
    return made;
}
