// The main window on the viewers' screens (tests/gui/screens.json: the usual sizes at 100 to
// 200 %, each given as Qt sees it, in device-independent pixels with its device pixel ratio), by
// keyboard, and as a screen reader reads it.

#include "app/StoredPicture.h"
#include "app/WindowFit.h"
#include "dialogs/EditDialog.h"
#include "dialogs/SettingsDialog.h"
#include "platform/DesignFont.h"
#include "platform/DrawnCover.h"
#include "tests/gui/GuiTestSupport.h"

#include <QAccessible>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <cmath>
#include <functional>
#include <string>
#include <utility>

namespace {

// The screen of 1366 by 768 pixels at 100 %, which holds the design at its own size.
QScreen* DesignScreen()
{
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->name() == "1366x768@1")
            return screen;
    ADD_FAILURE() << "tests/gui/screens.json is not in use";
    return QGuiApplication::primaryScreen();
}

TEST(FitWindow, TheDesignStaysWholeAndCentredInTheFreeArea)
{
    const QSize design(627, 718);
    struct Case {
        QRect free;
        qreal scale;
        QRect geometry;
    };
    // clang-format off
    // The free area (a panel taken off), the scale of the design, where the window goes.
    const Case cases[] = {
        {{0, 0, 1366, 768}, 1, {369, 25, 627, 718}},                  // holds it: nothing changes
        {{0, 0, 1366, 720}, 1, {369, 1, 627, 718}},                   // 48-pixel panel, still holds it
        {{0, 0, 1024, 600}, 600.0 / 718, {250, 0, 523, 600}},         // a netbook
        {{0, 0, 1280, 672}, 672.0 / 718, {346, 0, 586, 672}},         // 1920 by 1080 at 150 % and a panel
        {{0, 32, 960, 508}, 508.0 / 718, {258, 32, 443, 508}},        // 1920 by 1080 at 200 %, panel at the top
        {{1920, 0, 1920, 1032}, 1, {2566, 157, 627, 718}},            // a second screen
        {{0, 0, 500, 900}, 500.0 / 627, {0, 164, 500, 572}},            // narrow: the width decides
    };
    // clang-format on
    for (const Case& c : cases) {
        const WindowFit fit = FitWindow(design, c.free);
        EXPECT_NEAR(fit.scale, c.scale, 1e-9) << c.free.width() << "x" << c.free.height();
        EXPECT_EQ(fit.geometry.size(), c.geometry.size()) << c.free.width();
        EXPECT_NEAR(fit.geometry.x(), c.geometry.x(), 1) << c.free.width();
        EXPECT_NEAR(fit.geometry.y(), c.geometry.y(), 1) << c.free.width();
        EXPECT_TRUE(c.free.contains(fit.geometry)) << c.free.width();
    }
}

TEST(FitWindow, ScaledControlsKeepTheirGaps)
{
    // Two buttons three pixels apart stay apart and never overlap at any scale.
    const QRect upper(404, 64, 173, 37), lower(404, 104, 173, 37);
    for (const qreal scale : {0.5, 0.7071, 0.8357, 0.9583, 1.0}) {
        const QRect a = ScaledRect(upper, scale), b = ScaledRect(lower, scale);
        EXPECT_FALSE(a.intersects(b)) << scale;
        EXPECT_GE(b.top() - a.bottom() - 1, 1) << scale;
        EXPECT_NEAR(a.width(), 173 * scale, 1) << scale;
    }
}

class Window : public LauncherTest {
protected:
    // Shows the window and puts it on the screen as it puts itself on the pointer's screen (the
    // offscreen platform's pointer stays on the screen of the last window shown).
    TForm1& ShowOn(QScreen* screen, const std::string& catalogue)
    {
        TForm1& form = Start(catalogue);
        ShowWindow();
        form.FitToScreen(screen);
        QCoreApplication::processEvents();
        return form;
    }

    // The window as it looks, in device pixels.
    static QImage Look(TForm1& form)
    {
        form.repaint();
        return form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    void WriteCovers()
    {
        WriteTwoColourCover(disc() + "/images/cover1.jpg", 1600, 2400, QColor(200, 40, 40),
                            QColor(40, 60, 200));
        WriteTwoColourCover(disc() + "/images/cover2.jpg", 1600, 2400, QColor(30, 160, 60),
                            QColor(220, 200, 40));
    }
};

// The mean difference of two pictures of the same size, per channel, from 0 to 255.
double MeanDifference(const QImage& a, const QImage& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            sum += std::abs(qRed(p[x]) - qRed(q[x])) + std::abs(qGreen(p[x]) - qGreen(q[x])) +
                   std::abs(qBlue(p[x]) - qBlue(q[x]));
    }
    return sum / (3.0 * a.width() * a.height());
}

