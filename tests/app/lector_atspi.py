#!/usr/bin/python3
"""A screen reader's view of a running program's controls, read over AT-SPI.

Started with the program's process id. Prints "listo" once the program is in the AT-SPI registry
(else a message on stderr, and exits with 1); then answers each line read with one JSON line:
- "leer": each list box shown in the program's windows: where it is, its name, description and
  interfaces, its text, the items marked selected in its list, and the text of its line edit;
- "controles": each control shown that can take the focus: where it is, its role and its name.
- "etiquetas": the names of the labels shown.
"""
import json
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

ESPERA_REGISTRO = 30  # seconds for the program to show up in the registry

# Parts of a window a list box never stands in: not walked.
HOJAS = {
    Atspi.Role.TABLE, Atspi.Role.TREE_TABLE, Atspi.Role.TREE, Atspi.Role.LIST, Atspi.Role.LIST_BOX,
    Atspi.Role.TEXT, Atspi.Role.ENTRY, Atspi.Role.PASSWORD_TEXT, Atspi.Role.SCROLL_BAR,
    Atspi.Role.PUSH_BUTTON, Atspi.Role.TOGGLE_BUTTON, Atspi.Role.CHECK_BOX, Atspi.Role.RADIO_BUTTON,
    Atspi.Role.LABEL, Atspi.Role.MENU_BAR, Atspi.Role.TOOL_BAR, Atspi.Role.SPIN_BUTTON,
}


def programa(pid):
    limite = time.monotonic() + ESPERA_REGISTRO
    while time.monotonic() < limite:
        escritorio = Atspi.get_desktop(0)
        for i in range(escritorio.get_child_count()):
            a = escritorio.get_child_at_index(i)
            try:
                if a is not None and a.get_process_id() == pid:
                    return a
            except GLib.Error:  # an application leaving the bus meanwhile
                pass
        time.sleep(0.2)
    return None


def texto(a):
    return Atspi.Text.get_text(a, 0, -1) if "Text" in a.get_interfaces() else None


def visible(a):
    return a.get_state_set().contains(Atspi.StateType.VISIBLE)


def lista(a):
    e = a.get_extents(Atspi.CoordType.SCREEN)
    r = {
        "x": e.x, "y": e.y, "ancho": e.width, "alto": e.height,
        "nombre": a.get_name(), "descripcion": a.get_description(),
        "interfaces": sorted(a.get_interfaces()), "texto": texto(a),
        "hijos": a.get_child_count(), "elegidos": [], "linea": None,
    }
    for i in range(r["hijos"]):
        h = a.get_child_at_index(i)
        if h is None:
            continue
        rol = h.get_role()
        if rol in (Atspi.Role.LIST, Atspi.Role.LIST_BOX):
            for j in range(h.get_child_count()):
                item = h.get_child_at_index(j)
                if item is not None and item.get_state_set().contains(Atspi.StateType.SELECTED):
                    r["elegidos"].append(item.get_name())
        elif rol in (Atspi.Role.TEXT, Atspi.Role.ENTRY):
            r["linea"] = texto(h)
    return r


def recorrer(a, listas):
    for i in range(a.get_child_count()):
        h = a.get_child_at_index(i)
        if h is None:
            continue
        rol = h.get_role()
        if rol in HOJAS or not visible(h):
            continue
        if rol == Atspi.Role.COMBO_BOX:
            listas.append(lista(h))
        else:
            recorrer(h, listas)


def etiquetas(a, nombres):
    for i in range(a.get_child_count()):
        h = a.get_child_at_index(i)
        if h is None or not visible(h):
            continue
        if h.get_role() == Atspi.Role.LABEL:
            nombres.append(h.get_name())
        elif h.get_role() not in HOJAS:
            etiquetas(h, nombres)


def controles(a, r):
    for i in range(a.get_child_count()):
        h = a.get_child_at_index(i)
        if h is None or not visible(h):
            continue
        if h.get_state_set().contains(Atspi.StateType.FOCUSABLE):
            e = h.get_extents(Atspi.CoordType.SCREEN)
            r.append({"x": e.x, "y": e.y, "ancho": e.width, "alto": e.height,
                      "rol": h.get_role_name(), "nombre": h.get_name()})
        # A list box's own parts are walked too: the line edit of an editable one has the focus.
        if h.get_role() not in HOJAS and h.get_role() != Atspi.Role.PAGE_TAB_LIST:
            controles(h, r)


def main():
    app = programa(int(sys.argv[1]))
    if app is None:
        print(f"El programa {sys.argv[1]} no aparece en el registro de AT-SPI tras {ESPERA_REGISTRO} s",
              file=sys.stderr)
        return 1
    print("listo", flush=True)
    for orden in sys.stdin:
        app.clear_cache()
        if orden.strip() == "etiquetas":
            nombres = []
            etiquetas(app, nombres)
            print(json.dumps({"etiquetas": nombres}, ensure_ascii=False), flush=True)
            continue
        if orden.strip() == "controles":
            r = []
            controles(app, r)
            print(json.dumps({"controles": r}, ensure_ascii=False), flush=True)
            continue
        listas = []
        recorrer(app, listas)
        print(json.dumps({"listas": listas}, ensure_ascii=False), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
