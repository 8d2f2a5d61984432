#pragma once
// The print button of a record window: its report over its view, company name and time formulas.
class Contexto;
class QWidget;
struct InformeFicha;

// Errors go through the error idiom (a failed create stops the print with its message).
void ImprimirInformeFicha(Contexto& ctx, const InformeFicha& informe, QWidget* padre);
