#pragma once
// A label that behaves like a web link: it reports the pointer coming onto it and leaving it,
// and a click (a left-button release over it).

#include <QObject>

#include <functional>

class QLabel;

class LinkLabelEvents : public QObject {
public:
    using Handler = std::function<void()>;

    // Watches label for as long as it lives; the handlers are the owner's event handlers.
    LinkLabelEvents(QLabel* label, Handler onEnter, Handler onLeave, Handler onClick);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* label;
    Handler onEnter;
    Handler onLeave;
    Handler onClick;
};

// Sets the colour a label's text is drawn in.
void SetTextColour(QLabel* label, const QColor& colour);
