#pragma once
// Writing an encoded submission to its medium: split over removable volumes
// of a set capacity, each starting with its volume header, or as one file in
// a folder. Every file appears whole or not at all (CheckedFile), and an
// existing file is never replaced.

#include "shell/run_context.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace kivar {

constexpr qint64 kBytesPorDisquete = 1400000;
constexpr int kLongitudCabecera = 20;  // the volume header with its line feed

// The message for a runtime error number of a copy.
QString mensajeError(int number);
// The runtime error number of a failed file operation (an errno value).
int numeroErrorArchivo(int posixError);

// A removable volume: the name shown to the user and the folder it is mounted on.
struct Volume {
    QString name;
    QString root;
    bool operator==(const Volume&) const = default;
};

// Where the removable volumes come from: the machine's mounted removable
// file systems, or, in tests, folders of a set capacity.
class VolumeSource {
public:
    virtual ~VolumeSource() = default;
    virtual QList<Volume> volumes() = 0;
    // Free bytes on the volume, or -1 when it cannot be told.
    virtual qint64 freeBytes(const Volume& volume) = 0;
};

// The mounted file systems of the machine that are not its fixed disks.
class MountedVolumes : public VolumeSource {
public:
    QList<Volume> volumes() override;
    qint64 freeBytes(const Volume& volume) override;
};

// The questions of a copy, titled "Atención...!!!", and its plain messages.
class MediaPrompts {
public:
    virtual ~MediaPrompts() = default;
    virtual bool okCancel(const QString& message) = 0;     // true for OK
    virtual bool retryCancel(const QString& message) = 0;  // true for Retry
    virtual void message(const QString& text) = 0;
    virtual void error(const QString& text) = 0;
};

inline const QString kTituloAtencion = QStringLiteral("Atención...!!!");

// Asks through a Notifier: Confirm with the "Atención...!!!" title answers
// both kinds of question.
class NotifierPrompts : public MediaPrompts {
public:
    explicit NotifierPrompts(Notifier& notifier) : notifier_(notifier) {}
    bool okCancel(const QString& m) override { return notifier_.Confirm(m, kTituloAtencion); }
    bool retryCancel(const QString& m) override { return notifier_.Confirm(m, kTituloAtencion); }
    void message(const QString& t) override { notifier_.ShowMessage(t); }
    void error(const QString& t) override { notifier_.ShowError(t); }
private:
    Notifier& notifier_;
};

// Percentage of the current copy, 0 to 100.
using CopyProgress = std::function<void(int percent)>;

class OutputMedia {
public:
    OutputMedia(MediaPrompts& prompts, VolumeSource& volumes, CopyProgress progress = {})
        : prompts_(prompts), volumes_(volumes), progress_(std::move(progress)) {}

    // Splits `origen` over volumes of `nDriveDim` bytes, each named `destino`
    // on `drive` and starting with its header. 0 when every volume was
    // written, -1 when the user gave up.
    int MVolCopy(const QString& origen, const QString& destino, const Volume& drive, qint64 nDriveDim, int cantReg);
    // True when the volume is in place, holds no file `destino` and has
    // `nDriveDim` bytes free.
    bool fDiscoListo(const Volume& drive, const QString& destino, qint64 nDriveDim, int ndisk, int nCantDkt);
    bool espacioDisponible(const Volume& drive, qint64 espNecesario);
    // Writes the header of volume 1 of 1 and `origen` to `destino`; the bytes
    // written, or 0 after telling why.
    qint64 CopyFile(const QString& origen, const QString& destino, int cantReg);
    // Whether `destino` already holds exactly what CopyFile would write.
    bool holdsDeliveredCopy(const QString& origen, const QString& destino, int cantReg);

private:
    bool volumeReachable(const Volume& drive);
    void report(qint64 remaining, qint64 total);

    MediaPrompts& prompts_;
    VolumeSource& volumes_;
    CopyProgress progress_;
};

struct CopiaPresentada;

// What the output window copies.
struct OutputJob {
    QString origen;       // the encoded file
    QString fileDestino;  // verificationNumber + "F" + formNumber + ".dat"
    int cantReg = 0;
    qint64 bytesPorDisquete = kBytesPorDisquete;
    // The generation's filed copy, kept with the delivery (see filed_copy.h).
    std::shared_ptr<const CopiaPresentada> copia = {};
};

QString nombreArchivoDestino(int verificationNumber, FormNumber formNumber);

// The two routes. On success the declaration is marked as generated (forms
// other than 5014 and 5015) in the transaction that keeps the job's filed
// copy, "El proceso finalizó correctamente." is shown and the answer is true.
bool viaDisquete(OutputMedia& media, MediaPrompts& prompts, const OutputJob& job, const Volume& drive, RunContext& ctx);
bool viaInternet(OutputMedia& media, MediaPrompts& prompts, const OutputJob& job, const QString& folder, RunContext& ctx);

} // namespace kivar
