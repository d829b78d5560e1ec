#pragma once
// Modal message boxes: a text, a caption, OK or Yes and No, no icon.

#include <QString>

#include <functional>

class QWidget;

enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };

struct MessageBoxCall {
    QWidget* owner = nullptr;
    QString text;
    QString caption;
    MessageButtons buttons = MessageButtons::Ok;
};

// Shows the box modally over owner and returns the button pressed. Closing a Yes/No box
// without a choice counts as No.
MessageAnswer ShowMessageBox(QWidget* owner, const QString& text, const QString& caption,
                             MessageButtons buttons = MessageButtons::Ok);

// The box itself, each system's own (MessageBox_posix.cpp, MessageBox_win.cpp).
MessageAnswer ShowSystemMessageBox(QWidget* owner, const QString& text, const QString& caption,
                                   MessageButtons buttons);

// Tests answer boxes through a responder instead of showing them; an empty one restores real boxes.
using MessageBoxResponder = std::function<MessageAnswer(const MessageBoxCall&)>;
void SetMessageBoxResponder(MessageBoxResponder responder);
