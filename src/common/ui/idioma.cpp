/*
 * Makes Qt's default locale and its own texts Spanish, and picks an existing folder for documents.
 */
#include "common/ui/idioma.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTranslator>

bool InstalarEspanol(QCoreApplication& app) {
  const QLocale es(QLocale::Spanish, QLocale::Spain);
  QLocale::setDefault(es);
  auto* qt = new QTranslator(&app);
  // On failure the default locale set above stays Spanish.
  if (!qt->load(es, QStringLiteral("qtbase"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete qt;
    return false;
  }
  QCoreApplication::installTranslator(qt);
  return true;
}

QString CarpetaDocumentos() {
  const QString c = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // Qt can name a documents folder that was never created; home then stands in.
  return !c.isEmpty() && QDir(c).exists() ? c : QDir::homePath();
}
