#pragma once
#include "bd_prueba.h"
#include "common/contexto.h"
#include "demo/tablas.h"
#include "dialogos_guion.h"

#include <QDate>
#include <QTemporaryDir>
#include <QVariant>

// A company database (SQLite, or the test MariaDB server) with the customer, login and log tables,
// and a web database (on the test MariaDB server, or SQLite) with the retailer logins, the password
// changes and the twelve tables a withdrawn customer leaves; company 1, user 15 logged in.
struct EntornoCuentas {
  explicit EntornoCuentas(const QString& prefijo, bool webEnMariaDB = false, bool empresaEnMariaDB = false);
  ~EntornoCuentas();
  Conexion& empresa() { return ctx.empresa(); }
  Conexion& web() { return ctx.web(); }

  // One customer of a company.
  void abonado(int empresa, int codigo, const QVariant& condicion, const QDate& baja, const QString& nif,
               const QVariant& dniFactu = {}, int numero = 7);
  void login(int empresa, int cliente, const QString& password);
  // Rows of a company's logins as "cliente:password", in customer order.
  QStringList logins(int empresa);
  qint64 contar(Conexion& c, const QString& tabla, const QString& donde = {}, const QVariantList& v = {});

  QTemporaryDir dir;
  DialogosGuion dialogos;
  Contexto ctx{dialogos};
  QString baseWeb, baseEmpresa;
};

// A scripted random source: the letters of `texto` in order (then "A" for ever).
struct AzarGuion {
  QString texto;
  int i = 0;
  quint32 operator()(quint32) {
    const QString alfabeto = QStringLiteral("ABCDEFGHIJKLMNÑOPQRSTUVWXYZ");
    return i < texto.size() ? quint32(alfabeto.indexOf(texto.at(i++))) : 0;
  }
};
