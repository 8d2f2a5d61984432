#pragma once
#include <QString>

// One spelling per table name. MariaDB on Linux compares table names with case, so every statement
// names a table through these constants and never spells it again.
namespace nombres {

// Company database: interface tables of received web items.
inline const QString WEBIDatosRegistrados = QStringLiteral("WEBIDatosRegistrados");
inline const QString WEBIAltaNueva = QStringLiteral("WEBIAltaNueva");
inline const QString WEBILecturasClientes = QStringLiteral("WEBILecturasClientes");
inline const QString WEBIIncidencias = QStringLiteral("WEBIIncidencias");
inline const QString WEBISolicitudCertificadoConsumo = QStringLiteral("WEBISolicitudCertificadoConsumo");
inline const QString WEBISolicitudCertificadoEconomico = QStringLiteral("WEBISolicitudCertificadoEconomico");
inline const QString WEBISolicitudFacturas = QStringLiteral("WEBISolicitudFacturas");
inline const QString WebiNoticias = QStringLiteral("WebiNoticias");
inline const QString WebiNoticias_Cat = QStringLiteral("WebiNoticias_Cat");
inline const QString WebiNoticias_En = QStringLiteral("WebiNoticias_En");
inline const QString WebiNoticias_Eus = QStringLiteral("WebiNoticias_Eus");
inline const QString WebiNoticias_Gal = QStringLiteral("WebiNoticias_Gal");
inline const QString WebiSugerencias = QStringLiteral("WebiSugerencias");
inline const QString WEBISolicitudSuministro = QStringLiteral("WEBISolicitudSuministro");

// Company database: web logins, letter and fax merge tables, customer tables.
inline const QString ClientesPassword = QStringLiteral("ClientesPassword");
inline const QString CartasWeb = QStringLiteral("CartasWeb");
inline const QString FaxWeb = QStringLiteral("FaxWeb");
inline const QString Abonados = QStringLiteral("Abonados");
inline const QString AbonadosHistorico = QStringLiteral("Abonados Historico");
// Ownership kinds of meters, the same table the login opens before printing.
inline const QString Propiedades = QStringLiteral("propiedades");
inline const QString Domicilios = QStringLiteral("Domicilios");
inline const QString Ciudades = QStringLiteral("Ciudades");
inline const QString CiudadesSuministros = QStringLiteral("CiudadesSuministros");

// Company database: invoices, multi-point passwords, retailer tariffs, agents and profiled curves
// that the general export publishes.
inline const QString ReciboGrafico = QStringLiteral("ReciboGrafico");
inline const QString FacturaPeaje = QStringLiteral("FacturaPeaje");
inline const QString Recibo = QStringLiteral("recibo");
inline const QString FacturasPDFClientes = QStringLiteral("facturaspdfclientes");
inline const QString Agentes = QStringLiteral("Agentes");
inline const QString AgentesComisiones = QStringLiteral("AgentesComisiones");

// Company and web office databases: tables of the same name on both sides.
inline const QString ContrasenasMultipuntos = QStringLiteral("ContraseñasMultipuntos");
inline const QString TarifasML = QStringLiteral("TarifasML");
inline const QString TarifasMLGrupos = QStringLiteral("TarifasMLGrupos");
inline const QString TarifasMLConceptos = QStringLiteral("TarifasMLConceptos");
inline const QString TarifasMLExcepciones = QStringLiteral("TarifasMLExcepciones");
inline const QString TarifasGrupoEscalado = QStringLiteral("TarifasGrupoEscalado");

// Web office database: published tables.
inline const QString DatosRegistrados = QStringLiteral("DatosRegistrados");
inline const QString DatosRD = QStringLiteral("DatosRD");
inline const QString ContratosPDF = QStringLiteral("ContratosPDF");
inline const QString CertificadoConsumo = QStringLiteral("CertificadoConsumo");
inline const QString Comisionistas = QStringLiteral("Comisionistas");
inline const QString Comisiones = QStringLiteral("Comisiones");
inline const QString FacturasWeb = QStringLiteral("FacturasWeb");
inline const QString RecibosPendientes = QStringLiteral("RecibosPendientes");
inline const QString FacturasImprimir = QStringLiteral("FacturasImprimir");
inline const QString FacturaPeajeLineas = QStringLiteral("FacturaPeajeLineas");
inline const QString FacturasVarios = QStringLiteral("FacturasVarios");
inline const QString FacturasVariosLineas = QStringLiteral("FacturasVariosLineas");
inline const QString DetallesFacturasVarios = QStringLiteral("DetallesFacturasVarios");
inline const QString TCurvas = QStringLiteral("TCurvas");
inline const QString CurvasPerfiladas = QStringLiteral("CurvasPerfiladas");
inline const QString PerfiladoFacturasIndividual = QStringLiteral("PerfiladoFacturasIndividual");
inline const QString PerfiladoFacturasPeaje = QStringLiteral("PerfiladoFacturasPeaje");
inline const QString PerfiladoFacturasML = QStringLiteral("PerfiladoFacturasML");

// Web office database: inboxes and content.
inline const QString AltaNueva = QStringLiteral("AltaNueva");
inline const QString DatosModificados = QStringLiteral("DatosModificados");
inline const QString LecturaClientes = QStringLiteral("LecturaClientes");
inline const QString Sugerencias = QStringLiteral("Sugerencias");
inline const QString SolicitudCertificadoConsumo = QStringLiteral("SolicitudCertificadoConsumo");
inline const QString SolicitudCertificadoEconomico = QStringLiteral("SolicitudCertificadoEconomico");
inline const QString SolicitudFacturas = QStringLiteral("SolicitudFacturas");
inline const QString Cambio_Contrasena = QStringLiteral("Cambio_Contrasena");
inline const QString Cambio_Contrasena_MP = QStringLiteral("Cambio_Contrasena_MP");
inline const QString noticias = QStringLiteral("noticias");
inline const QString cortes_luz = QStringLiteral("cortes_luz");

// Consumption history, pending debt, invoice notices and the clean-up of web tables.
inline const QString ConsumosRD = QStringLiteral("ConsumosRD");  // web
inline const QString FacturasPDF = QStringLiteral("FacturasPDF");
inline const QString Incidencias = QStringLiteral("Incidencias");  // web inbox
inline const QString SolicitudSuministro = QStringLiteral("SolicitudSuministro");
inline const QString Periodos = QStringLiteral("Periodos");      // company
inline const QString Impagados = QStringLiteral("Impagados");
inline const QString RecibosCaja = QStringLiteral("RecibosCaja");
inline const QString TablaClientes = QStringLiteral("TablaClientes");
inline const QString Tablafpago = QStringLiteral("Tablafpago");
// Read by the customer letters and the registered-data document (company).
inline const QString TablaProvincias = QStringLiteral("TablaProvincias");
inline const QString TablaBan2 = QStringLiteral("TablaBan2");
inline const QString TarifasPeajes = QStringLiteral("TarifasPeajes");
inline const QString GruposFacturacion = QStringLiteral("gruposfacturacion");
inline const QString TipoCliente = QStringLiteral("TipoCliente");

// Customer web accounts: the billing suite's system log (company), the retailer logins and the
// password changes made on the web office (web; "Cambio_Contraseña" is another table than the
// import's Cambio_Contrasena).
inline const QString logsistema = QStringLiteral("logsistema");
inline const QString PasswordComercializadoras = QStringLiteral("PasswordComercializadoras");
inline const QString CambioContrasenaWeb = QStringLiteral("Cambio_Contraseña");
// Web office reference tables edited by the maintenance window, and the company tables it reads.
inline const QString TextoRD = QStringLiteral("TextoRD");
inline const QString CiudadesSuministro = QStringLiteral("CiudadesSuministro");
inline const QString TarifasDetalles = QStringLiteral("TarifasDetalles");
inline const QString Ofertas = QStringLiteral("Ofertas");
inline const QString EntidadesBancarias = QStringLiteral("EntidadesBancarias");
inline const QString PotenciasNormalizadas = QStringLiteral("PotenciasNormalizadas");  // web and company
inline const QString PotenciasContratar = QStringLiteral("PotenciasContratar");
inline const QString TipoTension = QStringLiteral("TipoTension");
inline const QString DireccionesEmail = QStringLiteral("DireccionesEmail");
inline const QString TextoLOPD = QStringLiteral("TextoLOPD");
inline const QString TipoAlquiler = QStringLiteral("TipoAlquiler");
inline const QString TensionSuministro = QStringLiteral("TensionSuministro");
inline const QString TarifasMLOficinaVirtual = QStringLiteral("TarifasMLOficinaVirtual");
// Company database: code and device tables of the technical-data and bank-detail changes.
inline const QString TiposAlquiler = QStringLiteral("tipos alquiler");
inline const QString TarifasNormales = QStringLiteral("tarifas normales");
inline const QString Contadores = QStringLiteral("Contadores");
inline const QString Marcas = QStringLiteral("MARCAS");
inline const QString Voltios = QStringLiteral("VOLTIOS");
inline const QString CentrosTransformacion = QStringLiteral("CENTROS de Transformación");
inline const QString CajasAcometida = QStringLiteral("CAJAS Acometida");
inline const QString LineaGeneral = QStringLiteral("LineaGeneral");

}  // namespace nombres
