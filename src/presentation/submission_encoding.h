#pragma once
// The encoding step of a generation: the header line, the encoder run and the
// removal of the header from the encoder's output. Every work file lives in
// the generation's own private folder (GenerationFiles), removed when the
// generation ends, whatever happened.

#include <QString>
#include <QTemporaryDir>
#include <functional>

namespace kivar {

// The work files of one generation, in a fresh private folder that disappears
// with this object.
class GenerationFiles {
public:
    explicit GenerationFiles(const QString& fileStem = QStringLiteral("genTmpAR"));
    GenerationFiles(const GenerationFiles&) = delete;
    GenerationFiles& operator=(const GenerationFiles&) = delete;

    QString folder() const { return dir_.path(); }
    QString records() const;   // z.txt: the records as the writer made them
    QString withHeader() const; // z2.txt: header line + records, handed to the encoder
    QString encoderOutput() const; // <stem>.aux
    QString encoded() const;   // <stem>.dat: the encoder's output less the header
    QString fileStem() const { return stem_; }

private:
    QTemporaryDir dir_;
    QString stem_;
};

// "HEAD10 nn cc rrrrrr": volume nroDisco of cantDiscos of a file of cantReg
// records, without its line feed.
QString cabecera(int cantDiscos, int nroDisco, int cantReg);
// The header handed to the encoder: volume 1 of 1.
QString cabeceraArchivo(int cantReg);

// Where the encoder lives: brenx in the installation's system folder.
QString encoderPath();

// Called while the encoder runs (about every 100 ms) so a window can repaint
// and animate; may be empty.
using KeepAlive = std::function<void()>;

// Puts the header line before the records, runs the encoder on them and
// leaves the encoded file in files.encoded(). Throws Error (with a Spanish
// message naming the file and the cause) when the records cannot be read,
// the encoder is missing or fails, or its output is shorter than the header;
// the intermediate files are removed either way.
void codificarArchivo(const GenerationFiles& files, int cantReg, const QString& encoder = encoderPath(),
                      const KeepAlive& keepAlive = {});

// Decodes an encoded file (a delivered volume with its header line, or the
// bare encoded file) back into the records, written to `out` whole or not at
// all. Throws Error when the encoder refuses it (a damaged block) or cannot
// run, or when the header line of a volume is not that of a whole file of
// exactly the records decoded.
void decodificarArchivo(const QString& encoded, const QString& out, const QString& encoder = encoderPath());

// Copies `aux` from byte `header.size() + 1` on (the header line and its line
// feed dropped) into `dat`, which appears whole or not at all, then deletes
// `aux`. Throws Error when `aux` is shorter than the header.
void copiarSinCabecera(const QString& aux, const QString& dat, const QString& header);

} // namespace kivar
