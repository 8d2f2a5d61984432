"""A local SMTP server for the mail tests: each accepted message becomes a JSON file in the
folder given, with its envelope, subject, text body and attachments. Recipients whose address
starts with "rechazo" are refused with 550. Prints LISTO once it listens; ends on stdin closing."""
import email
import email.policy
import json
import os
import sys

from aiosmtpd.controller import Controller


class Manejador:
    def __init__(self, carpeta):
        self.carpeta = carpeta
        self.n = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower().startswith("rechazo"):
            return "550 5.1.1 Destinatario rechazado"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        m = email.message_from_bytes(envelope.content, policy=email.policy.default)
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
        self.n += 1
        datos = {"de": envelope.mail_from, "para": envelope.rcpt_tos, "asunto": str(m["Subject"]),
                 "cuerpo": cuerpo, "adjuntos": adjuntos}
        ruta = os.path.join(self.carpeta, "%04d.json" % self.n)
        with open(ruta + ".tmp", "w", encoding="utf-8") as f:
            json.dump(datos, f, ensure_ascii=False)
        os.rename(ruta + ".tmp", ruta)
        return "250 Message accepted"


def main():
    puerto = int(sys.argv[1])
    c = Controller(Manejador(sys.argv[2]), hostname="127.0.0.1", port=puerto)
    c.start()
    print("LISTO", flush=True)
    try:
        sys.stdin.read()
    finally:
        c.stop()


if __name__ == "__main__":
    main()
