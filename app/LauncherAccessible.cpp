#include "app/LauncherAccessible.h"

#include "app/Launcher.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace {

// The window: its role and its caption, which Qt would leave to a plain widget's defaults.
class WindowAccessible final : public QAccessibleWidget {
public:
    explicit WindowAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return widget()->windowTitle();
        return QAccessibleWidget::text(t);
    }
};

// The panel the controls stand on: lists only the controls on show. Hidden ones are still its
// children as widgets, but a screen reader would read them out as buttons that do nothing.
class PanelAccessible final : public QAccessibleWidget {
public:
    explicit PanelAccessible(QWidget* panel) : QAccessibleWidget(panel, QAccessible::Pane) {}

    int childCount() const override { return int(Shown().size()); }

    QAccessibleInterface* child(int index) const override
    {
        const QList<QWidget*> shown = Shown();
        if (index < 0 || index >= shown.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(shown[index]);
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child || !child->object() || !child->object()->isWidgetType())
            return -1;
        return int(Shown().indexOf(static_cast<QWidget*>(child->object())));
    }

private:
    // What the pointer passes through is decoration (the artwork, the focus ring): not read.
    QList<QWidget*> Shown() const
    {
        QList<QWidget*> shown;
        for (QObject* object : widget()->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            if (child && !child->isHidden() && !child->isWindow() &&
                !child->testAttribute(Qt::WA_TransparentForMouseEvents))
                shown.push_back(child);
        }
        return shown;
    }
};

QAccessibleInterface* LauncherInterfaces(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("TForm1"))
        return new WindowAccessible(widget);
    if (className == QLatin1String("QWidget") && widget->objectName() == QLatin1String("Panel1") &&
        qobject_cast<TForm1*>(widget->parentWidget()))
        return new PanelAccessible(widget);
    return nullptr;
}

}  // namespace

void InstallLauncherAccessibility()
{
    static const bool installed = (QAccessible::installFactory(LauncherInterfaces), true);
    Q_UNUSED(installed);
}
