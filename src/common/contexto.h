#pragma once
#include "common/configuracion.h"
#include "common/db/conexion.h"

#include <QString>
#include <memory>

class Dialogos;
class AbridorVentanas;

// Everything the windows share: configuration, the four connections, the session values and the
// person at the keyboard. Start-up fills it; every window and procedure receives it by reference.
class Contexto {
 public:
  explicit Contexto(Dialogos& dialogos) : dialogos_(&dialogos) {}

  Dialogos& dialogos() const { return *dialogos_; }
  void setDialogos(Dialogos& d) { dialogos_ = &d; }

  // Connections; a connection that failed to open stays closed and its statements throw.
  Conexion& empresa() const;
  Conexion& web() const;
  Conexion& tm() const;
  Conexion& distribuidora() const;

  Configuracion config;
  std::unique_ptr<Conexion> ConexionEmpresa;
  std::unique_ptr<Conexion> ConexionWeb;
  std::unique_ptr<Conexion> ConexionTM;
  std::unique_ptr<Conexion> ConexionDistribuidora;
  // Never opened: the login window's own lists connect with these.
  ParametrosConexion ConexionEmpresaCopia;

  // Session: empty (user 0) until the login succeeds, then fixed.
  QString CodigoEmpresaActual;   // 3 characters, padded with blanks
  QString NombreEmpresaActual;
  qint32 CodigoUsuarioActual = 0;
  QString TextoPanel2;           // always empty
  QString LetraModo;             // "A", "T", "S" or "B"
  bool FalloCarga = false;

  // The company code as a number, for bound company filters.
  int codigoEmpresa() const;

  // Opens task windows inside the main window (set by the main window).
  AbridorVentanas* abridor = nullptr;

 private:
  Dialogos* dialogos_;
};

// "la base de datos web", "la base de datos de la empresa"…: the database of the context an error
// came from; "una base de datos" when none of them, empty when the error names none.
QString NombreBaseDatos(const Contexto& ctx, const ErrorBD& e);
