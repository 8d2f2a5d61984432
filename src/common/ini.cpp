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
  // Byte-order marks first, as the profile functions honour them.
  if (bytes.startsWith("\xFF\xFE")) return QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.mid(2));
  if (bytes.startsWith("\xFE\xFF")) return QStringDecoder(QStringDecoder::Utf16BE).decode(bytes.mid(2));
  if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
  // Written in the system's single-byte code page; accept UTF-8 when it is valid.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString texto = utf8.decode(bytes);
  if (utf8.hasError()) texto = QString::fromLatin1(bytes);
  return texto;
}
}  // namespace

FicheroIni::FicheroIni(const QString& ruta) {
  QString texto = leerTexto(ruta);
  texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  const auto lineas = QStringView(texto).split(QLatin1Char('\n'));
  for (QStringView bruta : lineas) {
    const QStringView linea = bruta.trimmed();
    if (linea.startsWith(QLatin1Char('['))) {
      const qsizetype fin = linea.indexOf(QLatin1Char(']'));
      secciones_.push_back({(fin < 0 ? linea.mid(1) : linea.mid(1, fin - 1)).trimmed().toString(), {}});
      continue;
    }
    const qsizetype igual = linea.indexOf(QLatin1Char('='));
    if (secciones_.isEmpty() || igual < 0) continue;
    QString valor = linea.mid(igual + 1).trimmed().toString();
    if (valor.size() >= 2 && (valor.front() == QLatin1Char('"') || valor.front() == QLatin1Char('\'')) &&
        valor.back() == valor.front())
      valor = valor.mid(1, valor.size() - 2);
    secciones_.back().claves.push_back({linea.left(igual).trimmed().toString(), valor.left(249)});
  }
}

QString FicheroIni::leer(const QString& seccion, const QString& clave, const QString& defecto) const {
  for (const Seccion& s : secciones_) {
    if (s.nombre.compare(seccion, Qt::CaseInsensitive) != 0) continue;
    for (const auto& [k, v] : s.claves)
      if (k.compare(clave, Qt::CaseInsensitive) == 0) return v;
    return defecto;  // only the first section of that name counts
  }
  return defecto;
}

QString LeerIni(const QString& fichero, const QString& seccion, const QString& clave, const QString& defecto) {
  return FicheroIni(fichero).leer(seccion, clave, defecto);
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
