#!/usr/bin/env python3
"""A MariaDB client/server protocol relay for the tests, between the program and the test server.

Usage: intermediario_mysql.py LISTEN_SOCKET SERVER_SOCKET [OTHER_SERVER_SOCKET]

Listens on a Unix socket and relays every connection to the server's socket, reading the packets
that pass so it knows each statement's text (a plain query, or the text of the prepared statement
an execution names). Given a second server, each new connection goes to the next of the two in
turn, the first to SERVER_SOCKET (a balancer, or a name with two addresses). Commands, one a line on
standard input:

  cortar REGEX   the next statement whose text matches (case-insensitively) goes to the server;
                 once the server has answered it, both ends of that connection are closed and the
                 answer never reaches the client (a network that drops after the server took the
                 statement). Says "cortada <text>" on standard output.
  retener REGEX  the next statement whose text matches goes to the server; once the server has
                 answered it, the answer is held: that connection hears nothing more until the
                 client gives up (a server that did the work and then stopped answering, or a reply
                 held up on the way). Says "retenida <text>".
  retenerTodas REGEX  the same for every statement whose text matches from now on, on every
                 connection, new ones too (a server that stops answering a kind of statement).
  tragar REGEX   the next statement whose text matches never reaches the server, and that connection
                 hears nothing more until the client gives up; then both ends are closed (the server
                 ends the session and undoes what it had not committed). Other connections go on.
                 Says "tragada <text>".
  pausar REGEX   the next statement whose text matches is held before it reaches the server: that
                 connection waits (the client waiting for its answer) until "soltar", which passes
                 it on and lets the connection go on. Says "pausada <text>" once it holds it, and
                 "soltada" on "soltar".
  colgar         from now on nothing passes any more, either way, on any connection, and new
                 connections get no answer at all (a server that hangs).
  colgar REGEX   the same, from the next statement whose text matches, which is not passed on.
  aislar         every connection open now goes silent, both ways, as over a link that stopped
                 carrying anything: the client hears nothing more on it (not even the server's end
                 of it) until it gives up, and nothing it sends reaches the server. Connections
                 opened later pass as usual.
  demorarCierres SEGUNDOS  from now on, when a connection ends (the client closed it, or the relay
                 dropped it), its server end is closed that many seconds later: the server ends the
                 session, and lets go what it holds, late (a loaded server).
  detener PID REGEX  the next statement whose text matches stops the process PID (SIGSTOP: a server
                 that hangs with its sockets open) and, once every thread of it has stopped, is
                 passed on, so that the server finds it when it goes on. Says "detenido <text>".
  fin            stops.

Every command with a pattern takes, before it, "#N " to act on the N-th matching statement from
now on instead of the next one.

Standard output: "listo" once it listens, "armado" once a command with a pattern is in force,
"colgado" once the relay hangs, "conexion" for each connection a client opens, "sentencia <text>"
for each statement relayed.
"""
import os
import re
import select
import signal
import socket
import sys
import threading

bloqueo = threading.Lock()
corte = None  # the compiled pattern of the armed cut, or None
retencion = None  # the compiled pattern of the armed hold, or None
retencion_todas = None  # the compiled pattern of every statement to hold, or None
trago = None  # the compiled pattern of the armed swallow, or None
cuelgue = None  # the compiled pattern the relay hangs at, or None
pausa = None  # the compiled pattern of the armed pause, or None
parada = None  # (pattern, pid) of the armed stop of a process, or None
soltada = threading.Event()  # set by "soltar": the statement held goes on
colgado = False
demora_cierre = 0.0  # seconds the server end of an ended connection stays open
abiertas = 0  # connections accepted so far; each Enlace has its number
aisladas_hasta = 0  # connections numbered up to this one have gone silent ("aislar")


def decir(texto):
    with bloqueo:
        sys.stdout.write(texto.replace("\n", " ") + "\n")
        sys.stdout.flush()


def paquetes(buffer):
    """Splits the complete packets off the front of `buffer`; returns them and what is left."""
    salida = []
    while len(buffer) >= 4:
        largo = buffer[0] | (buffer[1] << 8) | (buffer[2] << 16)
        if len(buffer) < 4 + largo:
            break
        salida.append(bytes(buffer[: 4 + largo]))
        buffer = buffer[4 + largo:]
    return salida, buffer


