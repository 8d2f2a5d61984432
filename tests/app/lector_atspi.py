#!/usr/bin/python3
"""A screen reader's view of a running program's controls, read over AT-SPI.

Started with the program's process id. Prints "listo" once the program is in the AT-SPI registry
(else a message on stderr, and exits with 1); then answers each line read with one JSON line:
- "leer": each list box shown in the program's windows: where it is, its name, description and
  interfaces, its text, the items marked selected in its list, and the text of its line edit;
- "controles": each control shown that can take the focus: where it is, its role, its name and
  description, and for an option the role and name of the group it stands in;
- "etiquetas": the names of the labels shown;
- "cajas": each text box shown (a one-line box, an editable list box's line): where it is, its
  role, name and states, and what a reader reads of its text: all of it, its character count,
  the line at its start, and the run of attributes from its start;
- "escuchar": from now on, notes each control that gains the focus, each name change and each
  change of a text;
- "focos": what was noted since the last "focos", once every event the program sent before it
  has come: each control that gained the focus as it was when its event came (role, name,
  description, whether it shows, where, whether its parent counts it among its children, for a
  cell its table's name and its column's heading, its ancestors, and the
  outermost frame around it, which a reader takes as its window, with whether it is active), and
  each later change of its name or its table's;
- "textos": each change of a text noted since the last "textos" (its box's role and name, the
  kind of change and the text the event carried);
- "ventanas": the name of each window told activated since the last "ventanas" (a reader says
  its title each time);
- "avisos": the name of each notification shown since the last "avisos" (a reader says it as
  it shows);
- "valores": how many changes of a value (a bar's, a number box's) came since the last
  "valores";
- "teclas" and "dichos": the keys handed on to a reader, and notices and windows in order (Oidos);
- "sucesos": every event of the program's objects, in order (Sucesos).
- "apertura": the same, each object asked as its event comes, as a reader asks it (Apertura).
- "preguntas": each object shown that has a text (a box of one or several lines, a list box, a
  number or date box), asked every piece of its text a reader asks for (a character, a word's start
  and end, a sentence's, a line's; at, before and after the cursor, the end, the start, its middle and
  past the end), each with a time-out: its place, role and name, how many questions it answered, the
  answers that are no piece of its text, and the question it never answered (then nothing more is
  asked, and that question is also written on the program's own stderr: the program is stuck).
"""
import json
import os
import sys
import threading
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
    pausa = threading.Event()  # never set; not time.sleep, which fails under scripts/test-medianoche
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
        pausa.wait(0.2)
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
                      "rol": h.get_role_name(), "nombre": h.get_name(),
                      "descripcion": h.get_description()})
            # An option is said with the group around it.
            if h.get_role() == Atspi.Role.RADIO_BUTTON:
                r[-1]["grupo"] = {"rol": a.get_role_name(), "nombre": a.get_name()}
            # What labels it: a reader says these beside its name (an option's first one as its group).
            r[-1]["etiquetas"] = [rel.get_target(j).get_name()
                                  for rel in h.get_relation_set()
                                  if rel.get_relation_type() == Atspi.RelationType.LABELLED_BY
                                  for j in range(rel.get_n_targets())]
        # A list box's own parts are walked too: the line edit of an editable one has the focus.
        if h.get_role() not in HOJAS and h.get_role() != Atspi.Role.PAGE_TAB_LIST:
            controles(h, r)


def cabecera(tabla, celda):
    """The heading a reader says over a cell: its column's header, as the table gives it."""
    if "Table" not in tabla.get_interfaces():
        return None
    columna = Atspi.Table.get_column_at_index(tabla, celda.get_index_in_parent())
    h = Atspi.Table.get_column_header(tabla, columna) if columna >= 0 else None
    return h.get_name() if h is not None else None
# Text boxes: what "cajas" reads.
CAJAS = {Atspi.Role.TEXT, Atspi.Role.ENTRY, Atspi.Role.PASSWORD_TEXT}


