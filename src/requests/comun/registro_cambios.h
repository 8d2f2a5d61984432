#pragma once

class RegistroVentanas;

// Adds the review windows and web viewers of the technical-data and bank-detail changes.
void registrarVentanasCambios(RegistroVentanas& registro);
