#include "common/ini.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <stdexcept>

namespace {
QString leerTexto(const QString& fichero) {
  QFile f(fichero);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = f.readAll();
  // Written in the system's single-byte code page; accept UTF-8 when it is valid.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString texto = utf8.decode(bytes);
  if (utf8.hasError()) texto = QString::fromLatin1(bytes);
  if (texto.startsWith(QChar(0xFEFF))) texto.remove(0, 1);
  return texto;
}
}  // namespace

QString LeerIni(const QString& fichero, const QString& seccion, const QString& clave, const QString& defecto) {
  const QString texto = leerTexto(fichero);
  bool enSeccion = false;
  bool seccionVista = false;
  const auto lineas = QStringView(texto).split(QLatin1Char('\n'));
  for (QStringView bruta : lineas) {
    QStringView linea = bruta.trimmed();
    if (linea.startsWith(QLatin1Char('['))) {
      if (seccionVista && enSeccion) break;  // only the first section of that name counts
      const qsizetype fin = linea.indexOf(QLatin1Char(']'));
      const QStringView nombre = (fin < 0 ? linea.mid(1) : linea.mid(1, fin - 1)).trimmed();
      enSeccion = nombre.compare(seccion, Qt::CaseInsensitive) == 0;
      if (enSeccion) seccionVista = true;
      continue;
    }
    if (!enSeccion) continue;
    const qsizetype igual = linea.indexOf(QLatin1Char('='));
    if (igual < 0) continue;
    if (linea.left(igual).trimmed().compare(clave, Qt::CaseInsensitive) != 0) continue;
    QString valor = linea.mid(igual + 1).trimmed().toString();
    if (valor.size() >= 2 && (valor.front() == QLatin1Char('"') || valor.front() == QLatin1Char('\'')) &&
        valor.back() == valor.front())
      valor = valor.mid(1, valor.size() - 2);
    return valor.left(249);
  }
  return defecto;
}

bool ExisteFichero(const QString& ruta) { return !ruta.isEmpty() && QFileInfo(ruta).isFile(); }

QString AgregarBarraFinal(QString& texto) {
  if (texto.isEmpty()) throw std::invalid_argument("Argumento o llamada a procedimiento no válida");
  if (!texto.endsWith(QDir::separator())) texto += QDir::separator();
  return texto;
}

QByteArray contenidoIniDefecto(const QString& carpetaPrograma) {
  const QStringList lineas{QStringLiteral("[TARVINO]"), QStringLiteral("DIRECTORIO=") + carpetaPrograma,
                           QStringLiteral("[BASEDATOS]"), QStringLiteral("UBICACION="),
                           QStringLiteral("NOMBRE="), QStringLiteral("RUTA="),
                           QStringLiteral("[INFORMES]"), QStringLiteral("RUTA=")};
  return lineas.join(QStringLiteral("\r\n")).toLatin1();
}

void CrearIniDefecto(const QString& ruta, const QString& carpetaPrograma) {
  QFile f(ruta);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw std::runtime_error(QStringLiteral("No se puede escribir el fichero de configuración %1").arg(ruta).toStdString());
  f.write(contenidoIniDefecto(carpetaPrograma));
}