def cajas(a, r):
    for i in range(a.get_child_count()):
        h = a.get_child_at_index(i)
        if h is None or not visible(h):
            continue
        if h.get_role() in CAJAS and "Text" in h.get_interfaces():
            e = h.get_extents(Atspi.CoordType.SCREEN)
            r.append({"x": e.x, "y": e.y, "ancho": e.width, "alto": e.height,
                      "rol": h.get_role_name(), "nombre": h.get_name()})
            try:
                _, inicio, fin = Atspi.Text.get_attribute_run(h, 0, False)
                # What Qt's bridge answers (it has no GetStringAtOffset).
                linea = Atspi.Text.get_text_at_offset(h, 0, Atspi.TextBoundaryType.LINE_START)
                r[-1].update(texto=Atspi.Text.get_text(h, 0, -1), caracteres=Atspi.Text.get_character_count(h),
                             linea=linea.content, tramo=[inicio, fin])
            except GLib.Error as error:
                r[-1]["error"] = error.message
        elif h.get_role() not in HOJAS or h.get_role() == Atspi.Role.COMBO_BOX:
            cajas(h, r)


# The pieces of a text a reader asks for, and how.
LIMITES = [
    ("carácter", Atspi.TextBoundaryType.CHAR), ("inicio de palabra", Atspi.TextBoundaryType.WORD_START),
    ("fin de palabra", Atspi.TextBoundaryType.WORD_END), ("inicio de frase", Atspi.TextBoundaryType.SENTENCE_START),
    ("fin de frase", Atspi.TextBoundaryType.SENTENCE_END), ("inicio de línea", Atspi.TextBoundaryType.LINE_START),
    ("fin de línea", Atspi.TextBoundaryType.LINE_END),
]
LADOS = [("antes de", Atspi.Text.get_text_before_offset), ("en", Atspi.Text.get_text_at_offset),
         ("después de", Atspi.Text.get_text_after_offset)]
ESPERA_PREGUNTA = 5000  # ms for each answer; libatspi's own is 800


