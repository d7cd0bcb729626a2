#pragma once
// A new installation appears whole or not at all. It is built in a private
// staging folder and then published: the staging folder is renamed into
// place when the installation folder does not exist yet; otherwise its
// files are moved in one by one with kivar.db, which makes an installation,
// last. A run that fails takes back all it did; what a run that was killed
// left behind is cleared by the next one.

#include <QString>
#include <QStringList>

namespace kivar {

class InstallationStaging {
public:
    // Creates the missing parents of `home` (owner-only, synced), takes the lock
    // that keeps two runs apart, and clears what interrupted runs left.
    explicit InstallationStaging(const QString& home);
    // Unless published, removes everything this run made.
    ~InstallationStaging();
    InstallationStaging(const InstallationStaging&) = delete;
    InstallationStaging& operator=(const InstallationStaging&) = delete;

    // Creates the staging folder.
    void begin();
    // Where a file of the future installation is built.
    QString path(const QString& name) const;
    // Where the host database to publish beside the installation is built.
    QString hostPath() const;
    // Copies the folder `from` (when there is one) into the installation as
    // `name`, unless the installation folder already has a `name`.
    void copyFolder(const QString& from, const QString& name);
    // Puts everything built in its final place.
    void publish();

    // `text` with the staging paths replaced by the final ones, for a message.
    QString finalNames(const QString& text) const;

private:
    void removeMadeParents();

    QString home_;
    QString parent_;
    QString stage_;
    bool wholeFolder_ = false;  // the staging folder becomes the installation folder
    bool published_ = false;
    int lockFd_ = -1;
    QStringList madeParents_;  // outermost first
};

} // namespace kivar
