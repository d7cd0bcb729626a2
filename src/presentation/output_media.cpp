/*
 * Delivers an encoded submission and records the delivery. viaDisquete and viaInternet check the
 * target and hand a copy callback to conCopiaPresentada, which runs it between reserving and
 * confirming the filed copy, or marks the declaration itself when the job carries none. The
 * callback reaches MVolCopy or CopyFile; both put a header before the data through writeVolume,
 * which commits a file only once it is complete. Failures travel as errno values, which
 * numeroErrorArchivo turns into the numbers mensajeError has texts for.
 */
#include "presentation/output_media.h"

#include "presentation/filed_copy.h"
#include "presentation/submission_encoding.h"
#include "presentation/submission_field.h"
#include "store/checked_file.h"
#include "store/form_kit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>

namespace kivar {

namespace {

// Bytes copied per step, and so also the interval between progress calls.
constexpr qint64 kChunk = 1024;
const QString kYaExiste =
    QStringLiteral("El archivo ya existe en la unidad destino. Por favor seleccione otro destino.");
const QString kFinalizo = QStringLiteral("El proceso finalizó correctamente.");

// Reads `count` bytes of `source` from `offset`; 0 or the errno.
int readAt(QFile& source, qint64 offset, char* buffer, qint64 count)
{
    // A short read counts as EIO too, so a source that shrinks during the copy fails instead of
    // giving a truncated volume.
    if (!source.seek(offset) || source.read(buffer, count) != count) return EIO;
    return 0;
}

// The system error behind a failed checked write; a size on disk that
// differs from the bytes written counts as a write error of the medium.
int causeOf(const WriteFailure& e) { return e.systemError() != 0 ? e.systemError() : EIO; }

// CopyFile asks this before the general mapping, to name the folder and the file instead of
// showing the text of number 70.
bool readOnlyFolder(int systemError) { return systemError == EROFS || systemError == EACCES || systemError == EPERM; }

// Writes the header and `count` bytes of `source` from `offset` into `out`,
// then commits it. 0 or the errno.
int writeVolume(CheckedFile& out, const QByteArray& header, QFile& source, qint64 offset, qint64 count,
                const std::function<void(qint64 done)>& progress)
{
    QByteArray buffer(kChunk, '\0');
    try {
        out.create();
        out.append(header);
        // The last chunk is the remainder: 2500 bytes go as 1024, 1024 and 452. With a count of 0
        // the loop is skipped and the volume holds its header alone.
        for (qint64 done = 0; done < count;) {
            const qint64 chunk = std::min(kChunk, count - done);
            // Leaving here skips commit(), so a volume with part of its data is not delivered.
            if (const int err = readAt(source, offset + done, buffer.data(), chunk)) return err;
            out.append(QByteArrayView(buffer.constData(), chunk));
            done += chunk;
            progress(done);
        }
        out.commit();
    } catch (const WriteFailure& e) {
        return causeOf(e);
    }
    return 0;
}

// Whether `path` is a regular file holding exactly `header` followed by the
// bytes of `source`: the copy a run delivered before it was stopped.
bool holdsCopy(const QString& path, const QByteArray& header, QFile& source)
{
    const QFileInfo info(path);
    // Comparing sizes first avoids reading a file that cannot match. A link is refused even when
    // its target holds the right bytes.
    if (info.isSymLink() || !info.isFile() || info.size() != header.size() + source.size()) return false;
    QFile copy(path);
    if (!copy.open(QIODevice::ReadOnly) || copy.read(header.size()) != header || !source.seek(0)) return false;
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(1 << 16);
        // An empty chunk before the end means the source could not be read; it counts as a
        // mismatch and also keeps the loop from running forever.
        if (chunk.isEmpty() || copy.read(chunk.size()) != chunk) return false;
    }
    return copy.atEnd();
}

// A context without a form number counts as generating a declaration.
bool isGenerationOfDeclaration(const std::optional<FormNumber>& formNumber)
{
    return !formNumber || isDeclarationForm(*formNumber);
}

// Reads the flag from the row ctx.currentWhere selects, so the context must already point at the
// declaration being delivered.
bool yaGenerada(RunContext& ctx)
{
    return FormKit::Lookup(ctx.appDb, QStringLiteral("ddjj"), QStringLiteral("genero"), ctx.currentWhere, false).toBool();
}

void marcarGenerada(RunContext& ctx)
{
    if (isGenerationOfDeclaration(ctx.formNumber))
        FormKit::SetValue(ctx.appDb, QStringLiteral("ddjj"), QStringLiteral("genero"), ctx.currentWhere, true);
}

// The delivery `copy` makes, with the job's filed copy kept whole or not at
// all beside it: the copy pending before the file is written, delivered
// with the declaration's mark once it is (see filed_copy.h). False when
// `copy` failed; a failure of the store is thrown.
bool conCopiaPresentada(RunContext& ctx, const OutputJob& job, const QString& destino, const std::function<bool()>& copy)
{
    if (!job.copia) {
        if (!copy()) return false;
        marcarGenerada(ctx);
        return true;
    }
    // Reserving comes first: if the store fails here, no file has been written yet.
    const qint64 id = reservoPresentacion(ctx.appDb, *job.copia, destino);
    bool copied = false;
    try {
        copied = copy();
    } catch (...) {
        // The reservation must not outlive a copy that threw; the exception then continues to the
        // caller.
        descartoPresentacion(ctx.appDb, id);
        throw;
    }
    if (!copied) {
        descartoPresentacion(ctx.appDb, id);
        return false;
    }
    // This stands outside the try block because the file is already delivered: a failure here is
    // thrown without discarding the reservation.
    confirmoPresentacion(ctx.appDb, id);
    return true;
}

QString withSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

// A number without a text of its own is shown in front of the generic one, as in "75: Error de
// grabación."
QString mensajeError(int number)
{
    switch (number) {
    case 0: return QStringLiteral("El proceso finalizó exitosamente.");
    case 52: case 71: return QStringLiteral("Disquete no insertado o defectuoso.");
    case 57: return QStringLiteral("Disquetera en mal funcionamiento.");
    case 61: return QStringLiteral("No hay suficiente espacio disponible en la unidad destino.");
    case 63: case 64: case 65: case 66: case 67: return QStringLiteral("Error de grabación.");
    case 68: return QStringLiteral("Disquetera no disponible.");
    case 70: return QStringLiteral("Disquete protegido contra escritura.");
    default: return QString::number(number) + QStringLiteral(": Error de grabación.");
    }
}

// Several causes share one number, and an errno not listed gives 75, which falls to the default
// text of mensajeError.
int numeroErrorArchivo(int posixError)
{
    switch (posixError) {
    case 0: return 0;
    case ENOSPC: case EDQUOT: case EFBIG: return 61;
    case EROFS: case EACCES: case EPERM: return 70;
    case ENOENT: case ENOTDIR: case ENXIO: case ENOMEDIUM: return 71;
    case ENODEV: case EBUSY: return 68;
    case EIO: return 57;
    default: return 75;
    }
}

QList<Volume> MountedVolumes::volumes()
{
    QList<Volume> out;
    const QString rootDevice = QString::fromLatin1(QStorageInfo::root().device());
    for (const QStorageInfo& s : QStorageInfo::mountedVolumes()) {
        const QString device = QString::fromLatin1(s.device());
        if (!s.isValid() || !s.isReady() || s.isRoot() || s.isReadOnly() || !device.startsWith(QStringLiteral("/dev/")))
            continue;
        // Excludes further mounts of the system's own device, which isRoot() does not catch.
        if (device == rootDevice) continue;
        // A removable block device says so in sysfs, itself or through its disk.
        QString name = QFileInfo(QFileInfo(device).canonicalFilePath()).fileName();
        bool removable = false;
        // The first pass looks at the device itself, the second at its parent. For sdb1 the parent
        // of its sysfs directory is sdb, whose flag is then read; a whole disk such as sdb answers
        // in the first pass.
        for (int i = 0; i < 2 && !name.isEmpty() && !removable; ++i) {
            QFile flag(QStringLiteral("/sys/class/block/%1/removable").arg(name));
            if (flag.open(QIODevice::ReadOnly)) removable = flag.readAll().trimmed() == "1";
            const QString disk = QFileInfo(QStringLiteral("/sys/class/block/%1/..").arg(name)).canonicalFilePath();
            name = QFileInfo(disk).fileName();
        }
        const bool mediaMount = s.rootPath().startsWith(QStringLiteral("/media/")) ||
                                s.rootPath().startsWith(QStringLiteral("/run/media/"));
        // A mount under the usual desktop folders is accepted even when the flag does not say
        // removable. The mount path serves as both name and root.
        if (removable || mediaMount) out.append({s.rootPath(), s.rootPath()});
    }
    return out;
}

// The storage information is built anew on each call, so a retry sees the medium as it is now.
qint64 MountedVolumes::freeBytes(const Volume& volume)
{
    QStorageInfo s(volume.root);
    return s.isValid() && s.isReady() ? s.bytesAvailable() : -1;
}

void OutputMedia::report(qint64 remaining, qint64 total)
{
    // With 1000 of 3000 bytes remaining, the integer division gives 33 and the callback receives
    // 67. The test on total also prevents a division by zero.
    if (progress_ && total > 0) progress_(int(100 - remaining * 100 / total));
}

bool OutputMedia::espacioDisponible(const Volume& drive, qint64 espNecesario)
{
    const qint64 free = volumes_.freeBytes(drive);
    // Free space that cannot be told (-1) counts as not enough.
    return free >= 0 && espNecesario <= free;
}

bool OutputMedia::volumeReachable(const Volume& drive)
{
    const QFileInfo root(drive.root);
    return root.isDir() && root.isReadable() && QDir(drive.root).exists();
}

bool OutputMedia::fDiscoListo(const Volume& drive, const QString& destino, qint64 nDriveDim, int ndisk, int nCantDkt)
{
    if (!prompts_.okCancel(QStringLiteral("Por favor inserte el disquete %1 de %2 en la unidad %3")
                               .arg(ndisk).arg(nCantDkt).arg(drive.name)))
        return false;
    // A taken name ends the copy with no retry, whereas an unreachable or full volume can be
    // corrected and tried again below.
    if (pathTaken(destino)) {
        prompts_.message(kYaExiste);
        return false;
    }
    // Reachability is settled before space, so that a missing volume is reported as missing and
    // not as full.
    while (!volumeReachable(drive))
        if (!prompts_.retryCancel(mensajeError(71))) return false;
    while (!espacioDisponible(drive, nDriveDim))
        if (!prompts_.retryCancel(mensajeError(61))) return false;
    return true;
}

// Every volume receives the same file name, so each needs its own medium: a second volume on the
// first one's disk is refused as already existing. Volumes already committed stay where they are
// when the user gives up on a later one.
int OutputMedia::MVolCopy(const QString& origen, const QString& destino, const Volume& drive, qint64 nDriveDim,
                          int cantReg)
{
    const qint64 h = kLongitudCabecera;
    // A capacity no larger than the header leaves no room for data, and the slice used as divisor
    // below would be zero or negative.
    if (nDriveDim <= h) {
        prompts_.error(mensajeError(61));
        return -1;
    }
    QFile source(origen);
    while (!source.open(QIODevice::ReadOnly))
        if (!prompts_.retryCancel(mensajeError(numeroErrorArchivo(ENOENT)))) return -1;
    const qint64 l = source.size();
    // The split relies on the header with its line feed being exactly h bytes. For 3000000 bytes
    // on volumes of 1400000, the slice is 1399980, c is 3 and t is 3000060, giving 3 volumes with
    // 1399980, 1399980 and 200040 bytes of data.
    const qint64 slice = nDriveDim - h;
    // At least one volume is made, so an empty source still gives a file with its header.
    const qint64 c = std::max<qint64>(1, (l + slice - 1) / slice);
    const qint64 t = l + h * c;
    const int cantDiscos = int((t + nDriveDim - 1) / nDriveDim);
    const QString path = withSlash(drive.root) + destino;

    qint64 sent = 0;  // bytes of the source already on earlier volumes
    qint64 remaining = t;
    for (int n = 1; n <= cantDiscos; ++n) {
        const qint64 part = std::min(slice, l - sent);
        // The last volume asks only for what is left, header included: 200060 bytes in the example
        // above.
        const qint64 needed = std::min(remaining, nDriveDim);
        if (!fDiscoListo(drive, path, needed, n, cantDiscos)) return -1;
        for (;;) {  // one attempt at the volume; Retry starts it again
            // Each attempt has a new CheckedFile and reads from `sent` again, which moves only
            // after a success, so a retry repeats the whole volume. Progress is measured against
            // what remained when this volume began, so it starts low again on each one.
            CheckedFile out(path);
            const int err = writeVolume(out, (cabecera(cantDiscos, n, cantReg) + QLatin1Char('\n')).toLatin1(), source,
                                        sent, part, [&](qint64 done) { report(remaining - h - done, remaining); });
            if (!err) break;
            // The name can be taken after fDiscoListo looked; this gets the same answer, without a
            // retry.
            if (err == EEXIST) {
                prompts_.message(kYaExiste);
                return -1;
            }
            if (!prompts_.retryCancel(mensajeError(numeroErrorArchivo(err)))) return -1;
        }
        sent += part;
        remaining -= h + part;
    }
    return 0;
}

// Success is the nonzero result here, the reverse of MVolCopy. The header has at least its line
// feed, so even an empty source gives a count above 0.
qint64 OutputMedia::CopyFile(const QString& origen, const QString& destino, int cantReg)
{
    if (pathTaken(destino)) {
        prompts_.message(kYaExiste);
        return 0;
    }
    QFile source(origen);
    if (!source.open(QIODevice::ReadOnly)) {
        prompts_.error(mensajeError(numeroErrorArchivo(ENOENT)));
        return 0;
    }
    const QByteArray header = (cabecera(1, 1, cantReg) + QLatin1Char('\n')).toLatin1();
    const qint64 t = header.size() + source.size();
    CheckedFile out(destino);
    const int err = writeVolume(out, header, source, 0, source.size(),
                                [&](qint64 done) { report(t - header.size() - done, t); });
    if (err == EEXIST) {
        prompts_.message(kYaExiste);
        return 0;
    }
    if (err && readOnlyFolder(err)) {
        prompts_.error(QStringLiteral("La carpeta %1 es de solo lectura: no se pudo escribir el archivo %2.")
                           .arg(QDir::toNativeSeparators(QFileInfo(destino).absolutePath()), QFileInfo(destino).fileName()));
        return 0;
    }
    if (err) {
        prompts_.error(mensajeError(numeroErrorArchivo(err)) + QLatin1Char(' ') + writeFailure(destino, err).description());
        return 0;
    }
    // After a success the indicator goes back to 0; the failing paths return without this call.
    if (progress_) progress_(0);
    return t;
}

// The header is rebuilt with the same arguments as in CopyFile, so a different `cantReg` that
// changes the header makes the file count as another one.
bool OutputMedia::holdsDeliveredCopy(const QString& origen, const QString& destino, int cantReg)
{
    QFile source(origen);
    return source.open(QIODevice::ReadOnly) &&
           holdsCopy(destino, (cabecera(1, 1, cantReg) + QLatin1Char('\n')).toLatin1(), source);
}

QString nombreArchivoDestino(int verificationNumber, FormNumber formNumber)
{
    return FormatField(verificationNumber, QStringLiteral("NUMERO"), 6, 0) + QLatin1Char('F') +
           formNumberText(formNumber) + QStringLiteral(".dat");
}

bool viaDisquete(OutputMedia& media, MediaPrompts& prompts, const OutputJob& job, const Volume& drive, RunContext& ctx)
{
    if (drive.root.isEmpty()) {
        prompts.error(mensajeError(68) + QStringLiteral(" Utilice la Transferencia electrónica."));
        return false;
    }
    // MVolCopy answers 0 for success, hence the comparison that turns it into the callback's true.
    if (!conCopiaPresentada(ctx, job, QString(), [&] {
            return media.MVolCopy(job.origen, job.fileDestino, drive, job.bytesPorDisquete, job.cantReg) == 0;
        }))
        return false;
    prompts.message(kFinalizo);
    return true;
}

bool viaInternet(OutputMedia& media, MediaPrompts& prompts, const OutputJob& job, const QString& folder, RunContext& ctx)
{
    if (folder.trimmed().isEmpty()) {
        prompts.error(QStringLiteral("No se ha especificado correctamente el destino"));
        return false;
    }
    const QString destino = QDir::cleanPath(withSlash(folder) + job.fileDestino);
    // A run stopped between delivering the file and marking the declaration
    // left exactly this copy: it is recognised and the marking completed.
    const bool delivered = isGenerationOfDeclaration(ctx.formNumber) && !yaGenerada(ctx) &&
                           media.holdsDeliveredCopy(job.origen, destino, job.cantReg);
    // A recognised copy skips CopyFile, which would refuse the existing file, but still goes
    // through the reservation and the marking. Once the declaration is marked as generated,
    // `delivered` is false and an existing file is refused as usual.
    if (!conCopiaPresentada(ctx, job, destino,
                            [&] { return delivered || media.CopyFile(job.origen, destino, job.cantReg) != 0; }))
        return false;
    prompts.message(kFinalizo + QStringLiteral("\nArchivo escrito: ") + QDir::toNativeSeparators(destino));
    return true;
}

} // namespace kivar
