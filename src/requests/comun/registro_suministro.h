#pragma once

class RegistroVentanas;

// The supply-request and new-registration windows, behind the choosers' options.
void registrarVentanasSuministro(RegistroVentanas& registro);
