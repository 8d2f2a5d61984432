"""A local SMTP server (python3-aiosmtpd) for the demo and the mail tests.

Each accepted message is kept in the folder given: NNNN.eml, the message as received with the
envelope in two leading headers, and with --json also NNNN.json (envelope, headers, subject, text
body, attachments, whether the envelope asked for SMTPUTF8, whether TLS and a login were in force).
Every command the server answers is noted in ordenes.log (never a password). Recipients whose
address starts with "rechazo" are refused with 550. Prints LISTO once it listens; ends when its
standard input closes or on SIGTERM.

Options: --hasta-senal ends only on SIGTERM or SIGINT (the demo's sink); --smtputf8 announces SMTPUTF8; --tls offers STARTTLS with a certificate made for
127.0.0.1 (written as certificado.pem in the folder); --usuario U --clave C accept that login
(with --login-sin-tls also over plain TCP).
"""
import argparse
import asyncio
import email
import email.policy
import json
import logging
import os
import signal
import ssl
import subprocess
import sys
import threading
import warnings

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


class Manejador:
    def __init__(self, carpeta, con_json):
        self.carpeta = carpeta
        self.con_json = con_json
        # Numbering goes on from the mails already kept there (the demo keeps them across runs).
        hechos = [int(f[:4]) for f in os.listdir(carpeta) if f.endswith(".eml") and f[:4].isdigit()]
        self.n = max(hechos, default=0)
        self.cerrojo = threading.Lock()

    def anotar(self, texto):
        with self.cerrojo, open(os.path.join(self.carpeta, "ordenes.log"), "a", encoding="utf-8") as f:
            f.write(texto + "\n")

    async def handle_EHLO(self, server, session, envelope, hostname, responses):
        session.host_name = hostname
        self.anotar("EHLO tls=%d" % (session.ssl is not None))
        return responses

    def handle_STARTTLS(self, server, session, envelope):  # called without await
        self.anotar("STARTTLS")
        return True

    async def handle_MAIL(self, server, session, envelope, address, mail_options):
        self.anotar("MAIL %s %s tls=%d" % (address, " ".join(mail_options), session.ssl is not None))
        envelope.mail_from = address
        envelope.mail_options.extend(mail_options)
        return "250 OK"

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        self.anotar("RCPT %s" % address)
        if address.lower().startswith("rechazo"):
            return "550 5.1.1 Destinatario rechazado: buzon inexistente"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        crudo = envelope.original_content or envelope.content
        m = email.message_from_bytes(crudo, policy=email.policy.default)
        with self.cerrojo:
            self.n += 1
            n = self.n
        base = os.path.join(self.carpeta, "%04d" % n)
        sobre = ("X-Sobre-Remitente: %s\r\nX-Sobre-Destinatarios: %s\r\n"
                 % (envelope.mail_from, ", ".join(envelope.rcpt_tos))).encode("utf-8")
        with open(base + ".eml.tmp", "wb") as f:
            f.write(sobre + crudo)
        os.rename(base + ".eml.tmp", base + ".eml")
        if self.con_json:
            cuerpo = ""
            adjuntos = []
            for parte in m.walk():
                if parte.is_multipart():
                    continue
                if parte.get_filename():
                    adjuntos.append({"nombre": parte.get_filename(),
                                     "bytes": len(parte.get_payload(decode=True))})
                elif parte.get_content_type() == "text/plain":
                    cuerpo = parte.get_content()
            cabeceras = crudo.split(b"\r\n\r\n", 1)[0].decode("utf-8", "replace")
            datos = {"de": envelope.mail_from, "para": envelope.rcpt_tos, "asunto": str(m["Subject"]),
                     "cuerpo": cuerpo, "adjuntos": adjuntos, "cabeceras": cabeceras,
                     "ocho_bits": any(b > 127 for b in crudo),
                     "smtputf8": "SMTPUTF8" in [o.upper() for o in envelope.mail_options],
                     "tls": session.ssl is not None,
                     "login": session.authenticated}
            with open(base + ".json.tmp", "w", encoding="utf-8") as f:
                json.dump(datos, f, ensure_ascii=False)
            os.rename(base + ".json.tmp", base + ".json")
        self.anotar("DATA %04d" % n)
        return "250 Message accepted"


class Autenticador:
    def __init__(self, manejador, usuario, clave):
        self.manejador = manejador
        self.usuario = usuario.encode("utf-8")
        self.clave = clave.encode("utf-8")

    def __call__(self, server, session, envelope, mechanism, auth_data):
        self.manejador.anotar("AUTH %s tls=%d" % (mechanism, session.ssl is not None))
        if (isinstance(auth_data, LoginPassword) and auth_data.login == self.usuario
                and auth_data.password == self.clave):
            return AuthResult(success=True)
        return AuthResult(success=False, handled=False)


def certificado(carpeta):
    cert = os.path.join(carpeta, "certificado.pem")
    clave = os.path.join(carpeta, "clave.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", clave, "-out", cert,
                    "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    contexto = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    contexto.load_cert_chain(cert, clave)
    return contexto


def main():
    p = argparse.ArgumentParser()
    p.add_argument("puerto", type=int)
    p.add_argument("carpeta")
    p.add_argument("--json", action="store_true")
    p.add_argument("--smtputf8", action="store_true")
    p.add_argument("--tls", action="store_true")
    p.add_argument("--usuario")
    p.add_argument("--clave", default="")
    p.add_argument("--login-sin-tls", action="store_true")
    p.add_argument("--hasta-senal", action="store_true")
    a = p.parse_args()
    # A client that gives up (an untrusted certificate) is the test's business, not a traceback.
    logging.getLogger("mail.log").setLevel(logging.CRITICAL)
    warnings.filterwarnings("ignore")
    os.makedirs(a.carpeta, exist_ok=True)
    manejador = Manejador(a.carpeta, a.json)
    opciones = {"enable_SMTPUTF8": a.smtputf8}
    if a.tls:
        opciones["tls_context"] = certificado(a.carpeta)
    if a.usuario:
        opciones["authenticator"] = Autenticador(manejador, a.usuario, a.clave)
        opciones["auth_require_tls"] = not a.login_sin_tls
    c = Controller(manejador, hostname="127.0.0.1", port=a.puerto, **opciones)
    try:
        c.start()
    except Exception as e:  # the port is taken, most likely
        print("No se puede escuchar en el puerto %d: %s" % (a.puerto, e), file=sys.stderr, flush=True)
        sys.exit(1)
    fin = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: fin.set())
    signal.signal(signal.SIGINT, lambda *_: fin.set())
    if not a.hasta_senal:
        threading.Thread(target=lambda: (sys.stdin.read(), fin.set()), daemon=True).start()
    print("LISTO", flush=True)
    try:
        while not fin.wait(1):
            pass
    finally:
        c.stop()


if __name__ == "__main__":
    main()
