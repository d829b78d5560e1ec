#include "dialogs/AboutBox.h"

#include "look/DesignColours.h"
#include "look/LinkLabel.h"
#include "platform/ShellOpen.h"
#include "ui_AboutBox.h"

#include <QKeyEvent>

#ifndef LAUNCHER_HOME_PAGE_ORIGIN
#error "the build names the home page's scheme and host in LAUNCHER_HOME_PAGE_ORIGIN"
#endif

QPointer<TForm4> Form4;

namespace {

constexpr char HomePageAddress[] = LAUNCHER_HOME_PAGE_ORIGIN "/php/index.php?site=proj3";

// Where the box stood when it was designed; it is not centred.
constexpr QPoint DesignPlace(440, 416);

}  // namespace

TForm4::TForm4(QWidget* owner) : ModalForm(owner), ui(std::make_unique<Ui::TForm4>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    QFont titleFont = ui->Label1->font();
    titleFont.setPixelSize(16);
    ui->Label1->setFont(titleFont);
    UseFormLook();

    SetTextColour(ui->Label2, clBlue);
    new LinkLabelEvents(
        ui->Label2, [this] { Label2MouseEnter(); }, [this] { Label2MouseLeave(); },
        [this] { Label2Click(); });
    move(DesignPlace);
}

TForm4::~TForm4() = default;

void TForm4::Label2Click()
{
    // A browser that is missing or fails is not the about box's business: nothing is reported.
    ShellOpen(HomePageAddress);
}

void TForm4::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        reject();
        return;
    }
    ModalForm::keyPressEvent(event);
}

void TForm4::Label2MouseEnter() { SetTextColour(ui->Label2, clSkyBlue); }

void TForm4::Label2MouseLeave() { SetTextColour(ui->Label2, clBlue); }
