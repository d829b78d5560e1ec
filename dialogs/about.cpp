#include "about.h"

#include "ShellOpen.h"
#include "ui_about.h"

#include <QEvent>
#include <QMouseEvent>

#ifndef LAUNCHER_HOME_PAGE_ORIGIN
#error "the build names the home page's scheme and host in LAUNCHER_HOME_PAGE_ORIGIN"
#endif

TForm4* Form4 = nullptr;

namespace {

constexpr char HomePageAddress[] = LAUNCHER_HOME_PAGE_ORIGIN "/php/index.php?site=proj3";

const QColor Blue(0, 0, 255);
const QColor SkyBlue(166, 202, 240);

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

    SetLinkColour(Blue);
    ui->Label2->installEventFilter(this);
    move(DesignPlace);
}

TForm4::~TForm4() = default;

void TForm4::Label2Click()
{
    // A browser that is missing or fails is not the about box's business: nothing is reported.
    ShellOpen(HomePageAddress, "");
}

void TForm4::Label2MouseEnter()
{
    SetLinkColour(SkyBlue);
}

void TForm4::Label2MouseLeave()
{
    SetLinkColour(Blue);
}

void TForm4::SetLinkColour(const QColor& colour)
{
    QPalette palette = ui->Label2->palette();
    palette.setColor(QPalette::WindowText, colour);
    ui->Label2->setPalette(palette);
}

bool TForm4::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->Label2) {
        switch (event->type()) {
        case QEvent::Enter:
            Label2MouseEnter();
            break;
        case QEvent::Leave:
            Label2MouseLeave();
            break;
        case QEvent::MouseButtonRelease: {
            // A click is a left press and release on the link; the label gets the release of
            // its own press only.
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton && ui->Label2->rect().contains(mouse->position().toPoint()))
                Label2Click();
            break;
        }
        default:
            break;
        }
    }
    return ModalForm::eventFilter(watched, event);
}
