#pragma once

// The interfaces a screen reader meets the program's boxes and frames through on Linux, where Qt
// 6.4's own mislead Orca:
// - a one-line box (QLineEdit, the line of an editable list box too) answers about its text's
//   attributes with one run over the whole text (Qt's run ends where it starts, and Orca then says
//   every box one character short: "44" as "4");
// - a box that hides what is typed tells no clear text: its text is a '*' per character (nothing
//   for one that shows nothing), as its value already was;
// - every box with a text (one-line, number and date boxes, boxes of several lines) answers the
//   pieces of it through TextoAccesible (Qt's answer never ended on a word asked at the end);
// - a cell's editor stands in its cell (Orca takes the row of the focus from its ancestors);
// - a plain frame (QFrame) is a panel, not a window frame: Orca takes the outermost frame around a
//   control as its window, and drops the focus of every control of a window frame that is not
//   active (the login's fields, inside its frames, were never said);
// - an option (QRadioButton) is not labelled by the titled frame around it: Orca says an option's
//   label as its group, after the frame it has just said ("Orden panel. Orden. Cliente");
// - the widget named kAvisoLector is a notification.
// Installs once, after the application exists and before the windows are built (the last
// interfaces installed are asked first); later calls do nothing.
void InstalarInterfacesAccesibles();

// The object name of the notification a reader is told notices by (DecirAlLector): a
// notification to a screen reader.
inline constexpr char kAvisoLector[] = "AvisoLector";

class QObject;
class QString;
// Whether `caja` is a box that hides what is typed.
bool OcultaLoTecleado(const QObject* caja);
// What a reader may be told of `texto`, text of `caja`: all of it, unless `caja` hides what is typed
// ('*' per character, or nothing when it shows nothing).
QString TextoDicho(const QObject* caja, const QString& texto);
