#!/usr/bin/python3
"""A real SMTP server for the mail tests (Debian's python3-aiosmtpd).

STARTTLS on the given certificate, required before anything else; AUTH
PLAIN and LOGIN checked against one user and password, and XOAUTH2 against
one token. Each message accepted is stored whole as <n>.eml in the folder,
with its envelope's recipients in <n>.rcpt. Prints "ready <port>" when it
listens.

--refuse ADDRESS   answers 550 to that recipient
--drop-after N     after N messages stored, ends the process when the next
                   one's recipient is given, before its text: a server that
                   drops the connection then has certainly not taken it
--drop-unanswered N
                   after N messages stored, ends the process once the next
                   one's whole text has arrived, before it answers: the
                   sender cannot know whether it was taken
"""
import argparse
import asyncio
import base64
import os
import signal
import socket
import ssl
import sys

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--port", type=int, default=0)
    p.add_argument("--cert", required=True)
    p.add_argument("--key", required=True)
    p.add_argument("--user", required=True)
    p.add_argument("--password", required=True)
    p.add_argument("--token", default="")
    p.add_argument("--out", required=True)
    p.add_argument("--refuse", action="append", default=[])
    p.add_argument("--drop-after", type=int, default=-1)
    p.add_argument("--drop-unanswered", type=int, default=-1)
    a = p.parse_args()

    port = a.port
    if port == 0:
        s = socket.socket()
        s.bind(("127.0.0.1", 0))
        port = s.getsockname()[1]
        s.close()

    stored = len([f for f in os.listdir(a.out) if f.endswith(".eml")])

    class Handler:
        async def handle_RCPT(self, server, session, envelope, address, options):
            if a.drop_after >= 0 and stored >= a.drop_after:
                os._exit(3)
            if address.lower() in (r.lower() for r in a.refuse):
                return "550 5.1.1 <%s>: Recipient address rejected: no such mailbox" % address
            envelope.rcpt_tos.append(address)
            return "250 OK"

        async def handle_DATA(self, server, session, envelope):
            nonlocal stored
            if a.drop_unanswered >= 0 and stored >= a.drop_unanswered:
                os._exit(3)
            stored += 1
            base = os.path.join(a.out, "%04d" % stored)
            with open(base + ".rcpt.part", "w") as f:
                f.write("\n".join(envelope.rcpt_tos))
            with open(base + ".eml.part", "wb") as f:
                f.write(envelope.original_content)
            os.rename(base + ".rcpt.part", base + ".rcpt")
            os.rename(base + ".eml.part", base + ".eml")
            return "250 2.0.0 Ok: queued as %04d" % stored

        async def auth_XOAUTH2(self, server, args):
            try:
                if len(args) > 1:
                    text = base64.b64decode(args[1]).decode()
                else:
                    # Without an initial response: asked for, given decoded.
                    text = (await server.challenge_auth("", encode_to_b64=False)).decode()
            except Exception:
                return AuthResult(success=False, handled=False)
            fields = dict(kv.split("=", 1) for kv in text.split("\x01") if "=" in kv)
            ok = (a.token and fields.get("user") == a.user
                  and fields.get("auth") == "Bearer " + a.token)
            return AuthResult(success=bool(ok), handled=False)

    def authenticator(server, session, envelope, mechanism, data):
        ok = (isinstance(data, LoginPassword) and data.login.decode() == a.user
              and data.password.decode() == a.password)
        return AuthResult(success=ok, handled=False)

    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(a.cert, a.key)
    controller = Controller(Handler(), hostname="127.0.0.1", port=port,
                            tls_context=context, require_starttls=True,
                            authenticator=authenticator, auth_required=True,
                            auth_require_tls=True)
    controller.start()
    print("ready %d" % port, flush=True)
    signal.signal(signal.SIGTERM, lambda *_: (controller.stop(), sys.exit(0)))
    try:
        signal.pause()
    finally:
        controller.stop()


if __name__ == "__main__":
    main()
