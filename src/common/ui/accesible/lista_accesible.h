#pragma once

// Gives every list box (QComboBox) the interface a screen reader meets it through on Linux: named
// by its own name (its label's, see NombrarCajas), never by its value, with its current value
// readable without opening the list: as its text, as the selected item of its closed list and, for
// an editable box, as the text of its line edit, its second child. Installs once, after the
// application exists (the last interfaces installed are asked first); later calls do nothing.
void InstalarListasAccesibles();

class QComboBox;
// Installs them, and gives `lista` one even if Qt made it its own before.
void AsegurarListaAccesible(QComboBox* lista);
