#pragma once
// Reads a PDF back as a user's viewer shows it (poppler's pdftotext and pdfinfo).

#include <QString>

namespace kivar::test {

// The text of `page` (every page when 0), laid out as on paper, with the
// fonts' ligatures (ﬁ) written as their letters.
QString pdfText(const QString& path, int page = 0);
// The number of pages; 0 when the file is no readable PDF.
int pdfPages(const QString& path);

} // namespace kivar::test
