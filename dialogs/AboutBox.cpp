#include "dialogs/AboutBox.h"

#include "look/DesignColours.h"
#include "look/LinkLabel.h"
#include "platform/ShellOpen.h"
#include "ui_AboutBox.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QUrl>

#if !defined(LAUNCHER_HOME_PAGE_ORIGIN) || !defined(LAUNCHER_PACKAGE_NAME) || \
    !defined(LAUNCHER_SOURCE_README)
#error "the build names the home page, the package and the sources' README (empty: none)"
#endif

QPointer<TForm4> Form4;

namespace {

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

std::string DocumentationAddress()
{
    // The README a package installs (share/doc/PACKAGE beside the program's bin folder, wherever
    // it is installed), else the one of the sources this program was built from, else, for a
    // program that came on a disc, the home page.
    const QString installed = QCoreApplication::applicationDirPath() +
                              QStringLiteral("/../share/doc/" LAUNCHER_PACKAGE_NAME "/README.md");
    for (const QString& path : {installed, QStringLiteral(LAUNCHER_SOURCE_README)}) {
        const QFileInfo file(path);
        if (!path.isEmpty() && file.isFile())
            return QUrl::fromLocalFile(file.canonicalFilePath()).toEncoded().toStdString();
    }
    return LAUNCHER_HOME_PAGE_ORIGIN "/";
}

void TForm4::Label2Click()
{
    // A browser that is missing or fails is not the about box's business: nothing is reported.
    ShellOpen(DocumentationAddress());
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
