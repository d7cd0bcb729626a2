#pragma once
// The pages of a report on screen, one under the other at the window's
// width. A page is painted only when it comes into view (and kept while a
// few others are), so the first page shows at once whatever the report's
// length, and what is shown is what ReportLayout prints.

#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>

namespace kivar {

class ReportLayout;

class ReportPreview : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit ReportPreview(QWidget* parent = nullptr);

    // Shows `layout` (not owned; null shows nothing) from its first page.
    void setReport(ReportLayout* layout);
    ReportLayout* report() const { return layout_; }

    int pageCount() const;
    // The page (from 1) at the top of the view; 0 with no report.
    int currentPage() const;
    void setCurrentPage(int page);
    // How many times a page was painted since setReport.
    int pagesPainted() const { return painted_; }

signals:
    // A page could not be painted: the print error number.
    void failed(int error);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    QSize pageImageSize() const;
    int pageStep() const;  // the height of a page and the gap after it, in pixels
    const QImage& pageImage(int index);
    void updateScrollBars();

    ReportLayout* layout_ = nullptr;
    QHash<int, QImage> images_;
    QList<int> recent_;  // the pages painted, the last one last
    int painted_ = 0;
    bool failedOnce_ = false;
};

} // namespace kivar
