// Writes one file or makes one folder with the program's own functions, for
// the tests that run it under the power cut library with a folder sync
// failing: the program's functions cannot be made to fail so inside the
// test process.
//   kivar_file_probe replace PATH TEXT   TEXT as the file PATH, replacing it
//   kivar_file_probe new PATH TEXT       TEXT as the new file PATH
//   kivar_file_probe folders PATH        the folder PATH and those above it
// Prints the failure's description on stderr and ends with 1 when it fails.

#include "store/checked_file.h"

#include <QString>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    using namespace kivar;
    if (argc < 3) return 2;
    const QString path = QString::fromLocal8Bit(argv[2]);
    try {
        if (std::strcmp(argv[1], "folders") == 0) makeFolders(path);
        else if (argc == 4 && std::strcmp(argv[1], "replace") == 0) writeWholeFile(path, argv[3], Existing::Replace);
        else if (argc == 4 && std::strcmp(argv[1], "new") == 0) writeWholeFile(path, argv[3]);
        else return 2;
    } catch (const WriteFailure& e) {
        std::fprintf(stderr, "%s\n", e.description().toUtf8().constData());
        return 1;
    }
    return 0;
}
