#include "common/ini.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringEncoder>
#include <QStringDecoder>
#include <stdexcept>

namespace {
enum class Codificacion { Utf16LE, Utf16BE, Utf8Bom, Utf8, Latin1 };

struct Texto {
  QString texto;
  Codificacion codificacion = Codificacion::Utf8;
  bool leido = false;
};

Texto leerTexto(const QString& fichero) {
  QFile f(fichero);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = f.readAll();
  // Byte-order marks first, as the profile functions honour them.
  if (bytes.startsWith("\xFF\xFE")) return {QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.mid(2)), Codificacion::Utf16LE, true};
  if (bytes.startsWith("\xFE\xFF")) return {QStringDecoder(QStringDecoder::Utf16BE).decode(bytes.mid(2)), Codificacion::Utf16BE, true};
  if (bytes.startsWith("\xEF\xBB\xBF")) return {QString::fromUtf8(bytes.mid(3)), Codificacion::Utf8Bom, true};
  // Written in the system's single-byte code page; accept UTF-8 when it is valid.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString texto = utf8.decode(bytes);
  if (utf8.hasError()) return {QString::fromLatin1(bytes), Codificacion::Latin1, true};
  return {texto, Codificacion::Utf8, true};
}

QByteArray codificar(const QString& texto, Codificacion c) {
  switch (c) {
    case Codificacion::Utf16LE: return QByteArray("\xFF\xFE") + QStringEncoder(QStringEncoder::Utf16LE).encode(texto);
    case Codificacion::Utf16BE: return QByteArray("\xFE\xFF") + QStringEncoder(QStringEncoder::Utf16BE).encode(texto);
    case Codificacion::Utf8Bom: return QByteArray("\xEF\xBB\xBF") + texto.toUtf8();
    case Codificacion::Utf8: return texto.toUtf8();
    case Codificacion::Latin1: return texto.toLatin1();
  }
  return {};
}

// A line of a profile file with the end it had ("" for a last line without one).
struct Linea {
  QString texto, fin;
  // A line that opens a section, and the section's name.
  bool esSeccion() const { return texto.trimmed().startsWith(QLatin1Char('[')); }
  QString seccion() const {
    const QString t = texto.trimmed();
    const qsizetype cierre = t.indexOf(QLatin1Char(']'));
    return (cierre < 0 ? t.mid(1) : t.mid(1, cierre - 1)).trimmed();
  }
  // The key it sets (null when it sets none) and its value as written.
  QString clave() const {
    const qsizetype igual = texto.indexOf(QLatin1Char('='));
    return igual < 0 || esSeccion() ? QString() : texto.left(igual).trimmed();
  }
  QString valor() const { return texto.mid(texto.indexOf(QLatin1Char('=')) + 1).trimmed(); }
};

QList<Linea> partirLineas(const QString& texto) {
  QList<Linea> r;
  qsizetype inicio = 0;
  for (qsizetype i = 0; i < texto.size(); ++i) {
    if (texto.at(i) != QLatin1Char('\r') && texto.at(i) != QLatin1Char('\n')) continue;
    const qsizetype largo = texto.at(i) == QLatin1Char('\r') && i + 1 < texto.size() && texto.at(i + 1) == QLatin1Char('\n') ? 2 : 1;
    r.push_back({texto.mid(inicio, i - inicio), texto.mid(i, largo)});
    i += largo - 1;
    inicio = i + 1;
  }
  if (inicio < texto.size()) r.push_back({texto.mid(inicio), QString()});
  return r;
}
}  // namespace

FicheroIni::FicheroIni(const QString& ruta) {
  for (const Linea& linea : partirLineas(leerTexto(ruta).texto)) {
    if (linea.esSeccion()) {
      secciones_.push_back({linea.seccion(), {}});
      continue;
    }
    const QString clave = linea.clave();
    if (secciones_.isEmpty() || clave.isNull()) continue;
    QString valor = linea.valor();
    if (valor.size() >= 2 && (valor.front() == QLatin1Char('"') || valor.front() == QLatin1Char('\'')) &&
        valor.back() == valor.front())
      valor = valor.mid(1, valor.size() - 2);
    secciones_.back().claves.push_back({clave, valor.left(249)});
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

void EscribirIni(const QString& ruta, const QList<ValorIni>& valores) {
  const Texto leido = leerTexto(ruta);
  if (!leido.leido && QFileInfo::exists(ruta))
    throw std::runtime_error(QStringLiteral("No se puede leer el fichero de configuración %1").arg(ruta).toStdString());
  QList<Linea> lineas = partirLineas(leido.texto);
  // New lines end as the file's first one does.
  QString fin = QStringLiteral("\r\n");
  for (const Linea& l : lineas)
    if (!l.fin.isEmpty()) {
      fin = l.fin;
      break;
    }
  for (const ValorIni& v : valores) {
    qsizetype inicio = -1;
    for (qsizetype i = 0; i < lineas.size() && inicio < 0; ++i)
      if (lineas[i].esSeccion() && lineas[i].seccion().compare(v.seccion, Qt::CaseInsensitive) == 0) inicio = i;
    if (inicio < 0) {
      if (!v.valor) continue;
      if (!lineas.isEmpty() && lineas.back().fin.isEmpty()) lineas.back().fin = fin;
      lineas.push_back({QLatin1Char('[') + v.seccion + QLatin1Char(']'), fin});
      inicio = lineas.size() - 1;
    }
    qsizetype final = inicio + 1;
    while (final < lineas.size() && !lineas[final].esSeccion()) ++final;
    bool escrita = false;
    for (qsizetype i = inicio + 1; i < final;) {
      Linea& l = lineas[i];
      if (l.clave().compare(v.clave, Qt::CaseInsensitive) != 0) {
        ++i;
      } else if (v.valor && !escrita) {
        // The key as it was spelt, and the blanks around "=", stay.
        qsizetype valor = l.texto.indexOf(QLatin1Char('=')) + 1;
        while (valor < l.texto.size() && l.texto.at(valor).isSpace()) ++valor;
        l.texto = l.texto.left(valor) + *v.valor;
        escrita = true;
        ++i;
      } else if (!v.valor) {
        // A last line without an end leaves it to the line before.
        if (l.fin.isEmpty() && i > 0) lineas[i - 1].fin.clear();
        lineas.removeAt(i);
        --final;
      } else {
        ++i;
      }
    }
    if (!v.valor || escrita) continue;
    // After the section's last line that is not blank.
    qsizetype donde = final;
    while (donde > inicio + 1 && lineas[donde - 1].texto.trimmed().isEmpty()) --donde;
    if (lineas[donde - 1].fin.isEmpty()) lineas[donde - 1].fin = fin;
    lineas.insert(donde, {v.clave + QLatin1Char('=') + *v.valor, fin});
  }
  QString texto;
  for (const Linea& l : lineas) texto += l.texto + l.fin;
  QSaveFile f(ruta);
  if (!f.open(QIODevice::WriteOnly) || f.write(codificar(texto, leido.leido ? leido.codificacion : Codificacion::Utf8)) < 0 ||
      !f.commit())
    throw std::runtime_error(
        QStringLiteral("No se puede escribir el fichero de configuración %1: %2").arg(ruta, f.errorString()).toStdString());
}
