#pragma once
// The about box: the program's name and version, two credit lines and a link to the program's
// documentation.

#include "dialogs/ModalForm.h"

#include <QPointer>

#include <memory>

class QKeyEvent;
class QWidget;
namespace Ui {
class TForm4;
}

class TForm4 : public ModalForm {
    Q_OBJECT
public:
    explicit TForm4(QWidget* owner);
    ~TForm4() override;

    void Label2Click();       // opens the program's documentation
    void Label2MouseEnter();  // the link lights up under the pointer
    void Label2MouseLeave();

protected:
    // Escape closes the box: it has no button, and it must be closable without a mouse.
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::unique_ptr<Ui::TForm4> ui;
};

// The main window's own (Form1's), once it has made it; null again when it goes.
extern QPointer<TForm4> Form4;