class Patron:
    """A pattern that matches at its N-th matching statement ("#N REGEX"), the next one by default."""

    def __init__(self, texto):
        self.vez = 1
        m = re.match(r"#(\d+) (.*)", texto)
        if m:
            self.vez, texto = int(m.group(1)), m.group(2)
        self.regex = re.compile(texto, re.IGNORECASE)

    def search(self, texto):
        if self.regex.search(texto) is None:
            return None
        self.vez -= 1
        return True if self.vez <= 0 else None


COM_QUERY, COM_STMT_PREPARE, COM_STMT_EXECUTE, COM_STMT_BULK_EXECUTE = 0x03, 0x16, 0x17, 0xFA


class Enlace(threading.Thread):
    def __init__(self, cliente, ruta_servidor, numero):
        super().__init__(daemon=True)
        self.cliente = cliente
        self.ruta_servidor = ruta_servidor
        self.numero = numero

    def run(self):
        global corte, retencion, trago, cuelgue, colgado, pausa, parada
        if colgado:
            self.esperar_sin_responder()
            return
        servidor = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            servidor.connect(self.ruta_servidor)
        except OSError:
            self.cliente.close()
            return
        del_cliente = b""
        del_servidor = b""
        preparando = []  # texts of the prepares whose answer has not come yet
        sentencias = {}  # statement id -> text
        try:
            while True:
                if colgado:
                    self.esperar_sin_responder()
                    return
                listos, _, _ = select.select([self.cliente, servidor], [], [], 0.2)
                if colgado or self.numero <= aisladas_hasta:
                    self.esperar_sin_responder()
                    return
                if self.cliente in listos:
                    datos = self.cliente.recv(65536)
                    if not datos:
                        return
                    del_cliente += datos
                    completos, del_cliente = paquetes(del_cliente)
                    for p in completos:
                        texto = None
                        if p[3] == 0 and len(p) > 4:  # sequence 0: a command
                            orden = p[4]
                            if orden == COM_QUERY:
                                texto = p[5:].decode("utf-8", "replace")
                            elif orden == COM_STMT_PREPARE:
                                preparando.append(p[5:].decode("utf-8", "replace"))
                            elif orden in (COM_STMT_EXECUTE, COM_STMT_BULK_EXECUTE) and len(p) >= 9:
                                texto = sentencias.get(int.from_bytes(p[5:9], "little"), "")
                        if texto is not None:
                            with bloqueo:
                                colgar = cuelgue is not None and cuelgue.search(texto) is not None
                                if colgar:
                                    cuelgue = None
                                    colgado = True
                            if colgar:
                                decir("colgado")
                                self.esperar_sin_responder()
                                return
                            with bloqueo:
                                tragar = trago is not None and trago.search(texto) is not None
                                if tragar:
                                    trago = None
                            if tragar:
                                decir("tragada " + texto)
                                self.esperar_sin_responder()
                                return
                            with bloqueo:
                                pausar = pausa is not None and pausa.search(texto) is not None
                                if pausar:
                                    pausa = None
                            if pausar:
                                decir("pausada " + texto)
                                soltada.wait()
                            with bloqueo:
                                detener = parada is not None and parada[0].search(texto) is not None
                                if detener:
                                    pid = parada[1]
                                    parada = None
                            if detener:
                                detener_proceso(pid)
                                decir("detenido " + texto)
                            decir("sentencia " + texto)
                            with bloqueo:
                                cortar = corte is not None and corte.search(texto) is not None
                                if cortar:
                                    corte = None
                                retener = retencion is not None and retencion.search(texto) is not None
                                if retener:
                                    retencion = None
                                retener = retener or (retencion_todas is not None and
                                                      retencion_todas.search(texto) is not None)
                            if cortar or retener:
                                servidor.sendall(p)
                                servidor.settimeout(120)
                                servidor.recv(65536)  # the server has done it and answered
                                if cortar:
                                    decir("cortada " + texto)
                                    return
                                decir("retenida " + texto)
                                self.esperar_sin_responder()
                                return
                        servidor.sendall(p)
                if servidor in listos:
                    datos = servidor.recv(65536)
                    if not datos:
                        return
                    del_servidor += datos
                    completos, del_servidor = paquetes(del_servidor)
                    for p in completos:
                        if preparando:
                            texto = preparando.pop(0)
                            if len(p) >= 9 and p[4] == 0x00:
                                sentencias[int.from_bytes(p[5:9], "little")] = texto
                        self.cliente.sendall(p)
        except OSError:
            pass
        finally:
            try:
                self.cliente.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            self.cliente.close()
            cerrar_servidor(servidor)

    def esperar_sin_responder(self):
        # Holds the connection open and says nothing until the client gives up (the server end, if
        # any, is closed after it, as every connection's).
        try:
            while self.cliente.recv(65536):
                pass
        except OSError:
            pass
        self.cliente.close()


