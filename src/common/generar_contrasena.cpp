/*
 * Draws random passwords and, for a batch, redraws those that clash with the table or with one
 * another. The whole batch is drawn first; each round then queries just the entries still pending
 * and passes the redrawn ones to the next round. Nothing is stored here: the caller receives the
 * list.
 */
#include "common/generar_contrasena.h"

#include "common/db/conexion.h"
#include "common/db/nombres_tablas.h"

#include <QRandomGenerator>
#include <QSet>
#include <algorithm>

QString GenerarContrasena(const contrasenas::Azar& azar) {
  const auto n = quint32(contrasenas::alfabeto.size());
  QString r;
  r.reserve(contrasenas::longitud);
  for (int i = 0; i < contrasenas::longitud; ++i) {
    const quint32 k = azar ? azar(n) : QRandomGenerator::system()->bounded(n);
    // The remainder keeps a scripted draw inside the 27 letters: 30 gives index 3, "D".
    r.append(contrasenas::alfabeto.at(qsizetype(k % n)));
  }
  return r;
}

QStringList GenerarContrasenasUnicas(Conexion& empresa, int cuantas, const contrasenas::Azar& azar) {
  constexpr int porConsulta = 200;
  QStringList r;
  for (int i = 0; i < cuantas; ++i) r << GenerarContrasena(azar);
  // A negative count would turn into a huge size_t; with max it yields an empty list.
  std::vector<int> pendientes(size_t(std::max(0, cuantas)));
  for (int i = 0; i < cuantas; ++i) pendientes[size_t(i)] = i;
  for (int ronda = 0; ronda < 100 && !pendientes.empty(); ++ronda) {
    // Which of the pending ones are stored already, or repeat an earlier one of this call.
    QSet<QString> tomadas;
    // One placeholder per password, so 450 pending ones take three queries, of 200, 200 and 50.
    for (size_t k = 0; k < pendientes.size(); k += porConsulta) {
      QStringList marcas;
      QVariantList valores;
      for (size_t j = k; j < std::min(pendientes.size(), k + porConsulta); ++j) {
        marcas << QStringLiteral("?");
        valores << r.at(pendientes[j]);
      }
      Consulta c = empresa.consulta(QStringLiteral("SELECT %1 FROM %2 WHERE %1 IN (%3)")
                                        .arg(empresa.citar(QStringLiteral("Password")),
                                             empresa.citar(nombres::ClientesPassword), marcas.join(QLatin1Char(','))),
                                    valores);
      while (c.siguiente()) tomadas.insert(c.valor(0).toString().toUpper());
    }
    std::vector<bool> pendiente(size_t(cuantas), false);
    for (int i : pendientes) pendiente[size_t(i)] = true;
    // Starts with the passwords settled in earlier rounds, so a redraw that repeats one is caught.
    // Of two equal pending ones the first stays and the second is redrawn.
    QSet<QString> vistas;
    for (int i = 0; i < cuantas; ++i)
      if (!pendiente[size_t(i)]) vistas.insert(r.at(i));
    std::vector<int> otraVez;
    for (int i : pendientes) {
      if (tomadas.contains(r.at(i).toUpper()) || vistas.contains(r.at(i))) {
        // The new draw is unchecked until the next round queries it.
        r[i] = GenerarContrasena(azar);
        otraVez.push_back(i);
      } else {
        vistas.insert(r.at(i));
      }
    }
    pendientes = std::move(otraVez);
  }
  if (!pendientes.empty())
    throw ErrorBD(CategoriaError::Otra, QStringLiteral("No se ha podido generar una contraseña que no esté en uso."));
  return r;
}

QString GenerarContrasenaUnica(Conexion& empresa, const contrasenas::Azar& azar) {
  return GenerarContrasenasUnicas(empresa, 1, azar).first();
}
