#pragma once
// One text form per instant on SQLite: a midnight is the bare day "yyyy-MM-dd", any other instant
// "yyyy-MM-dd HH:mm:ss" (Conexion::adaptar), so text order is time order. Files written before that
// rule hold some midnights as "yyyy-MM-dd 00:00:00", which sort after the same day's bare ones.
#include <QStringList>

class Dialecto;
class QSqlDatabase;

// Brings the date and date-time columns of an SQLite file to the one form, once: the first time this
// program opens the file (user_version 0 to 1, in one transaction). A file that cannot be written
// (read only, or kept by another writer beyond the wait) is left as it is and tried again at its
// next opening; when it holds midnights of the old form that is said, once in the run. A midnight
// whose bare day would repeat a unique key another row already holds (its twin) is handled row by
// row: an old-form row that is otherwise identical to its twin is a duplicate and goes; one that
// differs in anything is kept as it is, since neither can be known to be the right one. What was
// removed and what was kept is said (AvisosFechasSQLite). Throws ErrorBD, before anything is
// written, when a name of the file cannot be quoted.
void unaFormaPorFechaSQLite(const QSqlDatabase& db, const Dialecto& d);

// What those rewrites had to say since the last call, in Spanish, one text per table and kind, and
// one per file left as it was: each is given once. The start-up shows them with its other warnings.
QStringList AvisosFechasSQLite();
