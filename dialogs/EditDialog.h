#pragma once
// The media title editor: one movie's title, cover picture, video and description.

#include "dialogs/ModalForm.h"
#include "platform/FileDialog.h"

#include <QPointer>
#include <QString>

#include <memory>
#include <string>

struct CEntry;
class QLineEdit;
class QDragEnterEvent;
class QDropEvent;
class QShowEvent;
class QWidget;
namespace Ui {
class TForm2;
}

class TForm2 : public ModalForm {
    Q_OBJECT
public:
    // startDir: the disc's root folder, where the file dialogs start.
    TForm2(std::string startDir, QWidget* owner);
    ~TForm2() override;

    // Shows the entry's four fields; "Ok" writes them back into this same entry.
    void FillFromEntry(CEntry& entry);

    void Button1Click();  // "Ok"
    void Button2Click();  // "Cancel"
    void Button3Click();  // pick the cover picture
    void Button4Click();  // pick the video

protected:
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The picker opens in the disc's folder discFolder the first time.
    void PickFileName(QLineEdit* receiver, const QString& title, const QString& filter,
                      OpenFileDialogState& dialog, const char* discFolder);
    void BringIn(QLineEdit* receiver, const char* discFolder, const QString& path);
    std::string DescriptionBytes() const;

    std::unique_ptr<Ui::TForm2> ui;
    const std::string StartDir;
    CEntry* EditedEntry = nullptr;
    OpenFileDialogState OpenDialog1;  // the cover picture
    OpenFileDialogState OpenDialog2;  // the video
    QString ShownDescription;         // the memo's text as FillFromEntry left it
};

// The main window's own (Form1's), once it has made it; null again when it goes.
extern QPointer<TForm2> Form2;
