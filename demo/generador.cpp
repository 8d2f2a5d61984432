#include "demo/generador.h"

#include "common/db/conexion.h"
#include "demo/generador_facturas.h"
#include "demo/tablas.h"

namespace demo {

void generarLogin(Conexion& empresa) {
  Transaccion t(empresa);
  const QStringList cEmpresa{QStringLiteral("CODIGOEmpresa"), QStringLiteral("nombreempresa"), QStringLiteral("Año"),
                             QStringLiteral("Numero"), QStringLiteral("Cif"), QStringLiteral("Direccion"),
                             QStringLiteral("Poblacion")};
  insertar(empresa, QStringLiteral("Empresa"), cEmpresa,
           {1, QStringLiteral("Eléctrica del Guadalquivir, S.A."), 2024, 1, QStringLiteral("A41000016"),
            QStringLiteral("Avenida de la Constitución, 12"), QStringLiteral("Sevilla")});
  insertar(empresa, QStringLiteral("Empresa"), cEmpresa,
           {2, QStringLiteral("Distribuidora Eléctrica Montes de Toledo, S.L."), 2024, 1, QStringLiteral("B45000027"),
            QStringLiteral("Calle Real, 3"), QStringLiteral("Los Yébenes")});
  const QStringList cUsuario{QStringLiteral("empresa"), QStringLiteral("CodUsuario"), QStringLiteral("nomusuario"),
                             QStringLiteral("password")};
  struct U {
    int empresa, codigo;
    const char* nombre;
    const char* clave;
  };
  const U usuarios[] = {{1, 1, "ADMINISTRADOR", "admin"}, {1, 2, "María Pérez Gálvez", "maria"},
                        {1, 3, "Jorge Ruiz Ortega", "jorge"}, {2, 1, "ADMINISTRADOR", "admin"},
                        {2, 4, "Lucía Martín Sanz", "lucia"}};
  for (const U& u : usuarios)
    insertar(empresa, QStringLiteral("usuarios"), cUsuario,
             {u.empresa, u.codigo, QString::fromUtf8(u.nombre), QString::fromUtf8(u.clave)});
  const QStringList cMenu{QStringLiteral("empresa"), QStringLiteral("Descripcion"), QStringLiteral("Usuario"),
                          QStringLiteral("Situacion")};
  // María cannot upgrade the schema; Jorge does not see "Varios" and cannot publish debt.
  insertar(empresa, QStringLiteral("menuUsuarios"), cMenu, {1, QStringLiteral("Actualizar Base de Datos"), 2, QStringLiteral("I")});
  insertar(empresa, QStringLiteral("menuUsuarios"), cMenu, {1, QStringLiteral("Varios"), 3, QStringLiteral("O")});
  insertar(empresa, QStringLiteral("menuUsuarios"), cMenu, {1, QStringLiteral("Actualizar Deuda"), 3, QStringLiteral("I")});
  insertar(empresa, QStringLiteral("propiedades"), {QStringLiteral("Propiedad"), QStringLiteral("Valor")},
           {QStringLiteral("Version"), QStringLiteral("demo")});
  t.confirmar();
}

void generarEmpresa(Conexion& empresa, const OpcionesGenerador& opciones) {
  generarFacturas(empresa, opciones);
}

}  // namespace demo
