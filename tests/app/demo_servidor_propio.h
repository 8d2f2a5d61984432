#pragma once
#include <QDate>
#include <QString>

class Contexto;
class QTemporaryDir;
namespace prueba {
class ServidorPropio;
}

// A 40-customer demo on a MariaDB server of the test's own (company and web there, the load curves
// on SQLite in `dir`), with the session values of company 1; the connections named after `prefijo`.
// Empty when it was built, else why not.
QString DemoEnServidorPropio(prueba::ServidorPropio& servidor, Contexto& ctx, const QTemporaryDir& dir,
                             const QString& prefijo, QDate hoy);

// The context's company and web connections made anew, answering (and opening) within `segundos`.
void ConectarConRespuesta(Contexto& ctx, int segundos);
