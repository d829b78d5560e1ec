#include "dialogs/FieldText.h"

#include "platform/DiscText.h"

#include <QLineEdit>

#include <algorithm>

QString NameAfterLastSeparator(const QString& path)
{
    // The whole path is searched, however long: a name behind a cut-off path would be a name
    // that does not exist.
    const qsizetype separator =
        std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return path.mid(separator + 1);
}

QString CrLfLines(const QString& rawText)
{
    QString lines;
    lines.reserve(rawText.size() + rawText.size() / 8);
    for (qsizetype i = 0; i < rawText.size(); ++i) {
        const QChar c = rawText[i];
        if (c == QLatin1Char('\r') && i + 1 < rawText.size() && rawText[i + 1] == QLatin1Char('\n'))
            continue;  // the LF that follows writes the pair
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c == QLatin1Char('\r') ||
            c == QLatin1Char('\n'))
            lines += QStringLiteral("\r\n");
        else
            lines += c;
    }
    return lines;
}

void ShowField(QLineEdit* edit, const std::string& bytes)
{
    edit->setText(DiscText(bytes));
    edit->setCursorPosition(0);  // a long name shows its beginning, as it is read
}
