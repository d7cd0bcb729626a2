#pragma once
// Where the user picks a folder (a new backup's, an existing backup's), behind
// an interface so that a test answers in place of the dialog.

#include <QString>

class QWidget;

namespace kivar {

class FolderChooser {
public:
    virtual ~FolderChooser() = default;
    // A folder to be made (or an empty one), `proposed` offered; empty when
    // the user gave up.
    virtual QString newFolder(QWidget* parent, const QString& title, const QString& proposed) = 0;
    // An existing folder, starting at `start`; empty when the user gave up.
    virtual QString existingFolder(QWidget* parent, const QString& title, const QString& start) = 0;
};

// The program's own file dialogs.
class DialogFolderChooser : public FolderChooser {
public:
    QString newFolder(QWidget* parent, const QString& title, const QString& proposed) override;
    QString existingFolder(QWidget* parent, const QString& title, const QString& start) override;
};

} // namespace kivar
