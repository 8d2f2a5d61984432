#pragma once
// The program speaks Spanish whatever the machine's settings: numbers and dates are written and
// read the Spanish way (the program's own formatters do it, and Qt's widgets follow the default
// locale set here), and Qt's own dialogs and buttons (open, save, print, Yes/No) use Qt's
// Spanish translations (Debian's qt6-translations-l10n).
class QCoreApplication;
class QString;

// Sets Spain's Spanish as the default locale and installs Qt's Spanish translations; false when
// the translations are not installed (the dialogs then stay in English).
bool InstalarEspanol(QCoreApplication& app);

// The folder the save dialogs start in: the user's documents folder.
QString CarpetaDocumentos();
