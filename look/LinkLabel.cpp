/*
 * Turns a plain QLabel into a link by filtering its events and passing them to three callbacks.
 * All three must be set, since they are called unchecked.
 */
#include "look/LinkLabel.h"

#include <QLabel>
#include <QMouseEvent>

// The label becomes the QObject parent, so the filter is deleted together with it.
LinkLabelEvents::LinkLabelEvents(QLabel* label, Handler onEnter, Handler onLeave, Handler onClick)
    : QObject(label),
      label(label),
      onEnter(std::move(onEnter)),
      onLeave(std::move(onLeave)),
      onClick(std::move(onClick))
{
    label->installEventFilter(this);
}

bool LinkLabelEvents::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != label)
        return false;
    switch (event->type()) {
        case QEvent::Enter:
            onEnter();
            break;
        case QEvent::Leave:
            onLeave();
            break;
        case QEvent::MouseButtonRelease: {
            // The label gets the release of its own press only; over the label it is a click.
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // A press dragged off the label and released outside its rectangle is no click.
            if (mouse->button() == Qt::LeftButton &&
                label->rect().contains(mouse->position().toPoint()))
                onClick();
            break;
        }
        default:
            break;
    }
    // Returning false lets the label handle the event as well.
    return false;
}

void SetTextColour(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}
