#pragma once
// The main window: the disc's menu in play mode, the author's tool in edit mode.

#include "catalogue/Catalogue.h"
#include "check/DiscCheck.h"
#include "platform/CoverCache.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QWidget>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class FocusRing;
class QCloseEvent;
class QDragEnterEvent;
class QDropEvent;
class QKeyEvent;
class QMouseEvent;
class QScreen;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TForm2;
class TForm3;
class TForm4;
struct ShellOpenResult;
namespace Ui {
class TForm1;
}

class TForm1 : public QWidget, public Catalogue {
    Q_OBJECT

public:
    static constexpr int MovieButtonCount = 10;
    static constexpr int CodecButtonCount = 7;
    static constexpr QSize DesignSize{627, 718};

    explicit TForm1(QWidget* owner = nullptr);
    ~TForm1() override;

    // Window state beside the catalogue members inherited from Catalogue.
    int Selected = -1;      // index of the movie whose preview is drawn; -1: none counts as drawn
    bool EditMode = false;  // the author's tool
    bool Modified = false;  // the catalogue differs from the one loaded or last saved
    // The disc's root folder: the current folder when the window was made. Covers and what Init
    // writes are found below it explicitly, and the dialogs get it for their file dialogs. The
    // catalogue is read and saved as "./pelmo.ini" and programs start in the current folder, which
    // stays the root: a program start makes it current first, and the file dialogs put back the
    // folder they found.
    std::string StartDir;
    std::array<QPushButton*, MovieButtonCount> MovieButtons{};  // Button1 .. Button10

    // The controls of the design, by their design names.
    QPushButton* Button(int n) const;  // Button1 .. Button17
    QPushButton* AddButton() const;
    QPushButton* DeleteButton() const;
    QPushButton* GenericButton() const;
    QPushButton* SaveButton() const;
    QPushButton* InitButton() const;
    QPushButton* ExitButton() const;
    QPushButton* ProblemsButton() const;
    QPushButton* MakeImageButton() const;
    QLabel* CheckLine() const;            // after Save: how many errors and warnings the disc has
    QLabel* CoverArea() const;            // Image1
    QLabel* StatusLine() const;           // Label1
    QLabel* AboutLink() const;            // Label2
    QPlainTextEdit* Description() const;  // Memo1

    // Puts the window in the middle of the screen's free area, made evenly smaller where the
    // design does not fit there (never larger than the design).
    void FitToScreen(QScreen* screen);
    // Shown the first time: fitted first, on the screen the viewer is looking at.
    void setVisible(bool visible) override;
    qreal Scale() const { return WindowScale; }  // of the design: 1, or less on a small screen
    QWidget* FocusMark() const;                  // the ring around the focused control

    void LoadCatalogue();
    void RefreshMenu(bool noFocus);
    void ShowPreview(int index, bool noFocus);
    void RunItem(int index);

    // Event handlers.
    void FormActivate();
    bool FormCloseQuery();  // true: the window may close
    void ButtonMouseMove(int index);
    void AddClick();
    void DeleteClick();
    void InitClick();
    void SaveClick();
    void GenericClick();
    void ProblemsClick();
    void MakeImageClick();
    void ExitClick();
    void Label2Click();
    void Label2MouseEnter();
    void Label2MouseLeave();

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void FormCreate();
    void FormDestroy();
    void ConnectHandlers();
    void ActivateOnce();
    void EditEntry(CEntry& entry);
    void AddDroppedVideos(const QStringList& files);
    void NoteChanges();
    void WriteSavedPage();
    void ShowNotStarted(const QString& tried, const ShellOpenResult& result);
    void ShowStatus(const QString& text);
    void ShowCover(const QImage& drawn);  // null: black
    void ShowFolderHint();
    DiscCheck CheckFolder();  // the disc check of the folder, told in the check line
    void PlaceCheckLine();
    void ShowTitle(QPushButton* button, const std::string& title);
    void ApplyScale(qreal scale);
    void RedrawPreview();
    qreal CoverPixelRatio() const;

    std::unique_ptr<Ui::TForm1> ui;
    CatalogueValues Saved;  // the catalogue as loaded or last saved
    // The dialogs, made on their first showing as the window's children: they go with it.
    TForm2* Editor = nullptr;
    TForm3* Settings = nullptr;
    TForm4* About = nullptr;
    CoverCache Covers;  // covers drawn lately
    bool Activated = false;
    bool ShownBefore = false;
    bool CatalogueMissing = false;  // the folder had no pelmo.ini when it was loaded or saved
    qreal WindowScale = 1;
    std::vector<std::pair<QWidget*, QRect>> DesignGeometry;  // the panel's controls, as designed
    QFont DesignedFont;
    QSize CoverPixels;  // the device pixels the cover on show was drawn for
    FocusRing* Ring = nullptr;
};

// Sets EditMode: the program was started with the single argument "edit", exactly.
void CheckEditMode(TForm1& form, int argumentCount, const char* const* arguments);

extern TForm1* Form1;
