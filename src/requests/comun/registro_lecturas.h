#pragma once

class RegistroVentanas;

// Adds the readings and incident notice windows to the registry the menus read.
void registrarVentanasLecturasIncidencias(RegistroVentanas& registro);