def detener_proceso(pid):
    """SIGSTOP, then waits until every thread of the process has stopped: on a loaded machine the
    thread that takes the signal may run late, and another could meanwhile answer a statement."""
    os.kill(pid, signal.SIGSTOP)
    for _ in range(1000):
        try:
            hilos = os.listdir("/proc/%d/task" % pid)
        except OSError:
            return  # gone
        estados = []
        for h in hilos:
            try:
                with open("/proc/%d/task/%s/stat" % (pid, h)) as f:
                    estados.append(f.read().rsplit(")", 1)[1].split()[0])
            except OSError:
                pass  # a thread that ended
        if all(e in ("T", "t") for e in estados):
            return
        threading.Event().wait(0.01)


def cerrar_servidor(servidor):
    if demora_cierre > 0:
        # Not time.sleep: Python sleeps until a deadline on the monotonic clock, which libfaketime
        # refuses (EINVAL) when it shifts only the wall clock, as scripts/test-medianoche does.
        threading.Event().wait(demora_cierre)
    try:
        servidor.shutdown(socket.SHUT_RDWR)
    except OSError:
        pass
    servidor.close()


def main():
    global corte, retencion, retencion_todas, trago, cuelgue, colgado, pausa, demora_cierre, parada, aisladas_hasta
    escucha = sys.argv[1]
    rutas = sys.argv[2:4]
    if os.path.exists(escucha):
        os.unlink(escucha)
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.bind(escucha)
    s.listen(64)

    def aceptar():
        global abiertas
        while True:
            try:
                c, _ = s.accept()
            except OSError:
                return
            with bloqueo:
                abiertas += 1
                numero = abiertas
            decir("conexion")
            Enlace(c, rutas[(numero - 1) % len(rutas)], numero).start()

    threading.Thread(target=aceptar, daemon=True).start()
    decir("listo")
    for linea in sys.stdin:
        orden, _, resto = linea.strip().partition(" ")
        if orden == "cortar":
            with bloqueo:
                corte = Patron(resto)
            decir("armado")
        elif orden == "retener":
            with bloqueo:
                retencion = Patron(resto)
            decir("armado")
        elif orden == "retenerTodas":
            with bloqueo:
                retencion_todas = re.compile(resto, re.IGNORECASE)
            decir("armado")
        elif orden == "tragar":
            with bloqueo:
                trago = Patron(resto)
            decir("armado")
        elif orden == "pausar":
            with bloqueo:
                soltada.clear()
                pausa = Patron(resto)
            decir("armado")
        elif orden == "soltar":
            soltada.set()
            decir("soltada")
        elif orden == "colgar" and resto:
            with bloqueo:
                cuelgue = Patron(resto)
            decir("armado")
        elif orden == "colgar":
            colgado = True
            decir("colgado")
        elif orden == "detener":
            pid, _, patron = resto.partition(" ")
            with bloqueo:
                parada = (Patron(patron), int(pid))
            decir("armado")
        elif orden == "aislar":
            with bloqueo:
                aisladas_hasta = abiertas
            decir("armado")
        elif orden == "demorarCierres":
            demora_cierre = float(resto)
            decir("armado")
        elif orden == "fin":
            break
    s.close()
    os.unlink(escucha)


if __name__ == "__main__":
    main()
