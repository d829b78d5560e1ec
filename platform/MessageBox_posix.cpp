// Systems other than Windows: Qt's own message box.

#include "platform/MessageBox.h"

#include <QMessageBox>
#include <QScreen>

#include <memory>

namespace {

// A box whose owner is not on the screen yet (a message while the program starts) has nothing to
// be centred over: it stands at the centre of the screen. Placed when it is shown, once its size
// is known and before it appears.
class MessageBoxCentredOnScreen : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        if (const QScreen* shownOn = screen()) {
            QRect place(QPoint(0, 0), frameGeometry().size().expandedTo(size()));
            place.moveCenter(shownOn->availableGeometry().center());
            move(place.topLeft());
        }
    }
};

}  // namespace

MessageAnswer ShowSystemMessageBox(QWidget* owner, const QString& text, const QString& caption,
                                   MessageButtons buttons)
{
    const bool yesNo = buttons == MessageButtons::YesNo;
    const QMessageBox::StandardButtons shown =
        yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok;
    std::unique_ptr<QMessageBox> box;
    if (owner && owner->isVisible())
        box = std::make_unique<QMessageBox>(QMessageBox::NoIcon, caption, text, shown, owner);
    else
        box = std::make_unique<MessageBoxCentredOnScreen>(QMessageBox::NoIcon, caption, text, shown,
                                                          owner);
    // Catalogue text is shown as it stands, never as markup.
    box->setTextFormat(Qt::PlainText);
    box->setDefaultButton(yesNo ? QMessageBox::Yes : QMessageBox::Ok);
    const int pressed = box->exec();
    if (!yesNo)
        return MessageAnswer::Ok;
    return pressed == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
}
