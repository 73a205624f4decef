#!/usr/bin/python3
"""Reads a received message with Python's own e-mail parser and prints what
a mail program would show, as JSON: the decoded headers, the text, and each
attachment's name and bytes (base64)."""
import base64
import json
import sys
from email import policy
from email.parser import BytesParser

with open(sys.argv[1], "rb") as f:
    msg = BytesParser(policy=policy.default).parse(f)
to = msg["To"].addresses[0]
sender = msg["From"].addresses[0]
body = msg.get_body(preferencelist=("plain",))
out = {
    "from_name": sender.display_name,
    "from_address": sender.addr_spec,
    "to_name": to.display_name,
    "to_address": to.addr_spec,
    "subject": str(msg["Subject"]),
    "message_id": str(msg["Message-ID"]),
    "text": body.get_content() if body is not None else None,
    "attachments": [
        {"name": part.get_filename(), "type": part.get_content_type(),
         "content": base64.b64encode(part.get_payload(decode=True)).decode()}
        for part in msg.iter_attachments()
    ],
    "defects": len(msg.defects) + sum(len(p.defects) for p in msg.walk()),
}
print(json.dumps(out))
