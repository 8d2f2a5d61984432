#pragma once

class RegistroVentanas;

// Adds this folder's task windows to the registry the menus read.
void registrarVentanasExportacion(RegistroVentanas& registro);
