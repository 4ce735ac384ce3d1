#!/usr/bin/env bash
# Makes the throwaway certificate authorities and server certificates of the HTTPS tests.
set -euo pipefail
out=$1
mkdir -p "$out"
cd "$out"
[ -f done ] && exit 0

ca() {  # name
    openssl req -x509 -newkey rsa:2048 -nodes -days 3650 -subj "/CN=Ovelle Test $1" \
        -keyout "$1-key.pem" -out "$1.pem" 2>/dev/null
}
leaf() {  # name, ca, subjectAltName
    openssl req -newkey rsa:2048 -nodes -subj "/CN=$1" -keyout "$1-key.pem" -out "$1.csr" 2>/dev/null
    printf 'subjectAltName=%s\n' "$3" > "$1.ext"
    openssl x509 -req -in "$1.csr" -CA "$2.pem" -CAkey "$2-key.pem" -CAcreateserial -days 3650 \
        -extfile "$1.ext" -out "$1.pem" 2>/dev/null
}
ca trusted-ca
ca untrusted-ca
leaf server trusted-ca "IP:127.0.0.1,DNS:localhost"
leaf wrong-host trusted-ca "DNS:wrong.example"
leaf untrusted-server untrusted-ca "IP:127.0.0.1,DNS:localhost"
# Self-signed, as a home server behind nginx or caddy often is: two of them for the same
# address, so that a changed certificate can be told from the one trusted.
self_signed() {  # name
    openssl req -x509 -newkey rsa:2048 -nodes -days 3650 -subj "/CN=$1" \
        -addext "subjectAltName=IP:127.0.0.1,DNS:localhost" \
        -keyout "$1-key.pem" -out "$1.pem" 2>/dev/null
}
self_signed self-signed
self_signed self-signed-other
touch done
