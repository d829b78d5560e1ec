/*
 * Gives screen readers a tidier picture of the window, its panel and the description box than Qt
 * would by default. A factory, registered once, is asked when an interface is first needed for an
 * object, and answers with a wrapper for these three widgets or null. The wrappers keep no state
 * of their own: each answer is worked out from the live widget at the moment of the call. The
 * panel hands out its children through Qt's query, which comes back to the factory, so the
 * description gets its wrapper that way.
 */
#include "app/LauncherAccessible.h"

#include "app/Launcher.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QWidget>

#include <algorithm>

namespace {

// The window: its role and its caption, which Qt would leave to a plain widget's defaults.
class WindowAccessible final : public QAccessibleWidget {
public:
    explicit WindowAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}

    QString text(QAccessible::Text t) const override
    {
        // An accessible name set on the window wins over the caption.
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

    // Count, child and index all go through Shown(), so they number the same list. With A shown, B
    // hidden and C shown, the count is 2 and C is child 1; showing B moves C to 2.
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
        // An interface may have no object behind it, or one that is no widget; the cast below
        // needs both ruled out. A hidden control or a stranger is not found and also gives -1.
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
            // isHidden() rather than !isVisible(): controls still count while the window itself is
            // not on screen. Child widgets that are windows of their own, such as dialogs, do not
            // stand on the panel.
            if (child && !child->isHidden() && !child->isWindow() &&
                !child->testAttribute(Qt::WA_TransparentForMouseEvents))
                shown.push_back(child);
        }
        return shown;
    }
};

// The description: its text read as Qt reads any text box, but without the box's inner parts.
// Qt lists the scroll bars (switched off for good here) and their holders even while hidden, and
// a screen reader would offer them as scroll bars that scroll nothing.
class DescriptionAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit DescriptionAccessible(QPlainTextEdit* box)
        : QAccessibleWidget(box, QAccessible::EditableText)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast shifts the pointer to the second base class; a bare "this" would reach the
        // caller, through void*, as the wrong address.
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // These four must agree, or a reader could still reach the inner parts by index or by screen
    // point.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.multiLine = true;
        s.selectableText = true;
        s.readOnly = Box()->isReadOnly();
        s.editable = !s.readOnly;
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return Box()->toPlainText();
        return QAccessibleWidget::text(t);
    }

    // The document's positions count a line break as one character, as its plain text does.
    int characterCount() const override { return int(Box()->toPlainText().size()); }

    QString text(int startOffset, int endOffset) const override
    {
        const QString all = Box()->toPlainText();
        // The start is clamped first, then the end to no less than it, so a reversed range is
        // empty. With 10 characters, (-3, 4) reads the first four, and (8, 5) becomes (8, 8).
        startOffset = std::clamp(startOffset, 0, int(all.size()));
        endOffset = std::clamp(endOffset, startOffset, int(all.size()));
        return all.mid(startOffset, endOffset - startOffset);
    }

    int cursorPosition() const override { return Box()->textCursor().position(); }

    void setCursorPosition(int position) override
    {
        // textCursor() returns a copy, so the box changes only once it is handed back. The move
        // also drops a selection.
        QTextCursor cursor = Box()->textCursor();
        cursor.setPosition(Clamped(position));
        Box()->setTextCursor(cursor);
    }

    int selectionCount() const override { return Box()->textCursor().hasSelection() ? 1 : 0; }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        const QTextCursor cursor = Box()->textCursor();
        if (selectionIndex == 0 && cursor.hasSelection()) {
            *startOffset = cursor.selectionStart();
            *endOffset = cursor.selectionEnd();
        }
    }

    void addSelection(int startOffset, int endOffset) override
    {
        // The box holds a single selection, so adding one replaces it.
        setSelection(0, startOffset, endOffset);
    }

    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex != 0)
            return;
        QTextCursor cursor = Box()->textCursor();
        cursor.clearSelection();
        Box()->setTextCursor(cursor);
    }

    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex != 0)
            return;
        QTextCursor cursor = Box()->textCursor();
        // The first move sets the anchor, the second drags the caret away from it. (3, 8) and (8,
        // 3) select the same characters, with the caret at 8 and at 3.
        cursor.setPosition(Clamped(startOffset));
        cursor.setPosition(Clamped(endOffset), QTextCursor::KeepAnchor);
        Box()->setTextCursor(cursor);
    }

    QRect characterRect(int offset) const override
    {
        // A cursor of its own, so that measuring leaves the caret alone. The character reaches
        // from the caret's place before it to the place after it: 40 and 48 give a right edge of
        // 48. At a line's end the second place is on another line, and at the text's end the
        // cursor cannot move; both keep the bare caret's rectangle.
        QTextCursor cursor(Box()->document());
        cursor.setPosition(Clamped(offset));
        const QRect before = Box()->cursorRect(cursor);
        cursor.movePosition(QTextCursor::NextCharacter);
        const QRect after = Box()->cursorRect(cursor);
        QRect rect = before;
        if (after.top() == before.top())
            rect.setRight(std::max(before.right(), after.left()));
        return QRect(Box()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
    }

    int offsetAtPoint(const QPoint& point) const override
    {
        const QPoint local = Box()->viewport()->mapFromGlobal(point);
        if (!Box()->viewport()->rect().contains(local))
            return -1;
        return Box()->cursorForPosition(local).position();
    }

    void scrollToSubstring(int startIndex, int endIndex) override
    {
        // ensureCursorVisible() follows the box's own caret, so the caret has to move. The start
        // comes last, so it wins when the range is taller than the box.
        QTextCursor cursor(Box()->document());
        cursor.setPosition(Clamped(endIndex));
        Box()->setTextCursor(cursor);
        Box()->ensureCursorVisible();
        cursor.setPosition(Clamped(startIndex));
        Box()->setTextCursor(cursor);
        Box()->ensureCursorVisible();
    }

    // One look over the whole text: no runs of their own to tell.
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        Q_UNUSED(offset);
        *startOffset = 0;
        *endOffset = characterCount();
        return QString();
    }

private:
    QPlainTextEdit* Box() const { return static_cast<QPlainTextEdit*>(widget()); }
    // The count itself is allowed: it is the place after the last character. With 12 characters,
    // 13 becomes 12 and -1 becomes 0.
    int Clamped(int offset) const { return std::clamp(offset, 0, characterCount()); }
};

// Null passes the object on to Qt's own interfaces. Qt also asks with base class names, so
// "QWidget" comes up for many widgets; hence the checks of name and parent. Qt keeps the returned
// interface and deletes it.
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
    // The box stands on the panel, so the window is its grandparent.
    if (className == QLatin1String("QPlainTextEdit") &&
        widget->objectName() == QLatin1String("Memo1") && widget->parentWidget() &&
        qobject_cast<TForm1*>(widget->parentWidget()->parentWidget()))
        return new DescriptionAccessible(static_cast<QPlainTextEdit*>(widget));
    return nullptr;
}

}  // namespace

void InstallLauncherAccessibility()
{
    // The static's initialiser runs once, so repeated calls do not register the factory again. A
    // widget whose interface was made earlier keeps that one.
    static const bool installed = (QAccessible::installFactory(LauncherInterfaces), true);
    Q_UNUSED(installed);
}
