#!/usr/bin/python3
"""What a screen reader does to a running program, over AT-SPI, and how soon the program answers.

Started with the program's process id. Prints "listo" once the program is in the AT-SPI registry;
then takes one order a line (its parts apart by tabs) and answers each with one JSON line:
- "pulsar NOMBRE": the first action (press, toggle) of the control shown so named;
- "escribir NOMBRE TEXTO": sets the text of the box so named (SetTextContents);
- "foco NOMBRE": asks the focus for the control so named (GrabFocus);
- "pulso": from now on, asks the program a question every 50 ms (its name) on a thread of its own
  and notes the longest answer;
- "fin": stops asking; answers with the longest wait and how many questions were asked.
NOMBRE may be "rol:ROL" (as AT-SPI names roles: "combo box"): the first control shown in that role.
Each answer says whether the call returned and how long it took.
"""
import json
import os
import sys
import threading
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from lector_atspi import programa  # noqa: E402


def buscar(a, nombre):
    try:
        if nombre.startswith("rol:"):
            igual = a.get_role_name() == nombre[4:]
        else:
            igual = a.get_name() == nombre
        if igual and a.get_state_set().contains(Atspi.StateType.SHOWING):
            return a
        for i in range(a.get_child_count()):
            r = buscar(a.get_child_at_index(i), nombre)
            if r is not None:
                return r
    except gi.repository.GLib.Error:
        pass
    return None


class Pulso(threading.Thread):
    def __init__(self, app):
        super().__init__(daemon=True)
        self.app = app
        self.parar = threading.Event()
        self.mayor = 0.0
        self.preguntas = 0

    def run(self):
        while not self.parar.is_set():
            inicio = time.monotonic()
            try:
                self.app.clear_cache()
                self.app.get_name()
            except gi.repository.GLib.Error:
                pass
            self.mayor = max(self.mayor, time.monotonic() - inicio)
            self.preguntas += 1
            self.parar.wait(0.05)


def main():
    app = programa(int(sys.argv[1]))
    if app is None:
        print("El programa no aparece en el registro de AT-SPI", file=sys.stderr)
        return 1
    Atspi.set_timeout(20000, 20000)
    print("listo", flush=True)
    pulso = None
    for linea in sys.stdin:
        partes = linea.rstrip("\n").split("\t")
        orden = partes[0]
        inicio = time.monotonic()
        r = {"orden": orden}
        try:
            if orden in ("pulsar", "escribir", "foco"):
                app.clear_cache()
                objeto = buscar(app, partes[1])
                if objeto is None:
                    r["error"] = "no hay " + partes[1]
                elif orden == "pulsar":
                    r["hecho"] = objeto.do_action(0)
                elif orden == "escribir":
                    r["hecho"] = objeto.set_text_contents(partes[2])
                else:
                    r["hecho"] = objeto.grab_focus()
            elif orden == "pulso":
                pulso = Pulso(app)
                pulso.start()
            elif orden == "fin" and pulso is not None:
                pulso.parar.set()
                pulso.join()
                r.update(mayor=pulso.mayor, preguntas=pulso.preguntas)
        except gi.repository.GLib.Error as e:
            r["error"] = e.message
        r["segundos"] = time.monotonic() - inicio
        print(json.dumps(r, ensure_ascii=False), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
