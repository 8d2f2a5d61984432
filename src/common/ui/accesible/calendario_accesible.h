#pragma once

class QCalendarWidget;
class QString;

// A calendar (a date box's, as its picker opens it) as a screen reader meets it: its day grid is
// named by the calendar and the month and year shown ("Calendario: F. Ini., diciembre de 2026"; Orca
// says no name of the pop-up around it), the day it turns a page to describes the new page as the
// focus comes to it (Orca would not say the grid's new name), its month and year buttons by what they
// show ("Mes: diciembre", "Año: 2026"), all kept as the page changes; the buttons that turn the
// page "Mes anterior" and "Mes siguiente", the year's box "Año". The grid's weekday headings are
// the weekdays ("martes"): Qt names a grid's headings by its model's header data, which the
// calendar's own model does not give (a reader said "3 cabecera de la columna"), so the grid gets an
// interface of its own, as Qt's but for the names. Call it once per calendar; an interface Qt made
// for the grid before goes.
void PrepararCalendarioAccesible(QCalendarWidget* calendario);

// The calendar and the window it opens in are named after `caja`, the name of the box it belongs
// to: "Calendario: F. Ini." ("Calendario" for a box without a name).
void NombrarCalendario(QCalendarWidget* calendario, const QString& caja);
