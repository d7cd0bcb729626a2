// kivar-draw-icons FOLDER: writes the program's icon (drawIcon(), the one its
// windows show) as FOLDER/NxN/apps/kivar.png in the sizes of the desktop's
// hicolor theme. Run by the build, never installed.

#include "shell/ui/shell_widgets.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "uso: kivar-draw-icons CARPETA\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    const QString root = QString::fromLocal8Bit(argv[1]);
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(root).arg(size);
        const QString file = dir + QStringLiteral("/kivar.png");
        if (!QDir().mkpath(dir) || !kivar::drawIcon(size).save(file, "PNG")) {
            std::fprintf(stderr, "kivar-draw-icons: no se pudo escribir %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
