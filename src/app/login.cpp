#include "app/login.h"

#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/varios.h"

#include <QAction>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace login {

namespace {
QString nombreFila(const QVariant& v) { return v.isNull() ? QStringLiteral(" ") : v.toString(); }

QVariant numeroEnlazable(double n) {
  if (n == std::floor(n) && std::fabs(n) < 2e9) return QVariant(int(n));
  return QVariant(n);
}
}  // namespace

Empresas cargarEmpresas(Conexion& c) {
  Empresas e;
  {
    Consulta q = c.consulta(QStringLiteral("SELECT * FROM ") + c.citar(QStringLiteral("Empresa")) + QStringLiteral(" ORDER BY ") +
                            c.citar(QStringLiteral("CODIGOEmpresa")));
    while (q.siguiente()) e.codigos << q.valor(0);
  }
  if (e.codigos.isEmpty()) return e;
  Consulta q = c.consulta(QStringLiteral("SELECT * FROM ") + c.citar(QStringLiteral("Empresa")) + QStringLiteral(" ORDER BY ") +
                          c.citar(QStringLiteral("nombreempresa")));
  while (q.siguiente()) e.porNombre.push_back({q.valor(0), nombreFila(q.valor(1))});
  return e;
}

Usuarios cargarUsuarios(Conexion& c, double empresa) {
  Usuarios u;
  {
    Consulta q = c.consulta(QStringLiteral("select * from usuarios where empresa = ? order by CodUsuario"),
                            {numeroEnlazable(empresa)});
    while (q.siguiente()) u.codigos << q.valor(QStringLiteral("CodUsuario"));
  }
  if (u.codigos.isEmpty()) return u;
  Consulta q = c.consulta(
      QStringLiteral("select empresa,Codusuario, nomusuario from usuarios where empresa = ? order by nomusuario "),
      {numeroEnlazable(empresa)});
  while (q.siguiente()) u.porNombre.push_back({q.valor(1), nombreFila(q.valor(2))});
  return u;
}

double numeroCriterio(const QString& texto) {
  bool ok = false;
  const double n = texto.trimmed().toDouble(&ok);
  if (!ok)
    throw std::invalid_argument(
        "Los argumentos son del tipo incorrecto, están fuera del intervalo permitido o están en conflicto con los demás.");
  return n;
}

int buscarCodigo(const std::vector<Fila>& filas, const QString& texto) {
  const double n = numeroCriterio(texto);
  for (size_t i = 0; i < filas.size(); ++i)
    if (filas[i].codigo.toDouble() == n) return int(i);
  return -1;
}

int buscarNombreComo(const std::vector<Fila>& filas, const QString& patron) {
  // As the data control's LIKE: "*" or "%" as the last character, or as the first and the last,
  // stands for any text; every other character ("_", a quote, a "*" elsewhere) stands for itself.
  auto comodin = [](QChar c) { return c == QLatin1Char('*') || c == QLatin1Char('%'); };
  QString texto = patron;
  bool alFinal = false, alPrincipio = false;
  if (!texto.isEmpty() && comodin(texto.back())) {
    alFinal = true;
    texto.chop(1);
    if (!texto.isEmpty() && comodin(texto.front())) {
      alPrincipio = true;
      texto.remove(0, 1);
    }
  }
  for (size_t i = 0; i < filas.size(); ++i) {
    const QString& nombre = filas[i].nombre;
    const bool coincide = alPrincipio ? nombre.contains(texto, Qt::CaseInsensitive)
                          : alFinal   ? nombre.startsWith(texto, Qt::CaseInsensitive)
                                      : nombre.compare(texto, Qt::CaseInsensitive) == 0;
    if (coincide) return int(i);
  }
  return -1;
}

int buscarNombreIgual(const std::vector<Fila>& filas, const QString& nombre) {
  for (size_t i = 0; i < filas.size(); ++i)
    if (filas[i].nombre.compare(nombre, Qt::CaseInsensitive) == 0) return int(i);
  return -1;
}

std::optional<qint32> redondearPar(double v) {
  const auto n = EnteroEnRango(std::nearbyint(v), std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
  if (!n) return std::nullopt;
  return qint32(*n);
}

Resultado comprobar(Contexto& ctx, const QString& textoEmpresa, const QString& nombreEmpresa,
                    const QString& textoUsuario, const QString& clave) {
  const double empresa = LeerNumero(textoEmpresa);
  const double usuario = LeerNumero(textoUsuario);
  // Codes are 32-bit integers in the company tables: a number beyond them names nobody, and
  // turning it into the session's integers would be undefined.
  if (!EnteroEnRango(std::trunc(empresa), std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()))
    throw std::out_of_range(
        QStringLiteral("El código de empresa «%1» está fuera del intervalo permitido.").arg(textoEmpresa.trimmed()).toStdString());
  const std::optional<qint32> codigoUsuario = redondearPar(usuario);
  if (!codigoUsuario)
    throw std::out_of_range(
        QStringLiteral("El código de usuario «%1» está fuera del intervalo permitido.").arg(textoUsuario.trimmed()).toStdString());
  Consulta q = ctx.empresa().consulta(QStringLiteral("select * from usuarios where empresa = ?"), {numeroEnlazable(empresa)});
  bool encontrado = false;
  QVariant guardada;
  while (q.siguiente()) {
    if (q.valor(QStringLiteral("codusuario")).toDouble() == usuario) {
      encontrado = true;
      guardada = q.valor(QStringLiteral("password"));
      break;
    }
  }
  if (!encontrado) return Resultado::UsuarioIncorrecto;
  if (guardada.isNull() || guardada.toString() != clave) return Resultado::ClaveIncorrecta;
  if (textoEmpresa.isEmpty()) return Resultado::SinEmpresa;
  ctx.CodigoUsuarioActual = *codigoUsuario;
  ctx.CodigoEmpresaActual = FormatearCodigoEmpresa(empresa);
  ctx.NombreEmpresaActual = nombreEmpresa;
  return Resultado::Correcto;
}

void PermisosMenu(Contexto& ctx, const QList<QAction*>& entradas) {
  ControlErrores ce(ctx.dialogos());
  for (QAction* a : entradas) {
    ce.paso([&] {
      Consulta q = ctx.empresa().consulta(
          QStringLiteral("Select * from menuUsuarios where empresa=? and Descripcion=? and Usuario=?"),
          {ctx.codigoEmpresa(), a->text(), ctx.CodigoUsuarioActual});
      if (!q.siguiente()) return;
      const QString situacion = q.valor(QStringLiteral("Situacion")).toString();
      if (situacion == QLatin1String("O")) a->setVisible(false);
      else if (situacion == QLatin1String("I")) a->setEnabled(false);
    });
  }
}

}  // namespace login
