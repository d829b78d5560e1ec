/*
 * Draws an amber frame around whichever direct child of the panel has the keyboard focus. The
 * application's focusChanged signal picks the target and Follow lays the ring over it; SetScale
 * runs Follow too. The target's own moves are not watched, so code that moves the controls calls
 * SetScale afterwards.
 */
#include "app/FocusRing.h"

#include <QApplication>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace {

// Bright amber against the black and the grey buttons, in the colours of the artwork's lettering.
const QColor RingColour(255, 196, 40);

}  // namespace

FocusRing::FocusRing(QWidget* panel) : QWidget(panel)
{
    setObjectName(QStringLiteral("FocusRing"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { FocusChanged(now); });
}

int FocusRing::Width() const
{
    // Two pixels at the design's scale, never less than one.
    return std::max(1, qRound(2 * Scale));
}

void FocusRing::SetScale(qreal scale)
{
    Scale = scale;
    Follow();
}

void FocusRing::FocusChanged(QWidget* now)
{
    // The ring is placed by its target's geometry(), which is in the ring's coordinates only when
    // both share a parent.
    Target = now && now->parentWidget() == parentWidget() && now != this ? now : nullptr;
    Follow();
}

void FocusRing::Follow()
{
    if (!Target || Target->isHidden()) {
        hide();
        return;
    }
    const int width = Width();
    setGeometry(Target->geometry().adjusted(-width, -width, width, width));
    raise();
    show();
    update();
}

void FocusRing::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int width = Width();
    QPen pen(RingColour, width);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on its path: at width 2 the inset of 1 keeps the stroke inside the ring's
    // own margin, off the control.
    const qreal half = width / 2.0;
    painter.drawRect(QRectF(rect()).adjusted(half, half, -half, -half));
}
