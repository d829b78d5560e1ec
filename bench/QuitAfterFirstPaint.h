#pragma once
// Ends the process right after the first paint of the widget it watches, the moment a user sees
// the window: the paint has reached the screen once the event loop turns again. Nothing is torn
// down, so the process's time is its start-up alone. (Under Wine in an X server without a window
// manager, hiding a window at the end waits two seconds for a manager that never answers.)

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

class QuitAfterFirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !painted) {
            painted = true;
            QTimer::singleShot(0, qApp, [] {
                std::fflush(nullptr);
                std::_Exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool painted = false;
};
