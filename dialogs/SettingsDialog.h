#pragma once
// The general settings dialog: the player program, its parameter template and the codec list.

#include "dialogs/ModalForm.h"
#include "platform/FileDialog.h"

#include <QPointer>

#include <array>
#include <memory>
#include <string>

struct Catalogue;
class QLineEdit;
class QPushButton;
class QWidget;
namespace Ui {
class TForm3;
}

class TForm3 : public ModalForm {
    Q_OBJECT
public:
    static constexpr unsigned CodecRows = 7;

    // startDir: the disc's root folder, where the file dialogs start.
    TForm3(std::string startDir, QWidget* owner);
    ~TForm3() override;

    // Shows mainForm's settings and codecs; "Ok" writes them back into mainForm.
    void FillFromSettings(Catalogue& mainForm);

    // The name edit and the executable edit of a codec row; nullptr above the last row.
    QLineEdit* CodecNameEdit(unsigned row) const;
    QLineEdit* CodecExeEdit(unsigned row) const;

    // Picks the installer of a row; only its file name goes into the row's executable edit.
    void BrowseCodec(unsigned row);

    void Button2Click();  // "Ok"
    void Button1Click();  // "Cancel"
    // "Viewer's own player": no player named; each movie opens with the viewer's own.
    void CheckBox1Click(bool viewersOwn);

private:
    // The codec a row showed when the dialog was filled: its bytes are kept when the row's
    // texts come back unchanged, also after "Ok" has rebuilt the codec list.
    struct ShownCodec {
        std::string Name;
        std::string Executable;
    };

    std::unique_ptr<Ui::TForm3> ui;
    const std::string StartDir;
    Catalogue* MainForm = nullptr;
    OpenFileDialogState OpenDialog1;
    std::array<QLineEdit*, CodecRows> NameEdits{};
    std::array<QLineEdit*, CodecRows> ExeEdits{};
    std::array<QPushButton*, CodecRows> BrowseButtons{};
    std::array<ShownCodec, CodecRows> ShownCodecs;
};

// The main window's own (Form1's), once it has made it; null again when it goes.
extern QPointer<TForm3> Form3;
