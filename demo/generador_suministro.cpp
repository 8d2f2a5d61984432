// Supply requests received by both companies (company table) and waiting on the web (with the
// reactive-metering choice and a fifth document), and received new registrations of both companies
// sharing customer numbers. Run after the schema processes, which create WEBIAltaNueva.
#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"
#include "demo/generador.h"
#include "demo/tablas.h"

#include <QDateTime>

namespace demo {

namespace {
QString s(const char* x) { return QString::fromUtf8(x); }
QDateTime hora(int h, int m) { return QDateTime(QDate(1899, 12, 30), QTime(h, m)); }
}  // namespace

void generarSuministro(Conexion& empresa, Conexion& web, const OpcionesGenerador& o) {
  namespace nt = nombres;
  const QDate hoy = o.hoy();
  const QStringList cSol{s("Empresa"), s("CodigoCliente"), s("Numero"), s("Fecha"), s("Hora"), s("PSPoblacion"),
                         s("PSCalle"), s("PSNumero"), s("PSCodigoPostal"), s("PSDestino"), s("PSTipoSuelo"),
                         s("CPClase"), s("CPDescripcion"), s("PRNombre"), s("PRDNICIF"), s("PTNombre"),
                         s("DTTarifa"), s("DTPotencia"), s("DTFases"), s("DTMaximetro"), s("DTDiscriminacion"),
                         s("Descripcion1"), s("Observaciones")};
  struct Sol {
    int empresa, cliente, numero;
    const char* calle;
    const char* clase;
    const char* titular;
    double potencia;
    const char* maximetro;
  };
  const Sol sols[] = {
      {1, 3, 1, "Calle Real", "Definitivo", "MARÍA LÓPEZ GARCÍA", 5.75, "No"},
      {1, 3, 2, "Calle Real", "Ampliación", "MARÍA LÓPEZ GARCÍA", 9.2, "Si"},
      {1, 7, 3, "Calle Feria", "Obra", "JUAN O'NEILL", 1234.5, nullptr},
      {1, 12, 4, "Avenida de la Constitución", "Otras", "ROCÍO MÁRQUEZ DÍAZ", 0, "L"},
      {2, 3, 1, "Calle Ancha", "Definitivo", "EMPRESA DOS, S.A.", 15, "No"},
      {2, 5, 2, "Plaza de España", "Desvío", "ANTONIO RUIZ", 3.45, "No"},
  };
  int i = 0;
  for (const Sol& x : sols) {
    insertar(empresa, nt::WEBISolicitudSuministro, cSol,
             {x.empresa, x.cliente, x.numero, hoy.addDays(-10 + i).startOfDay(), hora(9 + i, 5 * i), s("Carmona"),
              s(x.calle), 3 + i, s("41410"), s("Vivienda"), s("Urbano Solar"), s(x.clase),
              s("Nueva acometida\npara la vivienda"), s(x.titular), QStringLiteral("2800%1456B").arg(i), s(x.titular),
              s("2.0TD"), x.potencia, 1 + i % 2, x.maximetro ? QVariant(s(x.maximetro)) : QVariant(),
              i % 3 == 0 ? QVariant() : QVariant(QString::number(i % 3)), s("Escritura de la vivienda"),
              i == 2 ? s("Llamar antes de ir") : QString()});
    ++i;
  }
  // The web inbox: the reactive choice and the fifth document the company table does not keep.
  web.ejecutar(QStringLiteral("UPDATE %1 SET DTReactiva = 'Si', Descripcion5 = 'Licencia de obra', "
                              "PSTipoSuelo = 'Urbanizable', DTMaximetro = 'No'")
                   .arg(web.citar(nt::SolicitudSuministro)));

  // Received registrations: both companies hold customer 1 and 2.
  const QStringList cAlta{s("Empresa"), s("CodigoCliente"), s("Usuario"), s("Password"), s("DNI"),
                          s("SuministroCalle"), s("SuministroNumero"), s("SuministroCP"), s("SuministroCiudad"),
                          s("SuministroProvincia"), s("TitularNombre"), s("TitularCalle"), s("TitularNumero"),
                          s("TitularCP"), s("TitularPoblacion"), s("TitularProvincia"), s("TitularDNI"), s("CUPS"),
                          s("FormaPago"), s("BancoDomiciliado"), s("NumeroCuenta"), s("Iban"),
                          s("TarifaContratada"), s("PotenciaContratada"), s("TipoTension"), s("Discriminador"),
                          s("Maximetro"), s("Modo"), s("Fases"), s("Reactiva"), s("TipoAlquiler"),
                          s("FechaRegistro"), s("HoraRegistro"), s("Observaciones")};
  struct Alta {
    int empresa, cliente;
    const char* nombre;
    double potencia;
  };
  const Alta altas[] = {{1, 1, "ROCÍO MÁRQUEZ DÍAZ", 4.6},
                        {1, 2, "JOSÉ ANTONIO PEÑA LUQUE", 1234.5},
                        {1, 3, "INMACULADA O'NEILL RUIZ", 0},
                        {2, 1, "EMPRESA DOS: FRANCISCO GÓMEZ", 3.3},
                        {2, 2, "EMPRESA DOS: MARÍA ÁLVAREZ", 10}};
  i = 0;
  for (const Alta& a : altas) {
    insertar(empresa, nt::WEBIAltaNueva, cAlta,
             {a.empresa, a.cliente, QStringLiteral("alta%1").arg(i), QStringLiteral("Clave%1x").arg(i),
              QStringLiteral("4500%1123A").arg(i), s("Calle Feria"), i == 0 ? 0 : 10 + i, s("41003"), s("Sevilla"),
              s("Sevilla"), s(a.nombre), s("Calle Sierpes"), i == 1 ? 0 : 4 + i, s("41004"), s("Sevilla"), s("Sevilla"),
              QStringLiteral("2800%1456B").arg(i), QStringLiteral("ES0031000000%1%1JN").arg(1000 + i),
              s("Domiciliación bancaria"), s("CaixaBank"), i == 2 ? QStringLiteral("2100041845") : QStringLiteral("21000418450200051332"),
              i == 2 ? QVariant() : QVariant(QStringLiteral("ES7921000813610123456789")), s("2.0TD"), a.potencia,
              s("Baja Tensión"), s("1"), i == 1 ? QVariant() : QVariant(s("No")), s("1"), 1, s("Si"), s("Contador propio"),
              hoy.addDays(-3 + i).startOfDay(), hora(10 + i, 15), i == 3 ? s("Alta de la nave") : QString()});
    ++i;
  }
}

}  // namespace demo