TEST_F(Window, OnEveryScreenWholeInTheFreeAreaAndTheDesignIntact)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_GE(screens.size(), 17) << "tests/gui/screens.json is not in use";
    WriteCovers();
    const std::string catalogue = CatalogueText({"Summer", "Winter"}, {"DivX"});

    // The design at its own size: the first screen is 1366 by 768 at 100 %.
    QImage design;
    {
        TForm1& form = ShowOn(DesignScreen(), catalogue);
        ASSERT_EQ(form.Scale(), 1);
        ASSERT_EQ(form.size(), TForm1::DesignSize);
        EXPECT_EQ(form.pos(), QPoint(369, 25));
        design = Look(form);
        form.close();
        forms.reset();
    }

    for (QScreen* screen : screens) {
        SCOPED_TRACE(screen->name().toStdString());
        TForm1& form = ShowOn(screen, catalogue);
        const QRect free = screen->availableGeometry();
        EXPECT_EQ(form.screen(), screen);
        EXPECT_TRUE(free.contains(form.frameGeometry()))
            << "window at " << form.x() << "," << form.y() << " " << form.width() << "x"
            << form.height();
        // At a fractional scale a pixel of the free area is kept for the rounding of device
        // pixels.
        const qreal slack =
            screen->devicePixelRatio() == std::round(screen->devicePixelRatio()) ? 0 : 1;
        const qreal expected =
            std::min({1.0, (free.width() - slack) / 627.0, (free.height() - slack) / 718.0});
        EXPECT_NEAR(form.Scale(), expected, 1e-9);
        // Centred in the free area.
        EXPECT_NEAR(form.geometry().center().x(), free.center().x(), 1);
        EXPECT_NEAR(form.geometry().center().y(), free.center().y(), 1);

        // The cover is decoded for the device pixels it covers.
        const qreal ratio = form.devicePixelRatioF();
        EXPECT_EQ(ratio, screen->devicePixelRatio());
        const QPixmap cover = form.CoverArea()->pixmap();
        EXPECT_EQ(cover.size(), (QSizeF(form.CoverArea()->size()) * ratio).toSize());
        EXPECT_EQ(cover.devicePixelRatio(), ratio);

        // The whole design, evenly smaller or denser: compared with the design at 100 % brought
        // to the same pixels.
        const QImage shown = Look(form);
        const QImage expectedLook =
            design.scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        EXPECT_LT(MeanDifference(shown, expectedLook), 6.0);

        form.close();
        forms.reset();
    }
}

QScreen* NamedScreen(const QString& name)
{
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->name() == name)
            return screen;
    ADD_FAILURE() << "no screen " << name.toStdString();
    return QGuiApplication::primaryScreen();
}

// At 200 % on a screen that holds the design, the artwork is the one drawn at twice the size,
// pixel for pixel, and the cover is decoded for twice the pixels: nothing is blown up.
TEST_F(Window, AtTwiceTheDensityEveryPictureIsDrawnForTheDevicePixels)
{
    WriteCovers();
    TForm1& form = ShowOn(NamedScreen("3840x2160@2"), CatalogueText({"Summer"}));
    ASSERT_EQ(form.Scale(), 1);
    ASSERT_EQ(form.devicePixelRatioF(), 2);
    const QImage shown = Look(form);
    ASSERT_EQ(shown.size(), TForm1::DesignSize * 2);

    const QImage header = LoadStoredPicture(":/header@2x.pixels");
    ASSERT_EQ(header.size(), QSize(1060, 106));
    // Image2 stands at 48, 4 and shows 529 by 53 of the 530 by 53 picture.
    EXPECT_EQ(shown.copy(96, 8, 1058, 106), header.copy(0, 0, 1058, 106));
    const QImage background = LoadStoredPicture(":/background@2x.pixels");
    EXPECT_EQ(shown.copy(0, 0, 80, 1434), background.copy(0, 0, 80, 1434)) << "the film strip";

    // The cover on show is the cover decoded for 698 by 994 pixels.
    const QImage cover = form.CoverArea()->pixmap().toImage();
    EXPECT_EQ(cover.size(), QSize(698, 994));
    CoverCache fresh;
    const QImage decoded =
        DrawnCover(fresh, (disc() + "/images/cover1.jpg").toStdString(), QSize(349, 497), 2);
    EXPECT_EQ(cover.convertToFormat(QImage::Format_RGB32), decoded);
}

