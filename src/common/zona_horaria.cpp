/*
 * On Linux, fills an unset TZ with a file path; elsewhere does nothing.
 */
#include "common/zona_horaria.h"

#include <QFileInfo>
#include <QtGlobal>

void fijarZonaHoraria() {
#ifdef Q_OS_LINUX
  if (qEnvironmentVariableIsSet("TZ")) return;
  if (QFileInfo::exists(QStringLiteral("/etc/localtime"))) qputenv("TZ", ":/etc/localtime");
#endif
}
