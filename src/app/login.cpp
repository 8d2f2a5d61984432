#include "app/login.h"

#include "common/contexto.h"
#include "common/control_errores.h"
#include "common/varios.h"

#include <QAction>
#include <QRegularExpression>
#include <cmath>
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
  QString re;
  for (QChar ch : patron) {
    if (ch == QLatin1Char('%') || ch == QLatin1Char('*')) re += QStringLiteral(".*");
    else if (ch == QLatin1Char('_')) re += QLatin1Char('.');
    else re += QRegularExpression::escape(QString(ch));
  }
  const QRegularExpression exp(QRegularExpression::anchoredPattern(re), QRegularExpression::CaseInsensitiveOption);
  for (size_t i = 0; i < filas.size(); ++i)
    if (exp.match(filas[i].nombre).hasMatch()) return int(i);
  return -1;
}

int buscarNombreIgual(const std::vector<Fila>& filas, const QString& nombre) {
  for (size_t i = 0; i < filas.size(); ++i)
    if (filas[i].nombre.compare(nombre, Qt::CaseInsensitive) == 0) return int(i);
  return -1;
}

qint32 redondearPar(double v) { return qint32(std::nearbyint(v)); }

Resultado comprobar(Contexto& ctx, const QString& textoEmpresa, const QString& nombreEmpresa,
                    const QString& textoUsuario, const QString& clave) {
  const double empresa = LeerNumero(textoEmpresa);
  const double usuario = LeerNumero(textoUsuario);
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
  ctx.CodigoUsuarioActual = redondearPar(usuario);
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
