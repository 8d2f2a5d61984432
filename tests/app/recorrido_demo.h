#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

class Contexto;
class DialogosGuion;

// The demo company (40 customers, its data of `hoy`) made on the context's databases, then every
// job that writes the web or the company, start to end: the general export ("Todas"), the three
// exports of changes, the debt update and the import. `trasCrear` runs once the databases are made,
// before the jobs. Returns what went wrong on the way, a line a step; nothing when every step ended
// clean (no phase left, no row refused).
QStringList RecorrerDemo(Contexto& ctx, DialogosGuion& dialogos, const QString& carpetaCartas, const QDate& hoy,
                         const std::function<void()>& trasCrear = {});