def preguntar_texto(h, pid):
    """Every question about the pieces of `h`'s text; "colgado" names the one never answered."""
    e = h.get_extents(Atspi.CoordType.SCREEN)
    r = {"x": e.x, "y": e.y, "ancho": e.width, "alto": e.height, "rol": h.get_role_name(), "nombre": h.get_name(),
         "preguntas": 0, "errores": [], "colgado": None}
    n = Atspi.Text.get_character_count(h)
    texto = Atspi.Text.get_text(h, 0, -1)
    for posicion in sorted({-2, -1, 0, n // 2, n, n + 1}):
        for nombre, limite in LIMITES:
            for lado, pregunta in LADOS:
                que = f"{lado} {posicion} ({nombre}, {n} caracteres)"
                try:
                    t = pregunta(h, posicion, limite)
                except GLib.Error as error:
                    if "imeout" in error.message or "NoReply" in error.message or "No reply" in error.message:
                        r["colgado"] = que
                        try:
                            with open(f"/proc/{pid}/fd/2", "w") as salida:
                                print(f"El programa no responde a «{r['nombre']}» ({r['rol']}): {que}", file=salida)
                        except OSError:
                            pass
                        return r
                    r["errores"].append(f"{que}: {error.message}")
                    continue
                r["preguntas"] += 1
                if not (0 <= t.start_offset <= t.end_offset <= n) or t.content != texto[t.start_offset:t.end_offset]:
                    r["errores"].append(f"{que}: «{t.content}» [{t.start_offset}, {t.end_offset}]")
    return r


def preguntar_textos(a, r, pid):
    """Asks every object shown that has a text, until one does not answer; true then."""
    for i in range(a.get_child_count()):
        h = a.get_child_at_index(i)
        if h is None or not visible(h):
            continue
        if "Text" in h.get_interfaces():
            r.append(preguntar_texto(h, pid))
            if r[-1]["colgado"]:
                return True
        if (h.get_role() not in HOJAS or h.get_role() == Atspi.Role.COMBO_BOX) and preguntar_textos(h, r, pid):
            return True
    return False


def extension(a):
    e = a.get_extents(Atspi.CoordType.SCREEN)
    return {"x": e.x, "y": e.y, "ancho": e.width, "alto": e.height}


class Focos:
    """The focus events and name changes of the program, as a screen reader meets them."""

    def __init__(self):
        self.llegados = []
        self.textos = []
        self.ventanas = []
        self.avisos = []
        self.valores = 0
        self.escucha = None

    def escuchar(self):
        if self.escucha is None:
            self.escucha = Atspi.EventListener.new(self.evento)
            self.escucha.register("object:state-changed:focused")
            self.escucha.register("object:property-change:accessible-name")
            self.escucha.register("object:text-changed")
            self.escucha.register("window:activate")
            self.escucha.register("object:state-changed:showing")
            self.escucha.register("object:property-change:accessible-value")

    # Noted as they come, read only when asked for: the program answers at once while it waits for
    # the answer, and may be busy (longer than a call may wait) when they come.
    def evento(self, ev):
        if ev.type.startswith("object:state-changed:focused"):
            if ev.detail1 == 1:
                self.llegados.append(("foco", ev.source))
        elif ev.type.startswith("object:property-change:accessible-name") and ev.source is not None:
            self.llegados.append(("nombre", ev.source))
        elif ev.type.startswith("object:state-changed:showing") and ev.detail1 == 1 and ev.source is not None:
            # Read at once: the next notice renames it.
            try:
                if ev.source.get_role() == Atspi.Role.NOTIFICATION:
                    ev.source.clear_cache()
                    self.avisos.append(ev.source.get_name())
            except GLib.Error:  # gone meanwhile
                pass
        elif ev.type.startswith("object:property-change:accessible-value"):
            self.valores += 1
        elif ev.type.startswith("window:activate"):
            self.ventanas.append(ev.any_data if isinstance(ev.any_data, str) else str(ev.any_data))
        elif ev.type.startswith("object:text-changed") and ev.source is not None:
            datos = ev.any_data if isinstance(ev.any_data, str) else str(ev.any_data)
            self.textos.append((ev.source, {"cambio": ev.type.split(":")[-1], "posicion": ev.detail1,
                                            "largo": ev.detail2, "texto": datos}))

    @staticmethod
    def foco(a, seguidos):
        """What a reader says of a control that gains the focus."""
        if a is None:
            return {"tipo": "foco", "error": "sin objeto"}
        r = {"tipo": "foco", "id": a.path}
        seguidos.add(a.path)
        try:
            a.clear_cache()
            celda = a.get_role() == Atspi.Role.TABLE_CELL
            r.update(rol=a.get_role_name(), nombre=a.get_name(), descripcion=a.get_description(),
                     mostrado=a.get_state_set().contains(Atspi.StateType.SHOWING), **extension(a))
            # A reader takes an object its parent does not count among its children for a dead one
            # (Orca: "zombie") and says nothing of it.
            indice = a.get_index_in_parent()
            padre = a.get_parent()
            hijo = padre.get_child_at_index(indice) if padre is not None and indice >= 0 else None
            r["contado"] = hijo is not None and hijo.path == a.path
            ancestros = []
            p = a.get_parent()
            while p is not None and p.get_role() != Atspi.Role.APPLICATION:
                ancestros.append({"rol": p.get_role_name(), "nombre": p.get_name()})
                if celda and "tabla" not in r and p.get_role() in (
                        Atspi.Role.TABLE, Atspi.Role.TREE_TABLE, Atspi.Role.LIST, Atspi.Role.TREE):
                    r["tabla"] = p.get_name()
                    r["idTabla"] = p.path
                    r["cabecera"] = cabecera(p, a)
                    seguidos.add(p.path)
                p = p.get_parent()
            r["ancestros"] = ancestros
            # The window a reader takes it in: the outermost frame around it (Orca's rule).
            marco = None
            p = a.get_parent()
            while p is not None and p.get_role() != Atspi.Role.APPLICATION:
                if p.get_role() == Atspi.Role.FRAME:
                    marco = p
                p = p.get_parent()
            if marco is not None:
                marco.clear_cache()
                r["marco"] = {"nombre": marco.get_name(),
                              "activo": marco.get_state_set().contains(Atspi.StateType.ACTIVE)}
        except GLib.Error as e:  # gone meanwhile
            r["error"] = e.message
        return r

    @staticmethod
    def esperar(app):
        """Once what the program sent before this call has come."""
        app.clear_cache()
        app.get_name()  # answered after every event the program sent before it
        contexto = GLib.MainContext.default()
        while contexto.iteration(False):
            pass

    def recoger(self, app):
        """What came, once what the program sent before this call has come: each control focused,
        and each later change of its name (or its table's)."""
        self.esperar(app)
        llegados, self.llegados = self.llegados, []
        r, seguidos = [], set()
        for tipo, a in llegados:
            if tipo == "foco":
                r.append(self.foco(a, seguidos))
            elif a.path in seguidos:
                r.append({"tipo": "nombre", "id": a.path})
        return r


# Long work as a reader meets it: the keys the program hands on, and what it is told in order.
class Oidos:
    """Started by the first "teclas" or "dichos", which answers with nothing yet:
    - "teclas": each key the program handed on to the reader since the last "teclas" (pressed or
      released, its text as Orca gets it, empty for a modifier, and its X key symbol);
    - "dichos": each notification shown and each window told activated since the last "dichos",
      in the order they came ({"aviso": name} or {"ventana": title})."""

    def __init__(self):
        self.teclado = None
        self.eventos = None
        self.pulsaciones = []
        self.sucesos = []

    def tecla(self, evento, _datos=None):
        tipo = "pulsada" if evento.type == Atspi.EventType.KEY_PRESSED_EVENT else "soltada"
        self.pulsaciones.append({"tipo": tipo, "tecla": evento.event_string, "simbolo": evento.id})
        return False  # not kept: the program drops it itself

    def suceso(self, ev):
        try:
            if ev.type.startswith("window:activate"):
                self.sucesos.append({"ventana": ev.any_data if isinstance(ev.any_data, str) else str(ev.any_data)})
            elif ev.detail1 == 1 and ev.source is not None and ev.source.get_role() == Atspi.Role.NOTIFICATION:
                ev.source.clear_cache()
                self.sucesos.append({"aviso": ev.source.get_name()})
        except GLib.Error:  # gone meanwhile
            pass

    def teclas(self, _app, _focos):
        # They come from the registry, not from the program, which may be busy: what has come.
        if self.teclado is None:
            self.teclado = Atspi.DeviceListener.new(self.tecla, None)
            tipos = (1 << Atspi.EventType.KEY_PRESSED_EVENT) | (1 << Atspi.EventType.KEY_RELEASED_EVENT)
            for modificadores in range(4):  # none, Shift, Caps Lock, both
                Atspi.register_keystroke_listener(self.teclado, [], modificadores, tipos,
                                                  Atspi.KeyListenerSyncType.SYNCHRONOUS)
        contexto = GLib.MainContext.default()
        while contexto.iteration(False):
            pass
        r, self.pulsaciones = self.pulsaciones, []
        return {"teclas": r}

    def dichos(self, app, focos):
        if self.eventos is None:
            self.eventos = Atspi.EventListener.new(self.suceso)
            self.eventos.register("object:state-changed:showing")
            self.eventos.register("window:activate")
        focos.esperar(app)
        r, self.sucesos = self.sucesos, []
        return {"dichos": r}


OIDOS = Oidos()
ORDENES_OIDOS = {"teclas": OIDOS.teclas, "dichos": OIDOS.dichos}


class Sucesos:
    """Started by the first "sucesos", which answers with nothing yet: every event of the program's
    objects since the last "sucesos", in the order they came (its kind, its first detail, and its
    object's role and name as they are when asked), as a reader gets them all before the next."""

    def __init__(self):
        self.escucha = None
        self.llegados = []

    def suceso(self, ev):
        self.llegados.append((ev.type, ev.detail1, ev.source))

    def sucesos(self, app, focos):
        if self.escucha is None:
            self.escucha = Atspi.EventListener.new(self.suceso)
            self.escucha.register("object:")
            self.escucha.register("window:")
        focos.esperar(app)
        llegados, self.llegados = self.llegados, []
        r = []
        for tipo, detalle, fuente in llegados:
            x = {"tipo": tipo, "detalle": detalle}
            try:
                x.update(rol=fuente.get_role_name(), nombre=fuente.get_name())
            except (GLib.Error, AttributeError):  # gone meanwhile
                pass
            r.append(x)
        return {"sucesos": r}


SUCESOS = Sucesos()
ORDENES_OIDOS["sucesos"] = SUCESOS.sucesos


class Apertura:
    """Started by the first "apertura", which answers with nothing yet: every event of the program's
    objects since the last "apertura", in order, each object asked its role and name as its event
    comes, before the next is taken, as a screen reader does (its kind, its first detail, its
    object's path, role and name; "error" when it could not be asked)."""

    def __init__(self):
        self.escucha = None
        self.llegados = []

    def suceso(self, ev):
        x = {"tipo": ev.type, "detalle": ev.detail1}
        try:
            fuente = ev.source
            fuente.clear_cache()
            x.update(id=fuente.path, rol=fuente.get_role_name(), nombre=fuente.get_name())
        except (GLib.Error, AttributeError) as e:  # gone meanwhile, or no answer in time
            x["error"] = str(e)
        self.llegados.append(x)

    def apertura(self, app, focos):
        if self.escucha is None:
            self.escucha = Atspi.EventListener.new(self.suceso)
            self.escucha.register("object:")
            self.escucha.register("window:")
        focos.esperar(app)
        r, self.llegados = self.llegados, []
        return {"apertura": r}


APERTURA = Apertura()
ORDENES_OIDOS["apertura"] = APERTURA.apertura


def responder(app, focos, orden):
    app.clear_cache()
    if orden in ORDENES_OIDOS:
        return ORDENES_OIDOS[orden](app, focos)
    if orden == "etiquetas":
        nombres = []
        etiquetas(app, nombres)
        return {"etiquetas": nombres}
    if orden == "controles":
        r = []
        controles(app, r)
        return {"controles": r}
    if orden == "escuchar":
        focos.escuchar()
        return {"escuchando": True}
    if orden == "focos":
        return {"focos": focos.recoger(app)}
    if orden == "textos":
        focos.esperar(app)
        textos, focos.textos = focos.textos, []
        r = []
        for fuente, cambio in textos:
            try:
                cambio.update(rol=fuente.get_role_name(), nombre=fuente.get_name())
            except GLib.Error as e:  # gone meanwhile
                cambio["error"] = e.message
            r.append(cambio)
        return {"textos": r}
    if orden == "ventanas":
        focos.esperar(app)
        ventanas, focos.ventanas = focos.ventanas, []
        return {"ventanas": ventanas}
    if orden == "valores":
        focos.esperar(app)
        valores, focos.valores = focos.valores, 0
        return {"valores": [valores]}
    if orden == "avisos":
        focos.esperar(app)
        avisos, focos.avisos = focos.avisos, []
        return {"avisos": avisos}
    if orden == "cajas":
        r = []
        cajas(app, r)
        return {"cajas": r}
    if orden == "preguntas":
        r = []
        Atspi.set_timeout(ESPERA_PREGUNTA, 15000)
        try:
            preguntar_textos(app, r, app.get_process_id())
        finally:
            Atspi.set_timeout(800, 15000)
        return {"preguntas": r}
    listas = []
    recorrer(app, listas)
    return {"listas": listas}


def main():
    app = programa(int(sys.argv[1]))
    if app is None:
        print(f"El programa {sys.argv[1]} no aparece en el registro de AT-SPI tras {ESPERA_REGISTRO} s",
              file=sys.stderr)
        return 1
    print("listo", flush=True)
    # Orders come on stdin while the events come on the bus: one main loop for both.
    focos = Focos()
    bucle = GLib.MainLoop()
    pendiente = b""

    def leer(fd, _condicion):
        nonlocal pendiente
        datos = os.read(fd, 65536)
        if not datos:
            bucle.quit()
            return False
        pendiente += datos
        while b"\n" in pendiente:
            linea, pendiente = pendiente.split(b"\n", 1)
            respuesta = responder(app, focos, linea.decode().strip())
            print(json.dumps(respuesta, ensure_ascii=False), flush=True)
        return True

    GLib.unix_fd_add_full(GLib.PRIORITY_DEFAULT, sys.stdin.fileno(), GLib.IOCondition.IN | GLib.IOCondition.HUP, leer)
    bucle.run()
    return 0


if __name__ == "__main__":
    sys.exit(main())
