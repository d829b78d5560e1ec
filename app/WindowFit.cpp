#include "app/WindowFit.h"

#include <QtMath>

#include <algorithm>

WindowFit FitWindow(QSize design, const QRect& freeArea)
{
    WindowFit fit;
    if (design.isEmpty() || freeArea.isEmpty()) {
        fit.geometry = QRect(freeArea.topLeft(), design);
        return fit;
    }
    fit.scale = std::min({1.0, qreal(freeArea.width()) / design.width(),
                          qreal(freeArea.height()) / design.height()});
    // Rounded down, so that a window made smaller is never a pixel larger than the free area.
    const QSize size = fit.scale < 1 ? QSize(qFloor(design.width() * fit.scale),
                                             qFloor(design.height() * fit.scale))
                                     : design;
    fit.geometry = QRect(QPoint(), size);
    fit.geometry.moveCenter(freeArea.center());
    // An odd difference in size rounds the centre towards the top left; never past the free area.
    fit.geometry.moveTopLeft(QPoint(std::max(fit.geometry.left(), freeArea.left()),
                                    std::max(fit.geometry.top(), freeArea.top())));
    return fit;
}

QRect ScaledRect(const QRect& design, qreal scale)
{
    if (scale == 1)
        return design;
    const int left = qRound(design.left() * scale);
    const int top = qRound(design.top() * scale);
    const int right = qRound((design.left() + design.width()) * scale);
    const int bottom = qRound((design.top() + design.height()) * scale);
    return QRect(left, top, right - left, bottom - top);
}
