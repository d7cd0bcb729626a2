# Precompiled Qt headers, for builds without a compiler cache to reuse (a
# fresh clone): each translation unit then skips parsing Qt's headers. With
# ccache the plain build is kept, since ccache reuses whole objects instead.
option(KIVAR_PCH "Precompile the Qt headers (for builds without ccache)" OFF)

set(KIVAR_PCH_CORE <QByteArray> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QMap>
    <QObject> <QRegularExpression> <QSet> <QString> <QStringList> <QVariant> <functional> <memory>
    <optional> <variant> <vector>)
set(KIVAR_PCH_WIDGETS ${KIVAR_PCH_CORE} <QApplication> <QComboBox> <QDialog> <QGridLayout> <QGroupBox>
    <QHBoxLayout> <QHeaderView> <QLabel> <QLineEdit> <QPushButton> <QTableView> <QVBoxLayout> <QWidget>)

# kivar_precompile(TARGET core|widgets)
function(kivar_precompile target kind)
  if(NOT KIVAR_PCH)
    return()
  endif()
  if(kind STREQUAL "widgets")
    target_precompile_headers(${target} PRIVATE ${KIVAR_PCH_WIDGETS})
  else()
    target_precompile_headers(${target} PRIVATE ${KIVAR_PCH_CORE})
  endif()
endfunction()
