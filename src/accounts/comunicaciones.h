#pragma once
// "Comunicaciones a Clientes": the customers whose change was transferred (ComunicarCliente =
// 'S') by channel, and the run that tells them: an e-mail with the registered-data document, or
// that document printed with a merged letter or fax. A customer's flag falls to 'N' only once
// the server accepted his e-mail for the exact mailbox written, or the print system took his
// documents as jobs; one that fails keeps 'S' and is counted. A customer told whose flag could
// not be lowered is never told again: later runs of this program only lower his flag. The
// documents live in the private documents folder, owner-only, and are removed once used. Who was
// told before his flag fell is noted in a small file of this user's data folder
// ("comunicados_sin_marca.txt"), under the database as its server names it, so the promise holds
// after a restart or a crash too, through any alias of the database, and on a server restarted on
// another port.
#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

class Contexto;

enum class CanalComunicacion { Email, Fax, Carta };

struct ClienteComunicar {
  int codigo = 0;
  QString nombre, direccion, poblacion, email, fax;
};

// The flagged customers of the session's company for a channel, by code. A value made only of
// blanks counts as absent: with an e-mail only under E-Mail; without one, with a fax under Fax and
// Carta; with neither only under Carta.
std::vector<ClienteComunicar> ClientesComunicar(Contexto& ctx, CanalComunicacion canal);

// "5 de julio de 2024".
QString LineaFechaFax(const QDate& dia);

// The folders where letter templates are looked for, in order: "CartasWeb" in the program's
// folder, then "CartasWeb" in the base folder of [TARVINO].
QStringList CarpetasPlantillas(const Contexto& ctx);
// The first of those folders that holds the template `nombre` ("WebCarta.odt"); empty when none.
QString RutaPlantilla(const Contexto& ctx, const QString& nombre);

// Writes the customer's "Registrados<code>.odt" (report "DatosRegistrados" over a view of this
// session) into the private documents folder, owner-only; returns its path. Throws on failure.
QString GenerarDocumentoRegistrados(Contexto& ctx, int codigo);

struct ResultadoComunicacion {
  int hechos = 0;        // customers told (sent or printed) whose flag fell
  int fallidos = 0;      // customers not told: their flag stays 'S'
  int sinMarca = 0;      // customers told whose flag could not be lowered (it will be, not the mail)
  QStringList errores;   // one text per failure, in order, naming the customer (no password in them)
  bool detenido = false; // the run stopped before any customer (a message was shown)
};

// Lowers one customer's flag.
void BajarMarcaComunicar(Contexto& ctx, int codigo);

// E-mails to the selected customers, in order: body the text of WebEmail.odt, subject
// "Modificaciones Oficina Virtual", the registered-data document attached. Without mail settings
// or a readable body nothing is sent (a message says why). An address the server cannot take as
// written is refused and the customer keeps 'S'.
ResultadoComunicacion EnviarCorreos(Contexto& ctx, const std::vector<ClienteComunicar>& seleccion);

// Faxes or letters for the selected customers, in order, on `impresora`: each customer's
// registered-data document is printed, then the merged letters or faxes of those whose document
// the print system took. Letters carry `ciudadFecha`. A missing template or a printer the print
// system does not know stops the run before anything is printed (one message).
ResultadoComunicacion ImprimirComunicaciones(Contexto& ctx, CanalComunicacion canal,
                                             const std::vector<ClienteComunicar>& seleccion,
                                             const QString& impresora, const QString& ciudadFecha);

// The closing message of a run ("Datos Enviados" when nothing failed on the e-mail channel).
QString MensajeFinal(CanalComunicacion canal, const ResultadoComunicacion& r);