TEST_F(Window, TheKeyboardFocusShowsItsMovieAndIsClearlyMarked)
{
    WriteCovers();
    TForm1& form = ShowOn(DesignScreen(), CatalogueText({"Summer", "Winter", "Spring"}));
    ASSERT_EQ(QApplication::focusWidget(), form.Button(1));
    EXPECT_TRUE(form.FocusMark()->isVisible());
    EXPECT_TRUE(form.FocusMark()->geometry().contains(form.Button(1)->geometry()));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), form.Button(2));
    EXPECT_EQ(form.Selected, 1);
    EXPECT_EQ(form.Description()->toPlainText(), "About film 2\nsecond line");
    EXPECT_TRUE(ColourNear(CoverPixel(10, 10), QColor(30, 160, 60)));
    EXPECT_TRUE(form.FocusMark()->geometry().contains(form.Button(2)->geometry()));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    ASSERT_EQ(QApplication::focusWidget(), form.Button(3));
    EXPECT_EQ(form.Selected, 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(form.Selected, 1);

    // The pointer then wins, and the keyboard after it again.
    form.ButtonMouseMove(0);
    EXPECT_EQ(form.Selected, 0);
    EXPECT_EQ(QApplication::focusWidget(), form.Button(1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(form.Selected, 1);
}

TEST_F(Window, EscapeLeavesThePlayersMenuButNotTheAuthorsWindow)
{
    TForm1& play = ShowOn(DesignScreen(), CatalogueText({"One"}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(play.isVisible());
    forms.reset();

    TForm1& edit = Start(CatalogueText({"One"}), true);
    ShowWindow();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(edit.isVisible());
}

TEST_F(Window, ALongTitleShowsItsBeginningAndAnEllipsisAndWholeAsTipAndName)
{
    const std::string title = "The Holiday Film of Our Whole Family at the Seaside in Summer";
    TForm1& form = Start(CatalogueText({title, "Short & sweet"}));
    const QString shown = form.Button(1)->text();
    EXPECT_TRUE(shown.startsWith("The Holiday")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_LE(form.Button(1)->fontMetrics().horizontalAdvance(shown),
              MovieTitleRoom(form.Button(1)->width()));
    EXPECT_EQ(form.Button(1)->toolTip().toStdString(), title);
    EXPECT_EQ(form.Button(1)->accessibleName().toStdString(), title);
    // A title that fits has no tip.
    EXPECT_EQ(form.Button(2)->text(), "Short && sweet");
    EXPECT_TRUE(form.Button(2)->toolTip().isEmpty());
    EXPECT_EQ(form.Button(2)->accessibleName(), "Short & sweet");
}

TEST_F(Window, RightToLeftTitlesAndDescriptionsAreLaidOutFromTheRight)
{
    // Hebrew "summer" and "a film about the summer", in UTF-8, beside a Latin title.
    std::string catalogue = CatalogueText({"\xd7\xa7\xd7\x99\xd7\xa5", "Winter"});
    catalogue.replace(catalogue.find("About film 1\\nsecond line"), 25,
                      "\xd7\xa1\xd7\xa8\xd7\x98 \xd7\xa2\xd7\x9c \xd7\x94\xd7\xa7\xd7\x99\xd7\xa5");
    TForm1& form = ShowOn(DesignScreen(), catalogue);
    EXPECT_EQ(form.Button(1)->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(form.Button(2)->layoutDirection(), Qt::LeftToRight);
    // The description's line ends at the right edge of the description area.
    QPlainTextEdit* memo = form.Description();
    const QTextBlock block = memo->document()->firstBlock();
    const QRectF line = block.layout()->lineAt(0).naturalTextRect();
    EXPECT_GT(line.left(), memo->width() / 2.0)
        << "line from " << line.left() << " to " << line.right();
}

TEST_F(Window, AScreenReaderReadsTheWindowItsMoviesAndTheCover)
{
    WriteCovers();  // so the status line has nothing to say
    TForm1& form = ShowOn(DesignScreen(), CatalogueText({"Summer", "Winter"}, {"DivX"}));
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&form);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), "Tamble's DVD Video Launcher");

    // The window holds the panel the controls stand on, which lists only those on show.
    ASSERT_EQ(window->childCount(), 1);
    QAccessibleInterface* panel = window->child(0);
    QStringList names;
    for (int i = 0; i < panel->childCount(); ++i) {
        QAccessibleInterface* child = panel->child(i);
        ASSERT_TRUE(child);
        EXPECT_EQ(panel->indexOfChild(child), i);
        EXPECT_EQ(child->parent()->object(), panel->object());
        auto* widget = qobject_cast<QWidget*>(child->object());
        ASSERT_TRUE(widget);
        EXPECT_FALSE(widget->isHidden()) << widget->objectName().toStdString();
        names << widget->objectName();
        // Each says something: a control or text without a name is read out as nothing.
        EXPECT_FALSE(child->text(QAccessible::Name).isEmpty() &&
                     child->text(QAccessible::Value).isEmpty())
            << widget->objectName().toStdString();
    }
    for (const char* hidden :
         {"Button3", "Button10", "Button12", "Button17", "Add", "Init", "Label1"})
        EXPECT_FALSE(names.contains(hidden)) << hidden;
    for (const char* shown : {"Button1", "Button2", "Button11", "Exit", "Image1", "Memo1"})
        EXPECT_TRUE(names.contains(shown)) << shown;
    EXPECT_FALSE(names.contains("Image3")) << "the background is decoration";

    // Nothing below the panel is hidden either: the description's switched-off scroll bars and
    // their holders are no part of what a screen reader walks.
    std::function<void(QAccessibleInterface*, const std::string&)> walk =
        [&](QAccessibleInterface* node, const std::string& path) {
            for (int i = 0; i < node->childCount(); ++i) {
                QAccessibleInterface* child = node->child(i);
                ASSERT_TRUE(child) << path << " child " << i;
                const std::string here = path + "/" + child->object()->objectName().toStdString() +
                                         ":" + child->object()->metaObject()->className();
                EXPECT_FALSE(child->state().invisible) << here;
                EXPECT_NE(child->role(), QAccessible::ScrollBar) << here;
                if (child->object()->isWidgetType()) {
                    EXPECT_TRUE(static_cast<QWidget*>(child->object())->isVisibleTo(&form)) << here;
                }
                walk(child, here);
            }
        };
    walk(window, "TForm1");

    // The description still reads as text: what it shows, where the reader's cursor stands.
    QAccessibleInterface* memo = QAccessible::queryAccessibleInterface(form.Description());
    EXPECT_EQ(memo->role(), QAccessible::EditableText);
    EXPECT_EQ(memo->text(QAccessible::Name), "Description");
    EXPECT_TRUE(memo->state().readOnly);
    QAccessibleTextInterface* text = memo->textInterface();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(0, text->characterCount()), "About film 1\nsecond line");
    EXPECT_EQ(memo->text(QAccessible::Value), "About film 1\nsecond line");
    int start = -1;
    int end = -1;
    EXPECT_EQ(text->textAtOffset(2, QAccessible::LineBoundary, &start, &end), "About film 1\n");
    text->setSelection(0, 6, 10);
    EXPECT_EQ(form.Description()->textCursor().selectedText(), "film");
    text->selection(0, &start, &end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(6, 10));
    const QRect character = text->characterRect(6);
    EXPECT_TRUE(
        form.Description()->rect().contains(form.Description()->mapFromGlobal(character.center())));
    EXPECT_EQ(text->offsetAtPoint(character.center()), 6);

    QAccessibleInterface* first = QAccessible::queryAccessibleInterface(form.Button(1));
    EXPECT_EQ(first->text(QAccessible::Name), "Summer");
    EXPECT_EQ(first->text(QAccessible::Description), "About film 1\r\nsecond line");
    QAccessibleInterface* cover = QAccessible::queryAccessibleInterface(form.CoverArea());
    EXPECT_EQ(cover->text(QAccessible::Name), "Cover of Summer");
    form.ButtonMouseMove(1);
    EXPECT_EQ(cover->text(QAccessible::Name), "Cover of Winter");
}

TEST_F(Window, TheDialogsFieldsAreNamedByTheirCaptions)
{
    TForm2 editor(disc().toStdString(), nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(editor.findChild<QLineEdit*>("Edit1"))
                  ->text(QAccessible::Name),
              "Movie Title :");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(editor.findChild<QPlainTextEdit*>("Memo1"))
                  ->text(QAccessible::Name),
              "Description :");
    TForm3 settings(disc().toStdString(), nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(settings.findChild<QLineEdit*>("Edit1"))
                  ->text(QAccessible::Name),
              "Player Executable* :");
}

}  // namespace
