#pragma once
// Where the user picks a file to read or to write, behind an interface so
// that a test answers in place of the dialog.

#include <QString>

class QWidget;

namespace kivar {

class FileChooser {
public:
    virtual ~FileChooser() = default;
    // An existing file to read, the dialog starting in `dir` and showing the
    // files `filter` lets through; empty when the user gave up.
    virtual QString fileToOpen(QWidget* parent, const QString& dir, const QString& filter) = 0;
    // A file to write, its overwriting agreed to; empty when the user gave up.
    virtual QString fileToSave(QWidget* parent, const QString& dir, const QString& filter) = 0;
};

// The program's own file dialogs. The open dialog only reads: no file or
// folder is renamed, deleted or made from it.
class DialogFileChooser : public FileChooser {
public:
    QString fileToOpen(QWidget* parent, const QString& dir, const QString& filter) override;
    QString fileToSave(QWidget* parent, const QString& dir, const QString& filter) override;
};

} // namespace kivar
