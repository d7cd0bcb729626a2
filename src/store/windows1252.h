#pragma once
// Text in the Windows-1252 code page, the one the submission file is written in.

#include <QByteArray>
#include <QString>

namespace kivar {

// The byte of a code point in Windows-1252; "?" when the page has none.
char toWindows1252(char32_t u);
// Appends `text` in Windows-1252; a character outside the page becomes "?".
void appendWindows1252(QByteArray& out, const QString& text);
// The Windows-1252 bytes back as text.
QString fromWindows1252(const QByteArray& bytes);

} // namespace kivar
