# Precompiled Qt headers, for builds without a compiler cache to reuse (a
# fresh clone): each translation unit then skips parsing Qt's headers. With
# ccache the plain build is kept, since ccache reuses whole objects instead.
option(KIVAR_PCH "Precompile the Qt headers (for builds without ccache)" OFF)

set(KIVAR_PCH_CORE <QByteArray> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QMap>
    <QObject> <QRegularExpression> <QSet> <QString> <QStringList> <QVariant> <functional> <memory>
    <optional> <variant> <vector>)
set(KIVAR_PCH_WIDGETS ${KIVAR_PCH_CORE} <QApplication> <QComboBox> <QDialog> <QGridLayout> <QGroupBox>
    <QHBoxLayout> <QHeaderView> <QLabel> <QLineEdit> <QPushButton> <QTableView> <QVBoxLayout> <QWidget>)

# The tests add GoogleTest and what most of them use to work with files and processes.
set(KIVAR_PCH_TESTS <gtest/gtest.h> <QProcess> <QTemporaryDir>)
set(KIVAR_PCH_TESTS_CORE ${KIVAR_PCH_CORE} ${KIVAR_PCH_TESTS})
set(KIVAR_PCH_TESTS_WIDGETS ${KIVAR_PCH_WIDGETS} ${KIVAR_PCH_TESTS})

# kivar_precompile(TARGET core|widgets|tests_core|tests_widgets)
function(kivar_precompile target kind)
  if(NOT KIVAR_PCH)
    return()
  endif()
  string(TOUPPER "${kind}" list)
  target_precompile_headers(${target} PRIVATE ${KIVAR_PCH_${list}})
endfunction()

# kivar_precompile_like(TARGET OTHER): TARGET, compiled with the same
# options as OTHER, reads OTHER's precompiled headers instead of making its own.
function(kivar_precompile_like target other)
  if(KIVAR_PCH)
    target_precompile_headers(${target} REUSE_FROM ${other})
  endif()
endfunction()
