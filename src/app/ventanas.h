#pragma once

class RegistroVentanas;

// Every task window of the program, from every feature folder, plus the choosers.
void registrarTodasLasVentanas(RegistroVentanas& registro);
