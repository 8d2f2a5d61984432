#pragma once

class RegistroVentanas;

// Adds this folder's task windows to the registry the menus read.
void registrarVentanasSolicitudes(RegistroVentanas& registro);
// The holder-change review window and its web viewer.
void registrarVentanasTitular(RegistroVentanas& registro);
