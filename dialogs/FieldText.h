#pragma once
// Texts that the editors put into their fields or take out of them.

#include <QString>

#include <string>

class QLineEdit;

// The file name of a path chosen in a file dialog: everything after its last backslash or
// slash, or the whole path when it holds neither. A path ending in a separator names nothing.
QString NameAfterLastSeparator(const QString& path);

// The raw text of a multi-line edit with its line breaks as the catalogue keeps them (CR LF):
// paragraph and line separators, lone CRs and lone LFs each become one CR LF.
QString CrLfLines(const QString& rawText);

// Shows catalogue bytes in a one-line edit, from the beginning of the text.
void ShowField(QLineEdit* edit, const std::string& bytes);
